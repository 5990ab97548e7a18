#pragma once
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QVector>

class QSqlQuery;

enum class QzFieldType { String, Integer, Float, Date, DateTime, Time, Boolean };

struct QzFieldDef
{
    QString name;
    QzFieldType type = QzFieldType::String;
    int size = 0;   // characters of a text field; a longer value is kept whole
};

// A table held in memory: typed fields, rows, a cursor with editing, a search, a filter and
// a sort order, and local files.
//
// Local file format (UTF-8 XML, written and read by this class only):
//   <?xml version="1.0" encoding="UTF-8"?>
//   <TalmeroDataset version="1">
//     <Fields>
//       <Field name="IN_Id" type="string" size="50"/>      type: string, integer, float,
//       ...                                                 date, datetime, time, boolean
//     </Fields>
//     <Rows>
//       <Row><V>12</V><V/><V null="1"/></Row>              one V per field, in field order:
//       ...                                                 text content, empty, or null
//     </Rows>
//   </TalmeroDataset>
// Values are written as text: dates yyyy-MM-dd, date-times yyyy-MM-ddTHH:mm:ss.zzz, times
// HH:mm:ss.zzz, floats with '.', booleans 1/0. Missing V elements read as null.
class TQzClientDataSet : public QObject
{
    Q_OBJECT
public:
    enum State { dsInactive = 0, dsBrowse = 1, dsInsert = 2, dsEdit = 3 };

    explicit TQzClientDataSet(QObject *parent = nullptr);

    // An empty, open table with these fields.
    void CreateDataSet(const QVector<QzFieldDef> &defs);
    void SetData(const QVector<QzFieldDef> &defs, const QVector<QVector<QVariant>> &rows);
    // Structure and every row of another table (its filter and order are not copied).
    void CopyFrom(const TQzClientDataSet &other);
    // Structure and every row of an executed select.
    void LoadFromQuery(QSqlQuery &query);
    void Close();
    bool Active() const { return m_state != dsInactive; }
    State state() const { return m_state; }

    const QVector<QzFieldDef> &FieldDefs() const { return m_defs; }
    int FieldCount() const { return m_defs.size(); }
    int FieldIndex(const QString &name) const;   // without regard to case; -1 when missing
    bool HasField(const QString &name) const { return FieldIndex(name) >= 0; }
    QStringList FieldNames() const;
    // Like FieldIndex, but throws QzError "Campo %1 non trovato" when the field is missing.
    int FieldIndexOrThrow(const QString &name) const;

    // Local files; failures throw QzError with the file name.
    void LoadFromFile(const QString &fileName);
    void SaveToFile(const QString &fileName) const;
    QString ToXml() const;
    QByteArray ToXmlBytes() const;   // the file's bytes
    void FromXml(const QString &xml);   // throws QzError on a malformed text

    // Rows as the filter and the order show them; the cursor is 0-based, -1 when empty.
    int RecordCount() const { return m_view.size(); }
    bool IsEmpty() const { return m_view.isEmpty(); }
    int RecNo() const { return m_cur; }
    bool SetRecNo(int row);
    void First();
    void Last();
    void Next();
    void Prior();
    bool Eof() const { return m_eof; }
    bool Bof() const { return m_bof; }

    // The current row's value (the edit buffer while inserting or editing); throws for a missing field.
    QVariant FieldByName(const QString &name) const;
    QString AsString(const QString &name) const;
    QVariant Value(int row, int column) const;
    QVariant Value(int row, const QString &name) const;
    static QString ValueText(const QVariant &v, QzFieldType type);

    void Append();
    void Edit();
    void SetFieldByName(const QString &name, const QVariant &value);
    void Post();
    void Cancel();
    // Has no separate change log: every post is final at once.
    void MergeChangeLog() {}

    // Moves to the first row whose fields equal the values (as text; letter case as asked).
    bool Locate(const QStringList &fields, const QStringList &values,
                Qt::CaseSensitivity cs = Qt::CaseSensitive);
    bool Locate(const QString &field, const QString &value, Qt::CaseSensitivity cs = Qt::CaseSensitive)
    { return Locate(QStringList{field}, QStringList{value}, cs); }

    // Shows only rows whose field, in upper case, matches the pattern ('%' any text, '_' one
    // character; the pattern is compared in upper case too).
    void SetFilterLike(const QString &field, const QString &pattern);
    void ClearFilter();
    bool Filtered() const { return m_filterField >= 0; }

    // Sort order of the rows (empty: the order they were added in).
    void SetIndexFieldNames(const QStringList &fields);
    QStringList IndexFieldNames() const { return m_index; }

signals:
    void DataReset();            // structure, rows, filter or order changed
    void RowChanged(int row);    // a row's values were posted
    void CurrentChanged(int row);
    void StateChanged(int state);

private:
    void rebuildView(int keepStorageRow);
    void setCurrent(int row);
    void setState(State s);
    bool matchesFilter(const QVector<QVariant> &row) const;
    QVariant convert(const QVariant &v, QzFieldType type) const;

    QVector<QzFieldDef> m_defs;
    QVector<QVector<QVariant>> m_rows;
    QVector<int> m_view;   // storage row of each shown row
    QVector<QVariant> m_buffer;
    int m_cur = -1;
    bool m_eof = true;
    bool m_bof = true;
    State m_state = dsInactive;
    int m_filterField = -1;
    QString m_filterPattern;
    QStringList m_index;
};

// Field type names of the local file format.
QString QzFieldTypeName(QzFieldType t);
QzFieldType QzFieldTypeFromName(const QString &name, bool *ok = nullptr);
