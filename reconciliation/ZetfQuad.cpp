/*
 * Leads the user through the monthly reconciliation of one or more people, as numbered steps on
 * three hidden-tab pages: choice of people and month, the grid of days with its detail tabs, and
 * the totals. GoToStep records the step and runs its action; the Avanti and Indietro buttons
 * choose the next step from the current one. SelectedPersons and CurrentIndex hold the queue, and
 * each person goes through preparation, totals and saving before the next is offered. The day data
 * live in the shared module dmZetQuadra. Database steps mostly run inside guarded, which turns a
 * QzError into a message.
 */
#include "reconciliation/ZetfQuad.h"
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSplitter>
#include <QSqlError>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include "core/ZETmAtt.h"
#include "core/ZETmConn.h"
#include "core/ZETuUtil.h"
#include "core/ZetrDblSelectPer.h"
#include "reconciliation/ZEtrQua.h"
#include "reconciliation/ZEtrQuaTot.h"
#include "reconciliation/ZEtrQuaTur.h"
#include "reconciliation/ZetmQuadra.h"
#include "reconciliation/ZetrQuaGiu.h"
#include "reconciliation/ZetrQuaPrfQua.h"
#include "reconciliation/ZetrQuaTmb.h"
#include "reconciliation/ZetuQuaTabs.h"
#include "reconciliation/ZetuWaitCursor.h"
#include "reconciliation/ZetuPrepareMonthTr.h"
#include "reconciliation/ZetuQuadra.h"
#include "reconciliation/ZetuTotali.h"
#include "suite/QzClassRegistry.h"
#include "suite/QzError.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzMonthEdit.h"
#include "suite/QzQueryCollection.h"
#include "suite/QzTransaction.h"

static QzRegisterClass regZetQuad(QStringLiteral("TfmZetQuad"), [](QWidget *p) { return new TfmZetQuad(p); });

// Set to 1 just before returning to the totals after the user pressed Cancel on the last person;
// ConfirmPeriod then shows the page without saving the grid or computing the totals again.
// PrepareMonth sets it back to 0.
int KeepTotals = 0;

int ZetQuadCurrentAnaId()
{
    // Gives 0 both when no window is open and when the open one is of another class.
    auto *w = qobject_cast<TfmZetQuad *>(fmZetQuad.data());
    return w ? w->CurrentAnaId : 0;
}

namespace {

const QString kGrave = QStringLiteral(
    "SONO PRESENTI ANOMALIE GRAVI (GIORNI COMPLETAMENTE COLORATI IN ROSSO) NELLA\r\nQUADRATURA DEL SOGGETTO ANAGRAFICO."
    "\r\r\nE' impossibile eseguire l' operazione di calcolo totali, per procedere andare ad eliminare tali anomalie.");

} // namespace

TfmZetQuad::TfmZetQuad(QWidget *parent) : TfmQzChildDB(parent)
{
    setObjectName(QStringLiteral("fmZetQuad"));
    setWindowTitle(QStringLiteral("Quadratura"));
    SetHelpContext(100140);

    auto *main = new QVBoxLayout(this);
    pcQuad = new QTabWidget(this);
    pcQuad->setObjectName(QStringLiteral("pcQuad"));
    // The pages change only through the steps; a visible tab bar would let the user reach a page
    // whose step has not run.
    pcQuad->tabBar()->hide();
    main->addWidget(pcQuad, 1);

    // Anagrafe
    tsAna = new QWidget;
    tsAna->setObjectName(QStringLiteral("tsAna"));
    auto *al = new QVBoxLayout(tsAna);
    auto *period = new QHBoxLayout;
    auto *laPeriodo = new QLabel(QStringLiteral("Periodo"), tsAna);
    dtPeriodo = new TQzMonthEdit(tsAna);
    dtPeriodo->setObjectName(QStringLiteral("dtPeriodo"));
    dtPeriodo->setLocale(QLocale(QLocale::Italian, QLocale::Italy));
    dtPeriodo->setDisplayFormat(QStringLiteral("MMMM yyyy"));
    dtPeriodo->setCalendarPopup(true);
    dtPeriodo->setMinimumWidth(160);
    period->addWidget(laPeriodo);
    period->addWidget(dtPeriodo);
    period->addStretch();
    al->addLayout(period);
    frZetDblSelectPer1 = new TfrZetDblSelectPer(tsAna);
    frZetDblSelectPer1->setObjectName(QStringLiteral("frZetDblSelectPer1"));
    al->addWidget(frZetDblSelectPer1, 1);
    auto *box = new QGroupBox(QStringLiteral("Impostazioni della quadratura"), tsAna);
    auto *bl = new QVBoxLayout(box);
    auto check = [&](const char *name, const QString &text, const char *column) {
        auto *c = new QCheckBox(text, box);
        c->setObjectName(QString::fromLatin1(name));
        bl->addWidget(c);
        // Tied to clicked rather than toggled, because setChecked in loadSettings must not count
        // as a change by the user and put the record in edit.
        connect(c, &QCheckBox::clicked, this, [this, c, column] { settingClicked(c, column); });
        return c;
    };
    xdbckUtiliGt = check("xdbckUtiliGt", QStringLiteral("Ore Utili >= Ore Orario"), "LQAPUTILIGT");
    xdbckUtililt = check("xdbckUtililt", QStringLiteral("Ore Utili <= Ore Orario"), "LQAPUTILILT");
    xdbckUtili = check("xdbckUtili", QStringLiteral("Ore Utili = Ore Orario"), "LQAPUTILI");
    xdbckNoveOreUtili = check("xdbckNoveOreUtili",
                              QStringLiteral("L' orario massimo di lavoro giornaliero è di 9 ore (previsto da contratto)."),
                              "LQAPUSENOVEORE");
    al->addWidget(box);

    // Quadratura
    tsQuad = new QWidget;
    tsQuad->setObjectName(QStringLiteral("tsQuad"));
    auto *ql = new QVBoxLayout(tsQuad);
    ql->setContentsMargins(0, 0, 0, 0);
    auto *split = new QSplitter(Qt::Vertical, tsQuad);
    frZEtQuadra1 = new TfrZEtQuadra(split);
    frZEtQuadra1->setObjectName(QStringLiteral("frZEtQuadra1"));
    frZEtQuadra1->acLoadDefault->setText(QStringLiteral("Ricarica Turni/Profili quadratura"));
    frZEtQuadra1->acLoadDefault->setToolTip(QStringLiteral("Ricarica Turni-Profilo quadratura"));
    pcDetail = new QTabWidget(split);
    pcDetail->setObjectName(QStringLiteral("pcDetail"));
    frZetQuaTur1 = new TfrZetQuaTur;
    frZetQuaTur1->SetRecalcOnPost(true);
    frZetQuaTmb1 = new TfrZetQuaTmb;
    frZetQGiu1 = new TfrZetQuaGiu;
    frZetQuaPrfQua1 = new TfrZetQuaPrfQua;
    pcDetail->addTab(frZetQuaTur1, QStringLiteral("Turni"));
    pcDetail->addTab(frZetQuaTmb1, QStringLiteral("Timbrature"));
    pcDetail->addTab(frZetQGiu1, QStringLiteral("Giustificativi"));
    pcDetail->addTab(frZetQuaPrfQua1, QStringLiteral("Profilo quadratura"));
    // Only the tab on view follows the current day; another one is read when it is shown.
    connect(pcDetail, &QTabWidget::currentChanged, this, [this] {
        // The slot runs from Qt's event loop, which an exception must not reach, so the read goes
        // through guarded.
        guarded([this] {
            if (dmZetQuadra)
                dmZetQuadra->ShowDayDetail(shownDetail());
        });
    });

    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    ql->addWidget(split);
    connect(frZEtQuadra1->acRicaricaTmb, &QAction::triggered, this,
            [this] { guarded([this] { frZEtQuadra1acRicaricaTmbExecute(); }); });
    connect(frZetQuaTmb1, &TfrZetQuaTmb::JustificationsInserted, this,
            [this] { guarded([this] { frZetQuaTmb1JustificationsInserted(); }); });

    // Totali
    frZetQuaTot1 = new TfrZetQuaTot;
    // The totals frame is itself the page: both pointers name one widget.
    tsTotali = frZetQuaTot1;
    tsTotali->setObjectName(QStringLiteral("tsTotali"));
    pcQuad->addTab(tsAna, QStringLiteral("Anagrafe"));
    pcQuad->addTab(tsQuad, QStringLiteral("Quadratura"));
    pcQuad->addTab(tsTotali, QStringLiteral("Totali"));
    // The day tabs are not read while another page hides them; the preparation of a month,
    // the only road back to them, names the tab shown again.
    connect(pcQuad, &QTabWidget::currentChanged, this, [this] {
        if (dmZetQuadra && pcQuad->currentWidget() != tsQuad)
            dmZetQuadra->HideDayDetails();
    });

    // Bottom bar
    auto *bottom = new QHBoxLayout;
    xdbckCalFest = new QCheckBox(QStringLiteral("Applica Calendario festività"), this);
    xdbckCalFest->setObjectName(QStringLiteral("xdbckCalFest"));
    connect(xdbckCalFest, &QCheckBox::clicked, this, [this] { settingClicked(xdbckCalFest, "LQAPUSECALENDAR"); });
    bottom->addWidget(xdbckCalFest);
    bottom->addStretch();
    auto button = [&](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        bottom->addWidget(b);
        return b;
    };
    buSalvaGriglia = button("buSalvaGriglia", QStringLiteral("Salva Griglia Quadratura"));
    buIndietro = button("buIndietro", QStringLiteral("<<Indietro"));
    buAvanti = button("buAvanti", QStringLiteral(">>Avanti"));
    buAvanti->setMinimumWidth(150);
    buEsci = button("buEsci", QStringLiteral("&Esci"));
    main->addLayout(bottom);
    connect(buAvanti, &QPushButton::clicked, this, [this] { acForwardExecute(); });
    connect(buIndietro, &QPushButton::clicked, this, [this] { acBackExecute(); });
    connect(buEsci, &QPushButton::clicked, this, &QWidget::close);
    connect(buSalvaGriglia, &QPushButton::clicked, this, [this] { guarded([this] { buSalvaGrigliaClick(); }); });

    xqcQap = new QzQueryCollection(this);
    xqcQap->SetTableName(QStringLiteral("TQAP_QUAPARAM"));
    xqcQap->SetKeyField(QStringLiteral("IQAPID"));
    // LQAPINTERVALLO is read by openSettings but is not among the columns written, so posting the
    // boxes leaves it as stored.
    xqcQap->UpdateSQL = {QStringLiteral(
        "UPDATE TQAP_QUAPARAM SET LQAPUTILIGT = :LQAPUTILIGT, LQAPUTILILT = :LQAPUTILILT, LQAPUTILI = :LQAPUTILI, "
        "LQAPUSECALENDAR = :LQAPUSECALENDAR, LQAPUSENOVEORE = :LQAPUSENOVEORE WHERE IQAPID = :IQAPID")};
    for (QCheckBox *c : {xdbckUtiliGt, xdbckUtililt, xdbckUtili})
        c->setEnabled(false);

    // The month picker covers the current school year and opens on its working year.
    guarded([this] {
        const QDate first = SchoolYearStart();
        const QDate last = SchoolYearEnd();
        if (first.isValid() && last.isValid()) {
            dtPeriodo->setDateRange(first, last);
            dtPeriodo->setDate(WorkingYearStart(first, last));
        } else {
            // Without both ends of the school year the picker keeps its own range and opens on
            // today.
            dtPeriodo->setDate(QDate::currentDate());
        }
    });
    QuadModified = false;
    ResetToAnagrafe();
}

TfmZetQuad::~TfmZetQuad()
{
    // The data module is not owned by this window and may outlive it, so it is told that no day
    // tab is on view any more.
    if (dmZetQuadra)
        dmZetQuadra->ShowDayDetail(nullptr);
}

// Null when the current tab is not a grid frame; the callers pass that on to ShowDayDetail, as the
// destructor does on purpose.
QzQueryCollection *TfmZetQuad::shownDetail() const
{
    auto *frame = qobject_cast<TfrQzDBRWGrid *>(pcDetail->currentWidget());
    return frame ? frame->DataSet() : nullptr;
}

// Looks a name up once and then answers from m_names, which is emptied whenever the choice of
// people starts again. A failed lookup throws before the insert, so it is tried again next time.
QString TfmZetQuad::personName(int ianaid)
{
    const auto it = m_names.constFind(ianaid);
    if (it != m_names.constEnd())
        return *it;
    const QString name = PersonName(ianaid);
    m_names.insert(ianaid, name);
    return name;
}

// Returns false after showing the error, so a caller can stop there. Only QzError is caught; other
// exceptions pass through.
bool TfmZetQuad::guarded(const std::function<void()> &step)
{
    try {
        step();
        return true;
    } catch (const QzError &e) {
        // Wait cursors can be stacked, and one set by hand is not undone by leaving the step, so
        // the whole stack is emptied before the message appears.
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        QzMessageDlg(e.message(), mtError, mbOK);
        return false;
    }
}

void TfmZetQuad::setStepButtons(bool back, const QString &forward)
{
    buIndietro->setEnabled(back);
    buAvanti->setEnabled(true);
    buAvanti->setText(forward);
}

void TfmZetQuad::GoToStep(int n)
{
    // Recorded before the action runs, so the action has the last word: SaveAndNextPerson puts 3
    // back when it refuses, and step 1 moves on to step 2 by itself.
    Step = n;
    switch (n) {
    case 0: ResetToAnagrafe(); break;
    case 1: CollectSelectedPersons(); break;
    case 2: PrepareMonth(); break;
    case 3: ConfirmPeriod(); break;
    case 4: SaveAndNextPerson(); break;
    default: close(); break;
    }
}

void TfmZetQuad::openSettings()
{
    xqcQap->Close();
    xqcQap->SelectSQL = QStringLiteral("SELECT IQAPID, LQAPUTILIGT, LQAPUTILILT, LQAPUTILI, LQAPINTERVALLO, "
                                       "LQAPUSECALENDAR, LQAPUSENOVEORE FROM TQAP_QUAPARAM");
    xqcQap->Open();
    // The boxes show and change one record, the first of the table.
    xqcQap->First();
    loadSettings();
}

void TfmZetQuad::loadSettings()
{
    auto set = [this](QCheckBox *c, const char *col) {
        // With an empty table, or a column that is null or not 1, the box is shown unchecked.
        c->setChecked(!xqcQap->IsEmpty() && xqcQap->FieldByName(QString::fromLatin1(col)).toInt() == 1);
    };
    set(xdbckUtiliGt, "LQAPUTILIGT");
    set(xdbckUtililt, "LQAPUTILILT");
    set(xdbckUtili, "LQAPUTILI");
    set(xdbckNoveOreUtili, "LQAPUSENOVEORE");
    set(xdbckCalFest, "LQAPUSECALENDAR");
}

void TfmZetQuad::applyExclusion()
{
    // One filter at most: a checked box leaves only itself to change; with none checked
    // any of the three can be chosen.
    const QList<QCheckBox *> boxes{xdbckUtiliGt, xdbckUtililt, xdbckUtili};
    QCheckBox *on = nullptr;
    // If the stored record has several filters on, the first in the list wins: with >= and <= both
    // checked, only the >= box stays enabled.
    for (QCheckBox *c : boxes)
        if (!on && c->isChecked())
            on = c;
    for (QCheckBox *o : boxes)
        o->setEnabled(!on || o == on);
}

void TfmZetQuad::settingClicked(QCheckBox *box, const char *column)
{
    if (!xqcQap->Active() || xqcQap->IsEmpty())
        return;
    // The first click puts the record in edit and later clicks add to the same edit; it is posted
    // when CollectSelectedPersons runs.
    if (xqcQap->state() == QzQueryCollection::dsBrowse)
        xqcQap->Edit();
    xqcQap->SetFieldByName(QString::fromLatin1(column), box->isChecked() ? 1 : 0);
    const QList<QCheckBox *> utili{xdbckUtiliGt, xdbckUtililt, xdbckUtili};
    if (!utili.contains(box))
        return;  // the nine-hour and calendar boxes change only their own setting
    // Checking one filter locks the other two, and unchecking it frees them, which keeps the three
    // exclusive without a button group.
    for (QCheckBox *o : utili)
        if (o != box)
            o->setEnabled(!box->isChecked());
    if (box->isChecked()) {
        const QString text = box == xdbckUtiliGt
            ? QStringLiteral("ABILITANDO IL FILTRO Ore Utili >= Ore Orario\rI CALCOLI AUTOMATICI DI PLUS E SALDO NON POTRANNO MAI ESSERE NEGATIVI.")
            : box == xdbckUtililt
            ? QStringLiteral("ABILITANDO IL FILTRO Ore Utili <= Ore Orario\rI CALCOLI AUTOMATICI DI PLUS E SALDO NON POTRANNO MAI ESSERE POSITIVI.")
            : QStringLiteral("ABILITANDO IL FILTRO Ore Utili = Ore Orario\rI CALCOLI AUTOMATICI DI PLUS E SALDO NON POTRANNO MAI ESSERE NE' POSITIVI NE' NEGATIVI.");
        QzMessageDlg(text, mtWarning, mbOK);
    }
}

// Chooses a person from code. It adds to the same right-hand list the user fills, so it counts
// only if called before CollectSelectedPersons reads that list.
void TfmZetQuad::SelectPerson(int ianaid, const QString &name)
{
    frZetDblSelectPer1->AddItem(frZetDblSelectPer1->lvRight, name, ianaid, {});
}

void TfmZetQuad::ResetToAnagrafe()
{
    // Set here too because the constructor calls this method directly, without GoToStep.
    Step = 0;
    setStepButtons(false, QStringLiteral(">>Avanti"));
    buSalvaGriglia->hide();
    pcQuad->setCurrentWidget(tsAna);
    frZEtQuadra1->ShowGridPage();
    frZetQuaTur1->ShowGridPage();
    frZetQuaTmb1->ShowGridPage();
    frZetQGiu1->ShowGridPage();
    frZetQuaPrfQua1->ShowDetailPage();
    xdbckCalFest->setEnabled(true);
    xdbckNoveOreUtili->setEnabled(true);
    // CollectSelectedPersons refills the queue but does not touch the index, so this reset is what
    // makes a new round start from the first person.
    CurrentIndex = 0;
    SelectedPersons.clear();
    m_names.clear();
    guarded([this] { openSettings(); });
    // Reads the boxes that openSettings has just set, so it must follow it. It stands outside
    // guarded and runs even if the settings could not be read.
    applyExclusion();
}

void TfmZetQuad::CollectSelectedPersons()
{
    buAvanti->setText(QStringLiteral(">>Avanti"));
    buSalvaGriglia->hide();
    SelectedPersons.clear();
    m_names.clear();
    const QTreeWidget *lv = frZetDblSelectPer1->lvRight;
    for (int i = 0; i < lv->topLevelItemCount(); ++i)
        SelectedPersons << QString::number(TfrZetDblSelectPer::ItemData(lv->topLevelItem(i)).toInt());
    // The settings are stored before any month is prepared. If the post fails, or nobody was
    // chosen, the step stays at 1 and Avanti simply runs it again.
    if (!guarded([this] {
            if (xqcQap->state() != QzQueryCollection::dsBrowse)
                xqcQap->Post();
        }))
        return;
    if (!SelectedPersons.isEmpty())
        GoToStep(2);
}

void TfmZetQuad::PrepareMonth()
{
    const int person = SelectedPersons.value(CurrentIndex).toInt();
    setStepButtons(true, QStringLiteral(">>Avanti"));
    buSalvaGriglia->show();
    pcQuad->setCurrentWidget(tsQuad);
    xdbckCalFest->setEnabled(false);
    xdbckNoveOreUtili->setEnabled(false);
    const QzMonthBounds b = MonthBounds(dtPeriodo->date());
    MonthStart = b.first;
    MonthEnd = b.last;
    TZetMonthPreparation prep;
    // A return inside the lambda leaves only the lambda, and guarded still reports success; this
    // flag carries the user's refusal out to the method.
    bool stop = false;
    const bool ok = guarded([&] {
        TZetWaitCursor cursor;
        const QSqlDatabase db = dmZetQuadra->Connection();
        FillAssignmentDates(person);
        CurrentAnaId = person;
        {
            // Loaded only to learn whether the person has an assignment in the month. The list
            // owns raw pointers, so they are deleted at once.
            TPeriodi periods = LoadAssignmentPeriods(person, MonthStart, MonthEnd, db);
            const bool none = periods.isEmpty();
            qDeleteAll(periods);
            if (none) {
                // The question must not appear under a wait cursor. Once released, the object no
                // longer shows one, so a plain override cursor takes its place if the user goes
                // on.
                cursor.release();
                if (QzMessageDlg(QStringLiteral("Non esiste un'orario associato al dipendente vuoi continuare con "
                                                "l'operazione di quadratura?"), mtConfirmation, mbYesNo) != mrYes) {
                    stop = true;
                    return;
                }
                QApplication::setOverrideCursor(Qt::WaitCursor);
            }
        }
        ProfileId = PersonProfileId(person, db);
        // One transaction for the whole month: a failure leaves it as it was.
        prep = PrepareMonthInTransaction(person, MonthStart, MonthEnd, true, db);
    });
    // Takes off the cursor set by hand after the question. On the other path the stack is normally
    // empty, and Qt then ignores the call.
    QApplication::restoreOverrideCursor();
    if (!ok)
        return;
    if (stop) {
        close();
        return;
    }
    // Without a week for the working hours there is nothing to reconcile, so the window closes.
    // The two conditions below only warn, and the month still opens.
    if (prep.weeksMissing) {
        QzMessageDlg(QStringLiteral("Impossibile procedere con l'operazione di quadratura!!!\r\nNon esiste una settimana "
                                    "associata all'orario di lavoro del dipendente ")
                         + personName(person) + QStringLiteral("."), mtWarning, mbOK);
        close();
        return;
    }
    if (!prep.clockInsCopied)
        QzMessageDlg(QStringLiteral("DATE DI LAVORO INCONGRUENTI: controllare nel menù strumenti\r\nle date di inizio e fine "
                                    "degli anni scolastici.\r\r\nIMPOSSIBILE CARICARE LE TIMBRATURE NELLA QUADRATURA."),
                     mtError, mbOK);
    if (!prep.warnings.isEmpty())
        QzMessageDlg(prep.warnings.join(QStringLiteral("\r\n")), mtWarning, mbOK);
    // Its destructor clears KeepTotals however the rest of the method ends, so the next move to
    // the totals saves and computes again.
    struct Keep { ~Keep() { KeepTotals = 0; } } keep;
    guarded([&] {
        QzQueryCollection *q = dmZetQuadra->xqcQuadra;
        q->Close();
        // The month opens on the shifts tab: chosen while there is no day to read.
        pcDetail->setCurrentIndex(0);
        dmZetQuadra->ShowDayDetail(shownDetail());
        // Set while the dataset is closed; it is opened later, inside the function handed to
        // RecalcEmptyDays.
        q->SetParam(QStringLiteral("DDATEIN"), MonthStart);
        q->SetParam(QStringLiteral("DDATEOUT"), MonthEnd);
        q->SetParam(QStringLiteral("IANAID"), person);
        // The days are opened and computed before the grid's controls and the first day's
        // tab are read, once; the names and the holiday scope are read in the same
        // transaction (the next person's name for the question after the save).
        RecalcEmptyDays([this, q, person] {
            q->Open();
            const QString name = personName(person);
            frZEtQuadra1->SetPersonCaption(name);
            frZetQuaTot1->SetPersonCaption(name);
            // With three people and CurrentIndex 1, the name at index 2 is read as well; at index
            // 2 there is no next one and the test stops the lookup.
            frZEtQuadra1->SetAnaId(person);
            if (CurrentIndex + 1 < SelectedPersons.size())
                personName(SelectedPersons.at(CurrentIndex + 1).toInt());
        });
    });
}

// Computes only the days whose worked hours are still null, so days already computed keep their
// values. The caller's openGrid is what opens the dataset, so q need not be open on entry.
void TfmZetQuad::RecalcEmptyDays(const std::function<void()> &openGrid)
{
    TZetWaitCursor cursor;
    QzQueryCollection *q = dmZetQuadra->xqcQuadra;
    frZEtQuadra1->WalkDays([q] {
        if (q->FieldByName(QStringLiteral("IQUGORELAVORATE")).isNull())
            dmZetQuadra->RicalcolaGiorno(q);
    }, openGrid);
    if (!q->IsEmpty())
        q->First();
}

// Returns the first row whose anomaly code is 1, with its date; a null or other code does not
// block. Rows are read by number, so the current day and the detail tabs do not move. The date is
// invalid when nothing is found.
bool TfmZetQuad::FindGraveAnomaly(QDate &date)
{
    date = QDate();
    QzQueryCollection *q = dmZetQuadra->xqcQuadra;
    for (int r = 0; r < q->RecordCount(); ++r) {
        const QVariant a = q->Value(r, QStringLiteral("IQUGANOMALIA"));
        if (!a.isNull() && a.toInt() == 1) {
            date = q->Value(r, QStringLiteral("DQUGDATE")).toDate();
            return true;
        }
    }
    return false;
}

void TfmZetQuad::ConfirmPeriod()
{
    if (KeepTotals == 0) {
        buSalvaGriglia->hide();
        pcQuad->setCurrentWidget(tsTotali);
        xdbckCalFest->setEnabled(false);
        xdbckNoveOreUtili->setEnabled(false);
        guarded([this] {
            TZetWaitCursor cursor;
            // A false result is raised as an error so that guarded shows it and the totals below
            // are not computed from a grid that was not saved.
            if (!dmZetQuadra->SalvaGriglia())
                throw QzError(QStringLiteral("Impossibile avviare la transazione: la griglia non è stata salvata."));
            frZetQuaTot1->ComputePeriodTotals();
            frZetQuaTot1->LoadTsaTotals(CurrentAnaId, MonthStart, MonthEnd);
        });
    } else {
        pcQuad->setCurrentWidget(tsTotali);
    }
    // Outside guarded, so Indietro is usable even when saving or computing failed.
    setStepButtons(true, QStringLiteral("Conferma Quadratura"));
}

void TfmZetQuad::SaveAndNextPerson()
{
    QDate grave;
    if (FindGraveAnomaly(grave)) {
        QzMessageDlg(kGrave, mtWarning, mbOK);
        // GoToStep has already recorded 4; going back to 3 leaves the user on the totals, where
        // the next press tries the save again.
        Step = 3;
        return;
    }
    // Answering No skips the save but not the question about the next person.
    if (QzMessageDlg(QStringLiteral("Vuoi registrare l'operazione di quadratura? Se si risponde NO i valori inseriti "
                                    "non saranno salvati"), mtConfirmation, mbYesNo) == mrYes) {
        if (!frZetQuaTot1->CheckTotals(*dmZetQuadra)) {
            Step = 3;
            return;
        }
        frZetQuaTot1->StoreTotals(*dmZetQuadra);
        TdmQzConnection *conn = AccessConnection ? AccessConnection : dmZETConn;
        // With neither connection there is nobody to ask for the administrator profile, which
        // counts as a refusal. A QzError during the save leaves this false, so the user sees that
        // error and not the administrator message.
        bool refused = !conn;
        if (conn) {
            // the administrator check is read in the save's own transaction
            guarded([&] {
                TZetWaitCursor cursor;
                refused = dmZetQuadra->SaveQuadratura([conn] { return conn->AccessProfile(TdmQzConnection::AdminProfile); })
                          == TZetSaveResult::NotAllowed;
            });
        }
        if (refused)
            QzShowMessage(QStringLiteral("Questa operazione è consentita al solo amministratore"));
    }
    buAvanti->setText(QStringLiteral(">>Avanti"));
    // True on the last person: with three chosen, index 2 meets 3 - 1. An empty queue also lands
    // here.
    if (CurrentIndex >= SelectedPersons.size() - 1) {
        const int r = QzMessageDlg(QStringLiteral("Vuoi selezionare un nuovo soggetto anagrafico per fare la quadratura?\r"
                                                  "(premendo Annulla resterà visualizzata la schermata dei totali)"),
                                   mtConfirmation, mbYesNoCancel);
        if (r == mrYes) {
            GoToStep(0);
        } else if (r == mrNo) {
            GoToStep(5);
        } else {
            // Must be set before the step runs, since ConfirmPeriod reads it to decide whether to
            // save and compute again.
            KeepTotals = 1;
            GoToStep(3);
        }
        return;
    }
    // Moved on before the question, which names the next person. Yes prepares that person's month;
    // No and Cancel both close the window.
    ++CurrentIndex;
    const int next = SelectedPersons.value(CurrentIndex).toInt();
    const int r = QzMessageDlg(QStringLiteral("Vuoi procedre con la quadratura del successivo soggetto anagrafico: ")
                                   + personName(next) + QStringLiteral(" ?"), mtConfirmation, mbYesNoCancel);
    GoToStep(r == mrYes ? 2 : 5);
}

void TfmZetQuad::acForwardExecute()
{
    switch (Step) {
    case 0:
    case 1:
        GoToStep(1);
        break;
    case 2: {
        // Edits still open in the grids of this page are settled first; if that is refused, the
        // step does not change.
        if (!TfrQzDBRWGrid::ConfirmLeaveAll(tsQuad))
            return;
        QDate grave;
        if (FindGraveAnomaly(grave)) {
            QzMessageDlg(kGrave + QStringLiteral("\r\r\nIl giorno di interesse è ")
                             + grave.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("."), mtError, mbOK);
            return;
        }
        if (QuadModified) {
            const int r = QzMessageDlg(
                QStringLiteral("Sono state eseguite delle modifiche.\r\nSe non sono stati eseguiti i ricalcoli dei singoli "
                               "giorni è necessario eseguire un ricalcolo \r\nglobale prima di procedere altrimenti i dati "
                               "non salvati verranno persi.\r\nEseguire un ricalcolo?"), mtWarning, mbYesNo);
            if (r == mrYes) {
                guarded([this] { frZEtQuadra1->acRicalcolaTuttoExecute(); });
                // After the recalculation the user stays on the grid to see the result and has to
                // press Avanti again. Answering No goes straight on to the totals.
                return;
            }
        }
        GoToStep(3);
        break;
    }
    case 3:
        GoToStep(4);
        break;
    case 4:
    case 5:
        GoToStep(5);
        break;
    }
}

void TfmZetQuad::acBackExecute()
{
    switch (Step) {
    case 2:
        if (TfrQzDBRWGrid::ConfirmLeaveAll(tsQuad))
            GoToStep(0);
        break;
    case 3:
        // The queue index is unchanged, so this prepares the same person's month again. Going back
        // from step 2 instead empties the queue.
        GoToStep(2);
        frZetQuaTot1->buRicalcola->setEnabled(false);
        break;
    case 4:
        GoToStep(2);
        break;
    case 5:
        close();
        break;
    default:
        break;
    }
}

// Throws instead of showing a message itself, so it has to be called through guarded, as the
// button's connection does.
void TfmZetQuad::buSalvaGrigliaClick()
{
    TZetWaitCursor cursor;
    if (!dmZetQuadra->SalvaGriglia())
        throw QzError(QStringLiteral("Impossibile avviare la transazione: la griglia non è stata salvata."));
}

void TfmZetQuad::frZEtQuadra1acRicaricaTmbExecute()
{
    if (QzMessageDlg(QStringLiteral("Questa procedura ricaricherà nella quadratura mensile TUTTE le\rTIMBRATURE "
                                    "CANCELLATE manualmente.Vuoi continuare?"), mtWarning, mbYesNo) != mrYes)
        return;
    const QzMonthBounds b = MonthBounds(dtPeriodo->date());
    TfrZEtQuadra::RicaricaTmbDel(CurrentAnaId, b.first, b.last);
    // The reload works on the database, so the open clock-in dataset must be read again to show
    // the restored rows.
    dmZetQuadra->xqcQuaTmb->Refresh();
}

void TfmZetQuad::frZetQuaTmb1JustificationsInserted()
{
    // The new justifications are read before the current day is recomputed, so that the tab and
    // the day's figures are brought up to date together.
    dmZetQuadra->xqcQGiu->Refresh();
    frZEtQuadra1->RicalcolaCorrente();
    QzMessageDlg(QStringLiteral("Operazione terminata"), mtInformation, mbOK);
}

void TfmZetQuad::closeEvent(QCloseEvent *e)
{
    TfmQzChildDB::closeEvent(e);
    // The base class may refuse the close; the datasets must then stay open, because the window
    // goes on using them.
    if (!e->isAccepted())
        return;
    if (dmZetQuadra) {
        // These belong to the shared module and would otherwise stay open after the window has
        // gone.
        for (QzQueryCollection *ds : {dmZetQuadra->xqcQuadra, dmZetQuadra->xqcQuaTmb, dmZetQuadra->xqcQuaTrn,
                                      dmZetQuadra->xqcQGiu, dmZetQuadra->xqcQuaPrfQua})
            ds->Close();
        dmZetQuadra->ShowDayDetail(nullptr);
    }
    xqcQap->Close();
    // The window object can outlive its closing, so ZetQuadCurrentAnaId must stop reporting the
    // last person.
    CurrentAnaId = 0;
}
