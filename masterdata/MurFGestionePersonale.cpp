/*
 * Shows a list of people in which the user ticks who is active, and saves the changed ticks on
 * confirmation. Rows, filters, ticks and search live in cdsAna; TMurActivationModel presents its
 * visible rows, and the list's signals carry changes back to the table. The first showing opens
 * the list, filter changes go through refilter, and done closes the list so that the next showing
 * reads it again. Row numbers here are positions in the filtered list, so they lose their meaning
 * when the filter changes.
 */
#include "masterdata/MurFGestionePersonale.h"
#include "core/ZETmConn.h"
#include "suite/QzClassRegistry.h"
#include "suite/QzError.h"
#include "suite/QzGlobalValues.h"
#include "suite/QzMessageDlg.h"
#include <QAbstractTableModel>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// A static object, so the class name and its factory are handed over during static initialisation,
// without a call from elsewhere.
static QzRegisterClass regGestionePersonale(QStringLiteral("TfmMurGestionePersonale"),
                                            [](QWidget *p) -> QWidget * { return new TfmMurGestionePersonale(p); });

namespace {
// The order matters: kTitles and the column widths are laid out by it, and the model centres
// everything from ColPer on. ColCount must stay last, as it sizes those arrays.
enum Column { ColTick, ColCognome, ColNome, ColNascita, ColCategoria, ColPer, ColGen, ColAlu, ColBen, ColAltro, ColEda, ColCount };

const char *kTitles[ColCount] = {"", "Cognome", "Nome", "Data di nascita", "Categoria", "Per.", "Gen.", "Alu.",
                                 "Ben.", "Altro", "EDA"};
}

// Grid model over the activation list: the tick as a check box, the marks as a centred "X".
class TMurActivationModel : public QAbstractTableModel
{
public:
    // The list is borrowed, not owned.
    explicit TMurActivationModel(TMurActivationList *list, QObject *parent) : QAbstractTableModel(parent), m_list(list)
    {
        // A reset makes the view drop its selection and current cell, since old row numbers may
        // now mean other people.
        connect(list, &TMurActivationList::Reset, this, [this]() { beginResetModel(); endResetModel(); });
        // A single changed row is repainted over its full width, and the selection stays as it is.
        connect(list, &TMurActivationList::RowChanged, this,
                [this](int row) { emit dataChanged(index(row, 0), index(row, ColCount - 1)); });
    }
    int rowCount(const QModelIndex &p = QModelIndex()) const override { return p.isValid() ? 0 : m_list->VisibleCount(); }
    int columnCount(const QModelIndex &p = QModelIndex()) const override { return p.isValid() ? 0 : ColCount; }
    // The cells are not user checkable: ticks change through the dialog's event filter and
    // actions, which go to the list, and not through the view's own editing.
    Qt::ItemFlags flags(const QModelIndex &) const override { return Qt::ItemIsEnabled | Qt::ItemIsSelectable; }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < ColCount)
            return QString::fromLatin1(kTitles[section]);
        return QVariant();
    }
    QVariant data(const QModelIndex &idx, int role) const override
    {
        // The row is compared with the present count, so an index from before the list shrank
        // gives an empty value instead of reading past the end.
        if (!idx.isValid() || idx.row() >= m_list->VisibleCount())
            return QVariant();
        const TMurActivationRow &r = m_list->Visible(idx.row());
        const int c = idx.column();
        // The tick cell answers only the check state, so no text is drawn beside the box.
        if (c == ColTick)
            return role == Qt::CheckStateRole ? QVariant(r.checked ? Qt::Checked : Qt::Unchecked) : QVariant();
        if (role == Qt::TextAlignmentRole && c >= ColPer)
            return int(Qt::AlignCenter);
        if (role != Qt::DisplayRole)
            return QVariant();
        // Null and 0 leave the cell blank; any other number, such as 1 or -1, shows the X.
        auto mark = [](const QVariant &v) { return !v.isNull() && v.toInt() != 0 ? QStringLiteral("X") : QString(); };
        switch (c) {
        case ColCognome: return r.surname;
        case ColNome: return r.name;
        case ColNascita: return r.birth.isValid() ? r.birth.toString(QStringLiteral("dd/MM/yyyy")) : QString();
        case ColCategoria: return r.staffKind;
        case ColPer: return mark(r.personale);
        case ColGen: return mark(r.genitore);
        case ColAlu: return mark(r.alunno);
        case ColBen: return mark(r.beneficiario);
        case ColAltro: return mark(r.altro);
        case ColEda: return mark(r.eda);
        default: return QVariant();
        }
    }

private:
    TMurActivationList *m_list;
};

// Builds the widgets and their connections only; no rows are read until showEvent opens the list.
TfmMurGestionePersonale::TfmMurGestionePersonale(QWidget *parent) : TfmQzOkCancDlg(parent)
{
    setObjectName(QStringLiteral("fmMurGestionePersonale"));
    setWindowTitle(QStringLiteral("Attivazione personale"));
    m_codAppl = dmZETConn ? dmZETConn->CodAppl() : QStringLiteral("ZET");
    cdsAna = new TMurActivationList(this);
    cdsAna->setObjectName(QStringLiteral("cdsAna"));

    auto *layout = new QVBoxLayout(Body());
    layout->setContentsMargins(0, 0, 0, 0);
    auto *top = new QHBoxLayout;
    auto *laFiltra = new QLabel(QStringLiteral("Filtro:"), Body());
    coFiltra = new QComboBox(Body());
    coFiltra->setObjectName(QStringLiteral("coFiltra"));
    coFiltra->addItems({QStringLiteral("Tutti"), QStringLiteral("Personale attivo")});
    coFiltra->setCurrentIndex(0);
    laFiltra->setBuddy(coFiltra);
    obVisualizza = new QToolButton(Body());
    obVisualizza->setObjectName(QStringLiteral("obVisualizza"));
    obVisualizza->setText(QStringLiteral("Visualizza"));
    obVisualizza->setPopupMode(QToolButton::InstantPopup);
    obVisualizza->setToolButtonStyle(Qt::ToolButtonTextOnly);
    pmVisualizza = new QMenu(obVisualizza);
    const char *items[TMurActivationList::CategoryCount] = {"Personale", "Genitori", "Alunni", "Beneficiari", "Altro", "EDA"};
    for (int c = 0; c < TMurActivationList::CategoryCount; ++c) {
        QAction *a = pmVisualizza->addAction(QString::fromLatin1(items[c]));
        a->setObjectName(QStringLiteral("mi") + QString::fromLatin1(items[c]));
        a->setCheckable(true);
        // Set before the connect below, so the initial tick does not call toggleCategory.
        a->setChecked(c == TMurActivationList::Personale);
        // staff are always shown
        a->setEnabled(c != TMurActivationList::Personale);
        connect(a, &QAction::toggled, this, [this, c](bool on) { toggleCategory(c, on); });
        miCategory[c] = a;
    }
    obVisualizza->setMenu(pmVisualizza);
    // room for the caption beside the menu arrow
    obVisualizza->setMinimumWidth(obVisualizza->fontMetrics().horizontalAdvance(obVisualizza->text()) + 36);
    auto *laCerca = new QLabel(QStringLiteral("Cerca:"), Body());
    edCerca = new QLineEdit(Body());
    edCerca->setObjectName(QStringLiteral("edCerca"));
    edCerca->setMinimumWidth(220);
    edCerca->setPlaceholderText(QStringLiteral("cognome e nome"));
    laCerca->setBuddy(edCerca);
    top->addWidget(laFiltra);
    top->addWidget(coFiltra);
    top->addSpacing(12);
    top->addWidget(obVisualizza);
    top->addSpacing(12);
    top->addWidget(laCerca);
    top->addWidget(edCerca, 1);
    layout->addLayout(top);

    tbGrid = new QToolBar(Body());
    tbGrid->setObjectName(QStringLiteral("tbGrid"));
    tbGrid->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Each action belongs to the dialog and joins the toolbar here; the grid takes the same four
    // again for its context menu.
    auto action = [this](const char *name, const QString &caption, const QString &tip) {
        auto *a = new QAction(caption, this);
        a->setObjectName(QString::fromLatin1(name));
        a->setToolTip(tip);
        tbGrid->addAction(a);
        return a;
    };
    acSelezionaTutti = action("acSelezionaTutti", QStringLiteral("Seleziona tutti"),
                              QStringLiteral("Evidenzia tutte le righe dell'elenco"));
    acInvertiSelezione = action("acInvertiSelezione", QStringLiteral("Inverti selezione"),
                                QStringLiteral("Inverte la spunta delle righe evidenziate"));
    acSpuntaSelezione = action("acSpuntaSelezione", QStringLiteral("Seleziona"),
                               QStringLiteral("Spunta le righe evidenziate"));
    acTogliSpuntaSelezione = action("acTogliSpuntaSelezione", QStringLiteral("Deselezione"),
                                    QStringLiteral("Toglie la spunta dalle righe evidenziate"));
    layout->addWidget(tbGrid);

    xgrSvc = new QTableView(Body());
    xgrSvc->setObjectName(QStringLiteral("xgrSvc"));
    m_model = new TMurActivationModel(cdsAna, this);
    xgrSvc->setModel(m_model);
    xgrSvc->setSelectionBehavior(QAbstractItemView::SelectRows);
    xgrSvc->setSelectionMode(QAbstractItemView::ExtendedSelection);
    xgrSvc->setEditTriggers(QAbstractItemView::NoEditTriggers);
    xgrSvc->verticalHeader()->hide();
    xgrSvc->verticalHeader()->setDefaultSectionSize(xgrSvc->fontMetrics().height() + 8);
    xgrSvc->setAlternatingRowColors(true);
    // With this policy the context menu is made from the widget's own actions, which the next call
    // supplies.
    xgrSvc->setContextMenuPolicy(Qt::ActionsContextMenu);
    xgrSvc->addActions({acSelezionaTutti, acInvertiSelezione, acSpuntaSelezione, acTogliSpuntaSelezione});
    const QFontMetrics fm = xgrSvc->horizontalHeader()->fontMetrics();
    const int widths[ColCount] = {26, 170, 150, 110, 110, 27, 27, 27, 27, 27, 27};
    // The wider of the preset and the title with 18 pixels of room wins: a mark column preset to
    // 27 whose title measures 20 becomes 38.
    for (int c = 0; c < ColCount; ++c)
        xgrSvc->setColumnWidth(c, qMax(widths[c], fm.horizontalAdvance(QString::fromLatin1(kTitles[c])) + 18));
    xgrSvc->horizontalHeader()->setStretchLastSection(false);
    // Mouse events arrive at the viewport but key events at the view itself, so both need the
    // filter.
    xgrSvc->viewport()->installEventFilter(this);
    xgrSvc->installEventFilter(this);
    edCerca->installEventFilter(this);
    layout->addWidget(xgrSvc, 1);

    tmrRicerca = new QTimer(this);
    tmrRicerca->setObjectName(QStringLiteral("tmrRicerca"));
    tmrRicerca->setSingleShot(true);
    tmrRicerca->setInterval(700);
    connect(tmrRicerca, &QTimer::timeout, this, &TfmMurGestionePersonale::tmrRicercaTimer);
    // Starting a running timer begins its interval again, so the search waits until 700 ms have
    // passed since the last change of the text.
    connect(edCerca, &QLineEdit::textChanged, this, [this]() { tmrRicerca->start(); });
    connect(coFiltra, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TfmMurGestionePersonale::coFiltraChange);
    connect(acSelezionaTutti, &QAction::triggered, xgrSvc, &QTableView::selectAll);
    connect(acInvertiSelezione, &QAction::triggered, this, [this]() { changeHighlighted(0); });
    connect(acSpuntaSelezione, &QAction::triggered, this, [this]() { changeHighlighted(1); });
    connect(acTogliSpuntaSelezione, &QAction::triggered, this, [this]() { changeHighlighted(2); });

    resize(900, 600);
}

// Chosen anew on each call: the connection object's database when that object exists, otherwise
// the global one.
QSqlDatabase TfmMurGestionePersonale::connection() const
{
    return dmZETConn ? dmZETConn->xqoMain() : qqoQzGlobConn();
}

void TfmMurGestionePersonale::showEvent(QShowEvent *e)
{
    TfmQzOkCancDlg::showEvent(e);
    // A show event also comes when a minimised window is restored; reading again then would lose
    // ticks not yet saved.
    if (m_loaded)
        return;
    try {
        cdsAna->Open(connection());
        // Reached only when Open did not throw, so after a failure the next show event tries
        // again.
        m_loaded = true;
    } catch (const QzError &err) {
        QzMessageDlg(err.message(), mtError, mbOK);
    }
    refilter();
    if (cdsAna->VisibleCount() > 0)
        setCurrentRow(0);
    edCerca->setFocus();
}

// Stops a pending search first, so that it cannot fire on the closed list. The filter combo box
// and the category menu keep their settings for the next showing.
void TfmMurGestionePersonale::done(int r)
{
    tmrRicerca->stop();
    TfmQzOkCancDlg::done(r);
    // the next showing reads everything again
    cdsAna->Close();
    m_loaded = false;
    // Without the blocker, clear would emit textChanged and start the search timer that was just
    // stopped.
    const QSignalBlocker block(edCerca);
    edCerca->clear();
}

// Applies the filter settings already placed in cdsAna and then adjusts the controls, so callers
// set the filter first.
void TfmMurGestionePersonale::refilter()
{
    cdsAna->ApplyFilter();
    bool othersShown = false;
    // Starts at Genitori to leave out staff, whose menu entry is locked on. As soon as one other
    // category is shown, selecting all rows is no longer offered.
    for (int c = TMurActivationList::Genitori; c < TMurActivationList::CategoryCount; ++c)
        othersShown = othersShown || cdsAna->CategoryShown(TMurActivationList::Category(c));
    acSelezionaTutti->setEnabled(!othersShown);
    xgrSvc->setEnabled(cdsAna->VisibleCount() > 0);
}

// An empty result is accepted here, unlike in coFiltraChange; the table is just disabled.
void TfmMurGestionePersonale::toggleCategory(int category, bool shown)
{
    cdsAna->SetCategoryShown(TMurActivationList::Category(category), shown);
    refilter();
}

// Undoes a choice that leaves the open list without rows. With m_lastFilter 0, picking index 1
// when nobody is active shows the message, puts the combo box back to 0 and filters again with
// active only off. m_lastFilter moves on only after a choice has held.
void TfmMurGestionePersonale::coFiltraChange(int index)
{
    if (index < 0)
        return;
    cdsAna->SetActiveOnly(index == 1);
    refilter();
    if (cdsAna->IsOpen() && cdsAna->VisibleCount() == 0) {
        QzMessageDlg(QStringLiteral("Il filtro selezionato non contiene informazioni"), mtInformation, mbOK);
        // Setting the index back would otherwise enter this method again and could repeat the
        // message if the earlier filter is empty as well. The list therefore has to be restored by
        // hand below.
        const QSignalBlocker block(coFiltra);
        coFiltra->setCurrentIndex(m_lastFilter);
        cdsAna->SetActiveOnly(m_lastFilter == 1);
        refilter();
        return;
    }
    m_lastFilter = index;
}

int TfmMurGestionePersonale::CurrentRow() const
{
    const QModelIndex cur = xgrSvc->currentIndex();
    return cur.isValid() ? cur.row() : -1;
}

// Rows out of range are ignored, so callers may pass one past the end.
void TfmMurGestionePersonale::setCurrentRow(int row)
{
    if (row < 0 || row >= cdsAna->VisibleCount())
        return;
    // Keeps the user's column; with no current cell column() is -1, which becomes 0.
    const int col = qMax(0, xgrSvc->currentIndex().column());
    const QModelIndex idx = m_model->index(row, col);
    xgrSvc->setCurrentIndex(idx);
    xgrSvc->scrollTo(idx);
}

// Runs when the timer fires or directly on Enter. A negative answer from Locate leaves the current
// row where it is.
void TfmMurGestionePersonale::tmrRicercaTimer()
{
    const int row = cdsAna->Locate(edCerca->text());
    if (row >= 0)
        setCurrentRow(row);
}

QList<int> TfmMurGestionePersonale::highlightedRows() const
{
    QList<int> rows;
    for (const QModelIndex &i : xgrSvc->selectionModel()->selectedRows())
        rows << i.row();
    // selectedRows promises no order, so the rows are sorted to be worked from top to bottom.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Mode 0 inverts the highlighted rows, 1 ticks them and 2 unticks them; mode 2 has no test of its
// own and gets false from mode == 1.
void TfmMurGestionePersonale::changeHighlighted(int mode)
{
    const QModelIndex current = xgrSvc->currentIndex();
    xgrSvc->setUpdatesEnabled(false);
    // The row numbers are collected once before the first change, so signals sent while ticking do
    // not alter the set being worked on.
    for (int row : highlightedRows()) {
        const bool now = cdsAna->Visible(row).checked;
        cdsAna->SetChecked(row, mode == 0 ? !now : mode == 1);
    }
    xgrSvc->setUpdatesEnabled(true);
    // NoUpdate puts the current cell back without touching the highlight, so another action can
    // follow on the same rows.
    if (current.isValid())
        xgrSvc->selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
}

// Returning true swallows the handled keys; mouse releases go on to the base class and then the
// widget.
bool TfmMurGestionePersonale::eventFilter(QObject *o, QEvent *e)
{
    if (o == xgrSvc->viewport() && e->type() == QEvent::MouseButtonRelease) {
        auto *me = static_cast<QMouseEvent *>(e);
        const QModelIndex idx = xgrSvc->indexAt(me->position().toPoint());
        // With Shift or Ctrl held the click is meant for the highlight, so the tick is left alone.
        if (me->button() == Qt::LeftButton && idx.isValid() && idx.column() == ColTick
            && !(me->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)))
            cdsAna->Toggle(idx.row());
    } else if (o == xgrSvc && e->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(e);
        if (ke->key() == Qt::Key_Space && xgrSvc->currentIndex().isValid() && xgrSvc->currentIndex().column() == ColTick) {
            cdsAna->Toggle(xgrSvc->currentIndex().row());
            // Swallowed so that the table does not also use Space to change the selection.
            return true;
        }
    } else if (o == edCerca && e->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(e);
        if (ke->key() == Qt::Key_Up || ke->key() == Qt::Key_Down) {
            const int row = CurrentRow();
            // Moves through the grid while the focus stays in the search box. With no current row,
            // row is -1: Up gives qMax(0, -2) = 0 and Down gives -1 + 1 = 0, so both go to the
            // first row. Down on the last row is ignored by setCurrentRow.
            setCurrentRow(ke->key() == Qt::Key_Up ? qMax(0, row - 1) : row + 1);
            return true;
        }
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
            // Enter in the search runs the search now instead of confirming the dialog
            tmrRicerca->stop();
            tmrRicercaTimer();
            return true;
        }
    } else if (o == edCerca && e->type() == QEvent::MouseButtonRelease) {
        // The filter sees the release before the line edit does, so the selection is put off until
        // the line edit has finished with it.
        QTimer::singleShot(0, edCerca, &QLineEdit::selectAll);
    }
    return TfmQzOkCancDlg::eventFilter(o, e);
}

// False, after a failed save or a cancelled question, keeps the dialog open with its ticks. An
// unchanged list and the answer No both return true without saving.
bool TfmMurGestionePersonale::buOkClick()
{
    if (!cdsAna->HasChanges()) {
        QzMessageDlg(QStringLiteral("Nessuna modifica alle attivazioni"), mtInformation, mbOK);
        return true;
    }
    switch (QzMessageDlg(QStringLiteral("Confermare le modifiche alle attivazioni?"), mtConfirmation, mbYesNoCancel)) {
    case mrYes: {
        QString message;
        // A parameter that does not convert to a number is passed as 0. On failure Save supplies
        // the text shown to the user through message.
        if (!cdsAna->Save(connection(), GetQzuParamValue(QStringLiteral("QZUP_DwgId")).toInt(), &message)) {
            // the ticks stay on screen, so the clerk can try again or leave
            QzMessageDlg(message, mtError, mbOK);
            return false;
        }
        return true;
    }
    case mrNo:
        return true;
    default:
        return false;
    }
}
