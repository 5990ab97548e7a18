#pragma once
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QStringList>
#include "suite/QzReportDataSet.h"

class QPushButton;
class QTableView;
class QVBoxLayout;
class QzItemModel;
class QzQueryCollection;
class QzMultiSelectProxy;

// The suite's multi-select dialog: a list of rows (the select list, for a report the report
// dataset's own dataset) with a filter and an order, from which the user picks rows; the
// report then prints the rows picked, or every row the filter shows when none is picked.
class TfmQzMultiSelect : public QDialog, public IQzReportSelectForm
{
    Q_OBJECT
public:
    explicit TfmQzMultiSelect(QWidget *parent = nullptr);

    QWidget *frQzMultiSel = nullptr;   // the frame of the list
    QTableView *grFrame = nullptr;
    QPushButton *buOk = nullptr;
    QPushButton *buCancel = nullptr;

    struct Column
    {
        QString field;
        QString title;
        int width = -1;
    };

    // The select list.
    QzQueryCollection *xqcMultiSelect() const { return m_list; }
    void SetList(QzQueryCollection *list);
    // IQzReportSelectForm: the list is the report dataset's dataset; OK hands it the rows.
    void BindReportDataSet(TQzfrDBDataSet &dataSet) override;
    TQzfrDBDataSet *ReportDataSet() const { return m_reportDataSet; }

    void SetColumns(const QList<Column> &columns);
    void ClearColumns() { SetColumns({}); }
    void AddColumn(const QString &field, const QString &title, int width = -1);
    QList<Column> Columns() const { return m_columns; }

    // A condition on the list's fields, written as a report expression over bare field names
    // ("ICALZARORADACODE=3 AND IQUAPUSERCODE=5"); empty shows every row.
    void SetFilter(const QString &condition);
    QString Filter() const { return m_filter; }
    // The order of the rows: field names joined by ';' (empty: the list's own order).
    void SetIndexFieldNames(const QString &fields, bool descending = false);
    QString IndexFieldNames() const { return m_index; }

    // Rows of the list (dataset rows) the user picked, in the order shown.
    QList<int> SelectedRows() const;
    // Rows the filter shows, in the order shown.
    QList<int> VisibleRows() const;
    // The position in the grid of a dataset row; -1 when the filter hides it.
    int ShownRowOf(int datasetRow) const;
    void ClearSelection();
    bool SelectRow(int datasetRow, bool add = true);

    // Steps the members extend (calling these first).
    virtual void FormCreate() {}
    virtual void FormShow();
    virtual void buOkClick();
    // Cleared by an OK step that keeps the dialog open.
    int ModalResult = 0;

protected:
    // Where the members put their filter and period controls, above the list.
    QVBoxLayout *TopArea() const { return m_top; }
    void showEvent(QShowEvent *e) override;
    // Every date edit shown holds a date or nothing; the first that does not is reported.
    bool CheckDates();

private:
    void rebuildModel();
    QPointer<QzQueryCollection> m_list;
    QPointer<TQzfrDBDataSet> m_reportDataSet;
    QzItemModel *m_model = nullptr;
    QzMultiSelectProxy *m_proxy = nullptr;
    QList<Column> m_columns;
    QString m_filter;
    QString m_index;
    QVBoxLayout *m_top = nullptr;
    bool m_shown = false;
};
