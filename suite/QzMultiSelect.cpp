/*
 * A dialog that lists a dataset's rows, filtered and sorted, and passes the chosen ones to a
 * report. Values flow from the dataset through QzItemModel and the proxy to the table, and row
 * numbers are mapped through the proxy between dataset and screen. A new list or column rebuilds
 * the model; a new filter or order only refreshes the proxy. OK checks the dates first, then
 * buOkClick turns the selection into a row filter on the report's dataset.
 */
#include "suite/QzMultiSelect.h"
#include "suite/QzClassRegistry.h"
#include "suite/QzDBDateEdit.h"
#include "suite/QzError.h"
#include "suite/QzItemModel.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzQueryCollection.h"
#include "suite/QzReportExpr.h"
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

// Filter and order of the list, read from the dataset's rows.
class QzMultiSelectProxy : public QSortFilterProxyModel
{
public:
    QzMultiSelectProxy(QObject *parent) : QSortFilterProxyModel(parent) {}
    QPointer<QzQueryCollection> list;
    QzExpr condition;
    QStringList order;
    bool descending = false;

    void refresh()
    {
        // The proxy cannot notice a change of condition or order, so each setter must end here.
        // Sorting on column 0 merely switches sorting on, as lessThan looks at the order fields
        // and not at the column; -1 returns to dataset order.
        invalidate();
        if (!order.isEmpty())
            sort(0, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
        else
            sort(-1);
    }

protected:
    // Without a list or a valid condition every row is shown.
    bool filterAcceptsRow(int row, const QModelIndex &) const override
    {
        if (!list || !condition.IsValid())
            return true;
        RowContext ctx(list, row);
        return QzExprToBool(condition.Evaluate(&ctx));
    }
    // The first field that differs decides, so earlier fields weigh more.
    bool lessThan(const QModelIndex &l, const QModelIndex &r) const override
    {
        if (!list)
            return l.row() < r.row();
        for (const QString &f : order) {
            const QVariant a = list->Value(l.row(), f), b = list->Value(r.row(), f);
            const QString ta = QzExprToText(a), tb = QzExprToText(b);
            bool na = false, nb = false;
            const double da = ta.toDouble(&na), db = tb.toDouble(&nb);
            // Compared as numbers only when both texts read as numbers: 9 comes before 10, while
            // "9" and "A10" compare as text.
            const int c = (na && nb) ? (da < db ? -1 : (da > db ? 1 : 0)) : QString::localeAwareCompare(ta, tb);
            if (c != 0)
                return c < 0;
        }
        // Rows equal in every field keep dataset order; a descending sort turns that around too.
        return l.row() < r.row();
    }

private:
    // The fields of one row as bare names.
    class RowContext : public QzExprContext
    {
    public:
        RowContext(QzQueryCollection *ds, int row) : m_ds(ds), m_row(row) {}
        bool ResolveName(const QString &name, QVariant &value) override
        {
            // An unknown name is refused here, not passed off as a null value.
            if (m_ds->FieldIndex(name) < 0)
                return false;
            value = m_ds->Value(m_row, name);
            return true;
        }

    private:
        QzQueryCollection *m_ds;
        int m_row;
    };
};

TfmQzMultiSelect::TfmQzMultiSelect(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmQzMultiSelect"));
    setWindowTitle(QStringLiteral("Selezione"));
    auto *lay = new QVBoxLayout(this);
    m_top = new QVBoxLayout;
    lay->addLayout(m_top);
    frQzMultiSel = new QWidget(this);
    frQzMultiSel->setObjectName(QStringLiteral("frQzMultiSel"));
    auto *frameLay = new QVBoxLayout(frQzMultiSel);
    frameLay->setContentsMargins(0, 0, 0, 0);
    grFrame = new QTableView(frQzMultiSel);
    grFrame->setObjectName(QStringLiteral("grFrame"));
    grFrame->setSelectionBehavior(QAbstractItemView::SelectRows);
    grFrame->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grFrame->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grFrame->verticalHeader()->hide();
    grFrame->horizontalHeader()->setStretchLastSection(true);
    frameLay->addWidget(grFrame);
    lay->addWidget(frQzMultiSel, 1);
    auto *box = new QDialogButtonBox(this);
    buOk = box->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buOk->setObjectName(QStringLiteral("buOk"));
    buCancel = box->addButton(QStringLiteral("Annulla"), QDialogButtonBox::RejectRole);
    buCancel->setObjectName(QStringLiteral("buCancel"));
    lay->addWidget(box);
    connect(buOk, &QPushButton::clicked, this, [this]() {
        // a typed text that is no date would reach the report as no date at all
        if (!CheckDates())
            return;
        // Set before the handler runs, so a buOkClick that changes it keeps the dialog open.
        ModalResult = QDialog::Accepted;
        try {
            buOkClick();
        } catch (...) {
            // After a failure the dialog stays open with no result, and the error goes on to the
            // caller.
            ModalResult = 0;
            throw;
        }
        if (ModalResult == QDialog::Accepted)
            accept();
    });
    connect(buCancel, &QPushButton::clicked, this, &QDialog::reject);
    m_proxy = new QzMultiSelectProxy(this);
    resize(720, 520);
}

void TfmQzMultiSelect::SetList(QzQueryCollection *list)
{
    m_list = list;
    rebuildModel();
}

void TfmQzMultiSelect::BindReportDataSet(TQzfrDBDataSet &dataSet)
{
    // Kept by address and written to when OK is pressed, so the report dataset must still exist
    // then.
    m_reportDataSet = &dataSet;
    SetList(dataSet.DataSet());
}

// Starts again from a new model, which loses the current selection: select rows after the last
// column is added.
void TfmQzMultiSelect::rebuildModel()
{
    delete m_model;
    m_model = nullptr;
    m_proxy->list = m_list;
    if (!m_list) {
        m_proxy->setSourceModel(nullptr);
        grFrame->setModel(nullptr);
        return;
    }
    m_model = new QzItemModel(m_list, this);
    QStringList fields, titles;
    for (const Column &c : m_columns) {
        fields << c.field;
        titles << (c.title.isEmpty() ? c.field : c.title);
    }
    // With no columns given the model is left alone and shows every field.
    if (!fields.isEmpty())
        m_model->SetColumns(fields, titles);
    m_proxy->setSourceModel(m_model);
    grFrame->setModel(m_proxy);
    // Widths can be set only once the table has its model and so its columns; zero or less leaves
    // the default width.
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns.at(i).width > 0)
            grFrame->setColumnWidth(i, m_columns.at(i).width);
    m_proxy->refresh();
}

void TfmQzMultiSelect::SetColumns(const QList<Column> &columns)
{
    m_columns = columns;
    rebuildModel();
}

void TfmQzMultiSelect::AddColumn(const QString &field, const QString &title, int width)
{
    m_columns << Column{field, title, width};
    rebuildModel();
}

void TfmQzMultiSelect::SetFilter(const QString &condition)
{
    // a filter that does not read is refused before it hides anything
    const QzExpr parsed = condition.trimmed().isEmpty() ? QzExpr() : QzExpr::Parse(condition);
    // Rows picked under the old filter do not carry over into the new one.
    ClearSelection();
    m_filter = condition;
    m_proxy->condition = parsed;
    m_proxy->refresh();
}

void TfmQzMultiSelect::SetIndexFieldNames(const QString &fields, bool descending)
{
    m_index = fields;
    m_proxy->descending = descending;
    // "A; B" sorts by A, then by B; an empty text leaves no fields and so gives dataset order.
    m_proxy->order = fields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString &f : m_proxy->order)
        f = f.trimmed();
    m_proxy->refresh();
}

QList<int> TfmQzMultiSelect::SelectedRows() const
{
    QList<int> rows;
    if (!grFrame->selectionModel())
        return rows;
    QModelIndexList sel = grFrame->selectionModel()->selectedRows();
    // The selection comes in no useful order. Sorting before the mapping returns dataset rows in
    // the order seen on screen.
    std::sort(sel.begin(), sel.end(), [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    for (const QModelIndex &i : sel)
        rows << m_proxy->mapToSource(i).row();
    return rows;
}

// Gives -1 for a row the filter hides too, since mapping it yields an invalid index.
int TfmQzMultiSelect::ShownRowOf(int datasetRow) const
{
    if (!m_model)
        return -1;
    return m_proxy->mapFromSource(m_model->index(datasetRow, 0)).row();
}

// Dataset rows in screen order: if the filter keeps rows 1 and 3 and the sort puts 3 first, the
// result is 3, 1.
QList<int> TfmQzMultiSelect::VisibleRows() const
{
    QList<int> rows;
    for (int r = 0; r < m_proxy->rowCount(); ++r)
        rows << m_proxy->mapToSource(m_proxy->index(r, 0)).row();
    return rows;
}

void TfmQzMultiSelect::ClearSelection()
{
    if (grFrame->selectionModel())
        grFrame->selectionModel()->clearSelection();
}

// A row the filter hides cannot be selected: the result is false and the selection stays as it
// was.
bool TfmQzMultiSelect::SelectRow(int datasetRow, bool add)
{
    if (!m_model || !grFrame->selectionModel())
        return false;
    const QModelIndex i = m_proxy->mapFromSource(m_model->index(datasetRow, 0));
    if (!i.isValid())
        return false;
    // Rows widens the single cell to its whole row, which selectedRows() needs in order to report
    // it.
    const auto flags = (add ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect) | QItemSelectionModel::Rows;
    grFrame->selectionModel()->select(i, flags);
    return true;
}

// Stops at the first bad date and puts the user in that field with its text selected; further ones
// come up at the next OK.
bool TfmQzMultiSelect::CheckDates()
{
    const auto edits = findChildren<TQzDBDateEdit *>();
    for (TQzDBDateEdit *ed : edits) {
        // A hidden field is skipped, as the user could not correct it. Visibility is taken
        // relative to the dialog, so this also works before the dialog is shown.
        if (!ed->isVisibleTo(this))
            continue;
        const QString failure = ed->Validate();
        if (failure.isEmpty())
            continue;
        QzMessageDlg(failure, mtWarning, mbOK);
        ed->setFocus();
        ed->selectAll();
        return false;
    }
    return true;
}

void TfmQzMultiSelect::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Show events can repeat, but the list is opened only for the first.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TfmQzMultiSelect::FormShow()
{
    // the handlers before the form set the list's parameters: read it now
    if (m_list) {
        m_list->Open();
        m_proxy->refresh();
    }
}

void TfmQzMultiSelect::buOkClick()
{
    if (!m_reportDataSet)
        return;
    QList<int> rows = SelectedRows();
    // No selection means every row the filter lets through, not an empty report.
    if (rows.isEmpty())
        rows = VisibleRows();
    const QSet<int> chosen(rows.begin(), rows.end());
    // The set is copied into the filter, so later clicks or the end of the dialog do not affect
    // it. It holds row numbers, so the dataset must keep its rows in place until the report has
    // run.
    m_reportDataSet->RowFilter = [chosen](const QzQueryCollection &, int row) { return chosen.contains(row); };
}

namespace {
// Runs at program start, so that the form can be created from its class name.
QzRegisterClass g_register(QStringLiteral("TfmQzMultiSelect"), [](QWidget *p) { return new TfmQzMultiSelect(p); });
}
