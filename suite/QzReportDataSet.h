#pragma once
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <functional>
#include "suite/QzQueryCollection.h"

// A dataset published to the report templates under its own name.
class TQzReportDataSet : public QObject
{
    Q_OBJECT
public:
    TQzReportDataSet(QObject *owner, const QString &name, QzQueryCollection *dataSet = nullptr);

    QzQueryCollection *DataSet() const { return m_dataSet; }
    void SetDataSet(QzQueryCollection *ds) { m_dataSet = ds; }

    // Limits the rows a report prints (set by a select form); every row when empty.
    std::function<bool(const QzQueryCollection &, int row)> RowFilter;
    // Fields the printed rows are ordered by (the dataset's own order when empty).
    QStringList OrderFields;

    // Opens the dataset unless a handler has already opened it.
    void Open();
    // The rows to print, in the dataset's order.
    QList<int> PrintRows() const;
    // Moves to a row; the dataset's scroll handlers run.
    void GoTo(int row);
    // A field of the current row, or of the row being looked ahead at; false for an
    // unknown field. An empty or closed dataset gives null.
    bool Value(const QString &field, QVariant &value) const;
    // Reads fields of another row without moving (-1 = the current row again).
    void SetPeekRow(int row) { m_peek = row; }

private:
    QPointer<QzQueryCollection> m_dataSet;
    int m_peek = -1;
};

class TQzfrDBDataSet;

// What a select form may offer its report dataset: the form learns which dataset it
// selects for before the handlers run (and may set its RowFilter on OK).
class IQzReportSelectForm
{
public:
    virtual ~IQzReportSelectForm() = default;
    virtual void BindReportDataSet(TQzfrDBDataSet &dataSet) = 0;
};

// A report dataset that shows a select form, created by its class name, before the report.
class TQzfrDBDataSet : public TQzReportDataSet
{
    Q_OBJECT
public:
    TQzfrDBDataSet(QObject *owner, const QString &name, QzQueryCollection *dataSet = nullptr,
                   const QString &selectFormClass = QString());

    QString SelectFormClass;
    bool ShowSelectForm = false;
    bool DoAfterSelect = false;

    // Around the select form: before it shows (the form exists), after the user confirmed.
    std::function<void(TQzfrDBDataSet &, QWidget *form)> OnBeforeSelectForm;
    std::function<void(TQzfrDBDataSet &, QWidget *form)> OnAfterSelectForm;

    // Creates the form by class name, runs the handlers around it and frees it. False when
    // the user cancelled. Throws QzError when no window class has that name.
    bool RunSelectForm(QWidget *parent);
};
