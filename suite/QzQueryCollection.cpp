/*
 * Keeps the rows of a select in memory and writes edits back one row at a time. Open fills m_rows;
 * Insert, Append and Edit prepare m_buffer, which Post writes to the database and only then stores
 * in m_rows, while Cancel drops it. First, Last, Next, Prior and SetRecNo post a pending edit
 * before they move. Both own and generated statements go through runOne, where handlers of
 * QzBeforeExec can change or skip them.
 */
#include "suite/QzQueryCollection.h"
#include "suite/QzTransaction.h"
#include "suite/QzConnection.h"
#include "suite/QzError.h"
#include "suite/QzSql.h"
#include <QRegularExpression>
#include <QSqlField>
#include <QSqlIndex>

void SetFieldValue(QzExecInfo &info, const QString &name, const QVariant &value)
{
    info.values.set(name, value);
}

namespace {
// Upper-case words of a statement outside literals, with their paren depth.
struct Token { QString word; int depth; };

// Text in single quotes is skipped, while a name in double quotes is kept with its case. A doubled
// quote inside a literal reads as two literals side by side, which gives the same words. An
// unclosed quote ends the scan.
QList<Token> tokens(const QString &sql)
{
    QList<Token> out;
    int depth = 0;
    const int n = sql.size();
    int i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            int j = i + 1;
            while (j < n && sql.at(j) != c) ++j;
            if (c == QLatin1Char('"'))
                out << Token{sql.mid(i + 1, j - i - 1), depth};
            i = j + 1;
        } else if (c == QLatin1Char('(')) { ++depth; ++i; }
        else if (c == QLatin1Char(')')) { --depth; ++i; }
        else if (c.isLetter() || c == QLatin1Char('_')) {
            int j = i;
            while (j < n && (sql.at(j).isLetterOrNumber() || sql.at(j) == QLatin1Char('_') || sql.at(j) == QLatin1Char('$')))
                ++j;
            out << Token{sql.mid(i, j - i).toUpper(), depth};
            i = j;
        } else ++i;
    }
    return out;
}
}

// Only words at paren depth 0 count as INTO or FROM: "SELECT (SELECT MAX(A) FROM B) FROM T" gives
// T, because the inner FROM is at depth 1. A statement that starts with another word gives an
// empty name.
QString QzStatementTable(const QString &sql)
{
    const QList<Token> t = tokens(sql);
    if (t.isEmpty())
        return QString();
    const QString first = t.first().word;
    auto after = [&](const QString &kw) -> QString {
        for (int i = 0; i + 1 < t.size(); ++i)
            if (t.at(i).depth == 0 && t.at(i).word == kw)
                return t.at(i + 1).word;
        return QString();
    };
    if (first == QLatin1String("INSERT"))
        return after(QStringLiteral("INTO"));
    if (first == QLatin1String("UPDATE"))
        return t.size() > 1 ? t.at(1).word : QString();
    if (first == QLatin1String("DELETE"))
        return after(QStringLiteral("FROM"));
    if (first == QLatin1String("SELECT"))
        return after(QStringLiteral("FROM"));
    return QString();
}

QzQueryCollection::QzQueryCollection(QObject *parent) : QObject(parent) {}

namespace {
// Opens the write transaction of a post or delete when the dataset asks for one; true when
// this call started it (false when it joined the caller's or none is wanted).
bool beginWrite(bool wanted, TQzTransaction &tr, const QSqlDatabase &db)
{
    if (!wanted)
        return false;
    if (tr.StartTransaction())
        return true;
    // A refused start with a transaction already open means that the write joins it and leaves the
    // commit to whoever opened it. Any other refusal stops the write before a statement runs.
    if (QzInTransaction(db))
        return false;
    throw QzError(QStringLiteral("Impossibile avviare la transazione: i dati non sono stati salvati."));
}

void endWrite(bool own, TQzTransaction &tr)
{
    if (own && !tr.Commit())
        throw QzError(QStringLiteral("Conferma della transazione non riuscita: i dati non sono stati salvati."));
}
}

QSqlDatabase QzQueryCollection::Connection() const
{
    // The false argument keeps the lookup from opening a closed connection.
    return m_conn.isEmpty() ? qqoQzGlobConn() : QSqlDatabase::database(m_conn, false);
}

QString QzQueryCollection::TableName() const
{
    return m_table.isEmpty() ? QzStatementTable(SelectSQL) : m_table.toUpper();
}

QString QzQueryCollection::KeyField() const
{
    if (!m_keyField.isEmpty())
        return m_keyField;
    const QString table = TableName();
    if (table.isEmpty())
        return QString();
    const QSqlIndex pk = Connection().primaryIndex(table);
    if (pk.count() == 1)
        return pk.fieldName(0).toUpper();
    // the house rule: key I + abbreviation + ID
    const int us = table.indexOf(QLatin1Char('_'));
    // Reached when the table has no primary key or one of several columns. TCLI_DATA has its
    // underscore at 4, so the abbreviation is the 3 characters CLI and the key ICLIID; a plain
    // TCLI gives the same.
    const QString abbr = (us > 1 ? table.mid(1, us - 1) : table.mid(1));
    return QStringLiteral("I") + abbr + QStringLiteral("ID");
}

int QzQueryCollection::FieldIndex(const QString &name) const
{
    const auto it = m_fieldIndex.constFind(name);   // most callers name the field upper-cased
    if (it != m_fieldIndex.cend())
        return it.value();
    return m_fieldIndex.value(name.toUpper(), -1);
}

// A name that the select returns twice keeps both columns in m_fields, but looking it up finds the
// first, so column numbers still match the select.
void QzQueryCollection::appendField(const QString &upperName)
{
    if (!m_fieldIndex.contains(upperName))
        m_fieldIndex.insert(upperName, m_fields.size());
    m_fields << upperName;
}

void QzQueryCollection::Open()
{
    if (m_active)
        Close();
    // Runs before the parameters are copied into the query, so values set by the handler are the
    // ones used.
    if (BeforeOpen)
        BeforeOpen(*this);
    QzQuery q(Connection(), SelectSQL);
    q.params() = m_params;
    q.open();
    const QSqlRecord rec = q.record();
    // This must run before m_record is replaced: a field that the previous select's record lacks
    // is one the program added.
    QStringList extra;
    for (const QString &f : m_fields)
        if (m_record.indexOf(f) < 0)
            extra << f;   // fields added by the program survive a reopen
    m_record = rec;
    m_fields.clear();
    m_fieldIndex.clear();
    for (int i = 0; i < rec.count(); ++i)
        appendField(rec.fieldName(i).toUpper());
    for (const QString &f : extra)
        if (FieldIndex(f) < 0)
            appendField(f);
    m_rows.clear();
    while (q.next()) {
        // The row is as wide as m_fields, so the program's own columns start out empty after those
        // of the select.
        QVector<QVariant> row(m_fields.size());
        for (int i = 0; i < rec.count(); ++i)
            row[i] = q.value(i);
        m_rows << row;
    }
    m_active = true;
    m_state = dsBrowse;
    // m_cur is still -1 here, so a handler has to read through the row number it is given;
    // FieldByName would return an empty value.
    if (OnCalcFields)
        for (int r = 0; r < m_rows.size(); ++r)
            OnCalcFields(*this, r);
    m_cur = m_rows.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.isEmpty();
    emit DataChanged();
    // cleared when a handler makes another row current, and when one throws
    struct Clear { bool &flag; ~Clear() { flag = false; } } clear{m_currentFromOpen};
    m_currentFromOpen = true;
    emit CurrentChanged(m_cur);
}

// Drops an unposted edit along with the rows. The field names stay known, which lets the next Open
// recognise the added ones.
void QzQueryCollection::Close()
{
    if (!m_active)
        return;
    m_rows.clear();
    m_buffer.clear();
    m_active = false;
    m_cur = -1;
    m_eof = m_bof = true;
    setState(dsBrowse);
    emit DataChanged();
}

// The key is read before Open throws the old rows away. If that key is gone, the old position is
// used, limited to the last row: from row 4, with four rows left, it goes to row 3.
void QzQueryCollection::Refresh()
{
    const QString key = KeyField();
    const QVariant keyValue = (m_cur >= 0 && FieldIndex(key) >= 0) ? FieldByName(key) : QVariant();
    const int oldRow = m_cur;
    Open();
    if (!keyValue.isNull() && Locate(key, keyValue))
        return;
    if (oldRow >= 0 && !m_rows.isEmpty())
        setCurrent(qMin(oldRow, m_rows.size() - 1));
}

// Signals only a change of index. Code that puts a different row at the same index has to emit
// CurrentChanged itself, as Post and Delete do.
void QzQueryCollection::setCurrent(int row)
{
    if (row == m_cur)
        return;
    m_cur = row;
    m_currentFromOpen = false;
    emit CurrentChanged(m_cur);
}

// The range is checked after Post because posting an insert adds a row. A pending edit is
// therefore posted even when the row asked for turns out not to exist.
bool QzQueryCollection::SetRecNo(int row)
{
    if (m_state != dsBrowse)
        Post();
    if (row < 0 || row >= m_rows.size())
        return false;
    m_bof = m_eof = false;
    setCurrent(row);
    return true;
}

void QzQueryCollection::First()
{
    if (m_state != dsBrowse) Post();
    m_bof = true;
    m_eof = m_rows.isEmpty();
    setCurrent(m_rows.isEmpty() ? -1 : 0);
}

void QzQueryCollection::Last()
{
    if (m_state != dsBrowse) Post();
    m_eof = true;
    m_bof = m_rows.isEmpty();
    setCurrent(m_rows.size() - 1);
}

// Eof is set by the attempt to pass the last row, not by reaching it. With three rows, the third
// Next after First sets it, so a loop that tests Eof also handles the last row.
void QzQueryCollection::Next()
{
    if (m_state != dsBrowse) Post();
    m_bof = false;
    if (m_cur + 1 < m_rows.size())
        setCurrent(m_cur + 1);
    else
        m_eof = true;
}

void QzQueryCollection::Prior()
{
    if (m_state != dsBrowse) Post();
    m_eof = false;
    if (m_cur > 0)
        setCurrent(m_cur - 1);
    else
        m_bof = true;
}

bool QzQueryCollection::Locate(const QString &field, const QVariant &value)
{
    const int col = FieldIndex(field);
    if (col < 0)
        return false;
    for (int r = 0; r < m_rows.size(); ++r) {
        const QVariant &v = m_rows.at(r).at(col);
        // Comparing as text lets a number find the same key held as a string, 5 and "5" for
        // example. Nulls are kept out of it because their text is empty, just like that of an
        // empty string.
        if (v == value || (!v.isNull() && !value.isNull() && v.toString() == value.toString())) {
            m_bof = m_eof = false;
            setCurrent(r);
            return true;
        }
    }
    return false;
}

QVariant QzQueryCollection::FieldByName(const QString &name) const
{
    const int col = FieldIndex(name);
    if (col < 0)
        throw QzError(QStringLiteral("Campo %1 non trovato").arg(name));
    if (m_state != dsBrowse)
        return m_buffer.value(col);
    if (m_cur < 0 || m_cur >= m_rows.size())
        return QVariant();
    return m_rows.at(m_cur).at(col);
}

QVariant QzQueryCollection::Value(int row, const QString &name) const
{
    return Value(row, FieldIndex(name));
}

QVariant QzQueryCollection::Value(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_fields.size())
        return QVariant();
    // While editing, the buffer stands in for the current row. During an insert the new row is not
    // in m_rows yet, so the row at m_cur still shows its stored values.
    if (m_state != dsBrowse && row == m_cur && m_insertPos < 0)
        return m_buffer.value(column);
    return m_rows.at(row).at(column);
}

void QzQueryCollection::SetFieldByName(const QString &name, const QVariant &value)
{
    const int col = FieldIndex(name);
    if (col < 0)
        throw QzError(QStringLiteral("Campo %1 non trovato").arg(name));
    if (m_state == dsBrowse)
        throw QzError(QStringLiteral("Il dataset non è in modifica"));
    m_buffer[col] = value;
    emit FieldChanged(m_fields.at(col));
}

// Stored rows and an open buffer grow together with the field list, so a column index is valid in
// all of them.
void QzQueryCollection::AddField(const QString &name)
{
    if (FieldIndex(name) >= 0)
        return;
    appendField(name.toUpper());
    for (auto &row : m_rows)
        row.append(QVariant());
    if (!m_buffer.isEmpty())
        m_buffer.append(QVariant());
}

void QzQueryCollection::setState(State s)
{
    if (m_state == s)
        return;
    m_state = s;
    emit StateChanged(int(s));
}

void QzQueryCollection::newBuffer(int position)
{
    if (!m_active)
        throw QzError(QStringLiteral("Il dataset non è aperto"));
    if (m_state != dsBrowse)
        Post();
    m_buffer = QVector<QVariant>(m_fields.size());
    // The cells become nulls of their column's type; columns added by the program lie beyond
    // m_record and stay untyped.
    for (int i = 0; i < m_record.count() && i < m_buffer.size(); ++i)
        m_buffer[i] = QVariant(m_record.field(i).metaType());
    m_insertPos = position;
    setState(dsInsert);
    // Called once the state is dsInsert, since SetFieldByName refuses to work in browse state.
    if (OnNewRecord)
        OnNewRecord(*this);
}

// The new row takes the current row's index and pushes that row down; in an empty dataset it goes
// to 0.
void QzQueryCollection::Insert()
{
    newBuffer(m_cur < 0 ? 0 : m_cur);
}

void QzQueryCollection::Append()
{
    newBuffer(m_rows.size());
}

void QzQueryCollection::Edit()
{
    if (m_state != dsBrowse)
        return;
    if (m_cur < 0)
        throw QzError(QStringLiteral("Nessun record da modificare"));
    m_buffer = m_rows.at(m_cur);
    m_insertPos = -1;
    setState(dsEdit);
}

// Editing works on a copy, so the stored row needs no restoring.
void QzQueryCollection::Cancel()
{
    if (m_state == dsBrowse)
        return;
    m_buffer.clear();
    m_insertPos = -1;
    setState(dsBrowse);
}

QzParams QzQueryCollection::rowValues(const QVector<QVariant> &row) const
{
    QzParams p;
    for (int i = 0; i < m_fields.size(); ++i)
        p.set(m_fields.at(i), row.value(i));
    return p;
}

QVariant QzQueryCollection::newKey(const QString &table) const
{
    return QzNewKey(Connection(), table);
}

QVariant QzNewKey(const QSqlDatabase &db, const QString &table)
{
    QzQuery q(db, QStringLiteral("SELECT L_ICNTID FROM PYSETGETID(:T, 0)"));
    q.bind(QStringLiteral("T"), table);
    const QVariant v = q.scalar();
    if (v.isNull())
        throw QzError(QStringLiteral("Nessuna nuova chiave per la tabella %1").arg(table));
    return v.toInt();
}

// Read from the schema once and then kept, so the dataset must stay on the same table after its
// first generated write.
QStringList QzQueryCollection::tableColumns() const
{
    if (m_tableColumns.isEmpty()) {
        const QSqlRecord rec = Connection().record(TableName());
        for (int i = 0; i < rec.count(); ++i)
            m_tableColumns << rec.fieldName(i).toUpper();
    }
    return m_tableColumns;
}

// Handlers of QzBeforeExec must be connected directly, because proceed is read as soon as the emit
// returns. Each statement gets its own copy of the values, so a handler's change does not reach
// the next one. A skipped statement counts as done: QzAfterExec is not sent, yet Post and Delete
// still update the rows in memory.
void QzQueryCollection::runOne(const QString &sql, QzExecInfo::Kind kind, const QzParams &values)
{
    QzExecInfo info;
    info.sql = sql;
    info.values = values;
    info.tableName = QzStatementTable(sql);
    info.kind = kind;
    emit QzBeforeExec(info);
    if (!info.proceed)
        return;
    QzQuery q(Connection(), info.sql);
    q.params() = info.values;
    q.exec();
    emit QzAfterExec(info);
}

void QzQueryCollection::runStatements(const QStringList &statements, QzExecInfo::Kind kind, QzParams values)
{
    if (statements.size() == 1) {
        runOne(statements.first(), kind, values);
        return;
    }
    // the statements of one action are one unit of work: a failing one leaves none of them
    TQzTransaction tr(Connection());
    tr.BeginOrThrow(QStringLiteral("Salvataggio"));
    for (const QString &sql : statements)
        runOne(sql, kind, values);
    if (!tr.Commit())
        throw QzError(QStringLiteral("Salvataggio non riuscito: ") + tr.LastError());
}

void QzQueryCollection::Post()
{
    if (m_state == dsBrowse)
        return;
    if (BeforePost)
        BeforePost(*this);
    const QString key = KeyField();
    const int keyCol = FieldIndex(key);
    // Taken after BeforePost, so fields which that handler fills in are bound too.
    QzParams values = rowValues(m_buffer);
    TQzTransaction tr(Connection());
    const bool ownWrite = beginWrite(WriteInTransaction, tr, Connection());
    if (m_state == dsInsert) {
        const QString table = TableName();
        // A new key is needed for the generated insert or when one of the own statements names
        // :QZGENID.
        bool needKey = InsertSQL.isEmpty();
        for (const QString &s : InsertSQL)
            if (QzSqlParamNames(s).contains(QStringLiteral("QZGENID"), Qt::CaseInsensitive))
                needKey = true;
        QVariant genId;
        if (needKey && !table.isEmpty()) {
            // The generated insert keeps a key already present in the buffer; own statements that
            // ask for :QZGENID get a new one.
            genId = (InsertSQL.isEmpty() && keyCol >= 0 && !m_buffer.at(keyCol).isNull())
                        ? m_buffer.at(keyCol) : newKey(table);
            values.set(QStringLiteral("QZGENID"), genId);
        }
        if (InsertSQL.isEmpty()) {
            if (keyCol >= 0 && !genId.isNull())
                values.set(key, genId);
            QStringList cols, marks;
            // Only columns that belong to the table are written. If the select returns ICLIID,
            // NAME and a joined CITY, and the table has ICLIID, NAME and NOTE, the insert lists
            // ICLIID and NAME.
            for (const QString &c : tableColumns())
                if (values.contains(c)) { cols << c; marks << QLatin1Char(':') + c; }
            runOne(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, cols.join(QLatin1Char(',')),
                                                                          marks.join(QLatin1Char(','))),
                   QzExecInfo::Insert, values);
        } else {
            runStatements(InsertSQL, QzExecInfo::Insert, values);
        }
        // The commit comes before any change to the rows in memory, so if it fails the buffer and
        // the editing state are still there.
        endWrite(ownWrite, tr);
        // The row needs its key in memory, or a later update or delete could not address it.
        if (keyCol >= 0 && !genId.isNull() && m_buffer.at(keyCol).isNull())
            m_buffer[keyCol] = genId;
        const int pos = qBound(0, m_insertPos, int(m_rows.size()));
        m_rows.insert(pos, m_buffer);
        m_buffer.clear();
        m_insertPos = -1;
        // Set directly, because inserting before row 2 leaves the index at 2 and setCurrent would
        // then signal nothing although the row is a new one.
        m_cur = pos;
        m_bof = m_eof = false;
        // Back in browse state first, so that OnCalcFields reads the stored row rather than the
        // buffer.
        setState(dsBrowse);
        if (OnCalcFields)
            OnCalcFields(*this, pos);
        emit RowInserted(pos);
        m_currentFromOpen = false;
        emit CurrentChanged(pos);
    } else {
        // The key comes from the stored row, so the statement finds the record even if the key
        // field was edited.
        const QVariant currId = keyCol >= 0 ? m_rows.at(m_cur).at(keyCol) : QVariant();
        values.set(QStringLiteral("QZCURRID"), currId);
        if (UpdateSQL.isEmpty()) {
            QStringList sets;
            const QVector<QVariant> &old = m_rows.at(m_cur);
            for (const QString &c : tableColumns()) {
                const int i = FieldIndex(c);
                if (i < 0 || c.compare(key, Qt::CaseInsensitive) == 0)
                    continue;
                // QVariant compares the contained values, so a null number can equal 0; the null
                // test catches that change as well.
                if (old.at(i) != m_buffer.at(i) || old.at(i).isNull() != m_buffer.at(i).isNull())
                    sets << QStringLiteral("%1 = :%1").arg(c);
            }
            // With no table column changed nothing is executed, but the buffer still replaces the
            // row.
            if (!sets.isEmpty())
                runOne(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :QZCURRID").arg(TableName(), sets.join(QStringLiteral(", ")), key),
                       QzExecInfo::Update, values);
        } else {
            runStatements(UpdateSQL, QzExecInfo::Update, values);
        }
        endWrite(ownWrite, tr);
        m_rows[m_cur] = m_buffer;
        m_buffer.clear();
        setState(dsBrowse);
        if (OnCalcFields)
            OnCalcFields(*this, m_cur);
        emit RowChanged(m_cur);
    }
}

bool QzQueryCollection::Delete()
{
    // A row being inserted exists only in the buffer, so dropping it is the whole delete.
    if (m_state == dsInsert) {
        Cancel();
        return true;
    }
    if (m_state == dsEdit)
        Cancel();
    if (m_cur < 0)
        throw QzError(QStringLiteral("Nessun record da eliminare"));
    if (QzBeforeDelete) {
        try {
            QzBeforeDelete(*this);
        } catch (const QzAbort &) {
            return false;
        }
    }
    const QString key = KeyField();
    const int keyCol = FieldIndex(key);
    QzParams values = rowValues(m_rows.at(m_cur));
    values.set(QStringLiteral("QZCURRID"), keyCol >= 0 ? m_rows.at(m_cur).at(keyCol) : QVariant());
    TQzTransaction tr(Connection());
    const bool ownWrite = beginWrite(WriteInTransaction, tr, Connection());
    if (DeleteSQL.isEmpty())
        runOne(QStringLiteral("DELETE FROM %1 WHERE %2 = :QZCURRID").arg(TableName(), key), QzExecInfo::Delete, values);
    else
        runStatements(DeleteSQL, QzExecInfo::Delete, values);
    endWrite(ownWrite, tr);
    const int removed = m_cur;
    m_rows.removeAt(removed);
    // RecNo still holds the removed index while this signal is handled; it is corrected before
    // CurrentChanged.
    emit RowRemoved(removed);
    if (m_rows.isEmpty()) {
        m_cur = -1;
        m_bof = m_eof = true;
    } else {
        // The following row moves into the gap; after removing index 2 of three rows, the current
        // one is 1.
        m_cur = qMin(removed, m_rows.size() - 1);
    }
    m_currentFromOpen = false;
    emit CurrentChanged(m_cur);
    return true;
}

// Writes to the stored row and emits nothing. Open and Post send their signals after OnCalcFields,
// so views then read the finished values.
void QzQueryCollection::SetCalcValue(int row, const QString &name, const QVariant &value)
{
    const int col = FieldIndex(name);
    if (col < 0 || row < 0 || row >= m_rows.size())
        return;
    m_rows[row][col] = value;
}
