#pragma once
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include "suite/QzParams.h"

class TQzAdoConnection;

// A statement on an outside connection whose rows, once opened, are held in memory: the
// connection may be closed afterwards. Callers narrow the rows with a filter text of
// "FIELD = value" conditions joined by AND (a value is a number or a quoted text with inner
// quotes doubled; fields compare as text, numbers as numbers) and the Filtered switch.
class TQzAdoQuery : public QObject
{
    Q_OBJECT
public:
    explicit TQzAdoQuery(QObject *parent = nullptr, const QString &name = QString());

    QString SQL;
    TQzAdoConnection *Connection = nullptr;
    // Named values of the statement's ":NAME" parameters.
    QzParams Parameters;

    // Runs the statement and reads every row; throws QzError with the database's message
    // (no connection details). On failure the query stays closed.
    void Open();
    void Close();
    bool Active() const { return m_active; }

    QString Filter() const { return m_filter; }
    // Throws QzError for a text that is not a list of conditions.
    void SetFilter(const QString &filter);
    bool Filtered() const { return m_filtered; }
    void SetFiltered(bool on);

    QStringList FieldNames() const { return m_fields; }
    int FieldIndex(const QString &name) const;
    // Rows that pass the filter.
    int RecordCount() const { return m_visible.size(); }
    void First();
    void Next();
    bool Eof() const { return m_cur >= m_visible.size(); }
    // A field of the current row; throws QzError for an unknown field or with no current row.
    QVariant FieldByName(const QString &name) const;
    QVariant Value(int row, const QString &name) const;
    // A field of the current row by its 0-based position (fields may share a name).
    QVariant FieldValue(int column) const;

private:
    struct Condition { int field; QString text; };
    void applyFilter();
    QList<Condition> parseFilter(const QString &filter) const;
    bool matches(const QVector<QVariant> &row) const;

    bool m_active = false;
    QStringList m_fields;
    QVector<QVector<QVariant>> m_rows;
    QVector<int> m_visible;
    int m_cur = 0;
    QString m_filter;
    bool m_filtered = false;
    QList<Condition> m_conditions;
};
