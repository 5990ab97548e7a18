/*
 * Shows a person's daily time reconciliation in a grid, with actions that recalculate days,
 * reload, insert or delete shifts and correct single cells. The rows come from the shared module
 * dmZetQuadra, which also calculates a single day; WalkDays repeats that over the rows in one
 * transaction. Connected actions and cell clicks run through Guarded, so the methods here restore
 * their state and let errors pass. Reloading, inserting and deleting are followed by a
 * recalculation of the whole grid. During a recalculation m_walking keeps DataChange from
 * reloading the day tabs.
 */
#include "reconciliation/ZEtrQua.h"
#include <optional>
#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>
#include "core/ZETmAtt.h"
#include "core/ZETuUtil.h"
#include "reconciliation/ZetFDelTurniQ.h"
#include "reconciliation/ZetFInsTurniQ.h"
#include "reconciliation/ZetfNewValue.h"
#include "reconciliation/ZetfTmbNew.h"
#include "reconciliation/ZetuCalcGiornoDb.h"
#include "reconciliation/ZetmQuadra.h"
#include "reconciliation/ZetuQuaTabs.h"
#include "reconciliation/ZetuWaitCursor.h"
#include "reconciliation/ZetuQuadra.h"
#include "reconciliation/ZetuRangeShifts.h"
#include "suite/QzClassRegistry.h"
#include "suite/QzError.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzSql.h"
#include "suite/QzTransaction.h"

static QzRegisterClass regZEtQuadra(QStringLiteral("TfrZEtQuadra"), [](QWidget *p) { return new TfrZEtQuadra(p); });

namespace {

// Paints each cell in the colour of its day row.
class DayDelegate : public QStyledItemDelegate
{
public:
    DayDelegate(TfrZEtQuadra *frame) : QStyledItemDelegate(frame->grFrame), m_frame(frame) {}
protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // The base class fills the option from the model first; called afterwards it could replace
        // the colour and font set below.
        QStyledItemDelegate::initStyleOption(option, index);
        // CellStyle counts rows in the dataset, so the grid's row number is translated first.
        const int row = m_frame->DatasetRow(index.row());
        const QString field = m_frame->Model()->Columns().value(index.column());
        const TfrZEtQuadra::CellLook look = m_frame->CellStyle(row, field);
        if (look.color.isValid()) {
            option->palette.setColor(QPalette::Text, look.color);
        }
        if (look.bold)
            option->font.setBold(true);
    }
private:
    TfrZEtQuadra *m_frame;
};

} // namespace

TfrZEtQuadra::TfrZEtQuadra(QWidget *parent) : TfrQzDBRWGrid(parent)
{
    setObjectName(QStringLiteral("frZEtQuadra"));
    setToolTip(QStringLiteral("Quadratura"));
    for (QAction *a : {xacInsert, xacEdit, xacDelete, xacPost, xacCancel, xacRefresh}) {
        a->setEnabled(false);
        a->setVisible(false);
    }
    tbMain->addSeparator();
    // The range actions sit on a second bar beside the person's name, so that every
    // action stays in view on a 1280 pixel screen.
    auto *tbRange = new QToolBar(this);
    tbRange->setObjectName(QStringLiteral("tbRange"));
    tbRange->setToolButtonStyle(tbMain->toolButtonStyle());
    QToolBar *bar = tbMain;
    // bar is captured by reference: reassigning it between calls sends the next actions to the
    // other toolbar, and the order of the calls is the order of the buttons. A null slot leaves
    // the action unconnected here.
    auto action = [this, &bar](const char *name, const QString &caption, const QString &hint, void (TfrZEtQuadra::*slot)()) {
        auto *a = new QAction(caption, this);
        a->setObjectName(QString::fromLatin1(name));
        a->setToolTip(hint);
        bar->addAction(a);
        if (slot)
            connect(a, &QAction::triggered, this, [this, slot] { Guarded([this, slot] { (this->*slot)(); }); });
        return a;
    };
    acRicalcola = action("acRicalcola", QStringLiteral("Ricalcola Singolo Giorno"), QStringLiteral("Ricalcola Singolo Giorno"),
                         &TfrZEtQuadra::acRicalcolaExecute);
    acLoadDefault = action("acLoadDefault", QStringLiteral("Ricarica Turni"), QStringLiteral("Ricarica Turni"),
                           &TfrZEtQuadra::acLoadDefaultExecute);
    acRicalcolaTutto = action("acRicalcolaTutto", QStringLiteral("Ricalcola Tutto"), QStringLiteral("Ricalcola Tutto"),
                              &TfrZEtQuadra::acRicalcolaTuttoExecute);
    bar = tbRange;
    acDelTurni = action("acDelTurni", QStringLiteral("Cancellazione Turni"), QStringLiteral("Cancellazione turni"),
                        &TfrZEtQuadra::acDelTurniExecute);
    acInsTurni = action("obInsTurni", QStringLiteral("Inserimento Turni"), QStringLiteral("Inserimento Turni"),
                        &TfrZEtQuadra::acInsTurniExecute);
    bar = tbMain;
    obCalcOrario = action("obCalcOrario", QStringLiteral("Calcolatrice Orario"), QStringLiteral("Calcolatrice Orario"),
                          &TfrZEtQuadra::obCalcOrarioClick);
    bar = tbRange;
    acRicaricaTmb = action("obRicTmb", QStringLiteral("Ricarica TMB"), QStringLiteral("Ricarica timbrature eliminate"), nullptr);
    acDelGiu = action("acDelGiu", QStringLiteral("Cancellazione Giustificativi"), QStringLiteral("Cancellazione Giustificativi"),
                      &TfrZEtQuadra::acDelGiuExecute);

    // Person and legend above the grid.
    auto *strip = new QWidget(this);
    auto *sl = new QHBoxLayout(strip);
    sl->setContentsMargins(4, 2, 4, 2);
    laPerson = new QLabel(strip);
    laPerson->setObjectName(QStringLiteral("laPerson"));
    QFont f = laPerson->font();
    f.setBold(true);
    laPerson->setFont(f);
    sl->addWidget(laPerson);
    sl->addSpacing(12);
    sl->addWidget(tbRange);
    sl->addStretch();
    auto legend = [&](const QString &color, const QString &text) {
        auto *l = new QLabel(QStringLiteral("<span style='color:%1'>&#9632;</span> %2").arg(color, text), strip);
        sl->addWidget(l);
    };
    // The three legend colours repeat those set in CellStyle, #008000 being its (0, 128, 0);
    // change them together.
    legend(QStringLiteral("#ff0000"), QStringLiteral("Anomalia grave"));
    legend(QStringLiteral("#008000"), QStringLiteral("Anomalia lieve"));
    legend(QStringLiteral("#0000ff"), QStringLiteral("Giorno festivo"));
    if (auto *vl = qobject_cast<QVBoxLayout *>(layout()))
        vl->insertWidget(0, strip);

    SetColumns({{QStringLiteral("SWEEKDAY"), QStringLiteral("Giorno")},
                {QStringLiteral("DQUGDATE"), QStringLiteral("Data")},
                {QStringLiteral("OREORARIO"), QStringLiteral("Ore Orario"), 100},
                {QStringLiteral("PRESENZA"), QStringLiteral("Ore Presenza"), 67},
                {QStringLiteral("LAVORATE"), QStringLiteral("Ore Lavorate"), 100},
                {QStringLiteral("UTILI"), QStringLiteral("Ore Utili"), 100},
                {QStringLiteral("PLUS"), QStringLiteral("Plus"), 150},
                {QStringLiteral("SALDO"), QStringLiteral("Saldo"), 100},
                {QStringLiteral("SQUGCOMMENTO"), QStringLiteral("Breve commento / Nota"), 350}});
    grFrame->setItemDelegate(new DayDelegate(this));
    pcMain->tabBar()->hide();  // the day rows change only through the actions and the cell dialogs
    // The clicked column is turned into its field name, so columns can be reordered in SetColumns
    // without touching grFrameCellClick.
    connect(grFrame, &QTableView::clicked, this, [this](const QModelIndex &index) {
        const QString field = Model() ? Model()->Columns().value(index.column()) : QString();
        Guarded([this, field] { grFrameCellClick(field); });
    });
    if (dmZetQuadra) {
        SetDataSet(dmZetQuadra->xqcQuadra);
        // An open or close may change the columns of the day rows.
        connect(dmZetQuadra->xqcQuadra, &QzQueryCollection::DataChanged, this, [this] { m_styleCols.found = false; });
    }
}

TfrZEtQuadra::~TfrZEtQuadra() = default;

// Looks up the contract scope once per person, so that CellStyle can test it for each painted cell
// without asking again. Until this is called for a new person, holidays are coloured by the
// previous one's scope.
void TfrZEtQuadra::SetAnaId(int ianaid)
{
    m_anaId = ianaid;
    m_holidayScope = ContractScopeOfPerson(ianaid);
}

void TfrZEtQuadra::SetPersonCaption(const QString &text)
{
    laPerson->setText(text);
    laPerson->setToolTip(text);
}

// Later rules override earlier ones: a holiday gives blue, an anomaly replaces it with red or
// green, and a negative balance turns its own cell bold red whatever the day's colour. A look with
// an invalid colour leaves the cell as the grid paints it.
TfrZEtQuadra::CellLook TfrZEtQuadra::CellStyle(int row, const QString &field) const
{
    CellLook look;
    QzQueryCollection *ds = DataSet();
    if (!ds || row < 0 || row >= ds->RecordCount())
        return look;
    // Each painted cell asks: the columns are looked up by name once per open.
    StyleColumns &c = m_styleCols;
    // The dataset is compared too, since another one may hold the same fields at other positions.
    // For the module's dataset, the DataChanged handler in the constructor clears found.
    if (!c.found || c.ds != ds) {
        c.ds = ds;
        c.scope = ds->FieldIndex(QStringLiteral("ISCOPE"));
        c.holiday = ds->FieldIndex(QStringLiteral("IFESTIVO"));
        c.anomaly = ds->FieldIndex(QStringLiteral("IQUGANOMALIA"));
        c.saldo = ds->FieldIndex(QStringLiteral("IQUGSALDO"));
        c.orario = ds->FieldIndex(QStringLiteral("IQUGOREORARIO"));
        c.found = true;
    }
    // A negative index reads as an empty value: without IFESTIVO no day turns blue, and without
    // ISCOPE the scope counts as 0.
    auto v = [&](int column) { return column >= 0 ? ds->Value(row, column) : QVariant(); };
    const int scope = v(c.scope).toInt();
    // ISCOPE is a bit mask in which 0 means everybody. A scope of 6 against a person's 4 gives 4,
    // so the day is blue; against 1 it gives 0 and the holiday does not apply.
    if (v(c.holiday).toInt() == 1 && (scope == 0 || (scope & m_holidayScope) > 0))
        look.color = QColor(0, 0, 255);
    const QVariant anomaly = v(c.anomaly);
    if (!anomaly.isNull() && anomaly.toInt() == 1)
        look.color = QColor(255, 0, 0);
    else if (!anomaly.isNull() && anomaly.toInt() == 2)
        look.color = QColor(0, 128, 0);
    const QVariant saldo = v(c.saldo);
    if (!saldo.isNull() && saldo.toInt() < 0) {
        // When the shortfall equals the whole scheduled time, the schedule cell is marked too:
        // with IQUGOREORARIO at 480, a balance of -480 marks both cells and -60 marks SALDO alone.
        if (field == QLatin1String("SALDO")
            || (field == QLatin1String("OREORARIO") && -saldo.toInt() == v(c.orario).toInt())) {
            look.color = QColor(255, 0, 0);
            look.bold = true;
        }
    }
    return look;
}

// Reloads the tabs for the day under the cursor. It does nothing during a walk, where each row
// would cost a reload, nor while a row is being edited, because the state is then not dsBrowse.
void TfrZEtQuadra::DataChange()
{
    if (m_walking || !dmZetQuadra || !DataSet() || DataSet()->state() != QzQueryCollection::dsBrowse)
        return;
    dmZetQuadra->OpenDayDetails();
}

// Runs perRow on the rows from first to last, with the cursor on the row in turn. openFirst, when
// given, loads the rows inside the same transaction; without it the dataset must already be open
// or nothing happens. An error from either function reaches the caller after the clean-up.
void TfrZEtQuadra::WalkDays(const std::function<void()> &perRow, const std::function<void()> &openFirst)
{
    QzQueryCollection *ds = DataSet();
    if (!ds || (!openFirst && !ds->Active()))
        return;
    const int remembered = ds->RecNo();
    m_walking = true;
    // The controls bound to the grid are left alone on the way (each of their reloads reads
    // the database) and refreshed once at the end, with the day tabs.
    const bool blocked = xdsMain->blockSignals(true);
    // Its destructor runs both on the normal path and when an error unwinds. In the second case
    // the catch block has already rolled back, so the controls read the restored data.
    struct Restore {
        TfrZEtQuadra *f; QzQueryCollection *ds; int row; bool blocked;
        ~Restore()
        {
            // Leaving a destructor with an error would end the program: a row or tab that
            // cannot be read again stays as it is.
            try {
                if (row >= 0 && row < ds->RecordCount())
                    ds->SetRecNo(row);
            } catch (const QzError &) {
            }
            // Both resets must precede the emit: blocked signals would swallow it, and with
            // m_walking set DataChange would return at once. The former blocking state is put
            // back, so a caller that had blocked the signals keeps them blocked.
            f->xdsMain->blockSignals(blocked);
            f->m_walking = false;
            try {
                emit f->xdsMain->DataChange();
            } catch (const QzError &) {
            }
        }
    };
    // The walk in one transaction, the final refresh of the controls and tabs included: one
    // commit and the day's statements prepared once instead of per day. A failure leaves
    // every day as stored before, and the grid shows them so.
    TQzTransaction tr(dmZetQuadra ? dmZetQuadra->Connection() : ds->Connection());
    // When this is false the walk neither commits nor rolls back, and leaves both to whoever holds
    // the outer transaction.
    const bool own = tr.StartTransaction();
    // The days' rows are read once for the whole walk, once the grid shows them.
    std::optional<TZetDayWalk> walk;
    {
        Restore restore{this, ds, remembered, blocked};
        bool walking = false;
        try {
            if (openFirst) {
                openFirst();
                // Loading has replaced the rows, so the position saved on entry no longer applies;
                // the one openFirst left is kept instead.
                restore.row = ds->RecNo();
            }
            walking = ds->Active();
            if (walking) {
                // Built only now because it needs the loaded rows. The variable sits outside the
                // block, so it still exists while Restore refreshes the tabs.
                walk.emplace(dmZetQuadra ? dmZetQuadra->Connection() : ds->Connection(), *ds);
                for (ds->First(); !ds->Eof(); ds->Next())
                    perRow();
            }
        } catch (...) {
            if (own) {
                tr.Rollback();
                // The rollback undoes the database but not the rows in memory: Cancel drops an
                // edit the failing day left open and Refresh reads the stored values again. If
                // openFirst itself failed, walking is still false and this is skipped.
                if (walking) {
                    ds->Cancel();
                    ds->Refresh();
                }
            }
            throw;
        }
    }
    // Restore has already run here, so the tabs were read inside the transaction. After a failed
    // commit the grid would show values that were never stored, hence the Refresh before the
    // error.
    if (own && !tr.Commit()) {
        ds->Refresh();
        throw QzError(QStringLiteral("Impossibile salvare il ricalcolo dei giorni"));
    }
}

// Recalculates the day under the cursor with the same steps as WalkDays: signals held back, one
// transaction, position put back. Here restore is a lambda called by hand on both paths, and
// unlike the destructor in WalkDays it lets its own errors through.
void TfrZEtQuadra::RicalcolaCorrente()
{
    QzQueryCollection *ds = DataSet();
    if (!ds || ds->IsEmpty())
        return;
    const int remembered = ds->RecNo();
    const bool blocked = xdsMain->blockSignals(true);
    auto restore = [this, ds, remembered, blocked] {
        ds->SetRecNo(remembered);
        xdsMain->blockSignals(blocked);
        m_walking = false;
        emit xdsMain->DataChange();
    };
    m_walking = true;
    // The day and the reload of its tabs in one transaction: one commit for the click. A
    // failure rolls it back before the tabs are read again.
    TQzTransaction tr(dmZetQuadra->Connection());
    const bool own = tr.StartTransaction();
    try {
        dmZetQuadra->RicalcolaGiorno(ds);
    } catch (...) {
        if (own)
            tr.Rollback();
        restore();
        throw;
    }
    restore();
    if (own && !tr.Commit())
        throw QzError(QStringLiteral("Impossibile salvare il ricalcolo del giorno"));
}

void TfrZEtQuadra::RicalcolaAll()
{
    WalkDays([this] { dmZetQuadra->RicalcolaGiorno(DataSet()); });
}

void TfrZEtQuadra::acRicalcolaExecute()
{
    TZetWaitCursor c;
    RicalcolaCorrente();
}

void TfrZEtQuadra::acRicalcolaTuttoExecute()
{
    {
        // The block ends the wait cursor before the message opens. If the walk fails, QuadModified
        // keeps its value, as the line that clears it is not reached.
        TZetWaitCursor c;
        RicalcolaAll();
        QuadModified = false;
    }
    QzMessageDlg(QStringLiteral("Ricalcola tutto eseguito."), mtInformation, mbOK);
}

void TfrZEtQuadra::acLoadDefaultExecute()
{
    QzQueryCollection *ds = DataSet();
    if (!ds || ds->IsEmpty())
        return;
    if (QzMessageDlg(QStringLiteral("Vuoi ricaricare i turni e i profili quadratura originali?"), mtConfirmation, mbYesNo)
        != mrYes)
        return;
    // The period runs from the first row's date to the last row's, and the person is read from the
    // first row alone. This relies on the rows being in date order and belonging to one person.
    const int person = ds->Value(0, QStringLiteral("IANAID")).toInt();
    const QDate from = ds->Value(0, QStringLiteral("DQUGDATE")).toDate();
    const QDate to = ds->Value(ds->RecordCount() - 1, QStringLiteral("DQUGDATE")).toDate();
    QString failure;
    {
        TZetWaitCursor c;
        failure = ReloadPlannedShifts(person, from, to);
    }
    // Weeks missing from the schedule are reported but do not stop the work: the recalculation
    // below runs either way.
    if (!failure.isEmpty())
        QzMessageDlg(QStringLiteral("Impossibile ricaricare i turni perchè le settimane non sono presenti nell'orario:")
                         + failure, mtWarning, mbOK);
    {
        TZetWaitCursor c;
        RicalcolaAll();
    }
    QzMessageDlg(QStringLiteral("Operazione conclusa: è stato effettuato il ricalcolo mensile."), mtInformation, mbOK);
}

// RunDialog, when set, stands in for the modal exec, and its return value is treated as the
// dialog's result. The dialogs built in this frame are shown through here.
int TfrZEtQuadra::runDialog(QDialog &d)
{
    return RunDialog ? RunDialog(d) : d.exec();
}

// Mode 1 is for shifts, any other value for justifications; the mode sets the texts and is handed
// to the dialog. Once the dialog is accepted the whole grid is recalculated, days outside the
// chosen period included.
void TfrZEtQuadra::ShowDeleteRangeDialog(int mode)
{
    QzQueryCollection *ds = DataSet();
    if (!ds || ds->IsEmpty())
        return;
    TfmzetDelTurniQ dlg(this);
    if (mode == 1) {
        dlg.buCanc->setText(QStringLiteral("Cancella turni"));
        dlg.Label1->setText(QStringLiteral("Data inizio cancellazione turni da quadratura :"));
        dlg.Label2->setText(QStringLiteral("Data fine cancellazione turni da quadratura :"));
        dlg.setWindowTitle(QStringLiteral("Cancellazione Turni"));
    } else {
        dlg.buCanc->setText(QStringLiteral("Cancella giustificativi"));
        dlg.Label1->setText(QStringLiteral("Data inizio cancellazione giustificativi :"));
        dlg.Label2->setText(QStringLiteral("Data fine cancellazione giustificativi :"));
        dlg.setWindowTitle(QStringLiteral("Cancellazione Giustificativi"));
    }
    dlg.SetDates(ds->FieldByName(QStringLiteral("DQUGDATE")).toDate());
    dlg.Mode = mode;
    // As long as SetAnaId has not supplied a valid person, the id comes from the current row.
    dlg.AnaId = m_anaId > 0 ? m_anaId : ds->FieldByName(QStringLiteral("IANAID")).toInt();
    if (runDialog(dlg) != QDialog::Accepted)
        return;
    {
        TZetWaitCursor c;
        RicalcolaAll();
    }
    QzMessageDlg(QStringLiteral("Operazione conclusa"), mtInformation, mbOK);
}

void TfrZEtQuadra::acInsTurniExecute()
{
    QzQueryCollection *ds = DataSet();
    if (!ds || ds->IsEmpty())
        return;
    TfmZetInsTurniQ dlg(this);
    dlg.SetDates(ds->FieldByName(QStringLiteral("DQUGDATE")).toDate());
    dlg.AnaId = m_anaId > 0 ? m_anaId : ds->FieldByName(QStringLiteral("IANAID")).toInt();
    // Called by hand once the dates and the person are set, so it runs however runDialog shows the
    // dialog.
    dlg.FormShow();
    if (runDialog(dlg) != QDialog::Accepted)
        return;
    {
        TZetWaitCursor c;
        RicalcolaAll();
    }
    QzMessageDlg(QStringLiteral("Operazione conclusa correttamente"), mtInformation, mbOK);
}

void TfrZEtQuadra::obCalcOrarioClick()
{
    if (dmZETAtt && dmZETAtt->QzAttCalcolatrice)
        dmZETAtt->QzAttCalcolatrice->Execute();
}

// Brings deleted clock stamps back by clearing DDELETE for one person, with both dates included.
// The join through TANABDG covers the stamps under each IANABDGID the person has. The days are not
// recalculated here.
void TfrZEtQuadra::RicaricaTmbDel(int ianaid, const QDate &rangeStart, const QDate &rangeEnd)
{
    QzQuery q(qqoQzGlobConn(), QStringLiteral(
        "UPDATE TTMBIUQ SET DDELETE = NULL WHERE ITMBIUQID IN (SELECT T.ITMBIUQID FROM TTMBIUQ T "
        "INNER JOIN TANABDG B ON B.IANABDGID = T.IANABDGID WHERE B.IANAID = :IANAID AND T.DDELETE IS NOT NULL "
        "AND T.DTMBQDATA >= :DSTART AND T.DTMBQDATA <= :DEND)"));
    q.bind(QStringLiteral("IANAID"), ianaid).bind(QStringLiteral("DSTART"), rangeStart).bind(QStringLiteral("DEND"), rangeEnd);
    q.exec();
    QzMessageDlg(QStringLiteral("Operazione conclusa correttamente."), mtInformation, mbOK);
}

// Takes a typed value for UTILI, PLUS or SALDO and writes it to the current day. The dialog comes
// back until the text can be parsed or the user cancels, and a refused text is put back in it to
// be corrected.
void TfrZEtQuadra::correctValue(const QString &field)
{
    QzQueryCollection *ds = DataSet();
    const QString shown = Model()->data(Model()->index(ds->RecNo(), Model()->Columns().indexOf(field))).toString();
    auto *dlg = new TfmZetNewValue(this);
    fmZetNewValue = dlg;
    // Frees the dialog and clears the global pointer on every way out, cancel and errors included,
    // so the pointer never outlives the dialog.
    struct Release { TfmZetNewValue *d; ~Release() { fmZetNewValue = nullptr; delete d; } } release{dlg};
    dlg->ValueText = shown;
    dlg->HoursMode = true;
    int v = 0;
    for (;;) {
        if (runDialog(*dlg) != QDialog::Accepted)
            return;
        if (HoursTextToMinutes(dlg->edValue->text(), v))
            break;
        QzMessageDlg(HoursTextRefusedMessage(), mtWarning, mbOK);
        dlg->ValueText = dlg->edValue->text();
    }
    ds->Edit();
    try {
        // UTILI goes through the module instead of a plain field write. The last branch stands for
        // SALDO, since grFrameCellClick passes no other field.
        if (field == QLatin1String("UTILI"))
            dmZetQuadra->SetTypedUseful(v);
        else if (field == QLatin1String("PLUS"))
            ds->SetFieldByName(QStringLiteral("IQUGPLUS"), v);
        else
            ds->SetFieldByName(QStringLiteral("IQUGSALDO"), v);
        ds->Post();
    } catch (...) {
        // Takes the row out of its edit state, in which DataChange would no longer reload the
        // tabs.
        ds->Cancel();
        throw;
    }
}

// Chooses by field name: LAVORATE opens a window on the day's stamps and ignores its result, three
// columns take a typed value, and SQUGCOMMENTO is edited as text. A click on another column does
// nothing.
void TfrZEtQuadra::grFrameCellClick(const QString &field)
{
    QzQueryCollection *ds = DataSet();
    if (!ds || ds->IsEmpty() || ds->RecNo() < 0)
        return;
    if (field == QLatin1String("LAVORATE")) {
        TfmZetTmbNew dlg(this);
        FillTmbUsate(dlg, ds->FieldByName(QStringLiteral("IANAID")).toInt(), ds->FieldByName(QStringLiteral("DQUGDATE")).toDate());
        runDialog(dlg);
    } else if (field == QLatin1String("UTILI") || field == QLatin1String("PLUS") || field == QLatin1String("SALDO")) {
        correctValue(field);
    } else if (field == QLatin1String("SQUGCOMMENTO")) {
        TfmZetTmbNew dlg(this);
        dlg.setWindowTitle(QStringLiteral("INSERIRE O MODIFICARE UN COMMENTO:"));
        // The dialog used above to show stamps becomes an editor here, so it needs a way to cancel
        // and a writable text box.
        dlg.buCancel->setVisible(true);
        dlg.meTmb->setReadOnly(false);
        dlg.meTmb->setPlainText(ds->FieldByName(QStringLiteral("SQUGCOMMENTO")).toString());
        if (runDialog(dlg) != QDialog::Accepted)
            return;
        ds->Edit();
        try {
            ds->SetFieldByName(QStringLiteral("SQUGCOMMENTO"), dlg.meTmb->toPlainText());
            ds->Post();
        } catch (...) {
            ds->Cancel();
            throw;
        }
    }
}
