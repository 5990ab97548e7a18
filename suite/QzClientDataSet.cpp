/*
 * Holds a table in memory with typed fields, a cursor, editing, one filter and sorting, and reads
 * or writes it as XML. SetData is the common way in: queries, XML and copies all end there, and it
 * drops filter, sorting and pending edits. Records stay in m_rows in the order they were added,
 * while m_view lists the storage indices shown, filtered and sorted by rebuildView; m_cur is a
 * position in m_view. Append or Edit opens m_buffer, SetFieldByName fills it, and Post stores it
 * or Cancel drops it.
 */
#include "suite/QzClientDataSet.h"
#include "suite/QzError.h"
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTime>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>

namespace {
const char *kRoot = "TalmeroDataset";

struct TypeName { QzFieldType type; const char *name; };
// These names are stored in the XML, so they have to stay as they are for existing files to load.
const TypeName kTypes[] = {
    {QzFieldType::String, "string"},     {QzFieldType::Integer, "integer"},
    {QzFieldType::Float, "float"},       {QzFieldType::Date, "date"},
    {QzFieldType::DateTime, "datetime"}, {QzFieldType::Time, "time"},
    {QzFieldType::Boolean, "boolean"},
};

QzFieldType typeOfMeta(int id)
{
    switch (id) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
        return QzFieldType::Integer;
    case QMetaType::Double: case QMetaType::Float:
        return QzFieldType::Float;
    case QMetaType::QDate: return QzFieldType::Date;
    case QMetaType::QDateTime: return QzFieldType::DateTime;
    case QMetaType::QTime: return QzFieldType::Time;
    case QMetaType::Bool: return QzFieldType::Boolean;
    default: return QzFieldType::String;
    }
}

// Reads the text form made by ValueText. Text that does not fit the type becomes null instead of
// an error, except for Boolean, where whatever is not "1" or "true" is false.
QVariant fromText(const QString &s, QzFieldType type)
{
    switch (type) {
    case QzFieldType::String: return s;
    case QzFieldType::Integer: { bool ok; const qlonglong v = s.toLongLong(&ok); return ok ? QVariant(v) : QVariant(); }
    case QzFieldType::Float: { bool ok; const double v = s.toDouble(&ok); return ok ? QVariant(v) : QVariant(); }
    case QzFieldType::Date: { const QDate d = QDate::fromString(s, Qt::ISODate); return d.isValid() ? QVariant(d) : QVariant(); }
    case QzFieldType::DateTime: { const QDateTime d = QDateTime::fromString(s, Qt::ISODateWithMs); return d.isValid() ? QVariant(d) : QVariant(); }
    case QzFieldType::Time: { const QTime t = QTime::fromString(s, Qt::ISODateWithMs); return t.isValid() ? QVariant(t) : QVariant(); }
    case QzFieldType::Boolean: return s == QLatin1String("1") || s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    }
    return s;
}

// Negative, zero or positive, as in a string comparison. Nulls come before all values and are
// equal to each other: null against 5 gives 0 - 1 = -1.
int compareValues(const QVariant &a, const QVariant &b, QzFieldType type)
{
    if (a.isNull() || b.isNull())
        return (a.isNull() ? 0 : 1) - (b.isNull() ? 0 : 1);
    switch (type) {
    case QzFieldType::Integer: { const auto x = a.toLongLong(), y = b.toLongLong(); return x < y ? -1 : x > y; }
    case QzFieldType::Float: { const auto x = a.toDouble(), y = b.toDouble(); return x < y ? -1 : x > y; }
    case QzFieldType::Date: { const auto x = a.toDate(), y = b.toDate(); return x < y ? -1 : x > y; }
    case QzFieldType::DateTime: { const auto x = a.toDateTime(), y = b.toDateTime(); return x < y ? -1 : x > y; }
    case QzFieldType::Time: { const auto x = a.toTime(), y = b.toTime(); return x < y ? -1 : x > y; }
    case QzFieldType::Boolean: return int(a.toBool()) - int(b.toBool());
    case QzFieldType::String: break;
    }
    // Letter case only breaks ties: "abc" stands before "ABD" but after "ABC", so texts that
    // differ in case still get a fixed order.
    const int c = a.toString().compare(b.toString(), Qt::CaseInsensitive);
    return c ? c : a.toString().compare(b.toString());
}
}

QString QzFieldTypeName(QzFieldType t)
{
    for (const auto &n : kTypes)
        if (n.type == t) return QLatin1String(n.name);
    return QStringLiteral("string");
}

QzFieldType QzFieldTypeFromName(const QString &name, bool *ok)
{
    for (const auto &n : kTypes)
        if (name.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0) {
            if (ok) *ok = true;
            return n.type;
        }
    if (ok) *ok = false;
    return QzFieldType::String;
}

TQzClientDataSet::TQzClientDataSet(QObject *parent) : QObject(parent) {}

void TQzClientDataSet::CreateDataSet(const QVector<QzFieldDef> &defs)
{
    SetData(defs, {});
}

void TQzClientDataSet::SetData(const QVector<QzFieldDef> &defs, const QVector<QVector<QVariant>> &rows)
{
    m_defs = defs;
    m_rows.clear();
    m_rows.reserve(rows.size());
    for (const auto &r : rows) {
        // Each row is made exactly as wide as the field list: missing values become null and
        // surplus ones are dropped. Other methods index rows by column without a check and rely on
        // this.
        QVector<QVariant> row(m_defs.size());
        for (int c = 0; c < m_defs.size() && c < r.size(); ++c)
            row[c] = convert(r.at(c), m_defs.at(c).type);
        m_rows << row;
    }
    m_filterField = -1;
    m_filterPattern.clear();
    m_index.clear();
    m_buffer.clear();
    setState(dsBrowse);
    rebuildView(-1);
    // DataReset comes before CurrentChanged, so a listener learns that the rows were replaced
    // before it is given a row.
    emit DataReset();
    setCurrent(m_view.isEmpty() ? -1 : 0);
}

void TQzClientDataSet::CopyFrom(const TQzClientDataSet &other)
{
    SetData(other.m_defs, other.m_rows);
}

void TQzClientDataSet::LoadFromQuery(QSqlQuery &query)
{
    const QSqlRecord rec = query.record();
    QVector<QzFieldDef> defs;
    for (int i = 0; i < rec.count(); ++i) {
        const QSqlField f = rec.field(i);
        QzFieldDef d;
        d.name = f.name();
        d.type = typeOfMeta(f.metaType().id());
        d.size = d.type == QzFieldType::String ? qMax(0, f.length()) : 0;
        defs << d;
    }
    QVector<QVector<QVariant>> rows;
    while (query.next()) {
        QVector<QVariant> row(defs.size());
        for (int i = 0; i < defs.size(); ++i) {
            QVariant v = query.value(i);
            if (defs.at(i).type == QzFieldType::String && !v.isNull())
                v = v.toString();
            row[i] = v;
        }
        rows << row;
    }
    SetData(defs, rows);
}

void TQzClientDataSet::Close()
{
    m_defs.clear();
    m_rows.clear();
    m_view.clear();
    m_buffer.clear();
    m_filterField = -1;
    m_filterPattern.clear();
    m_index.clear();
    m_cur = -1;
    m_eof = m_bof = true;
    setState(dsInactive);
    emit DataReset();
}

// With duplicate names, as from a join, the first column wins; the others are reached only by
// column number in Value.
int TQzClientDataSet::FieldIndex(const QString &name) const
{
    for (int i = 0; i < m_defs.size(); ++i)
        if (m_defs.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int TQzClientDataSet::FieldIndexOrThrow(const QString &name) const
{
    const int i = FieldIndex(name);
    if (i < 0)
        throw QzError(QStringLiteral("Campo %1 non trovato").arg(name));
    return i;
}

QStringList TQzClientDataSet::FieldNames() const
{
    QStringList out;
    for (const auto &d : m_defs)
        out << d.name;
    return out;
}

// The text used for saving, for Locate and for the filter, so its form must not depend on the
// locale: dates are ISO, booleans "1" or "0", null is empty.
QString TQzClientDataSet::ValueText(const QVariant &v, QzFieldType type)
{
    if (v.isNull())
        return QString();
    switch (type) {
    case QzFieldType::Date: return v.toDate().toString(Qt::ISODate);
    case QzFieldType::DateTime: return v.toDateTime().toString(Qt::ISODateWithMs);
    case QzFieldType::Time: return v.toTime().toString(Qt::ISODateWithMs);
    // Seventeen significant digits bring back exactly the same double; 0.1 becomes
    // "0.10000000000000001".
    case QzFieldType::Float: return QString::number(v.toDouble(), 'g', 17);
    case QzFieldType::Boolean: return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default: return v.toString();
    }
}

// Brings a value to the field's type before it is stored. Null stays null for each type; text such
// as "abc" for a number field throws, where fromText would give null.
QVariant TQzClientDataSet::convert(const QVariant &v, QzFieldType type) const
{
    if (v.isNull())
        return QVariant();
    switch (type) {
    case QzFieldType::String: return v.toString();
    case QzFieldType::Integer: {
        bool ok = false;
        const qlonglong x = v.toLongLong(&ok);
        if (!ok) throw QzError(QStringLiteral("Valore \"%1\" non numerico").arg(v.toString()));
        return x;
    }
    case QzFieldType::Float: {
        bool ok = false;
        const double x = v.toDouble(&ok);
        if (!ok) throw QzError(QStringLiteral("Valore \"%1\" non numerico").arg(v.toString()));
        return x;
    }
    case QzFieldType::Date: return v.toDate();
    case QzFieldType::DateTime: return v.toDateTime();
    case QzFieldType::Time: return v.toTime();
    case QzFieldType::Boolean: return v.toBool();
    }
    return v;
}

void TQzClientDataSet::SaveToFile(const QString &fileName) const
{
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    // The data goes to a temporary file that replaces the old one at commit, so a failed write
    // leaves the earlier file as it was. Commit also reports errors of the write before it.
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly))
        throw QzError(QStringLiteral("Impossibile scrivere il file %1").arg(fileName));
    f.write(ToXmlBytes());
    if (!f.commit())
        throw QzError(QStringLiteral("Impossibile scrivere il file %1").arg(fileName));
}

QString TQzClientDataSet::ToXml() const
{
    return QString::fromUtf8(ToXmlBytes());
}

QByteArray TQzClientDataSet::ToXmlBytes() const
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement(QLatin1String(kRoot));
    w.writeAttribute(QStringLiteral("version"), QStringLiteral("1"));
    w.writeStartElement(QStringLiteral("Fields"));
    for (const auto &d : m_defs) {
        w.writeEmptyElement(QStringLiteral("Field"));
        w.writeAttribute(QStringLiteral("name"), d.name);
        w.writeAttribute(QStringLiteral("type"), QzFieldTypeName(d.type));
        if (d.size > 0)
            w.writeAttribute(QStringLiteral("size"), QString::number(d.size));
    }
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("Rows"));
    // All of m_rows is written in storage order, whatever the filter and sorting; an edit not yet
    // posted is not included.
    for (const auto &r : m_rows) {
        w.writeStartElement(QStringLiteral("Row"));
        for (int c = 0; c < m_defs.size(); ++c) {
            const QVariant &v = r.at(c);
            // Null is marked by an attribute, so that an empty V without it reads back as an empty
            // string.
            if (v.isNull()) {
                w.writeEmptyElement(QStringLiteral("V"));
                w.writeAttribute(QStringLiteral("null"), QStringLiteral("1"));
            } else {
                const QString t = ValueText(v, m_defs.at(c).type);
                if (t.isEmpty())
                    w.writeEmptyElement(QStringLiteral("V"));
                else
                    w.writeTextElement(QStringLiteral("V"), t);
            }
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

void TQzClientDataSet::LoadFromFile(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw QzError(QStringLiteral("Impossibile aprire il file %1").arg(fileName));
    try {
        FromXml(QString::fromUtf8(f.readAll()));
    } catch (const QzError &e) {
        throw QzError(QStringLiteral("File %1: %2").arg(fileName, e.message()));
    }
}

// Parses everything into local lists and calls SetData only at the end, so an error in the XML
// leaves the present data in place.
void TQzClientDataSet::FromXml(const QString &xml)
{
    QXmlStreamReader r(xml);
    QVector<QzFieldDef> defs;
    QVector<QVector<QVariant>> rows;
    bool root = false;
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement())
            continue;
        const auto name = r.name();
        if (!root) {
            if (name != QLatin1String(kRoot))
                throw QzError(QStringLiteral("il testo non è un archivio di dati locale"));
            root = true;
        } else if (name == QLatin1String("Field")) {
            QzFieldDef d;
            d.name = r.attributes().value(QLatin1String("name")).toString();
            bool ok = false;
            d.type = QzFieldTypeFromName(r.attributes().value(QLatin1String("type")).toString(), &ok);
            if (d.name.isEmpty() || !ok)
                throw QzError(QStringLiteral("definizione di campo non valida alla riga %1").arg(r.lineNumber()));
            d.size = r.attributes().value(QLatin1String("size")).toInt();
            defs << d;
        } else if (name == QLatin1String("Row")) {
            // The width comes from the fields read so far, so the Field elements must precede the
            // rows.
            QVector<QVariant> row(defs.size());
            int c = 0;
            while (r.readNextStartElement()) {
                if (r.name() != QLatin1String("V")) { r.skipCurrentElement(); continue; }
                const bool isNull = r.attributes().value(QLatin1String("null")) == QLatin1String("1");
                const QString text = r.readElementText();
                if (c < defs.size() && !isNull)
                    row[c] = fromText(text, defs.at(c).type);
                // Values belong to fields by position: a null still counts, so with three fields
                // 7, null, 9 the 9 lands in column 2. Elements with other names are skipped
                // without counting.
                ++c;
            }
            rows << row;
        }
    }
    if (r.hasError())
        throw QzError(QStringLiteral("XML non valido alla riga %1: %2").arg(r.lineNumber()).arg(r.errorString()));
    if (!root)
        throw QzError(QStringLiteral("il testo non è un archivio di dati locale"));
    SetData(defs, rows);
}

bool TQzClientDataSet::SetRecNo(int row)
{
    if (row < 0 || row >= m_view.size())
        return false;
    setCurrent(row);
    return true;
}

void TQzClientDataSet::First() { setCurrent(m_view.isEmpty() ? -1 : 0); }
void TQzClientDataSet::Last() { setCurrent(m_view.size() - 1); }

// The last row stays current and only the end flag is set. With two rows, m_cur goes 0, 1, and the
// second Next leaves it at 1 with m_eof true, which ends a loop over the rows.
void TQzClientDataSet::Next()
{
    if (m_cur + 1 < m_view.size()) {
        setCurrent(m_cur + 1);
    } else {
        m_eof = true;
    }
}

void TQzClientDataSet::Prior()
{
    if (m_cur > 0)
        setCurrent(m_cur - 1);
    else
        m_bof = true;
}

// The row must be -1 or a valid position, as there is no check here. The signal goes out even for
// an unchanged number, because the record behind it may be another one after a rebuild.
void TQzClientDataSet::setCurrent(int row)
{
    m_cur = row;
    m_eof = row < 0;
    m_bof = row <= 0;
    emit CurrentChanged(row);
}

void TQzClientDataSet::setState(State s)
{
    if (m_state == s)
        return;
    m_state = s;
    emit StateChanged(s);
}

QVariant TQzClientDataSet::FieldByName(const QString &name) const
{
    const int c = FieldIndexOrThrow(name);
    // While inserting or editing, the pending values are read, so code sees what it has just set.
    if (m_state == dsInsert || m_state == dsEdit)
        return m_buffer.value(c);
    if (m_cur < 0)
        return QVariant();
    return m_rows.at(m_view.at(m_cur)).at(c);
}

QString TQzClientDataSet::AsString(const QString &name) const
{
    const int c = FieldIndexOrThrow(name);
    const QVariant v = FieldByName(name);
    // For the screen a date is day first: 2024-03-05 gives "05/03/2024", unlike the ISO text of
    // ValueText.
    if (m_defs.at(c).type == QzFieldType::Date && !v.isNull())
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    return ValueText(v, m_defs.at(c).type);
}

QVariant TQzClientDataSet::Value(int row, int column) const
{
    if (row < 0 || row >= m_view.size() || column < 0 || column >= m_defs.size())
        return QVariant();
    // A record being inserted has no row in the view yet, so only an edited one is shown from the
    // buffer.
    if (row == m_cur && m_state == dsEdit)
        return m_buffer.value(column);
    return m_rows.at(m_view.at(row)).at(column);
}

QVariant TQzClientDataSet::Value(int row, const QString &name) const
{
    return Value(row, FieldIndex(name));
}

void TQzClientDataSet::Append()
{
    if (!Active())
        throw QzError(QStringLiteral("Archivio di dati non aperto"));
    // A pending insert or edit is stored first and not lost.
    if (m_state != dsBrowse)
        Post();
    m_buffer = QVector<QVariant>(m_defs.size());
    setState(dsInsert);
}

void TQzClientDataSet::Edit()
{
    // A second call must not reload the buffer, or the changes made so far would be lost.
    if (m_state == dsEdit || m_state == dsInsert)
        return;
    if (m_cur < 0)
        throw QzError(QStringLiteral("Nessuna riga da modificare"));
    m_buffer = m_rows.at(m_view.at(m_cur));
    setState(dsEdit);
}

void TQzClientDataSet::SetFieldByName(const QString &name, const QVariant &value)
{
    if (m_state != dsEdit && m_state != dsInsert)
        throw QzError(QStringLiteral("L'archivio di dati non è in modifica"));
    const int c = FieldIndexOrThrow(name);
    m_buffer[c] = convert(value, m_defs.at(c).type);
}

void TQzClientDataSet::Post()
{
    if (m_state == dsInsert) {
        m_rows << m_buffer;
        m_buffer.clear();
        setState(dsBrowse);
        if (m_filterField < 0 && m_index.isEmpty()) {
            // rows in the order they came: the new one simply goes last
            m_view << m_rows.size() - 1;
            m_cur = m_view.size() - 1;
            m_eof = false;
            m_bof = m_cur == 0;
        } else {
            // If the filter hides the new record, the cursor goes to the first row shown, or to
            // -1.
            rebuildView(m_rows.size() - 1);
        }
        emit DataReset();
        emit CurrentChanged(m_cur);
    } else if (m_state == dsEdit) {
        const int storage = m_view.at(m_cur);
        m_rows[storage] = m_buffer;
        m_buffer.clear();
        setState(dsBrowse);
        const QVector<int> before = m_view;
        rebuildView(storage);
        // Same rows in the same order mean that one row changed. Otherwise the record has moved or
        // left the filter; with view 0, 1, 2 an edit that sorts record 0 last gives 1, 2, 0 and
        // the cursor follows it to position 2.
        if (before == m_view) {
            emit RowChanged(m_cur);
        } else {
            emit DataReset();
            emit CurrentChanged(m_cur);
        }
    }
}

void TQzClientDataSet::Cancel()
{
    if (m_state == dsInsert || m_state == dsEdit) {
        m_buffer.clear();
        setState(dsBrowse);
        if (m_cur >= 0)
            emit RowChanged(m_cur);
    }
}

// Compares the ValueText form, so dates are given as ISO text and 0.1 as "0.10000000000000001".
// Only rows that pass the filter are searched; a missing value counts as empty and matches null.
// The cursor stays put when nothing is found.
bool TQzClientDataSet::Locate(const QStringList &fields, const QStringList &values, Qt::CaseSensitivity cs)
{
    QVector<int> cols;
    for (const QString &f : fields)
        cols << FieldIndexOrThrow(f);
    for (int i = 0; i < m_view.size(); ++i) {
        const auto &row = m_rows.at(m_view.at(i));
        bool all = true;
        for (int k = 0; k < cols.size() && all; ++k) {
            const QString v = ValueText(row.at(cols.at(k)), m_defs.at(cols.at(k)).type);
            all = v.compare(values.value(k), cs) == 0;
        }
        if (all) {
            setCurrent(i);
            return true;
        }
    }
    return false;
}

bool TQzClientDataSet::matchesFilter(const QVector<QVariant> &row) const
{
    if (m_filterField < 0)
        return true;
    // Both sides are upper-case, so letter case does not matter. Null is empty text and matches
    // "%"; a date is tested as ISO text, so "2024-03%" finds March 2024.
    const QString v = ValueText(row.at(m_filterField), m_defs.at(m_filterField).type).toUpper();
    QString rx;
    // % stands for any run of characters and _ for exactly one; the rest is escaped, so "A.%"
    // becomes "A\..*".
    for (const QChar ch : m_filterPattern) {
        if (ch == QLatin1Char('%')) rx += QLatin1String(".*");
        else if (ch == QLatin1Char('_')) rx += QLatin1Char('.');
        else rx += QRegularExpression::escape(QString(ch));
    }
    // The compiled expression is kept between calls, since rebuildView asks for each row with the
    // same pattern.
    static thread_local QString lastRx;
    static thread_local QRegularExpression re;
    if (rx != lastRx) {
        lastRx = rx;
        re = QRegularExpression(QRegularExpression::anchoredPattern(rx), QRegularExpression::DotMatchesEverythingOption);
    }
    return re.match(v).hasMatch();
}

void TQzClientDataSet::SetFilterLike(const QString &field, const QString &pattern)
{
    m_filterField = FieldIndexOrThrow(field);
    m_filterPattern = pattern.toUpper();
    rebuildView(-1);
    emit DataReset();
    setCurrent(m_view.isEmpty() ? -1 : 0);
}

void TQzClientDataSet::ClearFilter()
{
    if (m_filterField < 0)
        return;
    // Positions change with the rebuild, storage indices do not: with view 2, 5 and the cursor at
    // 1, record 5 is kept and is at position 5 once all rows show unsorted.
    const int storage = m_cur >= 0 ? m_view.at(m_cur) : -1;
    m_filterField = -1;
    m_filterPattern.clear();
    rebuildView(storage);
    emit DataReset();
    emit CurrentChanged(m_cur);
}

void TQzClientDataSet::SetIndexFieldNames(const QStringList &fields)
{
    // All names are checked before m_index changes, since rebuildView uses the column numbers
    // unchecked. An empty list brings back storage order.
    for (const QString &f : fields)
        FieldIndexOrThrow(f);
    const int storage = m_cur >= 0 ? m_view.at(m_cur) : -1;
    m_index = fields;
    rebuildView(storage);
    emit DataReset();
    emit CurrentChanged(m_cur);
}

// Sends no signals: each caller emits them afterwards. keepStorageRow is the record to stay on;
// -1, or a record no longer shown, puts the cursor on the first row.
void TQzClientDataSet::rebuildView(int keepStorageRow)
{
    m_view.clear();
    for (int i = 0; i < m_rows.size(); ++i)
        if (matchesFilter(m_rows.at(i)))
            m_view << i;
    if (!m_index.isEmpty()) {
        QVector<int> cols;
        for (const QString &f : m_index)
            cols << FieldIndex(f);
        // Stable, so records with equal keys keep the order in which they were added.
        std::stable_sort(m_view.begin(), m_view.end(), [&](int a, int b) {
            for (int c : cols) {
                const int r = compareValues(m_rows.at(a).at(c), m_rows.at(b).at(c), m_defs.at(c).type);
                if (r) return r < 0;
            }
            return false;
        });
    }
    int cur = m_view.isEmpty() ? -1 : 0;
    if (keepStorageRow >= 0) {
        const int i = m_view.indexOf(keepStorageRow);
        if (i >= 0) cur = i;
    }
    m_cur = cur;
    m_eof = m_bof = cur < 0;
}
