#pragma once
#include <QHash>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QStringList>
#include <QVector>
#include <functional>
#include "suite/QzParams.h"

// What a statement hook receives: the statement, the named values it will bind (a handler
// may read, change or add them), its table, its kind and a flag that skips the statement.
struct QzExecInfo
{
    enum Kind { Update = 0, Insert = 1, Delete = 2 };
    QString sql;
    QzParams values;
    QString tableName;
    int kind = Update;
    bool proceed = true;
};

// Raised by a handler to cancel an operation without a message.
struct QzAbort {};

// Replaces a named value of a statement when present, else adds it.
void SetFieldValue(QzExecInfo &info, const QString &name, const QVariant &value);

// A dataset over a select, with its own ordered insert, update and delete statements.
// Rows are held client-side; inserts receive the new key as :QZGENID, updates and deletes
// the current row's key as :QZCURRID. An action without statements is written against the
// select's table, keyed by its key column.
class QzQueryCollection : public QObject
{
    Q_OBJECT
public:
    enum State { dsBrowse = 0, dsInsert = 1, dsEdit = 2 };

    explicit QzQueryCollection(QObject *parent = nullptr);

    // Connection by name; empty = the global connection.
    void SetConnection(const QString &connectionName) { m_conn = connectionName; }
    QSqlDatabase Connection() const;

    QString SelectSQL;
    QStringList InsertSQL;
    QStringList UpdateSQL;
    QStringList DeleteSQL;

    // Table and key column of the select; found from the statement and the schema when empty.
    void SetTableName(const QString &t) { m_table = t; }
    QString TableName() const;
    void SetKeyField(const QString &k) { m_keyField = k; }
    QString KeyField() const;

    QzParams &Params() { return m_params; }
    const QzParams &Params() const { return m_params; }
    void SetParam(const QString &name, const QVariant &v) { m_params.set(name, v); }

    void Open();
    void Close();
    bool Active() const { return m_active; }
    // True while Open reports its first row just after DataChanged: a control that already
    // refreshed on DataChanged has nothing new to show.
    bool CurrentFromOpen() const { return m_currentFromOpen; }
    // Reads the rows again and returns to the row with the same key when there is one.
    void Refresh();

    int RecordCount() const { return m_rows.size(); }
    bool IsEmpty() const { return m_rows.isEmpty(); }
    int RecNo() const { return m_cur; }         // 0-based, -1 when empty
    bool SetRecNo(int row);
    void First();
    void Last();
    void Next();
    void Prior();
    bool Eof() const { return m_eof; }
    bool Bof() const { return m_bof; }
    bool Locate(const QString &field, const QVariant &value);

    int FieldCount() const { return m_fields.size(); }
    QStringList FieldNames() const { return m_fields; }
    int FieldIndex(const QString &name) const;
    QSqlRecord FieldRecord() const { return m_record; }

    // Value of the current row (the edit buffer while inserting or editing).
    QVariant FieldByName(const QString &name) const;
    QVariant Value(int row, const QString &name) const;
    QVariant Value(int row, int column) const;
    // Sets a field of the edit buffer; the dataset must be inserting or editing.
    void SetFieldByName(const QString &name, const QVariant &value);
    // Adds a field that the select does not return (filled by the program).
    void AddField(const QString &name);

    State state() const { return m_state; }
    void Insert();   // a new row at the current position
    void Append();   // a new row at the end
    void Edit();
    void Post();     // throws QzError; the dataset stays in its editing state on failure
    void Cancel();
    bool Delete();   // throws QzError; false when QzBeforeDelete cancelled it

    // When set, the statements of one post or delete run in one transaction (joining the
    // caller's when one is open), so a failing statement leaves nothing half written.
    bool WriteInTransaction = false;

    // Called after a new row's buffer is prepared (defaults).
    std::function<void(QzQueryCollection &)> OnNewRecord;
    // Called before Post writes; throwing QzError stops the post.
    std::function<void(QzQueryCollection &)> BeforePost;
    // Called before a row is deleted; throwing QzAbort cancels the delete silently.
    std::function<void(QzQueryCollection &)> QzBeforeDelete;
    // Called by Open before the select runs (parameters set from outside values).
    std::function<void(QzQueryCollection &)> BeforeOpen;
    // Fills the calculated fields of a row (after reading and after each post).
    std::function<void(QzQueryCollection &, int row)> OnCalcFields;
    // Sets a field of a stored row without writing it (calculated fields).
    void SetCalcValue(int row, const QString &name, const QVariant &value);

signals:
    void QzBeforeExec(QzExecInfo &info);
    void QzAfterExec(const QzExecInfo &info);
    void StateChanged(int state);
    void DataChanged();                // rows read again or closed
    void RowChanged(int row);          // values of one row changed (post)
    void RowInserted(int row);
    void RowRemoved(int row);
    void CurrentChanged(int row);      // scrolled
    void FieldChanged(const QString &name);

private:
    void setState(State s);
    void appendField(const QString &upperName);
    void setCurrent(int row);
    void newBuffer(int position);
    QzParams rowValues(const QVector<QVariant> &row) const;
    void runStatements(const QStringList &statements, QzExecInfo::Kind kind, QzParams values);
    void runOne(const QString &sql, QzExecInfo::Kind kind, const QzParams &values);
    QStringList tableColumns() const;
    QVariant newKey(const QString &table) const;

    QString m_conn;
    QString m_table;
    QString m_keyField;
    QzParams m_params;
    bool m_active = false;
    bool m_currentFromOpen = false;
    QStringList m_fields;          // upper-cased
    QHash<QString, int> m_fieldIndex;  // each name of m_fields to its first column: grids ask per painted cell
    QSqlRecord m_record;
    QVector<QVector<QVariant>> m_rows;
    QVector<QVariant> m_buffer;
    int m_cur = -1;
    int m_insertPos = -1;
    bool m_eof = true;
    bool m_bof = true;
    State m_state = dsBrowse;
    mutable QStringList m_tableColumns;
};

// A new key of the table from the server's key procedure (throws QzError when none comes).
QVariant QzNewKey(const QSqlDatabase &db, const QString &table);

// Table a statement writes ("INSERT INTO x", "UPDATE x", "DELETE FROM x") or the first
// table of a select's FROM clause.
QString QzStatementTable(const QString &sql);
