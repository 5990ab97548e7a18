/*
 * Lets the user pick a period and people on one page and browse their clock-ins on the next. The
 * constructor builds the widgets, and FormCreate then ties the lists to the data module's datasets
 * and limits the date to the school year. Entering the second page closes those datasets, sets the
 * statement and parameters from the first page, and opens them again. The datasets belong to the
 * data module and not to the form, so the form closes them when it ends.
 */
#include "acquisition/ZEtfViewTmb.h"
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include "acquisition/ZETmOrg.h"
#include "acquisition/ZETrLoadTmb.h"
#include "acquisition/ZETrTmbOreMinuti.h"
#include "acquisition/ZEtrTmbBadge.h"
#include "core/ZETuUtil.h"
#include "core/ZetrDblSelectPer.h"
#include "suite/QzClassRegistry.h"
#include "suite/QzError.h"
#include "suite/QzGlobalValues.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzMonthEdit.h"
#include "suite/QzParams.h"

// Registers a factory under the class name during static initialisation, so the form can be
// created from that name.
static QzRegisterClass regViewTmb(QStringLiteral("TfmZetViewTmb"),
                                  [](QWidget *p) -> QWidget * { return new TfmZetViewTmb(p); });

TfmZetViewTmb::TfmZetViewTmb(QWidget *parent) : TfmQzWizard(parent)
{
    setObjectName(QStringLiteral("fmZetViewTmb"));
    setWindowTitle(QStringLiteral("Visualizza Timbrature"));
    SetHelpContext(100120);
    resize(1000, 680);

    tsAna = AddPage(QStringLiteral("tsAna"), QStringLiteral("Anagrafe"));
    {
        auto *l = new QVBoxLayout(tsAna);
        auto *top = new QHBoxLayout;
        rgPeriodo = new QGroupBox(QStringLiteral("Periodo Temporale"), tsAna);
        rgPeriodo->setObjectName(QStringLiteral("rgPeriodo"));
        auto *rl = new QHBoxLayout(rgPeriodo);
        rbGiorno = new QRadioButton(QStringLiteral("Giorno"), rgPeriodo);
        rbGiorno->setObjectName(QStringLiteral("rbGiorno"));
        rbMese = new QRadioButton(QStringLiteral("Mese"), rgPeriodo);
        rbMese->setObjectName(QStringLiteral("rbMese"));
        // Checked before the signals are connected, so rgPeriodoClick does not run here;
        // FormCreate sets the matching month format itself.
        rbMese->setChecked(true);
        rl->addWidget(rbGiorno);
        rl->addWidget(rbMese);
        top->addWidget(rgPeriodo);
        dtPeriodo = new TQzMonthEdit(tsAna);
        dtPeriodo->setObjectName(QStringLiteral("dtPeriodo"));
        dtPeriodo->setCalendarPopup(true);
        dtPeriodo->setLocale(QLocale(QLocale::Italian, QLocale::Italy));
        dtPeriodo->setMinimumWidth(160);
        top->addWidget(dtPeriodo, 0, Qt::AlignBottom);
        top->addStretch(1);
        l->addLayout(top);
        frZetDblSelectPer1 = new TfrZetDblSelectPer(tsAna);
        frZetDblSelectPer1->setObjectName(QStringLiteral("frZetDblSelectPer1"));
        l->addWidget(frZetDblSelectPer1, 1);
    }
    tsViewTmb = AddPage(QStringLiteral("tsViewTmb"), QStringLiteral("Timbrature"));
    {
        auto *l = new QVBoxLayout(tsViewTmb);
        auto *sp = new QSplitter(Qt::Vertical, tsViewTmb);
        sp->setObjectName(QStringLiteral("spViewTmb"));
        frZEtTmbBadge = new TfrZEtTmbBadge(sp);
        frZEtTmbBadge->setObjectName(QStringLiteral("frZEtTmbBadge"));
        frZEtTmbBadge->setToolTip(QStringLiteral("Anagrafe"));
        auto *bottom = new QSplitter(Qt::Horizontal, sp);
        frZETLoadTmb = new TfrZETLoadTmb(bottom);
        frZETLoadTmb->setObjectName(QStringLiteral("frZETLoadTmb"));
        frZETLoadTmb->setToolTip(QStringLiteral("Giorno"));
        pcViewTmb = new QTabWidget(bottom);
        pcViewTmb->setObjectName(QStringLiteral("pcViewTmb"));
        frZETTmbOrig = new TfrZETTmbOreMinuti(pcViewTmb);
        frZETTmbOrig->setObjectName(QStringLiteral("frZETTmbOrig"));
        frZETTmbOrig->setToolTip(QStringLiteral("Timbrature"));
        frZETTmbQua = new TfrZETTmbOreMinuti(pcViewTmb);
        frZETTmbQua->setObjectName(QStringLiteral("frZETTmbQua"));
        pcViewTmb->addTab(frZETTmbOrig, QStringLiteral("Timbrature Originali"));
        pcViewTmb->addTab(frZETTmbQua, QStringLiteral("Timbrature Quadrate"));
        bottom->addWidget(frZETLoadTmb);
        bottom->addWidget(pcViewTmb);
        bottom->setStretchFactor(0, 1);
        bottom->setStretchFactor(1, 2);
        sp->addWidget(frZEtTmbBadge);
        sp->addWidget(bottom);
        sp->setStretchFactor(0, 1);
        sp->setStretchFactor(1, 2);
        l->addWidget(sp);
    }
    buOk->setText(QStringLiteral("Chiudi"));
    // The two radio buttons exclude each other, so each switch toggles rbGiorno once; connecting
    // both would run the slot twice.
    connect(rbGiorno, &QRadioButton::toggled, this, &TfmZetViewTmb::rgPeriodoClick);
    connect(frZetDblSelectPer1, &TfrZetDblSelectPer::lvRightChange, this,
            &TfmZetViewTmb::frZetDblSelectPer1lvRightChange);
    // Comes last because it uses the pages, lists and buttons built above.
    FormCreate();
}

void TfmZetViewTmb::FormCreate()
{
    GoToPage(PageIndex(QStringLiteral("tsAna")));
    // Without the data module the form still opens, with its lists unbound; LoadViewBadges then
    // shows an error instead of loading.
    if (dmZETOrg) {
        frZEtTmbBadge->SetDataSet(dmZETOrg->xqcTmbRange);
        frZETLoadTmb->SetDataSet(dmZETOrg->xqcTmbDate);
        frZETTmbOrig->SetDataSet(dmZETOrg->xqcTMbOrig);
        frZETTmbQua->SetDataSet(dmZETOrg->xqcTmbQua);
        frZEtTmbBadge->SetDaysDataSet(dmZETOrg->xqcTmbDate);
        frZETLoadTmb->SetDataSets(dmZETOrg->xqcTmbRange, dmZETOrg->xqcTMbOrig, dmZETOrg->xqcTmbQua);
    }
    frZETTmbQua->setWindowTitle(QStringLiteral("Timbrature Quadrate"));
    frZETTmbQua->setToolTip(QStringLiteral("Timbrature Quadrate"));
    frZETTmbQua->SetInfo(QStringLiteral("(nuove *) (modificate ^) "));
    frZETTmbQua->SetMarkers(true);
    try {
        const int ansId = GetQzuParamValue(QStringLiteral("QZUP_AnsId")).toInt();
        const QDate from = SchoolYearField(ansId, QStringLiteral("DANSINIZIO")).toDate();
        const QDate to = SchoolYearField(ansId, QStringLiteral("DANSFINE")).toDate();
        // Both ends must be valid, otherwise the date edit keeps its default range and date.
        if (from.isValid() && to.isValid()) {
            // The range is set before the date because QDateEdit forces a date into the range in
            // effect at that moment.
            dtPeriodo->setDateRange(from, to);
            dtPeriodo->setDate(WorkingYearStart(from, to));
        }
    } catch (const QzError &e) {
        QzMessageDlg(e.message(), mtError, mbOK);
    }
    dtPeriodo->setDisplayFormat(QStringLiteral("MMMM yyyy"));
    buNext->setEnabled(false);
}

void TfmZetViewTmb::rgPeriodoClick()
{
    // Only the display changes with the mode; the edit holds a full date either way, and PeriodOf
    // widens it to the month when loading.
    dtPeriodo->setDisplayFormat(rbGiorno->isChecked() ? QStringLiteral("dd/MM/yyyy") : QStringLiteral("MMMM yyyy"));
}

void TfmZetViewTmb::CheckButtons()
{
    // The base decides first, and the test below can only turn the button off, not on. The frame
    // is null until its page is built, so the check covers a call made during construction.
    TfmQzWizard::CheckButtons();
    if (frZetDblSelectPer1 && CurrentPage() == PageIndex(QStringLiteral("tsAna")))
        buNext->setEnabled(buNext->isEnabled() && TfrQzDoubleListView::ItemIndex(frZetDblSelectPer1->lvRight) != -1);
}

void TfmZetViewTmb::frZetDblSelectPer1lvRightChange()
{
    // Here one entry in the right-hand list is enough to enable the button, while CheckButtons
    // asks for an ItemIndex other than -1.
    if (CurrentPage() == PageIndex(QStringLiteral("tsAna")))
        buNext->setEnabled(frZetDblSelectPer1->lvRight->topLevelItemCount() > 0);
}

void TfmZetViewTmb::PageChanged(int index)
{
    // Loads on each entry to the page, so going back and changing the period or the people takes
    // effect.
    if (index == PageIndex(QStringLiteral("tsViewTmb")))
        LoadViewBadges();
}

void TfmZetViewTmb::PeriodOf(const QDate &d, bool month, QDate &dateIn, QDate &dateOut)
{
    if (!month) {
        dateIn = dateOut = d;
        return;
    }
    // The last day is found by going one month on and one day back, which handles month lengths
    // and leap years: 14 February 2024 gives 1 to 29 February, through 1 March.
    dateIn = FirstOfMonth(d);
    dateOut = dateIn.addMonths(1).addDays(-1);
}

QList<int> TfmZetViewTmb::ChosenIds() const
{
    QList<int> ids;
    const QTreeWidget *lv = frZetDblSelectPer1->lvRight;
    for (int i = 0; i < lv->topLevelItemCount(); ++i) {
        bool ok = false;
        // Entries whose data is not an integer are skipped, and a repeated key keeps its first
        // place: 7, 3, 7 gives 7, 3.
        const int id = TfrQzDoubleListView::ItemData(lv->topLevelItem(i)).toInt(&ok);
        if (ok && !ids.contains(id))
            ids << id;
    }
    return ids;
}

// Selects badge assignments that overlap the school year, not the period chosen on the first page;
// a null DEND counts as still open. The keys 7 and 3 add "AND (ANA.IANAID IN (7, 3))", and an
// empty list adds a condition that no row meets, since "IN ()" is not valid SQL. The caller must
// set the IANSID parameter.
QString TfmZetViewTmb::ViewBadgesSql(const QList<int> &ianaids)
{
    QStringList ids;
    for (int id : ianaids)
        ids << QString::number(id);
    return QStringLiteral(
               "SELECT ANA.IANAID, ANA.SANACOGNOME, ANA.SANANOME, BDG.IBDGID, BDG.SBDGCOD FROM TANABDG ANABDG "
               "INNER JOIN TBDG_BADGE BDG ON (BDG.IBDGID = ANABDG.IBDGID) "
               "INNER JOIN TANA_ANAGRAFICHE ANA ON (ANA.IANAID = ANABDG.IANAID) "
               "INNER JOIN TANS_ANNISCOLAST ANS ON (ANS.IANSID = :IANSID) "
               "WHERE ANABDG.DDELETE IS NULL AND (ANABDG.DEND IS NULL OR ANABDG.DEND >= ANS.DANSINIZIO) "
               "AND ANABDG.DSTART <= ANS.DANSFINE")
           + (ids.isEmpty() ? QStringLiteral(" AND (1 = 0)")
                            : QStringLiteral(" AND (ANA.IANAID IN (") + ids.join(QStringLiteral(", ")) + QStringLiteral("))"));
}

void TfmZetViewTmb::SetViewDates(const QDate &dateIn, const QDate &dateOut)
{
    if (!dmZETOrg)
        return;
    QzQueryCollection *ds = dmZETOrg->xqcTmbDate;
    // An invalid date is sent as a null that still carries the date type.
    ds->SetParam(QStringLiteral("DATEIN"), dateIn.isValid() ? QVariant(dateIn) : QzTypedNull(QMetaType::QDate));
    ds->SetParam(QStringLiteral("DATEOUT"), dateOut.isValid() ? QVariant(dateOut) : QzTypedNull(QMetaType::QDate));
}

void TfmZetViewTmb::LoadViewBadges()
{
    if (!dmZETOrg) {
        QzMessageDlg(QStringLiteral("Gli archivi delle timbrature non sono disponibili."), mtError, mbOK);
        return;
    }
    QDate dateIn, dateOut;
    PeriodOf(dtPeriodo->date(), rbMese->isChecked(), dateIn, dateOut);
    QzQueryCollection *range = dmZETOrg->xqcTmbRange;
    QzQueryCollection *days = dmZETOrg->xqcTmbDate;
    try {
        // All four datasets are closed before the statement and parameters change, so no list goes
        // on showing rows of the previous choice.
        range->Close();
        days->Close();
        dmZETOrg->xqcTMbOrig->Close();
        dmZETOrg->xqcTmbQua->Close();
        const QList<int> ids = ChosenIds();
        if (!ids.isEmpty())
            range->SelectSQL = ViewBadgesSql(ids);
        SetViewDates(dateIn, dateOut);
        range->SetParam(QStringLiteral("IANSID"), GetQzuParamValue(QStringLiteral("QZUP_AnsId")).toInt());
        // The days and clock-in lists follow the current rows; an empty holder list leaves them empty.
        days->SetParam(QStringLiteral("IANAID"), 0);
        // The parameters, including the starting IANAID of 0, must be in place before this.
        // Opening the holders may already open the days through the linked frames, hence the
        // Active check that follows.
        range->Open();
        if (!days->Active())
            days->Open();
        frZETLoadTmb->xdsMainDataChange();
    } catch (const QzError &e) {
        QzMessageDlg(e.message(), mtError, mbOK);
    }
    // Reached after an error as well, so the page starts on the original clock-ins either way.
    pcViewTmb->setCurrentIndex(0);
}

void TfmZetViewTmb::FormClose()
{
    if (!dmZETOrg)
        return;
    // The data module outlives this form, so its datasets would otherwise stay open with this
    // form's rows.
    dmZETOrg->xqcTmbRange->Close();
    dmZETOrg->xqcTmbDate->Close();
    dmZETOrg->xqcTMbOrig->Close();
    dmZETOrg->xqcTmbQua->Close();
}

void TfmZetViewTmb::done(int result)
{
    // The flag lets the datasets be closed once only: a second call could otherwise close them
    // after another form had opened them.
    if (!m_closed) {
        m_closed = true;
        FormClose();
    }
    TfmQzWizard::done(result);
}
