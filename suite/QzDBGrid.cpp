/*
 * Keeps a sortable table, a detail form and one dataset on the same row, and lets the read-write
 * frame carry an insert or edit through to saved or dropped. Dataset signals arrive through
 * xdsMain and end in selectCurrent, UpdateActions and DataChange. A row picked in the grid travels
 * the other way: DatasetRow converts it, ConfirmLeave and ConfirmLeaveAll must agree, and then the
 * dataset moves. m_syncing keeps the first path from setting off the second. Grid rows are proxy
 * rows, so once sorted they differ from dataset rows and must be converted before use.
 */
#include "suite/QzDBGrid.h"
#include <QTabBar>
#include "suite/QzCaptions.h"
#include "suite/QzDBEdits.h"
#include "suite/QzToolBarFit.h"
#include "suite/QzError.h"
#include "suite/QzImages.h"
#include "suite/QzMessageDlg.h"
#include <QAction>
#include <QIcon>
#include <QFormLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSortFilterProxyModel>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// Sorts grid rows by a dataset field chosen per column (which need not be the one shown).
class QzSortProxy : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    // Indexed by the column's position in SetColumns; a missing or empty entry makes lessThan fall
    // back to the proxy's own comparison.
    QStringList sortFields;   // per column

protected:
    // Compares the values of the sort field read straight from the dataset, using source rows as
    // dataset rows. A null counts as less than any value and two nulls as equal, so blanks come
    // first in ascending order. Values QVariant cannot order are compared as text without regard
    // to case, so "abc" and "ABC" tie. The cast relies on SetDataSet giving the proxy a
    // QzItemModel.
    bool lessThan(const QModelIndex &l, const QModelIndex &r) const override
    {
        auto *m = static_cast<QzItemModel *>(sourceModel());
        QzQueryCollection *ds = m ? m->DataSet() : nullptr;
        const QString f = sortFields.value(l.column());
        if (!ds || f.isEmpty())
            return QSortFilterProxyModel::lessThan(l, r);
        const QVariant a = ds->Value(l.row(), f), b = ds->Value(r.row(), f);
        if (a.isNull() || b.isNull())
            return a.isNull() && !b.isNull();
        return QVariant::compare(a, b) == QPartialOrdering::Less
               || (QVariant::compare(a, b) == QPartialOrdering::Unordered
                   && a.toString().compare(b.toString(), Qt::CaseInsensitive) < 0);
    }
};
}

TfrQzDBROGrid::TfrQzDBROGrid(QWidget *parent) : QWidget(parent)
{
    xdsMain = new TQzDataSource(this);
    xdsMain->setObjectName(QStringLiteral("xdsMain"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    tbMain = new QToolBar(this);
    tbMain->setObjectName(QStringLiteral("tbMain"));
    QzFitToolBar(tbMain);
    layout->addWidget(tbMain);

    pcMain = new QTabWidget(this);
    pcMain->setObjectName(QStringLiteral("pcMain"));
    tsGrid = new QWidget;
    tsGrid->setObjectName(QStringLiteral("tsGrid"));
    tsDetail = new QWidget;
    tsDetail->setObjectName(QStringLiteral("tsDetail"));
    pcMain->addTab(tsGrid, QStringLiteral("Elenco"));
    pcMain->addTab(tsDetail, QStringLiteral("Dettaglio"));
    layout->addWidget(pcMain, 1);

    auto *gl = new QVBoxLayout(tsGrid);
    gl->setContentsMargins(0, 0, 0, 0);
    grFrame = new QTableView(tsGrid);
    grFrame->setObjectName(QStringLiteral("grFrame"));
    grFrame->setSelectionBehavior(QAbstractItemView::SelectRows);
    grFrame->setSelectionMode(QAbstractItemView::SingleSelection);
    grFrame->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grFrame->horizontalHeader()->setSectionsClickable(true);
    grFrame->horizontalHeader()->setHighlightSections(false);
    gl->addWidget(grFrame);

    auto *dl = new QVBoxLayout(tsDetail);
    m_detailForm = new QFormLayout;
    dl->addLayout(m_detailForm);
    dl->addStretch(1);

    m_proxy = new QzSortProxy(this);
    // The proxy sorts again when the model's data changes, so an edited row can move; rows must be
    // looked up through DatasetRow and GridRow each time, not remembered.
    m_proxy->setDynamicSortFilter(true);

    xacRefresh = new QAction(QzThemeIcon(QStringLiteral("view-refresh"), QStringLiteral("AGGIORNA")),
                             QStringLiteral("Aggiorna"), this);
    xacRefresh->setObjectName(QStringLiteral("xacRefresh"));
    xacRefresh->setShortcut(QKeySequence(Qt::Key_F5));
    // With a row pending, ConfirmLeave decides first; the read-only frame's version returns false,
    // so nothing is re-read there. A row still pending after a yes is cancelled before the dataset
    // is refreshed, or opened if it was closed.
    connect(xacRefresh, &QAction::triggered, this, [this]() {
        QzQueryCollection *ds = DataSet();
        if (!ds || (ds->state() != QzQueryCollection::dsBrowse && !ConfirmLeave()))
            return;
        Guarded([ds]() {
            if (ds->state() != QzQueryCollection::dsBrowse)
                ds->Cancel();
            ds->Active() ? ds->Refresh() : ds->Open();
        });
    });

    connect(grFrame, &QTableView::doubleClicked, this, [this]() { ShowDetailPage(); });
    // A click on the column already sorted ascending turns it descending; any other click sorts
    // ascending. As m_sortColumn starts at -1, clicks on column 2 give ascending, descending,
    // ascending.
    connect(grFrame->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int col) {
        if (m_columns.value(col).sortField.isEmpty())
            return;
        const Qt::SortOrder order = (m_sortColumn == col && m_sortOrder == Qt::AscendingOrder)
                                        ? Qt::DescendingOrder : Qt::AscendingOrder;
        SortByColumn(col, order);
    });

    // the controls are refreshed first, so DataChange reads the new row through them
    auto refresh = [this]() {
        selectCurrent();
        UpdateActions();
        // the row Open reports after DataChange: the controls and DataChange have seen it
        // (the grid's selection has not: the model is reset after this frame hears DataChange)
        if (DataSet() && DataSet()->CurrentFromOpen())
            return;
        // Only controls bound to xdsMain are reloaded; the detail page may also hold controls that
        // follow another data source.
        for (QzDBControl *c : QzDBControls(tsDetail))
            if (c->DataSource() == xdsMain)
                c->ReloadFromFrame();
        DataChange();
    };
    connect(xdsMain, &TQzDataSource::DataChange, this, refresh);
    connect(xdsMain, &TQzDataSource::CurrentChange, this, refresh);
    connect(xdsMain, &TQzDataSource::StateChange, this, [this]() { UpdateActions(); });
    // A single field change goes straight to DataChange: the current row is the same, so the
    // selection and the actions need no update.
    connect(xdsMain, &TQzDataSource::FieldChange, this, [this]() { DataChange(); });
}

void TfrQzDBROGrid::SetDataSet(QzQueryCollection *dataset)
{
    xdsMain->SetDataSet(dataset);
    // deleteLater leaves the old model alive until control returns to the event loop, so the proxy
    // can still be moved to the new one below.
    if (m_model)
        m_model->deleteLater();
    m_model = dataset ? new QzItemModel(dataset, this) : nullptr;
    if (m_model && m_formatter)
        m_model->SetFormatter(m_formatter);
    if (m_model && m_rowFormatter)
        m_model->SetRowFormatter(m_rowFormatter);
    m_proxy->setSourceModel(m_model);
    grFrame->setModel(m_proxy);
    // Columns fitted while the model was empty know only their captions. Each reset therefore fits
    // again until one fitting has seen rows; after that, widths the user has dragged are left
    // alone.
    if (m_model)
        connect(m_model, &QAbstractItemModel::modelReset, this, [this]() {
            if (!m_fitted)
                FitColumns();
        });
    // SetDataSet can run again on the same view, and dropping the earlier connection keeps one row
    // change from being handled twice.
    disconnect(m_selConn);
    m_selConn = connect(grFrame->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // Selection changes made by selectCurrent itself are ignored here, or following
                // the dataset would try to move it again.
                if (m_syncing || !current.isValid() || !DataSet())
                    return;
                QzQueryCollection *ds = DataSet();
                const int row = DatasetRow(current.row());
                if (row == ds->RecNo() && ds->state() == QzQueryCollection::dsBrowse)
                    return;
                // the row being edited stays current until its changes are saved or dropped
                selectCurrent();
                // The target's key is read before any question is asked, because saving may
                // refresh the dataset and shift its rows. If row 7 becomes row 8 after the save,
                // Locate still finds it by key; the row number serves only when there is no key or
                // it is not found.
                const QVariant key = ds->KeyField().isEmpty() ? QVariant() : ds->Value(row, ds->KeyField());
                if (ds->state() != QzQueryCollection::dsBrowse && !ConfirmLeave())
                    return;
                // frames of the same window that follow this row lose their pending rows too
                QWidget *host = this;
                // Climbs to the nearest TfmQzChildDB, or else to the window or topmost widget, so
                // that ConfirmLeaveAll covers the sibling frames too. This frame is skipped there
                // because it has just been asked.
                while (host->parentWidget() && !host->isWindow() && !host->inherits("TfmQzChildDB"))
                    host = host->parentWidget();
                if (!TfrQzDBRWGrid::ConfirmLeaveAll(host, this))
                    return;
                if (!key.isNull() && ds->Locate(ds->KeyField(), key))
                    return;
                goToRow(row);
            });
    applyColumns();
    // the controls of the detail page follow this frame's data source
    for (QzDBControl *c : QzDBControls(tsDetail))
        if (c->DataSource() == xdsMain)
            c->Reload();
    // The data source emits nothing when its dataset is replaced, so the selection, the actions
    // and DataChange are brought up to date by hand.
    selectCurrent();
    UpdateActions();
    DataChange();
}

// Ignores a row that is out of range or already current. The range is checked at this late point
// because a save or cancel since the click may have changed the number of records.
void TfrQzDBROGrid::goToRow(int datasetRow)
{
    QzQueryCollection *ds = DataSet();
    if (ds && datasetRow >= 0 && datasetRow < ds->RecordCount() && datasetRow != ds->RecNo())
        ds->SetRecNo(datasetRow);
}

void TfrQzDBROGrid::SetColumns(const QList<Column> &columns)
{
    m_columns = columns;
    applyColumns();
}

// Hands the column list to the proxy and, if there is one, the model. Without a model only the
// sort fields are stored; SetDataSet calls this again once it has created one.
void TfrQzDBROGrid::applyColumns()
{
    QStringList fields, titles, sorts;
    for (const Column &c : m_columns) {
        fields << c.field;
        titles << c.title;
        sorts << c.sortField;
    }
    static_cast<QzSortProxy *>(m_proxy)->sortFields = sorts;
    if (!m_model)
        return;
    // a visible column the list gives no caption shows the usual one of its field
    for (int i = 0; i < titles.size(); ++i)
        if (titles.at(i).isEmpty() && m_columns.at(i).visible)
            titles[i] = QzFieldCaption(fields.at(i));
    // The model gets its columns before the loop below, since hiding and sizing act on header
    // sections and those exist only for columns the model has.
    m_model->SetColumns(fields, titles);
    for (int i = 0; i < m_columns.size(); ++i) {
        grFrame->setColumnHidden(i, !m_columns.at(i).visible);
        if (m_columns.at(i).width > 0)
            grFrame->setColumnWidth(i, m_columns.at(i).width);
    }
    m_fitted = false;
    FitColumns();
}

// A given width is used as it stands, otherwise the content's width up to 350 pixels; either is
// then raised to fit the caption. With a caption needing 96, a given width of 40 becomes 96, and
// content of 500 with no given width becomes 350. A caption wider than 350 still gets its full
// room.
void TfrQzDBROGrid::FitColumns()
{
    if (!m_model)
        return;
    QHeaderView *h = grFrame->horizontalHeader();
    const int widest = 350;
    for (int i = 0; i < m_model->columnCount(); ++i) {
        if (grFrame->isColumnHidden(i))
            continue;
        const int given = m_columns.value(i).width;
        // room for the caption and the sort arrow
        const int caption = h->sectionSizeHint(i) + h->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, h);
        int w = given;
        if (w <= 0) {
            grFrame->resizeColumnToContents(i);
            w = qMin(widest, grFrame->columnWidth(i));
        }
        grFrame->setColumnWidth(i, qMax(w, caption));
    }
    m_fitted = m_model->rowCount() > 0;
}

// The formatter is kept as well as passed on, so it may be set before a dataset is bound:
// SetDataSet gives it to the model it creates.
void TfrQzDBROGrid::SetFormatter(QzItemModel::Formatter f)
{
    m_formatter = f;
    if (m_model)
        m_model->SetFormatter(f);
}

void TfrQzDBROGrid::SetRowFormatter(QzItemModel::RowFormatter f)
{
    m_rowFormatter = f;
    if (m_model)
        m_model->SetRowFormatter(f);
}

void TfrQzDBROGrid::SortByColumn(int column, Qt::SortOrder order)
{
    m_sortColumn = column;
    m_sortOrder = order;
    grFrame->horizontalHeader()->setSortIndicatorShown(true);
    grFrame->horizontalHeader()->setSortIndicator(column, order);
    m_proxy->sort(column, order);
    // Sorting moves rows in the view but not in the dataset, so the selection is put back on the
    // dataset's current row.
    selectCurrent();
}

// Column 0 stands for the whole row in both conversions. If sorting puts dataset row 5 at the top,
// DatasetRow(0) gives 5 and GridRow(5) gives 0. A grid row that does not exist gives -1.
int TfrQzDBROGrid::DatasetRow(int gridRow) const
{
    return m_proxy->mapToSource(m_proxy->index(gridRow, 0)).row();
}

int TfrQzDBROGrid::GridRow(int datasetRow) const
{
    if (!m_model)
        return -1;
    return m_proxy->mapFromSource(m_model->index(datasetRow, 0)).row();
}

// Moves the grid's selection to the dataset's current row, never the reverse. When that row has no
// place in the grid, the selection is cleared. m_syncing must stay set around the change so that
// the currentRowChanged handler stays out of it.
void TfrQzDBROGrid::selectCurrent()
{
    QzQueryCollection *ds = DataSet();
    if (!ds || !grFrame->selectionModel())
        return;
    m_syncing = true;
    const int row = GridRow(ds->RecNo());
    if (row >= 0)
        grFrame->selectionModel()->setCurrentIndex(m_proxy->index(row, 0),
                                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    else
        grFrame->selectionModel()->clear();
    m_syncing = false;
}

void TfrQzDBROGrid::ShowGridPage()
{
    pcMain->setCurrentWidget(tsGrid);
}

void TfrQzDBROGrid::ShowDetailPage()
{
    pcMain->setCurrentWidget(tsDetail);
}

// A closed dataset still leaves refresh enabled, because xacRefresh opens it.
void TfrQzDBROGrid::UpdateActions()
{
    QzQueryCollection *ds = DataSet();
    xacRefresh->setEnabled(ds != nullptr);
}

// Only QzError and QzAbort are caught; any other exception passes through to the caller. True
// means that nothing was thrown, not that the step achieved its aim, so steps with a result of
// their own hand it out through a captured variable.
bool TfrQzDBROGrid::Guarded(const std::function<void()> &step)
{
    try {
        step();
        return true;
    } catch (const QzError &e) {
        QzMessageDlg(e.message(), mtError, mbOK);
        return false;
    } catch (const QzAbort &) {
        return false;   // the handler that stopped the step has told the user
    }
}

// ---- read and write ---------------------------------------------------------------------

TfrQzDBRWGrid::TfrQzDBRWGrid(QWidget *parent) : TfrQzDBROGrid(parent)
{
    auto make = [this](const char *name, const QString &text, const QKeySequence &key, void (TfrQzDBRWGrid::*slot)()) {
        static const QHash<QString, QString> themes = {
            {QStringLiteral("xacInsert"), QStringLiteral("document-new")},
            {QStringLiteral("xacEdit"), QStringLiteral("document-edit")},
            {QStringLiteral("xacDelete"), QStringLiteral("edit-delete")},
            {QStringLiteral("xacPost"), QStringLiteral("document-save")},
            {QStringLiteral("xacCancel"), QStringLiteral("dialog-cancel")},
        };
        auto *a = new QAction(QzThemeIcon(themes.value(QString::fromLatin1(name)), text), text, this);
        a->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty())
            a->setShortcut(key);
        // Keys act only while the focus is inside this frame, so two frames in one window can both
        // use Insert or F2. For that the action must also be added to the frame itself, as done
        // below.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(a, &QAction::triggered, this, slot);
        addAction(a);
        tbMain->addAction(a);
        return a;
    };
    xacInsert = make("xacInsert", QStringLiteral("Nuovo"), QKeySequence(Qt::Key_Insert), &TfrQzDBRWGrid::doInsert);
    xacEdit = make("xacEdit", QStringLiteral("Modifica"), QKeySequence(Qt::Key_F2), &TfrQzDBRWGrid::doEdit);
    xacDelete = make("xacDelete", QStringLiteral("Elimina"), QKeySequence(), &TfrQzDBRWGrid::doDelete);
    xacPost = make("xacPost", QStringLiteral("Salva"), QKeySequence(Qt::CTRL | Qt::Key_S), &TfrQzDBRWGrid::doPost);
    xacCancel = make("xacCancel", QStringLiteral("Annulla"), QKeySequence(Qt::Key_Escape), &TfrQzDBRWGrid::doCancel);
    tbMain->addSeparator();
    tbMain->addAction(xacRefresh);
    UpdateActions();
}

// Browsing allows insert, and also edit and delete if there is a current row; a pending row allows
// only post and cancel. The do methods test these enabled flags, so the flags are also the rule
// for what may start.
void TfrQzDBRWGrid::UpdateActions()
{
    TfrQzDBROGrid::UpdateActions();
    if (!xacInsert)
        return;   // still constructing
    QzQueryCollection *ds = DataSet();
    const bool active = ds && ds->Active();
    const bool browsing = active && ds->state() == QzQueryCollection::dsBrowse;
    const bool hasRow = browsing && ds->RecNo() >= 0;
    xacInsert->setEnabled(browsing);
    xacEdit->setEnabled(hasRow);
    xacDelete->setEnabled(hasRow);
    xacPost->setEnabled(active && !browsing);
    xacCancel->setEnabled(active && !browsing);
    xacRefresh->setEnabled(ds != nullptr && (!active || browsing));
}

// Stops at the first failure: the bound controls come first, leaving out those that are always
// read-only, and CheckBeforePost runs only when they all pass.
bool TfrQzDBRWGrid::ValidateDetail()
{
    for (QzDBControl *c : QzDBControls(tsDetail)) {
        if (c->DataSource() != xdsMain || c->ReadOnlyAlways())
            continue;
        const QString msg = c->CheckValue();
        if (!msg.isEmpty()) {
            // The page is brought forward first, since a control on a hidden page cannot take the
            // focus.
            ShowDetailPage();
            c->Widget()->setFocus();
            QzMessageDlg(msg, mtError, mbOK);
            return false;
        }
    }
    const QString msg = CheckBeforePost();
    if (!msg.isEmpty()) {
        QzMessageDlg(msg, mtError, mbOK);
        return false;
    }
    return true;
}

void TfrQzDBRWGrid::doInsert()
{
    QzQueryCollection *ds = DataSet();
    if (!ds || !xacInsert->isEnabled())
        return;
    if (Guarded([ds]() { ds->Append(); })) {
        ShowDetailPage();
        const auto controls = QzDBControls(tsDetail);
        // The first enabled control gets the focus; AfterInsert runs afterwards, so an override
        // can still move it.
        for (QzDBControl *c : controls)
            if (c->Widget()->isEnabled()) { c->Widget()->setFocus(); break; }
        AfterInsert();
    }
}

void TfrQzDBRWGrid::doEdit()
{
    QzQueryCollection *ds = DataSet();
    if (!ds || !xacEdit->isEnabled())
        return;
    if (Guarded([ds]() { ds->Edit(); })) {
        ShowDetailPage();
        AfterEdit();
    }
}

void TfrQzDBRWGrid::doDelete()
{
    QzQueryCollection *ds = DataSet();
    if (!ds || !xacDelete->isEnabled())
        return;
    if (QzMessageDlg(QStringLiteral("Eliminare il record selezionato?"), mtConfirmation, mbYesNo, 0, mbNo) != mrYes)
        return;
    // Delete can return false without throwing, so AfterDelete needs both a clean run and a true
    // result.
    bool deleted = false;
    if (Guarded([ds, &deleted]() { deleted = ds->Delete(); }) && deleted)
        AfterDelete();
}

void TfrQzDBRWGrid::doPost()
{
    Save();
}

// Validates, posts, optionally re-reads, and calls AfterPost last, so that hook sees the refreshed
// values. Having nothing to save counts as success, which lets callers use the result as leave to
// go on.
bool TfrQzDBRWGrid::Save()
{
    QzQueryCollection *ds = DataSet();
    if (!ds || ds->state() == QzQueryCollection::dsBrowse)
        return true;
    // Starts false so that a validator that throws counts as a refusal.
    bool valid = false;
    // validators may read the database: their errors are shown like the post's
    if (!Guarded([this, &valid]() { valid = ValidateDetail(); }) || !valid)
        return false;
    // A post that returns without an error but leaves the dataset inserting or editing is not
    // taken as saved.
    const bool saved = Guarded([this, ds]() {
        ds->Post();
        if (m_refreshAfterPost)
            ds->Refresh();
    }) && ds->state() == QzQueryCollection::dsBrowse;
    if (saved)
        AfterPost();
    return saved;
}

// Answering yes returns the result of Save, so a row that fails validation keeps the user here.
// Any answer other than yes or no also stays, with the detail page brought up to show what is
// pending.
bool TfrQzDBRWGrid::ConfirmLeave()
{
    QzQueryCollection *ds = DataSet();
    if (!ds || ds->state() == QzQueryCollection::dsBrowse)
        return true;
    switch (QzMessageDlg(QStringLiteral("Salvare le modifiche?"), mtConfirmation, mbYesNoCancel, 0, mbYes)) {
    case mrYes:
        return Save();
    case mrNo:
        ds->Cancel();
        return true;
    default:
        ShowDetailPage();
        return false;
    }
}

// Asks frame by frame and stops at the first refusal; frames that answered earlier have already
// saved or dropped their rows, and that is not undone. A null root has nothing to ask and gives
// true.
bool TfrQzDBRWGrid::ConfirmLeaveAll(QWidget *root, TfrQzDBROGrid *skip)
{
    if (!root)
        return true;
    // findChildren leaves out the root itself, so a root that is such a frame is added by hand, at
    // the front.
    QList<TfrQzDBRWGrid *> frames = root->findChildren<TfrQzDBRWGrid *>();
    if (auto *self = qobject_cast<TfrQzDBRWGrid *>(root))
        frames.prepend(self);
    for (TfrQzDBRWGrid *f : frames) {
        if (f == skip || !f->DataSet() || f->DataSet()->state() == QzQueryCollection::dsBrowse)
            continue;
        if (!f->ConfirmLeave())
            return false;
    }
    return true;
}

void TfrQzDBRWGrid::doCancel()
{
    QzQueryCollection *ds = DataSet();
    if (ds)
        ds->Cancel();
}

// Hides the detail tab without taking its page out of pcMain, so tsDetail and the controls on it
// continue to exist.
void TfrQzDBROGrid::ShowListOnly()
{
    pcMain->setTabVisible(pcMain->indexOf(tsDetail), false);
    pcMain->tabBar()->hide();
    // a double click would otherwise open the hidden detail page
    QObject::disconnect(grFrame, &QTableView::doubleClicked, this, nullptr);
    ShowGridPage();
}
