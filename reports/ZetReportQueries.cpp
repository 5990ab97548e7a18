/*
 * Writes the SQL of the report module's queries and declares the parameters each one expects.
 * SetupReportQueries runs once the queries exist and gives each its text, put together from shared
 * fragments that rely on common table aliases such as ANA, PER, AB and T. Parameters start as
 * typed nulls, and open hooks, scroll handlers or callers fill them before a query is opened.
 * Statements on clock-ins or on a chosen type are registered as templates, so their table or
 * condition can change later. The ZetUse functions replace the statement of a staff list with a
 * form limited to one day.
 */
#include "reports/ZetReportQueries.h"
#include "reports/ZetMReport.h"
#include "suite/QzGlobalValues.h"
#include "suite/QzParams.h"
#include "suite/QzQueryCollection.h"

namespace {
// A parameter left at this null makes a comparison such as IOROID = :IOROID unknown in SQL, so a
// query opened too early gives no rows instead of all of them.
const QVariant kInt = QzTypedNull(QMetaType::Int);
const QVariant kDate = QzTypedNull(QMetaType::QDate);

// Declares the parameters of a statement, typed and without values.
void declare(QzQueryCollection *q, std::initializer_list<std::pair<const char *, QVariant>> params)
{
    // Clears what an earlier statement declared. A list moved to its one-day form would otherwise
    // keep parameters that its new text does not name.
    q->Params().clear();
    for (const auto &p : params)
        q->SetParam(QString::fromLatin1(p.first), p.second);
}

// Read when called, so the value stays fixed in the parameter afterwards, unlike the open hooks,
// which read it again on each opening. Empty or non-numeric text gives 0.
int globalInt(const char *name)
{
    return xgvmGlobalVar()->GetValues(QString::fromLatin1(name)).toString().trimmed().toInt();
}

// Staff members of the institution: category 3, staff record of :iDwgId, followed here.
const char *kStaffFrom =
    "FROM TANA_ANAGRAFICHE ANA "
    "INNER JOIN TANACAG CAG ON (CAG.IANAID = ANA.IANAID AND CAG.ICAGID = 3) "
    "INNER JOIN TCAG_ANACATEG TCAG ON (TCAG.ICAGID = CAG.ICAGID) "
    "INNER JOIN TANAPER_PERSONALE PER ON (PER.IANACAGID = CAG.IANACAGID AND PER.IDWGID = :iDwgId) ";

// A person's name as the lists print it.
const char *kName = "TRIM(COALESCE(ANA.SANACOGNOME, '') || ' ' || COALESCE(ANA.SANANOME, ''))";

// The school year (:iAnsId) and the badge assignments that overlap it.
const char *kYearBadges =
    "INNER JOIN TANS_ANNISCOLAST ANS ON (ANS.IANSID = :iAnsId) "
    "INNER JOIN TANABDG AB ON (AB.IANAID = ANA.IANAID AND AB.DDELETE IS NULL "
    "  AND (AB.DEND IS NULL OR AB.DEND >= ANS.DANSINIZIO) AND AB.DSTART <= ANS.DANSFINE) "
    "INNER JOIN TBDG_BADGE BDG ON (BDG.IBDGID = AB.IBDGID) ";
// The same school year, with the badge assignments valid on :DATA_FINE.
const char *kDayBadges =
    "INNER JOIN TANS_ANNISCOLAST ANS ON (ANS.IANSID = :IANSID) "
    "INNER JOIN TANABDG AB ON (AB.IANAID = ANA.IANAID AND AB.DDELETE IS NULL "
    "  AND (AB.DEND IS NULL OR AB.DEND >= :DATA_FINE) AND AB.DSTART <= :DATA_FINE) "
    "INNER JOIN TBDG_BADGE BDG ON (BDG.IBDGID = AB.IBDGID) ";

// Needs the aliases ANA and PER, so it must follow the staff fragment. The left joins keep people
// who have no timetable or profile, with null columns. Rows multiply: a person with two live
// timetable assignments and two profiles appears four times for each badge. The DDELETE test sits
// in the join and not in a WHERE, or people without a timetable would be lost.
const char *kAssignments =
    "LEFT JOIN TANAORO AO ON (AO.IANAID = ANA.IANAID AND AO.DDELETE IS NULL) "
    "LEFT JOIN TORO_ORARIO ORO ON (ORO.IOROID = AO.IOROID) "
    "LEFT JOIN TANAPRFQUA AP ON (AP.IANAID = ANA.IANAID) "
    "LEFT JOIN TPRFQUA PRF ON (PRF.IPRFQUAID = AP.IPRFQUAID) "
    "LEFT JOIN TSTAB_STATOABILI STAB ON (STAB.ISTABID = PER.ISTABTALMEROID) "
    "LEFT JOIN TQUAP_QUALPERS QUAP ON (QUAP.IQUAPID = PER.IQUAPID) ";

// Needs the alias ANS from one of the badge fragments. It gives text such as "2024-2025", with a
// hyphen where SchoolYearText uses a slash, and it reads a different pair of date columns. If
// either date is null the whole text is null.
const char *kYearText =
    "CAST(EXTRACT(YEAR FROM ANS.DANSZARORADAINIZIO) AS VARCHAR(4)) || '-' || "
    "CAST(EXTRACT(YEAR FROM ANS.DANSZARORADAFINE) AS VARCHAR(4)) AS sAnnoScolastico";

// The person's badge of the clock-in table's row T.
const char *kOwnBadge = "INNER JOIN TANABDG AB ON (AB.IANABDGID = T.IANABDGID) ";

// The month of a date, through the year-month lookup.
QString monthOf(const char *param)
{
    // Gives a bracketed subselect that can stand wherever a month id is expected. monthOf("DDATE")
    // becomes (SELECT IANNOMESID FROM PZET_GETANNOMES(:DDATE)), so callers pass a date and need
    // not know the ids.
    return QStringLiteral("(SELECT IANNOMESID FROM PZET_GETANNOMES(:%1))").arg(QLatin1String(param));
}
} // namespace

// The yearly form keeps each badge that overlaps the school year, so a person who changed badge in
// January is listed twice. The one-day form keeps the badges valid on :DATA_FINE, which leaves
// that person one row. In both forms someone without a matching badge is not listed, because the
// badge joins are inner ones.
QString ZetStaffListStatement(bool onTheDay)
{
    QString s = QStringLiteral("SELECT ANA.IANAID, ") + QLatin1String(kName)
              + QStringLiteral(" AS sAnaCognNome, ANA.SANACODFISCALE, CAG.SANACAGCODE, BDG.SBDGCOD AS ibdgcod, "
                               "ORO.IOROID, ORO.SOROCOD, ORO.SORODESC, PRF.SPRFCOD, PRF.SPRFQUADESC, "
                               "PER.ISTABTALMEROID, STAB.SSTABATTDESC, QUAP.IQUAPUSERCODE, QUAP.SQUAPSDESC, "
                               "CAL.ICALZARORADACODE, ")
              + QLatin1String(kYearText);
    // This column exists in the yearly form alone; code that reads it must not run on a list moved
    // to the one-day form.
    if (!onTheDay)
        s += QStringLiteral(", AP.IANAPRFOREANNOPRECC");
    QString from = QLatin1String(kStaffFrom);
    // Works on a copy of the fragment, so the yearly form keeps its own spelling. The new name is
    // the one that ZetUseStaffOnTheDay declares.
    if (onTheDay)
        from.replace(QLatin1String(":iDwgId"), QLatin1String(":IDWGID"));
    // The fragments must come in this order: the first brings in ANA and PER, the second ANS and
    // AB, and the third joins on ANA and PER. The final filter applies to both forms.
    s += QLatin1Char(' ') + from + QLatin1String(onTheDay ? kDayBadges : kYearBadges) + QLatin1String(kAssignments)
       + QStringLiteral("LEFT JOIN TCAL_CATLIQUID CAL ON (CAL.ICALID = PER.ICALID) "
                        "WHERE PER.ISTABTALMEROID = 1 ORDER BY ANA.SANACOGNOME, ANA.SANANOME");
    return s;
}

// Without onTheDay the badge join has no date or deletion test, so a person with three badge
// assignments gets three rows. CODICE is an integer column that comes back null in each row.
QString ZetFilteredStaffStatement(bool withQualDesc, bool onTheDay)
{
    QString s = QStringLiteral(
        "SELECT PER.*, PER.IANAPERID, PER.IDWGID, CAST(NULL AS INTEGER) AS CODICE, ")
        + QLatin1String(kName)
        + QStringLiteral(" AS SANACOGNOMENOME, CAL.ICALZARORADACODE, QUAP.IQUAPUSERCODE, DCT.IDCTCODICE, "
                         "CAG.SANACAGCODE, ANA.IANAID, BDG.SBDGCOD AS ibdgcod, ANA.DANANASCITA, ANA.SANACODFISCALE, "
                         "SEX.SSEXLDESC, STCN.SSTCNEWLDESC, COM.SCOMDESC, PRO.SPROSIGLA, PRO.SPRODESC");
    // Added at the end of the column list, so the positions of the columns before it are the same
    // in both forms.
    if (withQualDesc)
        s += QStringLiteral(", QUAP.SQUAPLDESC");
    // The leading blank is needed, because the column list ends without one whether or not the
    // optional column was added.
    s += QStringLiteral(
        " FROM TANAPER_PERSONALE PER "
        "INNER JOIN TANACAG CAG ON (CAG.IANACAGID = PER.IANACAGID) "
        "INNER JOIN TANA_ANAGRAFICHE ANA ON (ANA.IANAID = CAG.IANAID) ");
    // An assignment without an end date counts as still running. With DATA_FINE at 10 March, a
    // badge valid from 1 January to 9 March is out and one that starts on 10 March is in.
    s += onTheDay ? QStringLiteral("INNER JOIN TANABDG AB ON (AB.IANAID = ANA.IANAID AND AB.DDELETE IS NULL "
                                   "AND (AB.DEND IS NULL OR AB.DEND >= :DATA_FINE) AND AB.DSTART <= :DATA_FINE) ")
                  : QStringLiteral("INNER JOIN TANABDG AB ON (AB.IANAID = ANA.IANAID) ");
    // After the badge, everything is a left join: a missing qualification, status or town leaves
    // its columns null and does not drop the person. The town is reached through SRPC and the
    // province through the town, so these joins cannot be reordered.
    s += QStringLiteral(
        "INNER JOIN TBDG_BADGE BDG ON (BDG.IBDGID = AB.IBDGID) "
        "LEFT JOIN TCAL_CATLIQUID CAL ON (CAL.ICALID = PER.ICALID) "
        "LEFT JOIN TDCT_DOCENTEATA DCT ON (DCT.IDCTID = PER.IDCTID) "
        "LEFT JOIN TQUAP_QUALPERS QUAP ON (QUAP.IQUAPID = PER.IQUAPID) "
        "LEFT JOIN TANASTC ASTC ON (ASTC.IANAID = ANA.IANAID AND ASTC.DDELETE IS NULL) "
        "LEFT JOIN TSTCSEX STCS ON (STCS.ISTCSEXID = ASTC.ISTCSEXID) "
        "LEFT JOIN TSEX_SESSO SEX ON (SEX.ISEXID = STCS.ISEXID) "
        "LEFT JOIN TSTCNEW STCN ON (STCN.ISTCNEWID = STCS.ISTCNEWID) "
        "LEFT JOIN TSRPC SRPC ON (SRPC.ISRPCID = ANA.ISRPCID) "
        "LEFT JOIN TCOM_COMUNI COM ON (COM.ICOMID = SRPC.ICOMID) "
        "LEFT JOIN TPRO_PROVINCE PRO ON (PRO.IPROID = COM.IPROID) ");
    // The parameter is spelled differently in the two forms, and each spelling matches the name
    // declared for that form.
    s += onTheDay ? QStringLiteral("WHERE PER.IDWGID = :IDWGID ") : QStringLiteral("WHERE PER.IDWGID = :idwgId ");
    s += QStringLiteral("ORDER BY ANA.SANACOGNOME, ANA.SANANOME");
    return s;
}

// Swaps both the statement and its parameters, and the list keeps them until its text is set
// again. On a query shared by several select datasets, all of them see the one-day list from then
// on.
void ZetUseStaffOnTheDay(QzQueryCollection &list, const QDate &day)
{
    list.Close();
    list.SelectSQL = ZetStaffListStatement(true);
    // The school year and institution are given at once. An invalid day becomes a null date; the
    // start date test is then unknown for each badge, so the list comes out empty.
    declare(&list, {{"IANSID", globalInt("QZUP_AnsId")}, {"IDWGID", globalInt("QZUP_DwgId")},
                    {"DATA_FINE", day.isValid() ? QVariant(day) : kDate}});
}

// Uses the form with the long qualification description whichever list is passed, so a list that
// was built without that column gains it here.
void ZetUseBadgeOnTheDay(QzQueryCollection &list, const QDate &day)
{
    list.Close();
    list.SelectSQL = ZetFilteredStaffStatement(true, true);
    declare(&list, {{"IDWGID", globalInt("QZUP_DwgId")}, {"DATA_FINE", day.isValid() ? QVariant(day) : kDate}});
}

// Each block sets a text and then declares its parameters, and the two must be kept in step: a
// name added to a statement needs an entry in the declare call below it. The helper texts for
// days, shifts and months are locals used by several blocks, so changing one changes each
// statement built from it.
void TdmZETRpt::SetupReportQueries()
{
    // ---- staff sheet and registry lists ----
    qquPersonale->SelectSQL = QStringLiteral("SELECT ANA.IANAID, ") + QLatin1String(kName)
        + QStringLiteral(" AS sAnaCognNome, ANA.SANACODFISCALE, CAG.SANACAGCODE, BDG.SBDGCOD AS ibdgcod, "
                         "ORO.IOROID, ORO.SOROCOD, ORO.SORODESC, PRF.IPRFQUAID, PRF.SPRFCOD, PRF.SPRFQUADESC, "
                         "PER.ISTABTALMEROID, STAB.SSTABATTDESC, QUAP.IQUAPUSERCODE, QUAP.SQUAPSDESC, "
                         "AO.DSTART, AO.DEND, ")
        + QLatin1String(kYearText) + QStringLiteral(", AB.DSTART AS BdgStart, AB.DEND AS BdgEnd ")
        + QLatin1String(kStaffFrom) + QLatin1String(kYearBadges) + QLatin1String(kAssignments)
        + QStringLiteral("WHERE PER.ISTABTALMEROID = 1 ORDER BY ANA.SANACOGNOME, ANA.SANANOME");
    // The open hook of this query fills iDwgId but not iAnsId. Until a school year is given the
    // join on the year finds nothing and the sheet has no staff.
    declare(qquPersonale, {{"iAnsId", kInt}, {"iDwgId", kInt}});

    // Reads one timetable by its id; a deleted one gives no row, so a sheet whose timetable was
    // deleted prints none.
    qquOrari->SelectSQL = QStringLiteral(
        "SELECT IOROID, SOROCOD, SORODESC, DSTART, DEND FROM TORO_ORARIO WHERE IOROID = :IOROID AND DDELETE IS NULL");
    declare(qquOrari, {{"IOROID", kInt}});

    // Sorted by the sequence number and not by id, so the weeks of a rotating timetable come out
    // in the order they follow each other.
    qquSett->SelectSQL = QStringLiteral(
        "SELECT ISETOROID, IOROID, SSETORODESC, ISETOROORE, ISETOROSEQ FROM TSETORO_SETTIMORA "
        "WHERE IOROID = :IOROID ORDER BY ISETOROSEQ");
    declare(qquSett, {{"IOROID", kInt}});

    // Sorted by week, then day, then start minute, so a report can group on the first two as it
    // reads. Only a deleted timetable is filtered out. Deleted weeks, days and shifts still come
    // through, with their own DDELETE columns to tell them apart.
    qquViewOrari->SelectSQL = QStringLiteral(
        "SELECT IOROID, SOROCOD, SORODESC, DSTART_ORO, DEND_ORO, DINSERT_ORO, DDELETE_ORO, ISETOROID, SSETORODESC, "
        "ISETOROSEQ, DDELETE_SETORO, ISETGIOID, IGIOID, SSETGIODESC, DDELETE_SETGIO, SGIOLDESC, SGIOSDESC, IGIOSEQ, "
        "ITURSETGIOID, ITURID, ITURSETGIOSEQ, DSTART_TURSET, DEND_TURSET, DINSERT_TURSET, DDELETE_TURSET, STURCOD, "
        "STURLDESC, STURSDESC, IOREMININ, IFLESIN, IOREMINOUT, IFLESOUT, ITSAID, ITURDURATA, ITURPRESENZA, "
        "DSTART_TUR, DINSERT_TUR, DEND_TUR, DDELETE_TUR, STSASDESC, ORAINGRESSO, ORAUSCITA, SFLESCOD_IN, "
        "SFLESLDESC_IN, SFLESCOD_OUT, SFLESLDESC_OUT FROM VZET_ORARI "
        "WHERE IOROID = :IOROID AND DDELETE_ORO IS NULL ORDER BY ISETOROSEQ, IGIOID, IOREMININ");
    declare(qquViewOrari, {{"IOROID", kInt}});

    // A profile must be neither deleted nor ended, so an id that points to an ended profile gives
    // no row.
    qquPrfQua->SelectSQL = QStringLiteral(
        "SELECT IPRFQUAID, SPRFCOD, SPRFQUADESC, LPRFQUASTRA, IPRFQUAMINSTRA, IPRFQUACSMIN FROM TPRFQUA "
        "WHERE IPRFQUAID = :IPRFQUAID AND DDELETE IS NULL AND DEND IS NULL");
    declare(qquPrfQua, {{"IPRFQUAID", kInt}});

    // The yearly totals table holds two sorts of row, one per type (ITSAID) and one per total item
    // (IVQTID). The test for a null IVQTID keeps the type rows; qquTcm_Vqt below does the reverse.
    qquTcm_Tsa->SelectSQL = QStringLiteral(
        "SELECT TCM.ITCMID, TCM.IANAID, TCM.IANSID, TCM.ITSAID, TCM.ITCMTOT, TSA.STSASDESC, PA.SPRESASSSDESC, "
        "TGS.ITGSID, TGS.STGSSDESC, TCM.ITCMMODMAN FROM TTCM_TOTCOMPLESS TCM "
        "INNER JOIN TTSA_TIPOSERASS TSA ON (TSA.ITSAID = TCM.ITSAID) "
        "LEFT JOIN TPREASS_PRESEASSE PA ON (PA.IPREASSID = TSA.IPREASSID) "
        "LEFT JOIN TTGS_TIPOGEST TGS ON (TGS.ITGSID = TSA.ITGSID) "
        "WHERE TCM.IVQTID IS NULL AND TCM.IANAID = :IANAID AND TCM.IANSID = :IANSID ORDER BY TCM.ITSAID");
    declare(qquTcm_Tsa, {{"IANAID", kInt}, {"IANSID", kInt}});

    // The other half of the yearly totals: rows for a total item, in the print order set by
    // IVQTORDINE and not by id.
    qquTcm_Vqt->SelectSQL = QStringLiteral(
        "SELECT TCM.ITCMID, TCM.IANAID, TCM.IANSID, TCM.ITCMTOT, TCM.IVQTID, VQT.SVQTSDESC FROM TTCM_TOTCOMPLESS TCM "
        "INNER JOIN TVQT_VOCIQUATOT VQT ON (VQT.IVQTID = TCM.IVQTID) "
        "WHERE TCM.ITSAID IS NULL AND TCM.IANAID = :IANAID AND TCM.IANSID = :IANSID ORDER BY VQT.IVQTORDINE");
    declare(qquTcm_Vqt, {{"IANAID", kInt}, {"IANSID", kInt}});

    // Puts the total of the month next to that of the school year for each item. The conditions on
    // TCM stand in the join, so a month row stays, with null yearly columns, when no yearly total
    // exists yet; in the WHERE they would remove it.
    qquTmeTcm_Vqt->SelectSQL = QStringLiteral(
        "SELECT TME.ITMEID, TME.IANAID, TME.ITMETOT, TCM.ITCMTOT, TME.IANNOMESID, TME.IVQTID, VQT.SVQTSDESC, "
        "AM.SANNOMESLDESC, TCM.ITCMMODMAN, TCM.BTCMMODNOTE, TCM.ITCMTOTANNPRE FROM TTME_TOTALIMENS TME "
        "INNER JOIN TVQT_VOCIQUATOT VQT ON (VQT.IVQTID = TME.IVQTID) "
        "INNER JOIN TANNOMES AM ON (AM.IANNOMESID = TME.IANNOMESID) "
        "LEFT JOIN TTCM_TOTCOMPLESS TCM ON (TCM.IANAID = TME.IANAID AND TCM.IANSID = :IANSID "
        "  AND TCM.IVQTID = TME.IVQTID AND TCM.ITSAID IS NULL) "
        "WHERE TME.ITSAID IS NULL AND TME.IANAID = :IANAID AND TME.IANNOMESID = ")
        + monthOf("DDATE") + QStringLiteral(" ORDER BY VQT.IVQTORDINE");
    // The month comes from DDATE and the year from IANSID, each set on its own: nothing in the
    // statement checks that the month belongs to that year.
    declare(qquTmeTcm_Vqt, {{"IANAID", kInt}, {"DDATE", kDate}, {"IANSID", kInt}});

    qquFerieTalmero->SelectSQL = QStringLiteral(
        "SELECT IFEZUSE, IFEZAGGPER, FFEZVAL, FFEZGODUTE, FFEZRES, IFEZATAFIVEDAY, FFEZFBVAL, FFEZFBGODUTE "
        "FROM TFEZ_FERIETALMERO WHERE IANAID = :IANAID AND IANSID = :IANSID");
    declare(qquFerieTalmero, {{"IANAID", kInt}, {"IANSID", kInt}});

    // justifications of the school year whose type passes the condition
    auto yearJustifications = [](const QString &extraColumns, const QString &typeCondition) {
        // The type condition is put between brackets because it may hold an OR. Without them AND
        // would bind first, and the second alternative would return justifications of any person
        // and date. Firebird counts weekdays from 0 for Sunday, so adding 1 makes Sunday day 1 and
        // Saturday day 7. The person is tested on the day row, which each justification belongs
        // to.
        return QStringLiteral(
            "SELECT G.IGIUID, G.DGIUDATE, GIO.SGIOLDESC, G.LALLGIORNO, TSA.STSASDESC, ORM.SOREMINSDESC%1 "
            "FROM TGIU_GIUSTIFIC G "
            "INNER JOIN TQUG_QUADGIORN QUG ON (QUG.IQUGID = G.IQUGID) "
            "INNER JOIN TTSA_TIPOSERASS TSA ON (TSA.ITSAID = G.ITSAID) "
            "INNER JOIN TANS_ANNISCOLAST ANS ON (ANS.IANSID = :IANSID) "
            "LEFT JOIN TGIO_GIORNI GIO ON (GIO.IGIOID = EXTRACT(WEEKDAY FROM G.DGIUDATE) + 1) "
            "LEFT JOIN TOREMIN ORM ON (ORM.IOREMINID = G.IGIUDURATA) "
            "WHERE QUG.IANAID = :IANAID AND G.DGIUDATE BETWEEN ANS.DANSINIZIO AND ANS.DANSFINE AND (%2) "
            "ORDER BY G.DGIUDATE, TSA.ITSACOD").arg(extraColumns, typeCondition);
    };
    // Two flags on the type select the rows, so a new type joins this list through its flags,
    // without a change here.
    qquTsaFerie->SelectSQL = yearJustifications(QString(), QStringLiteral("TSA.LTSAISFERIE = 1 OR TSA.LTSAISFESTB = 1"));
    declare(qquTsaFerie, {{"IANAID", kInt}, {"IANSID", kInt}});
    // Here the types are chosen by fixed ids, and the type id and raw duration are added so that a
    // report can calculate with them.
    qqu36Ora->SelectSQL = yearJustifications(QStringLiteral(", G.ITSAID, G.IGIUDURATA"),
                                             QStringLiteral("G.ITSAID IN (12, 13)"));
    declare(qqu36Ora, {{"IANAID", kInt}, {"IANSID", kInt}});

    // Left joins on the badge keep staff who have none. Codes are text, so they are padded with
    // zeros to sort as numbers: "9" comes before "10", which plain text order would reverse. For
    // one code the latest assignment comes first.
    qquEleBdgcompleto->SelectSQL = QStringLiteral("SELECT ANA.IANAID, ") + QLatin1String(kName)
        + QStringLiteral(" AS sAnaCognNome, ANA.SANACODFISCALE, CAG.SANACAGCODE, BDG.SBDGCOD AS ibdgcod, "
                         "PER.ISTABTALMEROID, STAB.SSTABATTDESC, AB.DSTART AS BdgStart, AB.DEND AS BdgEnd "
                         "FROM TANA_ANAGRAFICHE ANA "
                         "INNER JOIN TANACAG CAG ON (CAG.IANAID = ANA.IANAID AND CAG.ICAGID = 3) "
                         "INNER JOIN TANAPER_PERSONALE PER ON (PER.IANACAGID = CAG.IANACAGID AND PER.IDWGID = :IDWGID) "
                         "LEFT JOIN TSTAB_STATOABILI STAB ON (STAB.ISTABID = PER.ISTABTALMEROID) "
                         "LEFT JOIN TANABDG AB ON (AB.IANAID = ANA.IANAID) "
                         "LEFT JOIN TBDG_BADGE BDG ON (BDG.IBDGID = AB.IBDGID) "
                         "ORDER BY LPAD(BDG.SBDGCOD, 20, '0'), AB.DSTART DESC, ANA.SANACOGNOME, ANA.SANANOME");
    declare(qquEleBdgcompleto, {{"IDWGID", kInt}});

    // Looks up a single person but keeps the institution test, so the id of someone from another
    // institution gives no row. The left join prints the name even when there is no badge.
    qquAnaCognome->SelectSQL = QStringLiteral("SELECT ANA.IANAID, ") + QLatin1String(kName)
        + QStringLiteral(" AS sAnaCognNome, ANA.DANANASCITA, CAG.SANACAGCODE, BDG.SBDGCOD AS ibdgcod ")
        + QLatin1String(kStaffFrom)
        + QStringLiteral("LEFT JOIN TANABDG AB ON (AB.IANAID = ANA.IANAID) "
                         "LEFT JOIN TBDG_BADGE BDG ON (BDG.IBDGID = AB.IBDGID) "
                         "LEFT JOIN TANAORO AO ON (AO.IANAID = ANA.IANAID) "
                         "WHERE ANA.IANAID = :iAnaId ORDER BY ANA.SANACOGNOME, ANA.SANANOME");
    declare(qquAnaCognome, {{"iDwgId", kInt}, {"iAnaId", kInt}});

    // Covers the whole registry, with no institution, school year or validity test, and includes
    // people without a badge. The badge code is named ibdgcos here, where the other lists call it
    // ibdgcod, so a template cannot be moved between them unchanged.
    qquOrdxBdg->SelectSQL = QStringLiteral(
        "SELECT ANA.IANAID, ANA.SANACOGNOME AS sAnaCognome, ANA.SANANOME AS sAnaNome, BDG.SBDGCOD AS ibdgcos, "
        "ANA.SANACODFISCALE AS sAnaCodFiscale, ORO.SOROCOD AS sOroCod, ORO.SORODESC AS sOroDesc, "
        "BDG.LBDGENABLE AS lBdgEnable FROM TANA_ANAGRAFICHE ANA "
        "LEFT JOIN TANABDG AB ON (AB.IANAID = ANA.IANAID) "
        "LEFT JOIN TBDG_BADGE BDG ON (BDG.IBDGID = AB.IBDGID) "
        "LEFT JOIN TANAORO AO ON (AO.IANAID = ANA.IANAID) "
        "LEFT JOIN TORO_ORARIO ORO ON (ORO.IOROID = AO.IOROID) "
        "ORDER BY ANA.SANACOGNOME, BDG.SBDGCOD");
    // An empty list still clears the parameters, which leaves the query with none.
    declare(qquOrdxBdg, {});

    // ---- timetables, shifts, flexibility and types ----
    qquElencoOrari->SelectSQL = QStringLiteral(
        "SELECT IOROID, SOROCOD, SORODESC, DSTART, DEND FROM TORO_ORARIO WHERE DDELETE IS NULL");
    declare(qquElencoOrari, {});

    // Two columns share the name SFLESCOD and three share SOREMINSDESC, so only their position
    // tells them apart: entry then exit for the flexibility, and start, end and duration for the
    // times. Changing the column order would swap them in print. A shift with an end date is left
    // out.
    qquTurni->SelectSQL = QStringLiteral(
        "SELECT TUR.ITURID, TUR.STURCOD, TUR.STURLDESC, FIN.SFLESCOD, FOUT.SFLESCOD, OIN.SOREMINSDESC, "
        "OOUT.SOREMINSDESC, ODUR.SOREMINSDESC, TSA.STSALDESC FROM TTUR_TURNI TUR "
        "LEFT JOIN TFLES_FLESS FIN ON (FIN.IFLESID = TUR.IFLESIN) "
        "LEFT JOIN TFLES_FLESS FOUT ON (FOUT.IFLESID = TUR.IFLESOUT) "
        "LEFT JOIN TOREMIN OIN ON (OIN.IOREMINID = TUR.IOREMININ) "
        "LEFT JOIN TOREMIN OOUT ON (OOUT.IOREMINID = TUR.IOREMINOUT) "
        "LEFT JOIN TOREMIN ODUR ON (ODUR.IOREMINID = TUR.ITURDURATA) "
        "LEFT JOIN TTSA_TIPOSERASS TSA ON (TSA.ITSAID = TUR.ITSAID) "
        "WHERE TUR.DEND IS NULL ORDER BY TUR.STURCOD");
    declare(qquTurni, {});

    qquFles->SelectSQL = QStringLiteral(
        "SELECT IFLESID, SFLESCOD, SFLESLDESC FROM TFLES_FLESS WHERE DDELETE IS NULL AND DEND IS NULL");
    declare(qquFles, {});

    // Sorted by the display order of the band type, whereas FlexBands reads the same rows by
    // itffid for its calculation. Changing one order does not affect the other.
    qquFasceFles->SelectSQL = QStringLiteral(
        "SELECT FTA.IFTAID, FTA.IFTADURATA, TFF.STFFLDESC, TFF.STFFSDESC, TFL.STFLLDESC, TFL.STFLSDESC "
        "FROM TFTA_FASCEFLESS FTA "
        "LEFT JOIN TTFF_TIPOFASCEF TFF ON (TFF.ITFFID = FTA.ITFFID) "
        "LEFT JOIN TTFL_TIPOFLESS TFL ON (TFL.ITFLID = FTA.ITFLID) "
        "WHERE FTA.IFLESID = :IFLESID ORDER BY TFF.ITFFORDINE");
    declare(qquFasceFles, {{"IFLESID", kInt}});

    auto types = [](const QString &where) {
        // The filter goes right before ORDER BY, so a text passed in has to end with a blank. An
        // empty text lists the types unfiltered.
        return QStringLiteral(
            "SELECT TSA.ITSAID AS iTsaId, TSA.ITSACOD, TSA.STSALDESC AS sTsaLDesc, PA.SPRESASSLDESC AS sPresAssLDesc, "
            "TGS.STGSLDESC AS sTgsLDesc FROM TTSA_TIPOSERASS TSA "
            "LEFT JOIN TPREASS_PRESEASSE PA ON (PA.IPREASSID = TSA.IPREASSID) "
            "LEFT JOIN TTGS_TIPOGEST TGS ON (TGS.ITGSID = TSA.ITGSID) %1ORDER BY TSA.ITSACOD").arg(where);
    };
    qquTipServ->SelectSQL = types(QString());
    // This list and the next split the types by IPREASSID, 2 here and 1 there. The unfiltered list
    // above also holds types that have neither value.
    qquTipAss->SelectSQL = types(QStringLiteral("WHERE TSA.IPREASSID = 2 "));
    qquTipPre->SelectSQL = types(QStringLiteral("WHERE TSA.IPREASSID = 1 "));
    declare(qquTipServ, {});
    declare(qquTipAss, {});
    declare(qquTipPre, {});

    // ---- terminals ----
    qquTerminali->SelectSQL = QStringLiteral(
        "SELECT TRM.ITRMID, TRM.ITRMCOD, TRM.STRMDESC, TRM.BTRMTRC, ORG.SORGMOD, ORG.SORGMARCA FROM TTRM_TERMINALI TRM "
        "LEFT JOIN TORG_OROLOGI ORG ON (ORG.IORGID = TRM.IORGID) "
        "WHERE TRM.DEND IS NULL AND TRM.DDELETE IS NULL ORDER BY TRM.ITRMCOD");
    declare(qquTerminali, {});
    // the layout is printed by its clock's maker and model, the stored text being unreadable
    qquTracciato->SelectSQL = QStringLiteral(
        "SELECT T.ITRMID, T.ITRMCOD, T.STRMDESC, T.BTRMTRC, ORG.SORGMARCA, ORG.SORGMOD FROM TTRM_TERMINALI T "
        "LEFT JOIN TORG_OROLOGI ORG ON (ORG.IORGID = T.IORGID) WHERE T.DEND IS NULL AND T.DDELETE IS NULL");
    declare(qquTracciato, {});

    // ---- month time card, reconciled days and month totals ----
    qquElencoAna->SelectSQL = ZetStaffListStatement(false);
    // Both values are placeholders: the open hook set in wireMasters writes the current year and
    // institution each time the list opens.
    declare(qquElencoAna, {{"iAnsId", kInt}, {"iDwgId", kInt}});

    // Gives the days that have a clock-in in either table. UNION removes repeats, so a day with
    // four acquired and four reconciled rows is returned once, and a day found in one table alone
    // still appears. The result is sorted by column position, as the rule for a union requires.
    // Both halves use the same parameter names, so each value is set once.
    qquTmbDate->SelectSQL = QStringLiteral(
        "SELECT T.DTMBQDATA FROM TTMB_TIMBRATURE T ") + QLatin1String(kOwnBadge)
        + QStringLiteral("WHERE AB.IANAID = :IANAID AND T.DTMBQDATA BETWEEN :DDATEIN AND :DDATEOUT "
                         "UNION SELECT T.DTMBQDATA FROM TTMBIUQ T ") + QLatin1String(kOwnBadge)
        + QStringLiteral("WHERE AB.IANAID = :IANAID AND T.DTMBQDATA BETWEEN :DDATEIN AND :DDATEOUT ORDER BY 1");
    declare(qquTmbDate, {{"IANAID", kInt}, {"DDATEIN", kDate}, {"DDATEOUT", kDate}});

    qquCartellino->SelectSQL = QStringLiteral(
        "SELECT T.DTMBQDATA, T.ITMBQORA, T.STMBQORG, T.STMBQCASUALCODE FROM TTMB_TIMBRATURE T ")
        + QLatin1String(kOwnBadge) + QStringLiteral("WHERE AB.IANAID = :IANAID AND T.DTMBQDATA = :DDATE ORDER BY T.ITMBQORA");
    declare(qquCartellino, {{"IANAID", kInt}, {"DDATE", kDate}});

    // Rows marked as deleted are skipped, so a reconciled clock-in that was withdrawn does not
    // print.
    qquCartellinoQuadrato->SelectSQL = QStringLiteral("SELECT T.DTMBQDATA, T.ITMBQORA FROM TTMBIUQ T ")
        + QLatin1String(kOwnBadge)
        + QStringLiteral("WHERE AB.IANAID = :IANAID AND T.DTMBQDATA = :DDATE AND T.DDELETE IS NULL ORDER BY T.ITMBQORA");
    declare(qquCartellinoQuadrato, {{"IANAID", kInt}, {"DDATE", kDate}});

    // The procedure is used like a table: its output column is read with a plain select, and the
    // person and day are its arguments.
    qquOreLavD->SelectSQL = QStringLiteral("SELECT ILAVORATEDAY FROM PZET_GETOREDAY(:IANAID, :DDATE)");
    declare(qquOreLavD, {{"IANAID", kInt}, {"DDATE", kDate}});

    // Reads the stored figures of the day row, where qquOreLavD asks a procedure for the hours. A
    // day without a row gives an empty result and not zeros.
    qquOreLavDQ->SelectSQL = QStringLiteral(
        "SELECT IQUGID, IQUGID_P, IANAID, DQUGDATE, IQUGOREORARIO, IQUGORELAVORATE, IQUGOREUTILI, IQUGPLUS, "
        "IQUGSALDO, IQUGCNT, IQUGPRESENZA FROM TQUG_QUADGIORN WHERE IANAID = :IANAID AND DQUGDATE = :DDATE");
    declare(qquOreLavDQ, {{"IANAID", kInt}, {"DDATE", kDate}});

    qquOreLavM->SelectSQL = QStringLiteral("SELECT ISOMMA FROM PZET_GETOREMESE(:IANAID, :DDATEIN, :DDATEOUT)");
    declare(qquOreLavM, {{"IANAID", kInt}, {"DDATEIN", kDate}, {"DDATEOUT", kDate}});

    // One row per reconciled day, with the shifts, clock-ins and justifications of the day as
    // texts from procedures. Each subselect must give at most one row, or Firebird raises an error
    // for the whole statement. Two procedures return a column with the same name, hence the
    // aliases tmb and tmbconcau. A day without a day row is not printed at all, even if it has
    // clock-ins.
    qquQuadratura->SelectSQL = QStringLiteral(
        "SELECT Q.IQUGID, Q.DQUGDATE, (SELECT STRNOUT FROM PZET_LISTATRNDAY(Q.IANAID, Q.DQUGDATE)) AS trn, "
        "Q.IQUGOREORARIO, (SELECT STMBIUQ FROM PZET_LISTATMBDAY(Q.IANAID, Q.DQUGDATE)) AS tmb, Q.IQUGORELAVORATE, "
        "(SELECT SGOUT FROM PZET_LISTADAYGIU(Q.IANAID, Q.DQUGDATE)) AS giu, Q.IQUGOREUTILI, Q.IQUGPLUS, Q.IQUGSALDO, "
        "Q.IQUGPRESENZA, Q.IQUGANOMALIA, (SELECT STMBIUQ FROM PZET_LISTATMBDAYCONCAU(Q.IANAID, Q.DQUGDATE)) AS tmbconcau, "
        "Q.SQUGCOMMENTO FROM TQUG_QUADGIORN Q "
        "WHERE Q.IANAID = :IANAID AND Q.DQUGDATE BETWEEN :DDATEIN AND :DDATEOUT AND Q.DDELETE IS NULL "
        "ORDER BY Q.DQUGDATE");
    declare(qquQuadratura, {{"IANAID", kInt}, {"DDATEIN", kDate}, {"DDATEOUT", kDate}});

    // The monthly totals table is split like the yearly one: a null ITSAID marks the rows of total
    // items, and qquTme_tsa reads the others by a null IVQTID.
    qquTme_Vqt->SelectSQL = QStringLiteral(
        "SELECT TME.ITMEID, TME.ITSAID, TME.IANAID, TME.ITMETOT, TME.IANNOMESID, TME.IVQTID, VQT.SVQTSDESC, "
        "AM.SANNOMESLDESC, TME.ITMEMODMAN, TME.BTMEMODNOTE FROM TTME_TOTALIMENS TME "
        "INNER JOIN TVQT_VOCIQUATOT VQT ON (VQT.IVQTID = TME.IVQTID) "
        "INNER JOIN TANNOMES AM ON (AM.IANNOMESID = TME.IANNOMESID) "
        "WHERE TME.ITSAID IS NULL AND TME.IANAID = :IANAID AND TME.IANNOMESID = ")
        + monthOf("DDATE") + QStringLiteral(" ORDER BY VQT.IVQTORDINE");
    declare(qquTme_Vqt, {{"IANAID", kInt}, {"DDATE", kDate}});

    // Sorted by type id, although the code ITSACOD is selected too, so the print order does not
    // follow the codes.
    qquTme_tsa->SelectSQL = QStringLiteral(
        "SELECT TME.ITMEID, TME.ITSAID, TSA.STSASDESC, TSA.ITSACOD, TME.IANAID, TME.ITMETOT, TME.IANNOMESID, "
        "TME.IVQTID, TSA.ITGSID, AM.SANNOMESLDESC, PA.SPRESASSSDESC, TGS.STGSSDESC FROM TTME_TOTALIMENS TME "
        "INNER JOIN TTSA_TIPOSERASS TSA ON (TSA.ITSAID = TME.ITSAID) "
        "INNER JOIN TANNOMES AM ON (AM.IANNOMESID = TME.IANNOMESID) "
        "LEFT JOIN TPREASS_PRESEASSE PA ON (PA.IPREASSID = TSA.IPREASSID) "
        "LEFT JOIN TTGS_TIPOGEST TGS ON (TGS.ITGSID = TSA.ITGSID) "
        "WHERE TME.IVQTID IS NULL AND TME.IANAID = :IANAID AND TME.IANNOMESID = ")
        + monthOf("DDATE") + QStringLiteral(" ORDER BY TME.ITSAID");
    declare(qquTme_tsa, {{"IANAID", kInt}, {"DDATE", kDate}});

    // the year-month ids are consecutive, so a month range is an id range
    const QString monthRange = QStringLiteral("TME.IANNOMESID BETWEEN %1 AND %2").arg(monthOf("DDATE_INF"), monthOf("DDATE_SUP"));
    // One row per item over the whole range: monthly totals of 120, 90 and 30 come out as 240. An
    // item without a row in those months is absent, not zero.
    qquTme_MonthToMonth_Vqt->SelectSQL = QStringLiteral(
        "SELECT VQT.IVQTORDINE, VQT.SVQTSDESC, SUM(TME.ITMETOT) AS ITMETOT FROM TTME_TOTALIMENS TME "
        "INNER JOIN TVQT_VOCIQUATOT VQT ON (VQT.IVQTID = TME.IVQTID) "
        "WHERE TME.ITSAID IS NULL AND TME.IANAID = :IANAID AND ") + monthRange
        + QStringLiteral(" GROUP BY VQT.IVQTORDINE, VQT.SVQTSDESC ORDER BY VQT.IVQTORDINE");
    declare(qquTme_MonthToMonth_Vqt, {{"IANAID", kInt}, {"DDATE_INF", kDate}, {"DDATE_SUP", kDate}});

    // the manual variations of the school years are counted once per year row, however many
    // month rows of the type the range holds
    qquTme_MonthToMonth_Tsa->SelectSQL = QStringLiteral(
        "SELECT TSA.ITSAID, TSA.STSASDESC, TSA.ITGSID, TSA.IPREASSID, SUM(TME.ITMETOT) AS ITMETOT, "
        "SUM(TME.ITMEMODMAN) AS modman_mens, "
        "(SELECT SUM(TCM.ITCMMODMAN) FROM TTCM_TOTCOMPLESS TCM "
        "  INNER JOIN TANS_ANNISCOLAST ANS ON (ANS.IANSID = TCM.IANSID) "
        "  WHERE TCM.IANAID = :IANAID AND TCM.ITSAID = TSA.ITSAID AND TCM.IVQTID IS NULL "
        "    AND ANS.DANSINIZIO <= :DDATE_SUP AND ANS.DANSFINE >= :DDATE_INF) AS modman_comp "
        "FROM TTME_TOTALIMENS TME INNER JOIN TTSA_TIPOSERASS TSA ON (TSA.ITSAID = TME.ITSAID) "
        "WHERE TME.IVQTID IS NULL AND TME.IANAID = :IANAID AND ") + monthRange
        + QStringLiteral(" GROUP BY TSA.ITSAID, TSA.STSASDESC, TSA.ITGSID, TSA.IPREASSID ORDER BY TSA.ITSAID");
    // The two dates serve twice, for the range of month ids and for finding the school years that
    // overlap it. With years that run from September to August, a range from May to October
    // touches two of them, so modman_comp adds the variations of both.
    declare(qquTme_MonthToMonth_Tsa, {{"IANAID", kInt}, {"DDATE_INF", kDate}, {"DDATE_SUP", kDate}});

    // Both ends are included, so a range inside one month gives one row and September to November
    // gives three.
    qquMesi->SelectSQL = QStringLiteral(
        "SELECT AM.IANNOMESID, AM.IMESID, AN.SANNOSDESC, MES.SMESLDESC FROM TANNOMES AM "
        "INNER JOIN TANNO_ANNO AN ON (AN.IANNOID = AM.IANNOID) "
        "INNER JOIN TMES_MESE MES ON (MES.IMESID = AM.IMESID) "
        "WHERE AM.IANNOMESID BETWEEN %1 AND %2").arg(monthOf("DDATEIN"), monthOf("DDATEOUT"));
    declare(qquMesi, {{"DDATEIN", kDate}, {"DDATEOUT", kDate}});

    // Night and holiday service: E the clock-in, P the latest entry of its day before it, the
    // night from IN_NOTT to midnight and from midnight to FIN_NOTT.
    const QString e = QStringLiteral("X.ITMBQORA"), p = QStringLiteral("X.P"), in = QStringLiteral("X.NIN"),
                  fin = QStringLiteral("X.NFIN");
    // Where the night part of a pair ends. A pair that starts before the morning limit and leaves
    // after it, by the evening limit, is cut at the morning limit. With limits at 360 (06:00) and
    // 1320 (22:00), a pair from 300 to 480 ends its night part at 360.
    const QString nightEnd = QStringLiteral("CASE WHEN %3 < %1 AND %1 <= %4 AND %2 < %3 THEN %3 ELSE %1 END")
                                 .arg(e, p, fin, in);
    // Where the night part starts. A pair that begins in daytime and leaves after the evening
    // limit is cut there: from 1200 to 1400 the night part starts at 1320.
    const QString nightStart = QStringLiteral("CASE WHEN %3 <= %2 AND %2 < %4 AND %1 > %4 THEN %4 ELSE %2 END")
                                   .arg(e, p, fin, in);
    // A pair that lies wholly between the limits gives 0. Otherwise the result is cut end minus
    // cut start: 360 - 300 = 60 minutes for the pair from 300 to 480, and 1400 - 1320 = 80 for the
    // one from 1200 to 1400.
    const QString deltaNight = QStringLiteral("CASE WHEN %1 <= %3 AND %2 >= %4 THEN 0 ELSE (%5) - (%6) END")
                                   .arg(e, p, in, fin, nightEnd, nightStart);
    // The daytime share of the same pairs: 480 - 360 = 120 for the first and 1320 - 1200 = 120 for
    // the second. With the night minutes they give back the lengths of 180 and 200. A pair wholly
    // in the night gives 0, and one wholly in daytime gives its full length.
    const QString deltaDay = QStringLiteral(
        "CASE WHEN %4 < %1 AND %1 < %3 AND %2 < %4 THEN %1 - %4 "
        "WHEN %4 < %2 AND %2 <= %3 AND %1 > %3 THEN %3 - %2 "
        "WHEN %1 <= %4 OR %2 > %3 THEN 0 ELSE %1 - %2 END").arg(e, p, in, fin);
    // Besides each clock-in, what the report prints: the pair's entry, the minutes of a holiday
    // pair and the person's totals of the range.
    const QString holiday = QStringLiteral(
        "CASE WHEN Y.FESTIVO = 1 THEN COALESCE(Y.DELTA_NOTT, 0) + COALESCE(Y.DELTA_DIURNO, 0) ELSE 0 END");
    // Minutes are counted on exit rows (direction '1') alone, so a pair is not counted twice. Its
    // entry is the latest one earlier on the same day: an exit after midnight does not find the
    // entry of the evening before. Without an entry the difference is null, and COALESCE turns it
    // into 0 in the totals. SUM with an empty OVER repeats the totals of the whole range on each
    // row. A holiday pair from 300 to 480 gives 60 night minutes and 180 holiday minutes.
    qquServ_NoF_NeF->SelectSQL = QStringLiteral(
        "SELECT Y.*, %3 AS MIN_FEST, SUM(COALESCE(Y.DELTA_NOTT, 0)) OVER () AS TOT_NOTT, SUM(%3) OVER () AS TOT_FEST "
        "FROM (SELECT X.ANAID, X.DTMBQDATA, X.ITMBQORA, X.STMBQVERSO, "
        "CASE WHEN X.STMBQVERSO = '1' THEN %1 ELSE 0 END AS DELTA_NOTT, "
        "CASE WHEN X.STMBQVERSO = '1' THEN %2 ELSE 0 END AS DELTA_DIURNO, "
        "(SELECT FIRST 1 C.IFESTIVO FROM PHOV_CALENDARIO(X.DTMBQDATA, X.DTMBQDATA) C) AS FESTIVO, X.P AS IENTRATA "
        "FROM (SELECT N.ANAID, N.DTMBQDATA, N.ITMBQORA, N.STMBQVERSO, OIN.IOREMINID AS NIN, OFIN.IOREMINID AS NFIN, "
        "  (SELECT MAX(PE.ITMBQORA) FROM PZET_NOFNEF(:IANAID, N.DTMBQDATA, N.DTMBQDATA) PE "
        "    WHERE PE.STMBQVERSO = '0' AND PE.ITMBQORA < N.ITMBQORA) AS P "
        "  FROM PZET_NOFNEF(:IANAID, :DSTART, :DEND) N "
        "  INNER JOIN TOREMIN OIN ON (OIN.IOREMINID = :IN_NOTT) "
        "  INNER JOIN TOREMIN OFIN ON (OFIN.IOREMINID = :FIN_NOTT)) X) Y "
        "ORDER BY Y.DTMBQDATA, Y.ITMBQORA").arg(deltaNight, deltaDay, holiday);
    // The night limits are joined to TOREMIN by inner joins, so a limit that is null or not found
    // there empties the whole report and does not just leave out the night column.
    declare(qquServ_NoF_NeF, {{"IANAID", kInt}, {"DSTART", kDate}, {"DEND", kDate}, {"IN_NOTT", kInt}, {"FIN_NOTT", kInt}});

    // ---- one-day, range and shift reports on clock-ins ----
    qquEleFiltrato->SelectSQL = ZetFilteredStaffStatement(false, false);
    // wireMasters puts no open hook on this list, so the institution must be set by whoever opens
    // it; until then it is empty.
    declare(qquEleFiltrato, {{"idwgId", kInt}});
    qquFiltraAssenti->SelectSQL = ZetFilteredStaffStatement(true, false);
    declare(qquFiltraAssenti, {{"idwgId", kInt}});

    // DISTINCT reduces the clock-ins of a day to one row, so four on the same date count as one
    // day of presence.
    SetClockInTemplate(qquPresenti, QStringLiteral(
        "SELECT DISTINCT T.DTMBQDATA FROM %s T ") + QLatin1String(kOwnBadge)
        + QStringLiteral("WHERE AB.IANAID = :IANAID AND T.DTMBQDATA BETWEEN :DDATEIN AND :DDATEOUT ORDER BY T.DTMBQDATA"));
    declare(qquPresenti, {{"IANAID", kInt}, {"DDATEIN", kDate}, {"DDATEOUT", kDate}});

    // Still holds its %s mark. It is joined into two templates before they are registered, and the
    // mark is filled when each template is applied.
    const QString dayClockIns = QStringLiteral("FROM %s T ") + QLatin1String(kOwnBadge)
                              + QStringLiteral("WHERE AB.IANAID = :IANAID AND T.DTMBQDATA = :DDATE ");
    // Latest clock-in first, so the first row tells where the person was seen last.
    // qquPresentiDayTmbComp below reads the same rows from the earliest on.
    SetClockInTemplate(qquPresentiDay, QStringLiteral("SELECT T.ITMBQORA, T.STMBQORG ") + dayClockIns
                                           + QStringLiteral("ORDER BY T.ITMBQORA DESC"));
    declare(qquPresentiDay, {{"IANAID", kInt}, {"DDATE", kDate}});

    // The left join keeps a clock-in whose site code is not in the site table and prints a fixed
    // text in place of the name. The condition (1=1) is true for each row, so the statement as
    // registered limits nothing to a site.
    SetClockInTemplate(qquPresentiDaySedeDesc, QStringLiteral(
        "SELECT T.ITMBQORA, T.STMBQORG, COALESCE(SDZ.SSDZDESC, 'Nessuna descrizione') AS ssdzdesc FROM %s T ")
        + QLatin1String(kOwnBadge)
        + QStringLiteral("LEFT JOIN TSDZ_SEDITALMERO SDZ ON (SDZ.SSDZORG = T.STMBQORG) "
                         "WHERE AB.IANAID = :IANAID AND T.DTMBQDATA = :DDATE AND (1=1) ORDER BY T.ITMBQORA DESC"));
    declare(qquPresentiDaySedeDesc, {{"IANAID", kInt}, {"DDATE", kDate}});

    SetClockInTemplate(qquPresentiDayTmbComp, QStringLiteral("SELECT T.ITMBQORA, T.STMBQORG ") + dayClockIns
                                                  + QStringLiteral("ORDER BY T.ITMBQORA"));
    declare(qquPresentiDayTmbComp, {{"IANAID", kInt}, {"DDATE", kDate}});

    qquGiustificati->SelectSQL = QStringLiteral("SELECT SGOUT FROM PZET_LISTADAYGIU(:IANAID, :DDATE)");
    declare(qquGiustificati, {{"IANAID", kInt}, {"DDATE", kDate}});

    // the day's shifts of the person's live timetable assignments
    const QString dayShifts = QStringLiteral(
        "INNER JOIN TANAORO AO ON (AO.IANAID = AB.IANAID AND AO.DDELETE IS NULL) "
        "INNER JOIN TQTU_QUADTURNI QTU ON (QTU.IANAOROID = AO.IANAOROID AND QTU.DQTUDATE = T.DTMBQDATA) "
        "LEFT JOIN TFLES_FLESS FLES ON (FLES.IFLESID = QTU.IFLESIN) ");
    // the first row pairs the day's first clock-in with its first shift: the day reports read
    // the lateness there, and only an entry can be late
    SetClockInTemplate(qquRitardo, QStringLiteral(
        "SELECT T.ITMBQORA, T.STMBQORG, QTU.ITURID, QTU.IOREMININ, QTU.IFLESIN, FLES.SFLESCOD, "
        "COALESCE(T.STMBQVERSO, '0') AS STMBQVERSO FROM %s T ")
        + QLatin1String(kOwnBadge) + dayShifts
        + QStringLiteral("WHERE AB.IANAID = :IANAID AND T.DTMBQDATA = :DDATE ORDER BY T.ITMBQORA, QTU.IOREMININ"));
    // Each clock-in is paired with each shift of the day, so four clock-ins and two shifts give
    // eight rows, and only the first is the earliest of both. A day without shifts gives no rows,
    // as the shift joins are inner ones. A clock-in without a direction counts as an entry.
    declare(qquRitardo, {{"IANAID", kInt}, {"DDATE", kDate}});

    // The first entry of each badge and day, looked up in the same clock-in table and matched
    // by the row's own key, so reconciled clock-ins are matched among themselves.
    SetClockInTemplate(qquRitardo_DateBetween, QStringLiteral(
        "SELECT T.DTMBQDATA, T.ITMBQORA, T.STMBQORG, QTU.ITURID, QTU.IOREMININ, QTU.IFLESIN, FLES.SFLESCOD FROM %s T ")
        + QLatin1String(kOwnBadge) + dayShifts
        + QStringLiteral(
            "WHERE AB.IANAID = :IANAID AND T.DTMBQDATA BETWEEN :DDATEFROM AND :DDATETO "
            "AND T.RDB$DB_KEY = (SELECT FIRST 1 F.RDB$DB_KEY FROM %s F WHERE F.IANABDGID = T.IANABDGID "
            "  AND F.DTMBQDATA = T.DTMBQDATA AND F.DDELETE IS NULL AND COALESCE(F.STMBQVERSO, '0') = '0' "
            "  ORDER BY F.ITMBQORA) "
            "ORDER BY T.DTMBQDATA, T.ITMBQORA"));
    // The template above names the clock-in table twice, and both marks must get the same table,
    // since a Firebird row key means something only within its own table. The subselect leaves one
    // clock-in per badge and day. Two shifts on that day still give two rows, and a person who
    // used two badges gets one entry for each.
    declare(qquRitardo_DateBetween, {{"IANAID", kInt}, {"DDATEFROM", kDate}, {"DDATETO", kDate}});

    // the counts always read the acquired clock-ins
    const QString rawCount = QStringLiteral(
        "(SELECT COUNT(*) FROM TTMB_TIMBRATURE R WHERE R.IANABDGID = T.IANABDGID AND R.DTMBQDATA = T.DTMBQDATA "
        "AND R.DDELETE IS NULL%1)");
    // The count texts are filled with arg before they are joined in, and they name their table
    // outright, so applying another table changes T and not the counts. A day with two acquired
    // entries and two exits shows nr 4, nrE 2 and nrU 2 even when T lists the reconciled rows. The
    // subselect picks a single shift, the longest and then the lowest id, so a day with two shifts
    // does not print each clock-in twice. A day without a shift keeps its clock-ins, with zeros
    // for the shift.
    SetClockInTemplate(qquRitardi_All_fless, QStringLiteral(
        "SELECT T.DTMBQDATA, COALESCE(T.ITMBQORA, 0) AS ITMBQORA, T.STMBQORG, COALESCE(T.STMBQVERSO, '') AS STMBQVERSO, "
        "COALESCE(QTU.ITURID, 0) AS ITURID, COALESCE(QTU.IOREMININ, 0) AS IOREMININ, COALESCE(QTU.IFLESIN, 0) AS IFLESIN, "
        "FIN.SFLESCOD AS fcodin, COALESCE(QTU.IOREMINOUT, 0) AS IOREMINOUT, COALESCE(QTU.IFLESOUT, 0) AS IFLESOUT, "
        "FOUT.SFLESCOD AS fcodout, ")
        + rawCount.arg(QString()) + QStringLiteral(" AS nr, ")
        + rawCount.arg(QStringLiteral(" AND COALESCE(R.STMBQVERSO, '0') = '0'")) + QStringLiteral(" AS nrE, ")
        + rawCount.arg(QStringLiteral(" AND R.STMBQVERSO = '1'")) + QStringLiteral(" AS nrU FROM %s T ")
        + QLatin1String(kOwnBadge)
        + QStringLiteral(
            "LEFT JOIN TQTU_QUADTURNI QTU ON (QTU.IQTUID = (SELECT FIRST 1 Q2.IQTUID FROM TQTU_QUADTURNI Q2 "
            "  INNER JOIN TANAORO A2 ON (A2.IANAOROID = Q2.IANAOROID AND A2.DDELETE IS NULL) "
            "  WHERE A2.IANAID = AB.IANAID AND Q2.DQTUDATE = T.DTMBQDATA "
            "  ORDER BY Q2.IQTUDURATA DESC NULLS LAST, Q2.IQTUID)) "
            "LEFT JOIN TFLES_FLESS FIN ON (FIN.IFLESID = QTU.IFLESIN) "
            "LEFT JOIN TFLES_FLESS FOUT ON (FOUT.IFLESID = QTU.IFLESOUT) "
            "WHERE AB.IANAID = :IANAID AND T.DTMBQDATA BETWEEN :DDATEFROM AND :DDATETO AND T.DDELETE IS NULL "
            "ORDER BY T.DTMBQDATA, T.ITMBQORA"));
    declare(qquRitardi_All_fless, {{"IANAID", kInt}, {"DDATEFROM", kDate}, {"DDATETO", kDate}});

    // ---- justifications and service or absence types over a period ----
    qquElencoTsa->SelectSQL = ZetStaffListStatement(false);
    // The same statement and parameters as qquElencoAna, kept in a query of its own so that moving
    // one list to a single day leaves the other alone.
    declare(qquElencoTsa, {{"iAnsId", kInt}, {"iDwgId", kInt}});

    // The mark stands for an operator and its value, not for a bare id, so both "= 7" and "> 0"
    // fit. The three SOREMINSDESC columns are start, end and duration in that order, and position
    // is all that tells them apart.
    SetTypeConditionTemplate(qquTsa, QStringLiteral(
        "SELECT G.IGIUID, G.DGIUDATE, GIO.SGIOLDESC, TSA.STSASDESC, G.IOREMININ, OIN.SOREMINSDESC, G.IOREMINOUT, "
        "OOUT.SOREMINSDESC, G.IGIUDURATA, ODUR.SOREMINSDESC, G.DIMPORT, G.LGIUIMPORT FROM TGIU_GIUSTIFIC G "
        "INNER JOIN TQUG_QUADGIORN QUG ON (QUG.IQUGID = G.IQUGID) "
        "INNER JOIN TTSA_TIPOSERASS TSA ON (TSA.ITSAID = G.ITSAID) "
        "LEFT JOIN TGIO_GIORNI GIO ON (GIO.IGIOID = EXTRACT(WEEKDAY FROM G.DGIUDATE) + 1) "
        "LEFT JOIN TOREMIN OIN ON (OIN.IOREMINID = G.IOREMININ) "
        "LEFT JOIN TOREMIN OOUT ON (OOUT.IOREMINID = G.IOREMINOUT) "
        "LEFT JOIN TOREMIN ODUR ON (ODUR.IOREMINID = G.IGIUDURATA) "
        "WHERE QUG.IANAID = :IANAID AND G.DGIUDATE BETWEEN :DATEIN AND :DATEOUT AND (tsa.itsaid %s) "
        "ORDER BY G.DGIUDATE, TSA.ITSACOD"));
    declare(qquTsa, {{"IANAID", kInt}, {"DATEIN", kDate}, {"DATEOUT", kDate}});

    // TOT counts rows and TOT_ORE adds up durations. A row counts in TOT when its type has ITGSID
    // 2 and LALLGIORNO holds any value, 0 included; three such rows and one with a null give 3.
    // For types with another ITGSID, TOT is 0 and only the sum of durations says anything.
    SetTypeConditionTemplate(qquTsaTotAgGiu, QStringLiteral(
        "SELECT QUG.IANAID, TTSA.ITSAID, TTSA.ITGSID, TTSA.STSALDESC, "
        "SUM(CASE WHEN TTSA.ITGSID = 2 AND G.LALLGIORNO IS NOT NULL THEN 1 ELSE 0 END) AS TOT, "
        "SUM(G.IGIUDURATA) AS TOT_ORE FROM TGIU_GIUSTIFIC G "
        "INNER JOIN TQUG_QUADGIORN QUG ON (QUG.IQUGID = G.IQUGID) "
        "INNER JOIN TTSA_TIPOSERASS TTSA ON (TTSA.ITSAID = G.ITSAID) "
        "WHERE QUG.IANAID = :IANAID AND G.DGIUDATE BETWEEN :DATEIN AND :DATEOUT AND TTSA.ITSAID %s "
        "GROUP BY QUG.IANAID, TTSA.ITSAID, TTSA.ITGSID, TTSA.STSALDESC ORDER BY TTSA.ITSAID, QUG.IANAID"));
    declare(qquTsaTotAgGiu, {{"IANAID", kInt}, {"DATEIN", kDate}, {"DATEOUT", kDate}});

    // Adds up the yearly totals of all people, with no person or institution test, to one row per
    // type. Type id 1 is left out on purpose by the WHERE, and rows of total items drop out
    // because they have no type to join.
    qquTsaTot->SelectSQL = QStringLiteral(
        "SELECT TSA.ITSAID, TSA.STSALDESC, TSA.ITSACOD, TSA.ITGSID, TGS.STGSLDESC, PA.SPRESASSSDESC, ANS.IANSVALORE, "
        "SUM(TCM.ITCMTOT) AS Tot_Giu FROM TTCM_TOTCOMPLESS TCM "
        "INNER JOIN TTSA_TIPOSERASS TSA ON (TSA.ITSAID = TCM.ITSAID) "
        "INNER JOIN TANS_ANNISCOLAST ANS ON (ANS.IANSID = TCM.IANSID) "
        "LEFT JOIN TTGS_TIPOGEST TGS ON (TGS.ITGSID = TSA.ITGSID) "
        "LEFT JOIN TPREASS_PRESEASSE PA ON (PA.IPREASSID = TSA.IPREASSID) "
        "WHERE TCM.IANSID = :IANSID AND TCM.ITSAID <> 1 "
        "GROUP BY TSA.ITSAID, TSA.STSALDESC, TSA.ITSACOD, TSA.ITGSID, TGS.STGSLDESC, PA.SPRESASSSDESC, ANS.IANSVALORE "
        "ORDER BY TSA.ITSACOD");
    // Filled on each opening by the hook in wireMasters, so the totals follow the current school
    // year.
    declare(qquTsaTot, {{"IANSID", kInt}});
}
