/*
 * Runs a statement on an outside connection, copies the result into memory and filters it there.
 * Open fills m_rows, and applyFilter builds m_visible, the list of row indexes that pass; the
 * cursor and the row count work on that list, not on m_rows. A filter may be set before or after
 * opening, since Open parses its text again once the field names are known.
 */
#include "suite/QzAdoQuery.h"
#include "suite/QzAdoConnection.h"
#include "suite/QzError.h"
#include "suite/QzSql.h"
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

TQzAdoQuery::TQzAdoQuery(QObject *parent, const QString &name) : QObject(parent) { setObjectName(name); }

void TQzAdoQuery::Open()
{
    Close();
    if (!Connection || !Connection->Connected())
        throw QzError(QStringLiteral("Connessione non aperta"));
    const QzParsedSql parsed = QzParseNamedSql(SQL);
    QSqlQuery q(Connection->Database());
    // The rows are read once from first to last and kept here, so the driver need not support
    // moving back.
    q.setForwardOnly(true);
    if (!q.prepare(parsed.text))
        throw QzError(Connection->Scrub(q.lastError().text().trimmed()));
    // Values are bound by position, so they must be added in the order of parsed.names.
    for (const QString &name : parsed.names)
        q.addBindValue(Parameters.value(name));
    if (!q.exec())
        throw QzError(Connection->Scrub(q.lastError().text().trimmed()));
    const QSqlRecord rec = q.record();
    QStringList fields;
    for (int i = 0; i < rec.count(); ++i)
        fields << rec.fieldName(i);
    QVector<QVector<QVariant>> rows;
    while (q.next()) {
        QVector<QVariant> row(fields.size());
        for (int i = 0; i < fields.size(); ++i)
            row[i] = q.value(i);
        rows << row;
    }
    // next() returns false both at the end and on an error, so this check keeps a broken read from
    // passing as a short result.
    if (q.lastError().isValid())
        throw QzError(Connection->Scrub(q.lastError().text().trimmed()));
    m_fields = fields;
    m_rows = rows;
    m_active = true;
    // the filter text may name fields of the new statement only now
    m_conditions = m_filter.trimmed().isEmpty() ? QList<Condition>() : parseFilter(m_filter);
    applyFilter();
}

void TQzAdoQuery::Close()
{
    m_active = false;
    m_fields.clear();
    m_rows.clear();
    m_visible.clear();
    m_cur = 0;
}

int TQzAdoQuery::FieldIndex(const QString &name) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Reads one "FIELD = value" per turn of the loop. "NOME = 'D''Angelo' AND COD = 7" gives two
// conditions, with the texts D'Angelo and 7. An unquoted value ends at the first blank.
QList<TQzAdoQuery::Condition> TQzAdoQuery::parseFilter(const QString &f) const
{
    QList<Condition> out;
    const int n = f.size();
    int i = 0;
    auto skipBlanks = [&]() {
        while (i < n && f.at(i).isSpace())
            ++i;
    };
    auto bad = [&]() { return QzError(QStringLiteral("Filtro non valido: %1").arg(f)); };
    while (true) {
        skipBlanks();
        const int start = i;
        while (i < n && (f.at(i).isLetterOrNumber() || f.at(i) == QLatin1Char('_')))
            ++i;
        const QString field = f.mid(start, i - start);
        skipBlanks();
        if (field.isEmpty() || i >= n || f.at(i) != QLatin1Char('='))
            throw bad();
        ++i;
        skipBlanks();
        QString value;
        if (i < n && f.at(i) == QLatin1Char('\'')) {
            ++i;
            bool closed = false;
            while (i < n) {
                if (f.at(i) == QLatin1Char('\'')) {
                    // Two quotes in a row are one quote inside the value; a single one ends it.
                    if (i + 1 < n && f.at(i + 1) == QLatin1Char('\'')) {
                        value += QLatin1Char('\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                value += f.at(i++);
            }
            if (!closed)
                throw bad();
        } else {
            const int vs = i;
            while (i < n && !f.at(i).isSpace())
                ++i;
            value = f.mid(vs, i - vs);
            if (value.isEmpty())
                throw bad();
        }
        const int idx = FieldIndex(field);
        // While the query is closed no field names are known, so the index is stored as -1 and
        // Open resolves it later.
        if (m_active && idx < 0)
            throw QzError(QStringLiteral("Filtro non valido: campo %1 sconosciuto").arg(field));
        out << Condition{idx, value};
        skipBlanks();
        if (i >= n)
            break;
        // A blank must follow AND, so "ANDCOD = 7" is refused, and so is a text that ends with
        // AND.
        if (f.mid(i, 3).compare(QLatin1String("AND"), Qt::CaseInsensitive) != 0 || i + 3 >= n || !f.at(i + 3).isSpace())
            throw bad();
        i += 3;
    }
    return out;
}

// The text is parsed before anything is stored, so a bad filter throws and leaves the previous one
// in force.
void TQzAdoQuery::SetFilter(const QString &filter)
{
    m_conditions = filter.trimmed().isEmpty() ? QList<Condition>() : parseFilter(filter);
    m_filter = filter;
    applyFilter();
}

void TQzAdoQuery::SetFiltered(bool on)
{
    m_filtered = on;
    applyFilter();
}

// All conditions must hold. A null field matches nothing, not even an empty quoted value.
bool TQzAdoQuery::matches(const QVector<QVariant> &row) const
{
    for (const Condition &c : m_conditions) {
        if (c.field < 0 || c.field >= row.size())
            return false;
        const QVariant &v = row.at(c.field);
        if (v.isNull())
            return false;
        const QString text = v.toString();
        bool a = false, b = false;
        const double x = text.toDouble(&a), y = c.text.toDouble(&b);
        // Numbers are compared only if both sides read as numbers: "007" equals "7", but "7A" and
        // "7" are compared as text.
        if (a && b ? x != y : text != c.text)
            return false;
    }
    return true;
}

// Every rebuild puts the cursor back on the first visible row. With the switch on but no
// conditions, all rows stay visible.
void TQzAdoQuery::applyFilter()
{
    m_visible.clear();
    const bool on = m_filtered && !m_conditions.isEmpty();
    for (int i = 0; i < m_rows.size(); ++i)
        if (!on || matches(m_rows.at(i)))
            m_visible << i;
    m_cur = 0;
}

void TQzAdoQuery::First() { m_cur = 0; }

// Stops one past the last visible row, which is the position Eof reports.
void TQzAdoQuery::Next()
{
    if (m_cur < m_visible.size())
        ++m_cur;
}

// The row counts visible rows: if m_visible holds 2 and 5, row 1 reads m_rows at 5.
QVariant TQzAdoQuery::Value(int row, const QString &name) const
{
    const int idx = FieldIndex(name);
    if (idx < 0)
        throw QzError(QStringLiteral("Colonna %1 non trovata").arg(name));
    if (row < 0 || row >= m_visible.size())
        throw QzError(QStringLiteral("Nessuna riga corrente"));
    return m_rows.at(m_visible.at(row)).at(idx);
}

QVariant TQzAdoQuery::FieldByName(const QString &name) const { return Value(m_cur, name); }

QVariant TQzAdoQuery::FieldValue(int column) const
{
    if (m_cur < 0 || m_cur >= m_visible.size())
        throw QzError(QStringLiteral("Nessuna riga corrente"));
    const QVector<QVariant> &row = m_rows.at(m_visible.at(m_cur));
    // The position is 0-based, but the message counts columns from 1.
    if (column < 0 || column >= row.size())
        throw QzError(QStringLiteral("Colonna %1 non trovata").arg(column + 1));
    return row.at(column);
}
