/*
 * Connects the report datasets to their dialogs and the master queries to their detail queries.
 * Before a dialog shows, its columns and list parameters are set; after the choice, dates,
 * clock-in kind and report flags go into the module's fields and the detail queries get their
 * dates. When a master reaches a row, its handler adds the person and reopens the details, so a
 * query may collect its parameters from both steps. The flags m_dayReport, m_rangeReport and
 * m_siteReport tell the staff handler what kind of choice came last. The closing loop of
 * wireReportHandlers wraps handlers assigned earlier, so it has to stay last.
 */
#include "core/ZETuUtil.h"
#include "reconciliation/ZetuQuadra.h"
#include "reports/ZetMReport.h"
#include "reports/ZetReportQueries.h"
#include "reports/ZetfAnaMultiSelect.h"
#include "reports/ZetfSelRpt.h"
#include "suite/QzConnection.h"
#include "suite/QzGlobalValues.h"
#include "suite/QzMultiSelect.h"
#include "suite/QzSql.h"
#include <QApplication>
#include <QRegularExpression>
#include <QSqlQuery>

// The select and row handlers of the report datasets: each copies the dialog's choices into
// the module state and reopens the queries the report's templates print.

namespace {
// Reads a global value as an integer; text that is not a number gives 0.
int GlobalInt(const char *name)
{
    return xgvmGlobalVar()->GetValues(QString::fromLatin1(name)).toString().trimmed().toInt();
}

// A master field's integer; 0 (no row matches) when the row has no such field or it is null.
int IntOf(const QzQueryCollection &q, const char *field)
{
    const QString name = QString::fromLatin1(field);
    return q.FieldIndex(name) >= 0 ? q.FieldByName(name).toInt() : 0;
}

// Midnight of the day. An invalid day stays an invalid QDateTime, so the later isValid checks
// still see that no day was chosen.
QDateTime At(const QDate &d)
{
    return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
}

QVariant DateParam(const QDateTime &d)
{
    // the zero date matches no row
    return d.isValid() ? QVariant(d.date()) : QVariant(QDate(1899, 12, 30));
}

// Sets just the parameters it is given and leaves the others alone. The handlers build on this: a
// dialog handler passes the dates, a row handler later passes IANAID, and neither repeats the
// other's values.
void Reopen(QzQueryCollection *q, std::initializer_list<std::pair<const char *, QVariant>> params)
{
    q->Close();
    for (const auto &p : params)
        q->SetParam(QString::fromLatin1(p.first), p.second);
    q->Open();
}

// The query's statement on that clock-in table, then reopened with the parameters.
void ReopenOn(TdmZETRpt &m, QzQueryCollection *q, TZetClockInTable table,
              std::initializer_list<std::pair<const char *, QVariant>> params)
{
    m.ApplyClockInTable(q, table);
    Reopen(q, params);
}

// The text that stands for no site limit. SetSiteCondition compares it exactly, so any other
// spelling is taken as the description of a site.
const QString kAllSites = QStringLiteral("Tutte le sedi");

// The staff columns every staff list of the reports shows, each sorting by its own field.
void StaffColumns(QWidget *form, const QList<int> &widths)
{
    auto *f = qobject_cast<TfmQzMultiSelect *>(form);
    if (!f)
        return;
    f->setWindowTitle(QStringLiteral("Seleziona soggetto anagrafico"));
    QList<TfmQzMultiSelect::Column> cols;
    // A single column already present stays in front. Any other set is replaced as a whole, so the
    // staff columns are not appended to themselves.
    if (f->Columns().size() == 1)
        cols = f->Columns();
    // widths must hold four entries, in the order code, badge, name, qualification; a shorter list
    // would be read past its end.
    cols << TfmQzMultiSelect::Column{QStringLiteral("SANACAGCODE"), QStringLiteral("Matricola"), widths[0]}
         << TfmQzMultiSelect::Column{QStringLiteral("ibdgcod"), QStringLiteral("Badge"), widths[1]}
         << TfmQzMultiSelect::Column{QStringLiteral("sAnaCognNome"), QStringLiteral("Cognome Nome"), widths[2]}
         << TfmQzMultiSelect::Column{QStringLiteral("SQUAPSDESC"), QStringLiteral("Qualifica"), widths[3]};
    f->SetColumns(cols);
}

// Follows the same rule as StaffColumns for lists with two columns of their own: one existing
// column stays in front, and a form of another class is left untouched.
void TwoColumns(QWidget *form, const QString &caption, const TfmQzMultiSelect::Column &a,
                const TfmQzMultiSelect::Column &b)
{
    auto *f = qobject_cast<TfmQzMultiSelect *>(form);
    if (!f)
        return;
    f->setWindowTitle(caption);
    QList<TfmQzMultiSelect::Column> cols;
    if (f->Columns().size() == 1)
        cols = f->Columns();
    cols << a << b;
    f->SetColumns(cols);
}
} // namespace

// Finds the school year that encloses the day, its first and last day included. When no year
// matches or the query fails the result is an invalid QDateTime, which DateParam turns into the
// zero date.
QDateTime TdmZETRpt::SchoolYearStartOf(const QDate &day) const
{
    // An empty m_conn stands for the global connection.
    QSqlQuery q(m_conn.isEmpty() ? qqoQzGlobConn() : QSqlDatabase::database(m_conn));
    q.prepare(QStringLiteral("SELECT DANSINIZIO FROM TANS_ANNISCOLAST WHERE :D1 BETWEEN DANSINIZIO AND DANSFINE"));
    q.bindValue(QStringLiteral(":D1"), day);
    if (q.exec() && q.next())
        return At(q.value(0).toDate());
    return QDateTime();
}

// Applies the clock-in table first, then looks for the (1=1) placeholder in the statement that
// results. For a site "Nord" the placeholder becomes a comparison with :SITEDESC, and "Nord" is
// passed as a parameter instead of being written into the text. The query is not reopened here:
// each caller does that afterwards.
void TdmZETRpt::SetSiteCondition(const QString &siteDesc)
{
    ApplyClockInTable(qquPresentiDaySedeDesc, ClockInTableOfKind(ClockInKind));
    if (siteDesc == kAllSites)
        return;
    // an empty site, as before any site report ran, matches only sites with an empty description
    QString sql = qquPresentiDaySedeDesc->SelectSQL;
    sql.replace(QRegularExpression(QStringLiteral("\\(1=1\\)"), QRegularExpression::CaseInsensitiveOption),
                QStringLiteral("(SDZ.SSDZDESC = :SITEDESC AND T.STMBQORG = SDZ.SSDZORG)"));
    // The replaced text brings in SITEDESC, so the statement is assigned before the parameter is
    // set.
    qquPresentiDaySedeDesc->SelectSQL = sql;
    qquPresentiDaySedeDesc->SetParam(QStringLiteral("SITEDESC"), siteDesc);
}

// Takes the print order from the staff dialog; with a form of another class the dataset keeps the
// order it had.
void TdmZETRpt::ApplySelectionToReport(TQzReportDataSet &dataSet, QWidget *form)
{
    // Override cursors are stacked by Qt, so this call needs exactly one restore below.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    if (auto *f = qobject_cast<TfmzetAnaMultiSelect *>(form))
        f->SetStaffPrintOrder(dataSet);
    QApplication::restoreOverrideCursor();
}

// Installs the handlers once the datasets and queries exist. They keep a pointer to this module
// and reach the queries through it, so they must not run after it is gone.
void TdmZETRpt::wireReportHandlers()
{
    using Form = QWidget;
    const TZetClockInTable raw = ctAcquired;

    // Gives the list the working school year and institution before the dialog shows it. The
    // parameters need both a multi-select form and a query behind the dataset; the columns are
    // handled separately, with their own check of the form.
    auto personaleBefore = [this](TQzfrDBDataSet &ds, Form *form, const QList<int> &widths) {
        if (auto *f = qobject_cast<TfmQzMultiSelect *>(form); f && ds.DataSet()) {
            ds.DataSet()->SetParam(QStringLiteral("iAnsId"), GlobalInt("QZUP_AnsId"));
            ds.DataSet()->SetParam(QStringLiteral("iDwgId"), GlobalInt("QZUP_DwgId"));
        }
        StaffColumns(form, widths);
    };
    const QList<int> staffWidths{100, 60, 400, 100};
    // The handlers run after this function has returned, so they copy personaleBefore and the
    // widths instead of referring to its locals.
    for (TQzfrDBDataSet *ds : {frdPersonale, frdElencoAna, frdElencoAnaTsa, frdElencoAnaDate, frdElencoDate,
                               frdElencoAnaInt, frdElencoDateSededesc})
        ds->OnBeforeSelectForm = [=](TQzfrDBDataSet &d, Form *f) { personaleBefore(d, f, staffWidths); };
    frdElencoAnaPerNofNef->OnBeforeSelectForm = [=](TQzfrDBDataSet &d, Form *f) {
        personaleBefore(d, f, {190, 60, 250, 100});
    };
    // the badge list gives the badge and the name under its own field names
    frdOrdxBdg->OnBeforeSelectForm = [](TQzfrDBDataSet &, Form *f) {
        TwoColumns(f, QStringLiteral("Seleziona soggetto anagrafico"),
                   {QStringLiteral("ibdgcos"), QStringLiteral("Codice badge"), 50},
                   {QStringLiteral("sAnaCognome"), QStringLiteral("Cognome Nome"), 400});
    };
    frdTracciato->OnBeforeSelectForm = [](TQzfrDBDataSet &, Form *f) {
        TwoColumns(f, QStringLiteral("Terminali disponibili"), {QStringLiteral("ITRMCOD"), QStringLiteral("Codice"), 190},
                   {QStringLiteral("STRMDESC"), QStringLiteral("Terminale"), 250});
    };

    // ---- staff sheet ----
    frdPersonale->OnAfterSelectForm = [this](TQzfrDBDataSet &, Form *form) {
        auto *f = qobject_cast<TfmZetSelRptAnno *>(form);
        // With another form the year is 0, and the queries below are set for id 0.
        const int y = f ? f->SelectedSchoolYearId() : 0;
        m_sheetYear = y;
        qquPersonale->SetParam(QStringLiteral("iAnsId"), y);
        // These get the year without being opened; the qquPersonale handler opens them once the
        // person is known.
        for (QzQueryCollection *q : {qquTcm_Tsa, qquTcm_Vqt, qquTsaFerie, qqu36Ora, qquFerieTalmero})
            q->SetParam(QStringLiteral("iAnsId"), y);
        QSqlQuery s(m_conn.isEmpty() ? qqoQzGlobConn() : QSqlDatabase::database(m_conn));
        s.prepare(QStringLiteral("SELECT DANSINIZIO FROM TANS_ANNISCOLAST WHERE IANSID = :Y"));
        s.bindValue(QStringLiteral(":Y"), y);
        // The zero date stays in use when the chosen year has no row.
        QDate start(1899, 12, 30);
        if (s.exec() && s.next())
            start = s.value(0).toDate();
        Reopen(qquTmeTcm_Vqt, {{"DDATE", start}, {"IANSID", y}});
    };
    // One staff row drives the whole sheet. The timetable goes down a chain: this row's iOroId
    // opens qquOrari, whose handler opens qquSett, whose handler opens qquViewOrari.
    AfterScroll.insert(qquPersonale, [this](QzQueryCollection &r) {
        Reopen(qquOrari, {{"IOROID", IntOf(r, "iOroId")}});
        Reopen(qquPrfQua, {{"IPRFQUAID", IntOf(r, "iPrfquaId")}});
        const int ana = IntOf(r, "iAnaId");
        for (QzQueryCollection *q : {qquTcm_Tsa, qquTcm_Vqt, qquTsaFerie, qqu36Ora, qquFerieTalmero})
            Reopen(q, {{"IANAID", ana}});
        // The year is the one chosen in the dialog and kept in m_sheetYear, which may differ from
        // the working year in QZUP_AnsId.
        Reopen(qquTmeTcm_Vqt, {{"IANAID", ana}, {"IANSID", m_sheetYear}});
        // Gets its institution here but stays closed; this handler does not open it.
        qquEleBdgcompleto->Close();
        qquEleBdgcompleto->SetParam(QStringLiteral("IDWGID"), GlobalInt("QZUP_DwgId"));
    });
    AfterScroll.insert(qquOrari, [this](QzQueryCollection &o) { Reopen(qquSett, {{"IOROID", IntOf(o, "iOroId")}}); });
    // The row passed in is not used: the timetable id comes from the current row of qquOrari.
    AfterScroll.insert(qquSett, [this](QzQueryCollection &) {
        Reopen(qquViewOrari, {{"IOROID", IntOf(*qquOrari, "iOroId")}});
    });
    AfterScroll.insert(qquFles, [this](QzQueryCollection &f) { Reopen(qquFasceFles, {{"IFLESID", IntOf(f, "iFlesId")}}); });

    // ---- month time card and month totals ----
    frdElencoAna->OnAfterSelectForm = [this](TQzfrDBDataSet &, Form *form) {
        auto *f = qobject_cast<TfmZetSelAna *>(form);
        if (!f)
            return;
        const QDate m1 = f->MonthStart(), m2 = f->MonthEnd();
        for (QzQueryCollection *q : {qquTmbDate, qquOreLavM, qquQuadratura})
            Reopen(q, {{"DDATEIN", m1}, {"DDATEOUT", m2}});
        // The month-to-month totals run from the start of the school year to the end of the chosen
        // month. For March 2024, in a year that began on 1 September 2023, the bounds are
        // 2023-09-01 and 2024-03-31.
        const QVariant s = DateParam(SchoolYearStartOf(m1));
        for (QzQueryCollection *q : {qquTme_MonthToMonth_Vqt, qquTme_MonthToMonth_Tsa})
            Reopen(q, {{"DDATE_INF", s}, {"DDATE_SUP", m2}});
        MonthDate = At(f->ChosenMonth);
        // Clears what an earlier day, range or site choice left behind. Otherwise the staff
        // handler could copy shifts for the old FromDate and ToDate, or keep the old site limit.
        m_dayReport = m_rangeReport = m_siteReport = false;
        // The night service query gets its interval here for this report alone; its person is set
        // by the qquElencoAna handler.
        if (CurrentReportId() == 8031)
            Reopen(qquServ_NoF_NeF, {{"DSTART", m1}, {"DEND", m2}, {"IN_NOTT", GlobalInt("ZETP_ORA_IN_NOTTURNO")},
                                     {"FIN_NOTT", GlobalInt("ZETP_ORA_FINE_NOTTURNO")}});
        for (QzQueryCollection *q : {qquTme_Vqt, qquTmeTcm_Vqt, qquTme_tsa})
            Reopen(q, {{"DDATE", m1}});
    };
    // Opens the details of one day. The person is read from the query's own IANAID parameter and
    // not from a field, so that parameter must be set on qquTmbDate beforehand.
    AfterScroll.insert(qquTmbDate, [this](QzQueryCollection &d) {
        const QVariant ana = d.Params().value(QStringLiteral("IANAID"));
        const QVariant day = d.FieldByName(QStringLiteral("dtmbqdata"));
        for (QzQueryCollection *q : {qquCartellino, qquCartellinoQuadrato, qquOreLavD, qquOreLavDQ})
            Reopen(q, {{"IANAID", ana}, {"DDATE", day}});
    });

    // The staff handler shared by the month, range, day and site choices. It passes the person,
    // and the working year where needed, but no dates: those are the ones the dialog's handler has
    // put into the queries.
    AfterScroll.insert(qquElencoAna, [this](QzQueryCollection &e) {
        const int p = IntOf(e, "iAnaId");
        const TZetClockInTable t = ClockInTableOfKind(ClockInKind);
        const int year = GlobalInt("QZUP_AnsId");
        for (QzQueryCollection *q : {qquTmbDate, qquOreLavM, qquQuadratura})
            Reopen(q, {{"IANAID", p}});
        for (QzQueryCollection *q : {qquFerieTalmero, qquTcm_Tsa})
            Reopen(q, {{"IANAID", p}, {"IANSID", year}});
        for (QzQueryCollection *q : {qquServ_NoF_NeF, qquTme_Vqt, qquTme_MonthToMonth_Vqt, qquTme_MonthToMonth_Tsa, qquTme_tsa})
            Reopen(q, {{"IANAID", p}});
        Reopen(qquTmeTcm_Vqt, {{"IANAID", p}, {"IANSID", year}});
        for (QzQueryCollection *q : {qquPresenti, qquPresentiDay}) {
            ReopenOn(*this, q, t, {{"IANAID", p}});
        }
        // only the site report limits the clock-ins by site: a site left by it limits no other report
        SetSiteCondition(m_siteReport ? SiteDesc : kAllSites);
        Reopen(qquPresentiDaySedeDesc, {{"IANAID", p}});
        ReopenOn(*this, qquPresentiDayTmbComp, t, {{"IANAID", p}});
        Reopen(qquCartellinoQuadrato, {{"IANAID", p}});
        Reopen(qquGiustificati, {{"IANAID", p}});
        const int id = CurrentReportId();
        // The report id tells a range from a single day, and the matching flag must be set too, so
        // dates left by another kind of choice do not start a copy.
        const bool range = id == 8043 || id == 8044 || id == 8057;
        // the lateness of a day reads its shifts: copy them before the lateness queries open
        if (!range && m_dayReport && ToDate.isValid())
            CopyDayShiftsFromRotation(p, ToDate.date(), Connection());
        // Both ends are included: from 3 to 5 March the shifts are copied three times, once for
        // each day. If FromDate is after ToDate the loop does not run.
        if (range && m_rangeReport && FromDate.isValid() && ToDate.isValid())
            for (QDate d = FromDate.date(); d <= ToDate.date(); d = d.addDays(1))
                CopyDayShiftsFromRotation(p, d, Connection());
        ReopenOn(*this, qquRitardo, t, {{"IANAID", p}});
        // Beyond qquRitardo, which is reopened for every report, a range report opens just the
        // lateness query it prints, on the same clock-in table.
        if (id == 8043 || id == 8044) {
            ReopenOn(*this, qquRitardo_DateBetween, t, {{"IANAID", p}});
        } else if (id == 8057) {
            ReopenOn(*this, qquRitardi_All_fless, t, {{"IANAID", p}});
        }
    });

    // ---- justifications by type ----
    frdElencoAnaTsa->OnAfterSelectForm = [this](TQzfrDBDataSet &, Form *form) {
        auto *f = qobject_cast<TfmZetSelAnaTsa *>(form);
        if (!f)
            return;
        // The type is applied before the two queries reopen with the dates, so they open once with
        // both choices in place.
        ApplyTypeCondition(f->SelectedTsaId());
        for (QzQueryCollection *q : {qquTsa, qquTsaTotAgGiu})
            Reopen(q, {{"DATEIN", f->DateFrom()}, {"DATEOUT", f->DateTo()}});
        FromDate = At(f->DateFrom());
        ToDate = At(f->DateTo());
        // The dates are stored above, but with the flags cleared the staff handler copies no
        // shifts for them.
        m_dayReport = m_rangeReport = m_siteReport = false;
    };
    AfterScroll.insert(qquElencoTsa, [this](QzQueryCollection &e) {
        for (QzQueryCollection *q : {qquTsa, qquTsaTotAgGiu})
            Reopen(q, {{"IANAID", IntOf(e, "iAnaId")}});
    });

    // ---- date range and lateness ----
    frdElencoAnaDate->OnAfterSelectForm = [this](TQzfrDBDataSet &, Form *form) {
        auto *f = qobject_cast<TfmZetRSelDateBetween *>(form);
        if (!f)
            return;
        // Dates and clock-in kind are stored before the queries reopen, because the parameters and
        // the table below are derived from these fields.
        FromDate = At(f->DateFrom());
        ToDate = At(f->DateTo());
        ClockInKind = f->ChosenClockInKind();
        m_rangeReport = true;
        m_dayReport = m_siteReport = false;
        const TZetClockInTable t = ClockInTableOfKind(ClockInKind);
        ReopenOn(*this, qquPresenti, t, {{"DDATEIN", DateParam(FromDate)}, {"DDATEOUT", DateParam(ToDate)}});
        Reopen(qquTmbDate, {{"DDATEIN", DateParam(FromDate)}, {"DDATEOUT", DateParam(ToDate)}});
        // The lateness queries name their bounds DDATEFROM and DDATETO, while qquPresenti and
        // qquTmbDate use DDATEIN and DDATEOUT.
        for (QzQueryCollection *q : {qquRitardo_DateBetween, qquRitardi_All_fless}) {
            ReopenOn(*this, q, t, {{"DDATEFROM", DateParam(FromDate)}, {"DDATETO", DateParam(ToDate)}});
        }
    };

    // ---- one day, with or without a site ----
    auto oneDay = [this](Form *form, bool siteVariant) {
        auto *f = qobject_cast<TfmZetRSelDate *>(form);
        if (!f)
            return;
        ToDate = At(f->ChosenDay());
        ClockInKind = f->ChosenClockInKind();
        m_dayReport = true;
        m_rangeReport = false;
        m_siteReport = siteVariant;
        if (siteVariant)
            if (auto *s = qobject_cast<TfmZetSelDateSedeDesc *>(form))
                SiteDesc = s->ChosenSite();
        const int id = CurrentReportId();
        static const QList<int> dayIds{8019, 8020, 8023, 8027, 8032, 8033, 8034};
        // For these reports the staff list is replaced by the one valid on the chosen day, with
        // 8058 counted in the site variant only. ZetUseStaffOnTheDay leaves the list closed, hence
        // the Open that follows.
        if (dayIds.contains(id) || (siteVariant && id == 8058)) {
            ZetUseStaffOnTheDay(*qquElencoAna, ToDate.date());
            qquElencoAna->Open();
        }
        const QVariant day = DateParam(ToDate);
        const TZetClockInTable t = ClockInTableOfKind(ClockInKind);
        Reopen(qquCartellinoQuadrato, {{"DDATE", day}});
        ReopenOn(*this, qquPresentiDay, t, {{"DDATE", day}});
        // This rewrites the statement of qquPresentiDaySedeDesc, so it has to come before the
        // reopening on the next line.
        SetSiteCondition(siteVariant ? SiteDesc : kAllSites);
        Reopen(qquPresentiDaySedeDesc, {{"DDATE", day}});
        ReopenOn(*this, qquPresentiDayTmbComp, t, {{"DDATE", day}});
        Reopen(qquGiustificati, {{"DDATE", day}});
        ReopenOn(*this, qquRitardo, t, {{"DDATE", day}});
    };
    frdElencoDate->OnAfterSelectForm = [=](TQzfrDBDataSet &, Form *f) { oneDay(f, false); };
    frdElencoDateSededesc->OnAfterSelectForm = [=](TQzfrDBDataSet &, Form *f) { oneDay(f, true); };

    // ---- shifts of a day and the filtered staff ----
    auto filterBefore = [](TQzfrDBDataSet &, Form *form, bool withYear) {
        auto *f = qobject_cast<TfmzetAnaMultiSelect *>(form);
        if (!f)
            return;
        if (QzQueryCollection *l = f->xqcMultiSelect()) {
            if (withYear)
                l->SetParam(QStringLiteral("IANSID"), GlobalInt("QZUP_AnsId"));
            l->SetParam(QStringLiteral("IDWGID"), GlobalInt("QZUP_DwgId"));
        }
        f->ShowActiveCheck(true);
    };
    xfrdAnaFiltro->OnBeforeSelectForm = [=](TQzfrDBDataSet &d, Form *f) { filterBefore(d, f, true); };
    frdTurno->OnBeforeSelectForm = [=](TQzfrDBDataSet &d, Form *f) { filterBefore(d, f, false); };
    // Copies the handler as it is now, so this line must stay below the assignment to frdTurno.
    frdAssenti->OnBeforeSelectForm = frdTurno->OnBeforeSelectForm;
    frdTurno->OnAfterSelectForm = [this](TQzfrDBDataSet &d, Form *form) {
        auto *f = qobject_cast<TfmZetRptAnaFiltroDate *>(form);
        if (!f)
            return;
        ToDate = At(f->ChosenDay());
        // A kind above 0 makes the qquEleFiltrato handler load the day's clock-ins and shifts for
        // each person.
        ClockInKind = 1;
        m_dayReport = true;
        m_rangeReport = m_siteReport = false;
        qquEleFiltrato->SetParam(QStringLiteral("IDWGID"), GlobalInt("QZUP_DwgId"));
        ApplySelectionToReport(d, form);
        const QVariant day = DateParam(ToDate);
        // The shift report names ctReconciled directly, as the dialog offers no clock-in kind that
        // is read here.
        ReopenOn(*this, qquPresentiDay, ctReconciled, {{"DDATE", day}});
        SetSiteCondition(kAllSites);
        Reopen(qquPresentiDaySedeDesc, {{"DDATE", day}});
        ReopenOn(*this, qquRitardo, ctReconciled, {{"DDATE", day}});
    };
    xfrdAnaFiltro->OnAfterSelectForm = [this](TQzfrDBDataSet &d, Form *form) {
        qquEleFiltrato->SetParam(QStringLiteral("IDWGID"), GlobalInt("QZUP_DwgId"));
        ApplySelectionToReport(d, form);
    };
    AfterScroll.insert(qquEleFiltrato, [this](QzQueryCollection &e) {
        const int ana = IntOf(e, "iAnaId");
        if (ClockInKind > 0) {
            // These lists belong to the module and are shared by successive rows, so they are
            // emptied before the next person's times are loaded.
            DayEntries.clear();
            DayExits.clear();
            DayShiftStarts.Clear();
            DayShiftEnds.Clear();
            iCount = 0;
            const QDate day = ToDate.date();
            LoadDayClockIns(ana, DayEntries, DayExits, day, Connection());
            TZetShiftEdges starts, ends;
            LoadDayShiftTimesInAssignment(ana, starts, ends, day, Connection());
            // Each shift edge is stored as its text together with its flesId, so the number stays
            // attached to the time.
            for (const auto &s : starts)
                DayShiftStarts.Add(s.text(), s.flesId);
            for (const auto &s : ends)
                DayShiftEnds.Add(s.text(), s.flesId);
            // The longer of the two lists sets the count: 2 entries and 3 shift starts give 3, so
            // no start is cut off. Exits and shift ends do not enter into it.
            iCount = qMax(DayEntries.size(), DayShiftStarts.Count());
        }
        const TZetClockInTable t = ClockInTableOfKind(ClockInKind);
        ReopenOn(*this, qquPresentiDay, t, {{"IANAID", ana}});
        SetSiteCondition(kAllSites);
        Reopen(qquPresentiDaySedeDesc, {{"IANAID", ana}});
    });

    // ---- month interval ----
    frdElencoAnaInt->OnAfterSelectForm = [this](TQzfrDBDataSet &, Form *form) {
        auto *f = qobject_cast<TfmZetSelAnaInt *>(form);
        if (!f)
            return;
        MonthDate = At(f->ChosenMonth);
        FinalMonthDate = At(f->FinalMonthStart());
        m_dayReport = m_rangeReport = m_siteReport = false;
        // The upper bound is the first day of the final month: January to March 2024 passes
        // 2024-01-01 and 2024-03-01.
        Reopen(qquMesi, {{"DDATEIN", f->MonthStart()}, {"DDATEOUT", f->FinalMonthStart()}});
        for (QzQueryCollection *q : {qquTme_MonthToMonth_Vqt, qquTme_MonthToMonth_Tsa})
            Reopen(q, {{"DDATE_INF", f->MonthStart()}, {"DDATE_SUP", f->FinalMonthStart()}});
    };
    AfterScroll.insert(qquMesi, [this](QzQueryCollection &m) {
        // A missing or null month reads as 0 and leaves the month queries as they are.
        const int month = IntOf(m, "IMESID");
        if (month <= 0)
            return;
        // Builds the first day of the row's month from the year text and the month number: " 2024
        // " and 3 give 2024-03-01.
        const QDate first(m.FieldByName(QStringLiteral("SANNOSDESC")).toString().trimmed().toInt(), month, 1);
        for (QzQueryCollection *q : {qquTme_Vqt, qquTme_tsa})
            Reopen(q, {{"DDATE", first}});
    });

    // ---- absences of a day ----
    frdAssenti->OnAfterSelectForm = [this, raw](TQzfrDBDataSet &d, Form *form) {
        auto *f = qobject_cast<TfmZetRptAnaFiltroDate *>(form);
        if (!f)
            return;
        ToDate = At(f->ChosenDay());
        ClockInKind = 1;
        m_dayReport = true;
        m_rangeReport = m_siteReport = false;
        const int id = CurrentReportId();
        // Two of the reports swap the statement for the badges valid on the day. The close,
        // institution and open that follow serve both the swapped and the usual statement.
        if (id == 8021 || id == 8025)
            ZetUseBadgeOnTheDay(*qquFiltraAssenti, ToDate.date());
        qquFiltraAssenti->Close();
        qquFiltraAssenti->SetParam(QStringLiteral("IDWGID"), GlobalInt("QZUP_DwgId"));
        qquFiltraAssenti->Open();
        ApplySelectionToReport(d, form);
        const QVariant day = DateParam(ToDate);
        // The absence report reads the acquired clock-ins whatever ClockInKind says, unlike the
        // shift report, which reads the reconciled ones.
        for (QzQueryCollection *q : {qquPresentiDay, qquPresentiDaySedeDesc, qquPresentiDayTmbComp}) {
            ReopenOn(*this, q, raw, {{"DDATE", day}});
        }
        Reopen(qquGiustificati, {{"DDATE", day}});
        ReopenOn(*this, qquRitardo, raw, {{"DDATE", day}});
    };
    AfterScroll.insert(qquFiltraAssenti, [this](QzQueryCollection &a) {
        Reopen(qquGiustificati, {{"IANAID", IntOf(a, "iAnaId")}});
    });

    // ---- night and holiday service ----
    frdElencoAnaPerNofNef->OnAfterSelectForm = [this](TQzfrDBDataSet &, Form *form) {
        auto *f = qobject_cast<TfmZetSelAna *>(form);
        if (!f)
            return;
        MonthDate = At(f->ChosenMonth);
        m_dayReport = m_rangeReport = m_siteReport = false;
        // The limits of the night are read from the global values at each choice, so a changed
        // setting applies from the next one.
        Reopen(qquServ_NoF_NeF, {{"DSTART", f->MonthStart()}, {"DEND", f->MonthEnd()},
                                 {"IN_NOTT", GlobalInt("ZETP_ORA_IN_NOTTURNO")},
                                 {"FIN_NOTT", GlobalInt("ZETP_ORA_FINE_NOTTURNO")}});
    };
    AfterScroll.insert(qquQuadratura, [this](QzQueryCollection &q) {
        // The qquTmbDate handler opens the same two queries for its own day; without this check,
        // scrolling qquQuadratura would move them to another day in other reports as well.
        if (CurrentReportId() != 8045)
            return;
        const QVariant ana = q.Params().value(QStringLiteral("iAnaId"));
        const QVariant day = q.FieldByName(QStringLiteral("DQUGDATE"));
        Reopen(qquCartellino, {{"iANAId", ana}, {"DDATE", day}});
        Reopen(qquOreLavD, {{"iANAId", ana}, {"DDATE", day}});
    });

    // The dialog leaves its list open on a row, whose details were read before the choices
    // were known: the report would print that first row without scrolling to it again.
    for (TQzfrDBDataSet *ds : {frdPersonale, frdOrdxBdg, frdTracciato, frdElencoAna, frdElencoAnaTsa, frdElencoAnaDate,
                               frdElencoDate, frdElencoDateSededesc, frdElencoAnaInt, frdElencoAnaPerNofNef, frdTurno,
                               xfrdAnaFiltro, frdAssenti}) {
        // Copied before it is replaced, so the new handler calls the old one and not itself.
        // Datasets without a handler, such as frdOrdxBdg, are passed over.
        const auto chosen = ds->OnAfterSelectForm;
        if (!chosen)
            continue;
        ds->OnAfterSelectForm = [this, chosen](TQzfrDBDataSet &d, Form *form) {
            chosen(d, form);
            // Looked at after the wrapped handler, which may have changed the list's statement and
            // reopened it on a different row.
            QzQueryCollection *master = d.DataSet();
            const auto handler = master ? AfterScroll.value(master) : nullptr;
            // The row handler needs a real row: RecNo runs from 0 to RecordCount - 1, so an open
            // but empty list calls nothing.
            if (handler && master->Active() && master->RecNo() >= 0 && master->RecNo() < master->RecordCount())
                handler(*master);
        };
    }
}
