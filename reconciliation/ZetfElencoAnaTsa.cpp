/*
 * Shows the justifications of chosen people over a period, in a wizard of two pages. The first
 * page takes two dates and a list of people; going forward from it checks the dates, and arriving
 * on the second page builds the badge statement for those people, sets the period and opens both
 * datasets. The datasets belong to the data modules dmZETOrg and dmZetQuadra, not to the window.
 * For that reason the statement found in xqcTmbRange when the wizard is created is kept aside and
 * put back when the wizard ends.
 */
#include "reconciliation/ZetfElencoAnaTsa.h"
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>
#include "acquisition/ZETmOrg.h"
#include "core/ZETuUtil.h"
#include "core/ZetrDblSelectPer.h"
#include "reconciliation/ZetmQuadra.h"
#include "reconciliation/ZetrElencoTsa.h"
#include "reconciliation/ZetrLoadAna.h"
#include "suite/QzClassRegistry.h"
#include "suite/QzDBDateEdit.h"
#include "suite/QzError.h"
#include "suite/QzGlobalValues.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzParams.h"

static QzRegisterClass regElencoAnaTsa(QStringLiteral("TfmZetElencoAnaTsa"),
                                       [](QWidget *p) -> QWidget * { return new TfmZetElencoAnaTsa(p); });

TfmZetElencoAnaTsa::TfmZetElencoAnaTsa(QWidget *parent) : TfmQzWizard(parent)
{
    setObjectName(QStringLiteral("fmZetElencoAnaTsa"));
    setWindowTitle(QStringLiteral("Visualizzazione Giustificativi"));
    resize(900, 640);

    tsAna = AddPage(QStringLiteral("tsAna"), QStringLiteral("Anagrafe"));
    {
        auto *l = new QVBoxLayout(tsAna);
        auto *dates = new QGridLayout;
        dates->addWidget(new QLabel(QStringLiteral("Da"), tsAna), 0, 0);
        deDayFrom = new TQzDBDateEdit(tsAna);
        deDayFrom->setObjectName(QStringLiteral("deDayFrom"));
        deDayFrom->setEnabled(true);
        dates->addWidget(deDayFrom, 0, 1);
        dates->addWidget(new QLabel(QStringLiteral("a"), tsAna), 0, 2);
        deDayTo = new TQzDBDateEdit(tsAna);
        deDayTo->setObjectName(QStringLiteral("deDayTo"));
        deDayTo->setEnabled(true);
        dates->addWidget(deDayTo, 0, 3);
        dates->setColumnStretch(4, 1);
        l->addLayout(dates);
        frZetDblSelectPer1 = new TfrZetDblSelectPer(tsAna);
        frZetDblSelectPer1->setObjectName(QStringLiteral("frZetDblSelectPer1"));
        l->addWidget(frZetDblSelectPer1, 1);
    }
    tsViewTsa = AddPage(QStringLiteral("tsViewTsa"), QStringLiteral("Visualizza Tsa"));
    {
        auto *l = new QVBoxLayout(tsViewTsa);
        spView = new QSplitter(Qt::Vertical, tsViewTsa);
        spView->setObjectName(QStringLiteral("spView"));
        frZEtLoadAna1 = new TfrZEtLoadAna(spView);
        frZEtLoadAna1->setObjectName(QStringLiteral("frZEtLoadAna1"));
        frZetElencoTsa1 = new TfrZetElencoTsa(spView);
        frZetElencoTsa1->setObjectName(QStringLiteral("frZetElencoTsa1"));
        spView->addWidget(frZEtLoadAna1);
        spView->addWidget(frZetElencoTsa1);
        spView->setStretchFactor(0, 1);
        spView->setStretchFactor(1, 2);
        l->addWidget(spView);
    }
    buOk->setText(QStringLiteral("Chiudi"));
    connect(frZetDblSelectPer1, &TfrZetDblSelectPer::lvRightChange, this,
            &TfmZetElencoAnaTsa::frZetDblSelectPer1lvRightChange);
    // Comes last because it uses the frames of both pages and the Next button.
    FormCreate();
}

void TfmZetElencoAnaTsa::FormCreate()
{
    GoToPage(PageIndex(QStringLiteral("tsAna")));
    frZetElencoTsa1->ShowGridPage();
    if (dmZETOrg) {
        // Kept before LoadBadgedStaff can replace it; done() puts it back, so other users of the
        // dataset find their own statement again.
        m_savedRangeSql = dmZETOrg->xqcTmbRange->SelectSQL;
        frZEtLoadAna1->SetDataSet(dmZETOrg->xqcTmbRange);
    }
    if (dmZetQuadra) {
        frZetElencoTsa1->SetDataSet(dmZetQuadra->xqcElencoTsa);
        frZEtLoadAna1->SetJustificationList(dmZetQuadra->xqcElencoTsa);
    }
    try {
        const int ansId = GetQzuParamValue(QStringLiteral("QZUP_AnsId")).toInt();
        const QDate first = WorkingYearStart(SchoolYearField(ansId, QStringLiteral("DANSINIZIO")).toDate(),
                                             SchoolYearField(ansId, QStringLiteral("DANSFINE")).toDate());
        // Both ends start on the same day, so a period left untouched covers one day. If the
        // school year can't be read, the error is shown and the wizard still opens with the dates
        // the controls already had.
        deDayFrom->SetDate(first);
        deDayTo->SetDate(first);
    } catch (const QzError &e) {
        QzMessageDlg(e.message(), mtError, mbOK);
    }
    buNext->setEnabled(false);
}

// Ids of the people in the right-hand list, each once and in list order: items 12, 7, 12 give 12,
// 7.
QList<int> TfmZetElencoAnaTsa::chosenIds() const
{
    QList<int> ids;
    const QTreeWidget *lv = frZetDblSelectPer1->lvRight;
    for (int i = 0; i < lv->topLevelItemCount(); ++i) {
        const int id = TfrQzDoubleListView::ItemData(lv->topLevelItem(i)).toInt();
        if (!ids.contains(id))
            ids << id;
    }
    return ids;
}

// The badge assignment must overlap the school year: not deleted, begun by the year's last day,
// and either open-ended or ended on or after its first day. A person with two such badges gives
// two rows. Ids 12 and 7 become "ANA.IANAID IN (12,7)"; an empty list becomes "1 = 0", which is
// valid SQL and gives no rows, where "IN ()" would be a syntax error. The caller must still bind
// :IANSID.
QString TfmZetElencoAnaTsa::BadgedStaffSql(const QList<int> &ianaids)
{
    QStringList ids;
    for (int id : ianaids)
        ids << QString::number(id);
    return QStringLiteral(
        "SELECT ANA.IANAID, ANA.SANACOGNOME, ANA.SANANOME, ANABDG.IANABDGID, BDG.IBDGID, BDG.SBDGCOD, "
        "BDG.LBDGENABLE FROM TANA_ANAGRAFICHE ANA "
        "INNER JOIN TANABDG ANABDG ON (ANABDG.IANAID = ANA.IANAID) "
        "INNER JOIN TBDG_BADGE BDG ON (BDG.IBDGID = ANABDG.IBDGID) "
        "INNER JOIN TANS_ANNISCOLAST ANS ON (ANS.IANSID = :IANSID) "
        "WHERE ANABDG.DDELETE IS NULL AND (ANABDG.DEND IS NULL OR ANABDG.DEND >= ANS.DANSINIZIO) "
        "AND ANABDG.DSTART <= ANS.DANSFINE AND %1 "
        "ORDER BY ANA.SANACOGNOME, ANA.SANANOME, BDG.SBDGCOD")
        .arg(ids.isEmpty() ? QStringLiteral("1 = 0") : QStringLiteral("ANA.IANAID IN (%1)").arg(ids.join(QLatin1Char(','))));
}

void TfmZetElencoAnaTsa::CheckButtons()
{
    TfmQzWizard::CheckButtons();
    // The base class decides first and this can only narrow its answer. The frame pointer is null
    // until the constructor has made the frame, so an earlier call leaves the base result alone.
    if (frZetDblSelectPer1 && CurrentPage() == PageIndex(QStringLiteral("tsAna")))
        buNext->setEnabled(buNext->isEnabled()
                           && TfrQzDoubleListView::ItemIndex(frZetDblSelectPer1->lvRight) != -1);
}

void TfmZetElencoAnaTsa::frZetDblSelectPer1lvRightChange()
{
    if (CurrentPage() == PageIndex(QStringLiteral("tsAna")))
        buNext->setEnabled(frZetDblSelectPer1->lvRight->topLevelItemCount() > 0);
}

bool TfmZetElencoAnaTsa::CanChangePage(int from, int, bool forward)
{
    // Only the step forward from the first page is checked; going back is free even with bad
    // dates. Equal dates pass, as a period of one day.
    if (!forward || from != PageIndex(QStringLiteral("tsAna")))
        return true;
    const QDate a = deDayFrom->Date(), b = deDayTo->Date();
    if (!a.isValid() || !b.isValid()) {
        QzMessageDlg(QStringLiteral("Il periodo risulta non correttamente inserito! Controllare le date."), mtError, mbOK);
        return false;
    }
    if (a > b) {
        QzMessageDlg(QStringLiteral("Data finale deve essere maggiore o uguale a quella iniziale"), mtError, mbOK);
        return false;
    }
    return true;
}

void TfmZetElencoAnaTsa::PageChanged(int index)
{
    // Runs at each arrival on the page, so people or dates changed after going back take effect.
    if (index == PageIndex(QStringLiteral("tsViewTsa")))
        LoadBadgedStaff();
}

void TfmZetElencoAnaTsa::SetPeriodParams(const QDate &from, const QDate &to)
{
    if (!dmZetQuadra)
        return;
    QzQueryCollection *ds = dmZetQuadra->xqcElencoTsa;
    // An invalid date is bound as a null that still has the date type, so the parameter's type
    // does not change with its content.
    ds->SetParam(QStringLiteral("DATEIN"), from.isValid() ? QVariant(from) : QzTypedNull(QMetaType::QDate));
    ds->SetParam(QStringLiteral("DATEOUT"), to.isValid() ? QVariant(to) : QzTypedNull(QMetaType::QDate));
}

void TfmZetElencoAnaTsa::LoadBadgedStaff()
{
    if (!dmZETOrg || !dmZetQuadra) {
        QzMessageDlg(QStringLiteral("Gli archivi dei giustificativi non sono disponibili."), mtError, mbOK);
        return;
    }
    const QDate from = deDayFrom->Date(), to = deDayTo->Date();
    QzQueryCollection *range = dmZETOrg->xqcTmbRange;
    QzQueryCollection *list = dmZetQuadra->xqcElencoTsa;
    try {
        // Both are closed before their statement or parameters change, so that the next opening
        // reads with the new ones.
        range->Close();
        list->Close();
        range->SelectSQL = BadgedStaffSql(chosenIds());
        SetPeriodParams(from, to);
        range->SetParam(QStringLiteral("IANSID"), GetQzuParamValue(QStringLiteral("QZUP_AnsId")).toInt());
        range->Open();
        // The list may already be open once the people are, since the people frame was given it
        // too; then it keeps its current person. Otherwise it is opened for person 0, so the lower
        // grid has an open dataset even when no badge holder was found.
        if (!list->Active()) {
            list->SetParam(QStringLiteral("IANAID"), 0);
            list->Open();
        }
    } catch (const QzError &e) {
        QzMessageDlg(e.message(), mtError, mbOK);
    }
}

void TfmZetElencoAnaTsa::done(int result)
{
    // The clean-up runs once: a second call must not close the shared datasets again or overwrite
    // a statement set since.
    if (!m_closed) {
        m_closed = true;
        if (dmZETOrg) {
            dmZETOrg->xqcTmbRange->Close();
            dmZETOrg->xqcTmbRange->SelectSQL = m_savedRangeSql;
        }
        if (dmZetQuadra)
            dmZetQuadra->xqcElencoTsa->Close();
    }
    TfmQzWizard::done(result);
}
