/*
 * Runs a page that lists the weeks of a timetable and, below, a tree of the current week's days
 * with their shifts. When the week list changes, xdsMainDataChange reopens the day and shift
 * datasets of dmZETOrari and rebuilds the tree from them. EditDayShift works on those same two
 * datasets, so m_filling keeps the tree from reloading while they move. CopyDayStructure writes by
 * direct SQL instead, in one transaction. After an edit or a copy the page reloads and then
 * recalculates the stored weekly total, which is kept in minutes.
 */
#include "masterdata/ZetRSettO.h"
#include "core/ZETuUtil.h"
#include "core/ZetuRealTime.h"
#include "masterdata/ZETfDuplicaGiorniOro.h"
#include "masterdata/ZETfSetGio.h"
#include "masterdata/ZETmOrari.h"
#include "suite/QzConnection.h"
#include "suite/QzDBEdits.h"
#include "suite/QzError.h"
#include "suite/QzImages.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzSql.h"
#include "suite/QzTransaction.h"
#include <QAction>
#include <QFormLayout>
#include <QListWidget>
#include <QMenu>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include "suite/QzToolBarFit.h"
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <memory>

namespace {

// Falls back to the global connection while the timetable module does not exist, so the two free
// functions below can run without the page's datasets.
QSqlDatabase conn()
{
    return dmZETOrari ? dmZETOrari->Connection() : qqoQzGlobConn();
}

// A shift node keeps the keys it was built from.
constexpr int kSetGioRole = Qt::UserRole;
// Holds the ITURSETGIOID of the placed shift, beside the ISETGIOID of its day row in kSetGioRole.
// FillShiftNodes writes both and EditDayShift reads them back.
constexpr int kTurSetGioRole = Qt::UserRole + 1;

} // namespace

// Adds up the minutes of the shifts placed in the week: five shifts of 480 minutes give 2400. An
// unsaved week (key below 1) gives 0 without a query.
int SumWeeklyDuration(int iSetOroId)
{
    if (iSetOroId < 1)
        return 0;
    QzQuery q(conn(), QStringLiteral("select SUm(setgiotur.iturdurata) as durata from VZET_SETGIOTUR setgiotur "
                                     "where setgiotur.isetoroid = :ISETOROID"));
    q.bind(QStringLiteral("ISETOROID"), iSetOroId);
    const QVariant v = q.scalar();
    // SUM over no rows is null, not 0, so a week without shifts is caught here. A negative total
    // is also returned as 0.
    if (v.isNull() || v.toInt() <= 0)
        return 0;
    return v.toInt();
}

// Stores the total in its own transaction and returns the number of rows changed, 0 when no week
// has that key. The write goes past the week dataset, so a caller that shows the weeks must
// refresh them, as acCalcoloOreExecute does.
int UpdateWeekHours(int iSetOroId, int minutes)
{
    const QSqlDatabase db = conn();
    TQzTransaction tr(db);
    tr.BeginOrThrow(QStringLiteral("Calcolo delle ore settimanali"));
    // only the week computed
    QzQuery q(db, QStringLiteral("UPDATE TSETORO_SETTIMORA SET ISETOROORE=:ISETOROORE WHERE ISETOROID=:ISETOROID"));
    q.bind(QStringLiteral("ISETOROORE"), minutes);
    q.bind(QStringLiteral("ISETOROID"), iSetOroId);
    q.exec();
    const int rows = q.numRowsAffected();
    if (!tr.Commit())
        throw QzError(QStringLiteral("Impossibile salvare le ore settimanali"));
    return rows;
}

// Builds the page on top of the grid page it derives from: the description editor, the tree panel,
// the actions and the connections. The actions are created once and shared by the tree's toolbar
// and both menus, so enabling or disabling one changes it in all these places.
TfrZetSett::TfrZetSett(QWidget *parent) : TfrQzOrdGrid(parent)
{
    setObjectName(QStringLiteral("frZetSett"));
    xdsTv = new TQzDataSource(this);
    xdsTv->setObjectName(QStringLiteral("xdsTv"));

    xdeSSETORODESC = new TQzDBEdit(tsDetail);
    xdeSSETORODESC->setObjectName(QStringLiteral("xdeSSETORODESC"));
    xdeSSETORODESC->setMaxLength(100);
    xdeSSETORODESC->SetDataSource(xdsMain, QStringLiteral("SSETORODESC"));
    DetailForm()->addRow(QStringLiteral("Descrizione"), xdeSSETORODESC);

    // the week list above, the weekday tree below
    auto *outer = static_cast<QVBoxLayout *>(layout());
    // Taking the widget out of the layout neither deletes nor reparents it; Splitter1 becomes its
    // parent when it is added there. It goes in before the tree panel, which puts the week list on
    // top. The cast above needs the base page's layout to be a QVBoxLayout.
    outer->removeWidget(pcMain);
    Splitter1 = new QSplitter(Qt::Vertical, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->addWidget(pcMain);
    auto *treePanel = new QWidget(Splitter1);
    auto *tl = new QVBoxLayout(treePanel);
    tl->setContentsMargins(0, 0, 0, 0);
    tbTurniSett = new QToolBar(treePanel);
    tbTurniSett->setObjectName(QStringLiteral("tbTurniSett"));
    QzFitToolBar(tbTurniSett);
    tvTurniSett = new QTreeWidget(treePanel);
    tvTurniSett->setObjectName(QStringLiteral("tvTurniSett"));
    tvTurniSett->setHeaderHidden(true);
    tvTurniSett->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Without this policy the tree would not emit customContextMenuRequested, and pmTurniSett
    // would not open.
    tvTurniSett->setContextMenuPolicy(Qt::CustomContextMenu);
    tl->addWidget(tbTurniSett);
    tl->addWidget(tvTurniSett, 1);
    Splitter1->addWidget(treePanel);
    outer->addWidget(Splitter1, 1);

    auto make = [this](const char *name, const QString &text) {
        auto *a = new QAction(text, this);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    alAdd = make("alAdd", QStringLiteral("Aggiungi un nuovo turno"));
    alDelete = make("alDelete", QStringLiteral("Cancella un turno"));
    alUpdate = make("alUpdate", QStringLiteral("Modifica un turno"));
    acCopiaGiorno = make("acCopiaGiorno", QStringLiteral("Copia Giorno"));
    alAdd->setIcon(QzThemeIcon(QStringLiteral("list-add"), QStringLiteral("AGGIUNGI")));
    alUpdate->setIcon(QzThemeIcon(QStringLiteral("document-edit"), QStringLiteral("MODIFICA")));
    alDelete->setIcon(QzThemeIcon(QStringLiteral("list-remove"), QStringLiteral("CANCELLA")));
    acCopiaGiorno->setIcon(QzThemeIcon(QStringLiteral("edit-copy"), QStringLiteral("DUPLICAZIONE")));
    acCalcoloOre = make("acCalcoloOre", QStringLiteral("Calcolo Ore Settimanali"));
    acCalcoloOre->setIcon(QzThemeIcon(QStringLiteral("accessories-calculator"), QStringLiteral("ZETCALQUA")));
    tbMain->addSeparator();
    tbMain->addAction(acCalcoloOre);

    tbTurniSett->addAction(alAdd);
    tbTurniSett->addAction(alUpdate);
    tbTurniSett->addAction(alDelete);
    tbTurniSett->addSeparator();
    tbTurniSett->addAction(acCopiaGiorno);
    // The toolbar creates the button when the action is added, so it can be looked up from here
    // on. The texts set here belong to the button alone; the action keeps its own text.
    if (auto *b = qobject_cast<QToolButton *>(tbTurniSett->widgetForAction(acCopiaGiorno))) {
        b->setObjectName(QStringLiteral("tbuCopiaGiorno"));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setText(QStringLiteral("Duplica Giorno"));
        b->setToolTip(QStringLiteral("Duplica giorno"));
    }

    pmTurniSett = new QMenu(this);
    pmTurniSett->setObjectName(QStringLiteral("pmTurniSett"));
    pmTurniSett->addActions({alAdd, alUpdate, alDelete});
    miTurniSett = new QMenu(QStringLiteral("Turni Settimanali"), this);
    miTurniSett->setObjectName(QStringLiteral("miTurniSett"));
    miTurniSett->addActions({alAdd, alUpdate, alDelete});
    auto *miButton = new QToolButton(this);
    miButton->setObjectName(QStringLiteral("buTurniSett"));
    miButton->setText(QStringLiteral("Turni Settimanali"));
    miButton->setMenu(miTurniSett);
    miButton->setPopupMode(QToolButton::InstantPopup);
    tbMain->addWidget(miButton);
    // Comes in addition to the triggered signal of the chosen action, which runs the actual
    // command; this slot just moves the focus.
    connect(miTurniSett, &QMenu::triggered, this, &TfrZetSett::miTreeViewClick);

    // A scroll area reports the click in viewport coordinates, hence the mapping through the
    // viewport and not through the tree itself.
    connect(tvTurniSett, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { pmTurniSett->popup(tvTurniSett->viewport()->mapToGlobal(p)); });
    connect(alAdd, &QAction::triggered, this, &TfrZetSett::alAddExecute);
    connect(alUpdate, &QAction::triggered, this, &TfrZetSett::alUpdateExecute);
    connect(alDelete, &QAction::triggered, this, &TfrZetSett::alDeleteExecute);
    connect(acCopiaGiorno, &QAction::triggered, this, &TfrZetSett::acCopiaGiornoExecute);
    connect(acCalcoloOre, &QAction::triggered, this, &TfrZetSett::acCalcoloOreExecute);

    // a week removed or moved changes the rotation: today's planned shifts follow
    connect(this, &TfrQzOrdGrid::Reordered, this, [this]() {
        m_weekRemoved = false;
        rebuildRealTime();
    });
    // Qt calls slots in connection order, so this one relies on the deletion having been connected
    // to xacDelete earlier. RowRemoved has then set m_weekRemoved, and if Reordered also fired it
    // has cleared the flag again, which keeps one deletion from rebuilding twice.
    connect(xacDelete, &QAction::triggered, this, [this]() {
        if (m_weekRemoved) {   // removed without a renumbering (it was the last)
            m_weekRemoved = false;
            rebuildRealTime();
        }
    });

    SetColumns({
        {QStringLiteral("ISETOROID"), QString(), -1, false, QString()},
        {QStringLiteral("IOROID"), QString(), -1, false, QString()},
        {QStringLiteral("ISETOROSEQ"), QStringLiteral("Sequenza"), -1, true, QString()},
        {QStringLiteral("SSETORODESC"), QStringLiteral("Descrizione"), -1, true, QString()},
        {QStringLiteral("ISETOROORE"), QStringLiteral("Ore Settimanali"), -1, true, QString()},
    });
    SetFormatter(&TfrZetSett::Format);
    // position and hours of a new week are set by the server's statement
    SetRefreshAfterPost(true);
    // Sets the starting state; without an open dataset all the tree actions begin disabled.
    updateTreeActions();
}

// Converts the weekly total for display alone: other roles, other fields, null and totals below 1
// get an invalid variant. Editing and sorting code that asks for another role therefore does not
// receive the text.
QVariant TfrZetSett::Format(const QString &field, const QVariant &value, int role)
{
    if (role == Qt::DisplayRole && field.compare(QLatin1String("ISETOROORE"), Qt::CaseInsensitive) == 0
        && !value.isNull() && value.toInt() >= 1)
        return MinutesToText(value.toInt());
    return QVariant();
}

// Uses the RunDialog hook in place of exec when one is set. The caller keeps ownership of the
// dialog and still reads from it afterwards.
int TfrZetSett::runDialog(QDialog *dlg)
{
    return RunDialog ? RunDialog(dlg) : dlg->exec();
}

// Returns 0 for "no usable week": no dataset, a closed one, no current row, or a row still being
// inserted. Callers test for a value above 0 before they write anything under the key.
int TfrZetSett::currentWeek() const
{
    QzQueryCollection *ds = DataSet();
    if (!ds || !ds->Active() || ds->RecNo() < 0 || ds->state() == QzQueryCollection::dsInsert)
        return 0;
    return ds->FieldByName(QStringLiteral("ISETOROID")).toInt();
}

// The actions need a week row in browse state. While a week is being typed or inserted they stay
// off, so its days cannot be edited before the week itself is saved or cancelled.
void TfrZetSett::updateTreeActions()
{
    QzQueryCollection *ds = DataSet();
    const bool on = ds && ds->Active() && !ds->IsEmpty() && ds->state() == QzQueryCollection::dsBrowse;
    alAdd->setEnabled(on);
    alUpdate->setEnabled(on);
    alDelete->setEnabled(on);
    acCopiaGiorno->setEnabled(on);
    acCalcoloOre->setEnabled(on);
}

void TfrZetSett::rebuildRealTime()
{
    // the schedule is saved already: a failed rebuild is told and keeps the previous table
    RebuildRealTimeTableAndTell(conn());
}

// Reloads the tree for the current week. In browse state it does so on each change, even for the
// same week, so a refresh also shows altered days. It leaves at once when m_filling is set,
// because the datasets are then being moved by this class itself.
void TfrZetSett::xdsMainDataChange()
{
    updateTreeActions();
    if (!dmZETOrari || m_filling)
        return;
    QzQueryCollection *weeks = DataSet();
    QzQueryCollection *setGio = dmZETOrari->xqcSetGio;
    QzQueryCollection *turSetGio = dmZETOrari->xqcTurSetGio;
    // The day and shift datasets belong to the module's own week dataset; with another one bound
    // to the page, the tree is left alone.
    if (!weeks || weeks != dmZETOrari->xqcSettimane)
        return;
    // Connects once per dataset. Without the comparison, each data change would add another
    // connection to RowRemoved.
    if (m_boundWeeks != weeks) {
        // a week removed is noted for the rebuild after the delete
        m_boundWeeks = weeks;
        connect(weeks, &QzQueryCollection::RowRemoved, this, [this]() { m_weekRemoved = true; });
    }
    if (!weeks->Active()) {
        tvTurniSett->clear();
        turSetGio->Close();
        setGio->Close();
        // An invalid variant equals no week number, not even 0, so the next open dataset is loaded
        // in full.
        m_lastWeekId = QVariant();
        return;
    }
    // A week being inserted counts as 0: the first change reloads the tree for key 0, and further
    // typing finds 0 in m_lastWeekId and returns below.
    const int week = currentWeek();
    // typing a week's description changes no weekday
    if (weeks->state() != QzQueryCollection::dsBrowse && setGio->Active() && QVariant(week) == m_lastWeekId)
        return;
    m_lastWeekId = week;
    m_filling = true;
    Guarded([&]() {
        setGio->Close();
        // A dataset without a usable week gets a typed null as key instead of 0.
        setGio->SetParam(QStringLiteral("ISETOROID"), week > 0 ? QVariant(week) : QVariant(QMetaType(QMetaType::Int)));
        setGio->Open();
        FillDayNodes();
        turSetGio->Close();
        xdsTv->SetDataSet(setGio);
        // Reopens the shift dataset for one day row after another and hangs its rows under the
        // node of that day. Several day rows may share a node: two shifts copied to one day by
        // CopyDayStructure make two TSETGIO rows, but one day node with two children.
        for (int r = 0; r < setGio->RecordCount(); ++r) {
            setGio->SetRecNo(r);
            turSetGio->SetParam(QStringLiteral("ISETGIOID"), setGio->FieldByName(QStringLiteral("ISETGIOID")));
            turSetGio->Open();
            FillShiftNodes(FindDayNode(setGio->FieldByName(QStringLiteral("SGIOLDESC")).toString()));
            turSetGio->Close();
        }
        xdsTv->SetDataSet(nullptr);
    });
    m_filling = false;
    // The nodes were all created anew and start collapsed.
    tvTurniSett->expandAll();
}

// Creates one top-level node per day name, ignoring case, in the order of the rows. It must run
// before FillShiftNodes, which needs the parents to exist.
void TfrZetSett::FillDayNodes()
{
    tvTurniSett->clear();
    QzQueryCollection *setGio = dmZETOrari->xqcSetGio;
    for (int r = 0; r < setGio->RecordCount(); ++r) {
        const QString day = setGio->Value(r, QStringLiteral("SGIOLDESC")).toString();
        bool present = false;
        for (int i = 0; i < tvTurniSett->topLevelItemCount(); ++i)
            if (tvTurniSett->topLevelItem(i)->text(0).compare(day, Qt::CaseInsensitive) == 0)
                present = true;
        if (!present)
            tvTurniSett->addTopLevelItem(new QTreeWidgetItem(QStringList{day}));
    }
}

// Adds the rows of the currently open shift dataset under the given day; a null parent, from a day
// name not found, adds nothing. Each node stores its own day row key, since a day node can stand
// for more than one day row.
void TfrZetSett::FillShiftNodes(QTreeWidgetItem *parent)
{
    if (!parent)
        return;
    QzQueryCollection *turSetGio = dmZETOrari->xqcTurSetGio;
    for (int r = 0; r < turSetGio->RecordCount(); ++r) {
        auto *item = new QTreeWidgetItem(QStringList{turSetGio->Value(r, QStringLiteral("STURSDESC")).toString()});
        item->setData(0, kSetGioRole, turSetGio->Value(r, QStringLiteral("ISETGIOID")));
        item->setData(0, kTurSetGioRole, turSetGio->Value(r, QStringLiteral("ITURSETGIOID")));
        parent->addChild(item);
    }
}

// Ignores case just as FillDayNodes does when it merges names, so a day spelled in different case
// still finds its node. Returns null when there is none.
QTreeWidgetItem *TfrZetSett::FindDayNode(const QString &text) const
{
    for (QTreeWidgetItemIterator it(tvTurniSett); *it; ++it)
        if ((*it)->text(0).compare(text, Qt::CaseInsensitive) == 0)
            return *it;
    return nullptr;
}

// Leaves its result in m_iSetGioId and m_iTurSetGioId. Both are cleared first, so keys from an
// earlier lookup cannot survive an empty name.
void TfrZetSett::FindDayShiftIds(const QString &dayName, const QString &shiftDesc)
{
    m_iSetGioId = m_iTurSetGioId = 0;
    if (dayName.isEmpty() || shiftDesc.isEmpty())
        return;
    dmZETOrari->FindSetGioTurno(dayName, shiftDesc, currentWeek(), m_iSetGioId, m_iTurSetGioId);
}

void TfrZetSett::alAddExecute()
{
    EditDayShift(1);
}

void TfrZetSett::alUpdateExecute()
{
    // A node with a parent is a shift, one without is a day. EditDayShift reads the parent's text
    // in modes 0 and 2 without testing it, so this check has to come first.
    QTreeWidgetItem *node = tvTurniSett->currentItem();
    if (node && node->parent())
        EditDayShift(0);
    else
        QzShowMessage(QStringLiteral("Per modificare si deve selezionare il turno prescelto"));
}

void TfrZetSett::alDeleteExecute()
{
    QTreeWidgetItem *node = tvTurniSett->currentItem();
    if (node && node->parent())
        EditDayShift(2);
    else
        QzShowMessage(QStringLiteral("Per eliminare si deve selezionare il turno prescelto"));
}

// Adds (1), changes (0) or deletes (2) a placed shift. The dialog edits the two module datasets
// directly; they are posted on acceptance and cancelled otherwise. Whatever the outcome, the tree
// is then reloaded and the weekly hours are recalculated. A QzError ends here as a message.
void TfrZetSett::EditDayShift(int mode)
{
    if (!dmZETOrari || currentWeek() <= 0)
        return;
    QzQueryCollection *setGio = dmZETOrari->xqcSetGio;
    QzQueryCollection *turSetGio = dmZETOrari->xqcTurSetGio;
    std::unique_ptr<TfmZetSetGio> dlg(new TfmZetSetGio(this));
    dlg->xdsGiorni->SetDataSet(setGio);
    dlg->xdsTurni->SetDataSet(turSetGio);
    m_filling = true;   // the datasets move under the tree while it is edited
    try {
        if (!setGio->Active())
            setGio->Open();
        if (mode == 1) {
            turSetGio->Close();
            // The key is taken from the current day row before the Append below moves off it.
            // Without a current row the parameter is null.
            turSetGio->SetParam(QStringLiteral("ISETGIOID"), setGio->RecNo() >= 0
                                    ? setGio->FieldByName(QStringLiteral("ISETGIOID")) : QVariant(QMetaType(QMetaType::Int)));
            turSetGio->Open();
            turSetGio->Append();
            setGio->Append();
        } else {
            QTreeWidgetItem *node = tvTurniSett->currentItem();
            turSetGio->Close();
            // Looks the keys up by the two names first; the keys stored in the node replace them
            // whenever it has any.
            FindDayShiftIds(node->parent()->text(0), node->text(0));
            // the node knows its own keys: two shifts with one description stay apart
            if (node->data(0, kSetGioRole).toInt() > 0) {
                m_iSetGioId = node->data(0, kSetGioRole).toInt();
                m_iTurSetGioId = node->data(0, kTurSetGioRole).toInt();
            }
            // The walk stops on the last row even if the key was not met: with rows 11, 12, 13 and
            // key 20 it ends on 13. That is why both the change and the deletion compare the key
            // again before touching the row.
            setGio->First();
            while (setGio->RecNo() < setGio->RecordCount() - 1
                   && setGio->FieldByName(QStringLiteral("ISETGIOID")).toInt() != m_iSetGioId)
                setGio->Next();
            turSetGio->SetParam(QStringLiteral("ISETGIOID"), m_iSetGioId);
            turSetGio->Open();
            turSetGio->Locate(QStringLiteral("ITURSETGIOID"), m_iTurSetGioId);
            if (mode == 0) {
                if (setGio->FieldByName(QStringLiteral("ISETGIOID")).toInt() != m_iSetGioId || m_iSetGioId <= 0)
                    throw QzError(QStringLiteral("Giorno non trovato: aggiornare l'elenco e riprovare."));
                dlg->SetOriginal(setGio->FieldByName(QStringLiteral("IGIOID")),
                                 turSetGio->FieldByName(QStringLiteral("ITURID")));
                setGio->Edit();
                turSetGio->Edit();
            } else {
                const QString text = QStringLiteral("Confermi la cancellazione del turno %1 dal giorno %2 ?")
                                         .arg(node->text(0), node->parent()->text(0));
                // No is the default answer. The key comparison keeps the deletion from hitting the
                // row where an unsuccessful walk stopped.
                if (QzMessageDlg(text, mtConfirmation, mbYesNo, 0, mbNo) == mrYes
                    && setGio->FieldByName(QStringLiteral("ISETGIOID")).toInt() == m_iSetGioId && m_iSetGioId > 0) {
                    // Counts the shifts of this one day row, not of the day node, which may gather
                    // several rows.
                    if (turSetGio->RecordCount() > 1) {
                        // the day row keeps its other shifts
                        turSetGio->Delete();
                    } else {
                        // the day row goes, and its placed shift with it (the schema cascades)
                        setGio->Delete();
                        rebuildRealTime();
                    }
                }
            }
        }
        if (mode != 2) {
            if (runDialog(dlg.get()) == QDialog::Accepted) {
                // the day row and its shift are written together or not at all
                TQzTransaction tr(setGio->Connection());
                tr.BeginOrThrow(QStringLiteral("Salvataggio del turno"));
                // The day row goes first, because the shift row refers to it through ISETGIOID.
                setGio->Post();
                turSetGio->Post();
                if (!tr.Commit())
                    throw QzError(QStringLiteral("Salvataggio del turno non riuscito."));
            } else {
                turSetGio->Cancel();
                setGio->Cancel();
            }
        }
    } catch (const QzError &e) {
        // Takes both datasets out of a half-done edit or insert before the message is shown, so
        // the reload below does not start from pending changes.
        if (turSetGio->Active())
            turSetGio->Cancel();
        if (setGio->Active())
            setGio->Cancel();
        QzMessageDlg(e.message(), mtError, mbOK);
    }
    // The dialog's data sources are bound to the two datasets, so it is destroyed before the
    // reload closes and reopens them.
    dlg.reset();
    m_filling = false;
    // Forgets the loaded week, so the reload cannot be skipped as "same week"; m_filling must
    // already be off, or xdsMainDataChange would return at once.
    m_lastWeekId = QVariant();
    xdsMainDataChange();
    acCalcoloOre->trigger();
}

void TfrZetSett::acCopiaGiornoExecute()
{
    QTreeWidgetItem *node = tvTurniSett->currentItem();
    if (!node) {
        QzMessageDlg(QStringLiteral("Selezionare il giorno da duplicare"), mtWarning, mbOK);
        return;
    }
    if (node->parent()) {
        QzMessageDlg(QStringLiteral("Selezionare il giorno da duplicare e non il turno!"), mtWarning, mbOK);
        return;
    }
    if (QzMessageDlg(QStringLiteral("Scegliere i giorni in cui duplicare la struttura del giorno selezionato"),
                     mtConfirmation, mbOKCancel, 0, mbCancel) != mrOk)
        return;
    // Copied as text because a reload clears the tree and deletes the node. From here on the node
    // is no longer used.
    const QString day = node->text(0);
    std::unique_ptr<TfmZETDuplicaGiorniOro> dlg(new TfmZETDuplicaGiorniOro(nullptr));
    if (runDialog(dlg.get()) == QDialog::Accepted) {
        try {
            CopyDayStructure(day, dlg->chkLBGiorni);
        } catch (const QzError &e) {
            QzMessageDlg(QStringLiteral("Exception GetSetGiorni:Contattare l'assistenza tecnica.") + QLatin1Char('\n')
                             + e.message(),
                         mtError, mbOK);
        }
    }
    // Reached after a cancelled or failed copy too, so the page then shows what is stored.
    xacRefresh->trigger();
    acCalcoloOre->trigger();
    dlg->close();
}

// Copies each shift of the day to each ticked day of the same week and returns the number of
// copies. Two shifts and three free days give 6. A shift already present on the target is skipped
// and reported, which also covers ticking the source day itself. A failure throws, and nothing is
// then reported or rebuilt.
int TfrZetSett::CopyDayStructure(const QString &dayName, QListWidget *days)
{
    if (dayName.isEmpty() || !days || !dmZETOrari)
        return 0;
    const int week = currentWeek();
    const QSqlDatabase db = conn();
    const QList<TZetSetGioTurno> source = dmZETOrari->GetSetGioTurni(dayName, week);
    int copied = 0;
    QStringList skipped;
    {
        // every copy or none
        TQzTransaction tr(db);
        tr.BeginOrThrow(QStringLiteral("Duplicazione del giorno"));
        for (const TZetSetGioTurno &src : source) {
            for (int i = 0; i < days->count(); ++i) {
                QListWidgetItem *entry = days->item(i);
                if (entry->checkState() != Qt::Checked)
                    continue;
                const QString target = entry->text();
                bool present = false;
                // Asked again for each pair of shift and day, since the inserts of this loop
                // change the target's rows. The shift is compared by ITURID, not by description.
                for (const TZetSetGioTurno &row : dmZETOrari->GetSetGioTurni(target, week))
                    if (row.ITURID == src.ITURID) {
                        // told after the commit: no dialog while the rows are held
                        skipped << QStringLiteral("Impossibile duplicare il turno: ") + row.STURLDESC + QLatin1Char('\n')
                                       + QStringLiteral("nel giorno ") + target + QStringLiteral(" :turno già presente.");
                        present = true;
                        break;
                    }
                if (present)
                    continue;
                // The key is fetched ahead of the insert because two rows need it: the new day row
                // and the shift placed in it. The shift's own key is used nowhere else and is
                // drawn inside its INSERT.
                QzQuery key(db, QStringLiteral(" SELECT L_ICNTID FROM PYSETGETID ('TSETGIO',0) "));
                const QVariant newId = key.scalar();
                if (newId.isNull())
                    throw QzError(QStringLiteral("Nessuna nuova chiave per TSETGIO"));
                QzQuery day(db, QStringLiteral("INSERT INTO TSETGIO (ISETGIOID, ISETOROID, IGIOID) "
                                               "VALUES (:ISETGIOID, :ISETOROID, :IGIOID)"));
                day.bind(QStringLiteral("ISETGIOID"), newId);
                day.bind(QStringLiteral("ISETOROID"), src.ISETOROID);
                // The day key comes from the position in the list, not from its text: index 0
                // gives 2, index 5 gives 7 and index 6 wraps to 1. The dialog's list must
                // therefore keep its seven entries in that order.
                day.bind(QStringLiteral("IGIOID"), ((i + 1) % 7) + 1);
                day.exec();
                QzQuery shift(db, QStringLiteral("INSERT INTO TTURSETGIO (ITURSETGIOID, ITURID, ISETGIOID) "
                                                 "VALUES ((SELECT L_ICNTID FROM PYSETGETID ('TTURSETGIO',0)), "
                                                 ":ITURID, :ISETGIOID)"));
                shift.bind(QStringLiteral("ITURID"), src.ITURID);
                shift.bind(QStringLiteral("ISETGIOID"), newId);
                shift.exec();
                ++copied;
            }
        }
        if (!tr.Commit())
            throw QzError(QStringLiteral("Impossibile salvare i giorni duplicati"));
    }
    for (const QString &text : skipped)
        QzMessageDlg(text, mtInformation, mbOK);
    // With everything skipped the schedule is unchanged, and the rebuild is spared.
    if (copied > 0)
        rebuildRealTime();
    return copied;
}

// Recomputes and stores the total of the current week. It checks the state itself, since a week
// being edited or inserted must not be refreshed under the user.
void TfrZetSett::acCalcoloOreExecute()
{
    QzQueryCollection *weeks = DataSet();
    if (!weeks || !weeks->Active() || weeks->state() != QzQueryCollection::dsBrowse)
        return;
    const int week = currentWeek();
    if (week <= 0)
        return;
    Guarded([&]() {
        // a week whose shifts were all removed gets 0, not its old total
        UpdateWeekHours(week, SumWeeklyDuration(week));
        // The refresh is needed to show a total written past the dataset. The flag suppresses the
        // tree reload it would cause, as the hours change no day or shift.
        m_filling = true;
        weeks->Refresh();
        m_filling = false;
    });
    // Repeated here because an exception from Refresh skips the reset inside the lambda; left set,
    // the flag would stop the tree from following the week list.
    m_filling = false;
}

// Returns the focus to the tree after a choice from the toolbar menu, where the current node
// decides what the commands act on.
void TfrZetSett::miTreeViewClick()
{
    tvTurniSett->setFocus();
}
