#pragma once
#include <QList>
#include <functional>
#include <QPointer>
#include <QWidget>
#include "suite/QzDataSource.h"
#include "suite/QzItemModel.h"

class QAction;
class QFormLayout;
class QSortFilterProxyModel;
class QTabWidget;
class QTableView;
class QToolBar;
class QzDBControl;

// List-and-detail frame over the dataset of its data source `xdsMain`: the grid page
// `tsGrid` with `grFrame` and the detail page `tsDetail` in the page control `pcMain`.
// This read-only frame offers only `xacRefresh`.
class TfrQzDBROGrid : public QWidget
{
    Q_OBJECT
public:
    struct Column
    {
        QString field;
        QString title;        // empty: the field name
        int width = -1;       // pixels, -1: default
        bool visible = true;
        QString sortField;    // a click on the title sorts by this field (empty: not sortable)
    };

    explicit TfrQzDBROGrid(QWidget *parent = nullptr);

    QTabWidget *pcMain = nullptr;
    QWidget *tsGrid = nullptr;
    QTableView *grFrame = nullptr;
    QWidget *tsDetail = nullptr;
    QToolBar *tbMain = nullptr;
    TQzDataSource *xdsMain = nullptr;
    QAction *xacRefresh = nullptr;

    // Binds the data source, the grid and the detail controls to a dataset.
    void SetDataSet(QzQueryCollection *dataset);
    QzQueryCollection *DataSet() const { return xdsMain->DataSet(); }

    void SetColumns(const QList<Column> &columns);
    QList<Column> Columns() const { return m_columns; }
    void SetFormatter(QzItemModel::Formatter f);
    void SetRowFormatter(QzItemModel::RowFormatter f);
    QzItemModel *Model() const { return m_model; }
    // Sorts the grid by a column of SetColumns (as a click on its title does).
    void SortByColumn(int column, Qt::SortOrder order);
    // Dataset row shown at a grid row, and back.
    int DatasetRow(int gridRow) const;
    int GridRow(int datasetRow) const;

    // The detail page's form layout, where derived frames put their controls.
    QFormLayout *DetailForm() const { return m_detailForm; }

    void ShowGridPage();

    // Shown as its list alone: no detail page, no tab bar, no double click opening it.

    void ShowListOnly();
    void ShowDetailPage();

    // Before the row being inserted or edited is left: true when the frame may go on (the
    // read-only frame never edits, so it keeps the row).
    virtual bool ConfirmLeave() { return false; }
    // Widths that fit each visible column's caption and values (a column's own width is a minimum).
    void FitColumns();

protected:
    virtual void UpdateActions();
    // Called whenever the current row or its values change (after the controls are refreshed).
    virtual void DataChange() {}
    // Runs a step, reporting a QzError to the user; false when it failed.
    bool Guarded(const std::function<void()> &step);

private:
    void selectCurrent();
    void applyColumns();
    void goToRow(int datasetRow);
    bool m_fitted = false;

    QSortFilterProxyModel *m_proxy = nullptr;
    QPointer<QzItemModel> m_model;
    QList<Column> m_columns;
    QzItemModel::Formatter m_formatter;
    QzItemModel::RowFormatter m_rowFormatter;
    QFormLayout *m_detailForm = nullptr;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    bool m_syncing = false;
    QMetaObject::Connection m_selConn;
};

// Read and write list-and-detail frame: inserting or editing switches to the detail page,
// where the controls are enabled; posting first runs every control's validation.
class TfrQzDBRWGrid : public TfrQzDBROGrid
{
    Q_OBJECT
public:
    explicit TfrQzDBRWGrid(QWidget *parent = nullptr);

    QAction *xacInsert = nullptr;
    QAction *xacEdit = nullptr;
    QAction *xacDelete = nullptr;
    QAction *xacPost = nullptr;
    QAction *xacCancel = nullptr;

    // Validation of the detail controls bound to xdsMain; shows the first failure and
    // gives it the focus. False when one failed.
    bool ValidateDetail();
    // Re-reads the dataset after each post, so columns joined from other tables follow the new values.
    void SetRefreshAfterPost(bool on) { m_refreshAfterPost = on; }
    // Validates and posts the row being inserted or edited; true when it was saved (or nothing was pending).
    bool Save();
    // While a row is being inserted or edited: "Salvare le modifiche?" Yes saves, No discards,
    // Cancel stays. True when the frame may go on.
    bool ConfirmLeave() override;
    // Asks every read and write frame under root that has a pending row (except skip); false
    // as soon as one must stay.
    static bool ConfirmLeaveAll(QWidget *root, TfrQzDBROGrid *skip = nullptr);

protected:
    void UpdateActions() override;
    // Checks beyond the controls' own before a post; return a message to refuse.
    virtual QString CheckBeforePost() { return QString(); }
    // Called after the frame's own insert, edit, post or delete has succeeded.
    virtual void AfterInsert() {}
    virtual void AfterEdit() {}
    virtual void AfterPost() {}
    virtual void AfterDelete() {}

private:
    void doInsert();
    void doEdit();
    void doDelete();
    void doPost();
    void doCancel();
    bool m_refreshAfterPost = false;
};
