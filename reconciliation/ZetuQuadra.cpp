/*
 * Reads what the reconciliation of a person's day needs and prepares the rows of a month. The day
 * readers fetch shifts, clock-ins, profile and justifications into plain rows and pass them to
 * Compute and Plan functions that hold the rules; SumDayJustifications and
 * CompleteMidnightClockIns also write back what those ask for. PrepareMonthQuadrature runs the
 * preparation steps in a fixed order, because the later ones look up rows of the earlier ones. No
 * transaction is opened here, so a caller that wants all or nothing must hold one. The last
 * functions read absences and holidays from other sources and cut them to a period.
 */
#include "reconciliation/ZetuQuadra.h"
#include "suite/QzAdoQuery.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzSql.h"
#include "core/ZETmAtt.h"

namespace {

int intOf(const QVariant &v) { return v.isNull() ? 0 : v.toInt(); }

// Zero or less becomes a null of integer type, so a key that was not found leaves its column empty
// instead of pointing at a row 0.
QVariant nullIfZero(int v) { return v > 0 ? QVariant(v) : QzTypedNull(QMetaType::Int); }

using Values = std::initializer_list<QPair<const char *, QVariant>>;

// Most readers here are one statement with a few named values.
QzQuery withValues(const QSqlDatabase &db, const QString &sql, Values values)
{
    // Names are given without the colon. A name that stands several times in a statement, such as
    // DDATE in loadShiftTimes, is passed once.
    QzQuery q(db, sql);
    for (const auto &v : values)
        q.bind(QLatin1String(v.first), v.second);
    return q;
}

// The first column of the first row as a number; 0 when there is none or it is null.
int intScalar(const QSqlDatabase &db, const QString &sql, Values values)
{
    return intOf(withValues(db, sql, values).scalar(0));
}

void execWith(const QSqlDatabase &db, const QString &sql, Values values)
{
    withValues(db, sql, values).exec();
}

// The select opened, its rows to be read with next().
QzQuery openWith(const QSqlDatabase &db, const QString &sql, Values values)
{
    QzQuery q = withValues(db, sql, values);
    q.open();
    return q;
}

// With a list the text is collected for the caller; without one the user gets a message box at
// once. A caller that runs over many days should therefore pass a list.
void warn(const QString &text, QStringList *warnings)
{
    if (warnings)
        *warnings << text;
    else
        QzMessageDlg(text, mtWarning, mbOK);
}

// An index outside the list throws, but a text that is not a number counts as 0, so a bad value is
// not reported here.
int listInt(const QStringList &list, int i)
{
    if (i < 0 || i >= list.size())
        throw QzError(QStringLiteral("Indice di elenco fuori limite (%1)").arg(i));
    bool ok = false;
    const int v = list.at(i).trimmed().toInt(&ok);
    return ok ? v : 0;
}

// The person's live shifts of a date, whatever assignment they come from. "+ 0" keeps the
// assignment key off its primary key, so the plan starts from the person's assignments and
// reaches the shifts by (assignment, date), never by the date alone, whatever the statistics.
const char *const kDayShifts =
    "FROM TANAORO A JOIN TQTU_QUADTURNI Q ON Q.IANAOROID = A.IANAOROID + 0 "
    "WHERE A.IANAID = :IANAID AND Q.DQTUDATE = :DDATE AND Q.DEND IS NULL AND Q.DDELETE IS NULL";

// The shift rows of one assignment over some dates; the date index alone would lead with
// every person's rows of those dates.
const char *const kAssignmentDatesPlan = "PLAN (TQTU_QUADTURNI INDEX (IX_TQTU_ANAORODATE))";

// Fills two parallel lists: the same index in entries and exits belongs to the same shift, and
// each edge carries the flexibility key of its own side. Both lists are emptied first, so a day
// without shifts gives two empty lists.
void loadShiftTimes(int ianaid, TZetShiftEdges &entries, TZetShiftEdges &exits, const QDate &date,
                    bool onlyValidAssignments, const QSqlDatabase &db)
{
    entries.clear();
    exits.clear();
    QString sql = QStringLiteral("SELECT Q.IOREMININ, Q.IOREMINOUT, Q.IFLESIN, Q.IFLESOUT ")
                  + QLatin1String(kDayShifts);
    // Drops the shifts of assignments that ended before the date; one that ends on the date itself
    // still counts.
    if (onlyValidAssignments)
        sql += QStringLiteral(" AND (A.DEND IS NULL OR A.DEND >= :DDATE)");
    sql += QStringLiteral(" ORDER BY Q.IOREMININ");
    QzQuery q = openWith(db, sql,
                         {{"IANAID", ianaid}, {"DDATE", date}});
    while (q.next()) {
        entries << TZetShiftEdge{intOf(q.value(0)), intOf(q.value(2))};
        exits << TZetShiftEdge{intOf(q.value(1)), intOf(q.value(3))};
    }
}

QString dayClockInSql(bool withTypes)
{
    QString sql = QStringLiteral(
        "SELECT T.ITMBIUQID, T.IANABDGID, T.ITMBQORA, T.STMBQVERSO, T.STMBQCASUALCODE");
    // The sixth column is selected in both forms, as a constant 0 without types, so that
    // ClockInRowOf can read either result by the same positions.
    sql += withTypes ? QStringLiteral(", S.IPREASSID") : QStringLiteral(", 0");
    // The person's badges lead and reach the clock-ins by (badge, date): the date index alone
    // would read every clock-in of the day. The filter on the badge's person made the outer
    // join an inner one anyway.
    sql += QStringLiteral(" FROM TANABDG B JOIN TTMBIUQ T ON T.IANABDGID = B.IANABDGID + 0");
    // This is an inner join, so a clock-in whose cause fits no type drops out of the typed list
    // while the untyped one keeps it. LPAD also shortens: the '00000' that insertMarker writes
    // becomes '00' and so meets type code 0.
    if (withTypes)
        // An empty cause is type code 0; otherwise codes match once both are padded to two.
        sql += QStringLiteral(
            " JOIN TTSA_TIPOSERASS S ON ("
            "(COALESCE(TRIM(T.STMBQCASUALCODE), '') = '' AND S.ITSACOD = 0) OR "
            "(COALESCE(TRIM(T.STMBQCASUALCODE), '') <> '' AND "
            "LPAD(CAST(S.ITSACOD AS VARCHAR(20)), 2, '0') = LPAD(TRIM(T.STMBQCASUALCODE), 2, '0')))");
    // Verso '0' is an entry and '1' an exit, so at the same minute the descending order puts the
    // exit first. SortDayClockIns then has the last word on the order.
    sql += QStringLiteral(" WHERE B.IANAID = :IANAID AND T.DTMBQDATA = :DDATE AND T.DDELETE IS NULL"
                          " ORDER BY T.ITMBQORA, T.STMBQVERSO DESC");
    return sql;
}

QList<TZetClockIn> readClockIns(int ianaid, const QDate &date, bool withTypes, const QSqlDatabase &db)
{
    QzQuery q = openWith(db, dayClockInSql(withTypes),
                         {{"IANAID", ianaid}, {"DDATE", date}});
    QList<TZetClockIn> rows;
    while (q.next())
        rows << ClockInRowOf(q.raw(), true);
    SortDayClockIns(rows);
    return rows;
}

// Writes an artificial clock-in at the start or end of a day. Minute 1440 is the midnight that
// closes the date, so an exit there stays on the same date instead of becoming minute 0 of the
// next. A day row or badge of 0 is stored as null.
void insertMarker(int iqugid, int ianabdgid, const QString &verso, const QDate &date, int minute,
                  const QSqlDatabase &db)
{
    execWith(db, QStringLiteral(
        "INSERT INTO TTMBIUQ (ITMBIUQID, IQUGID, IANABDGID, STMBQVERSO, DTMBQDATA, ITMBQORA, "
        "STMBQCASUALCODE, DINSERT) VALUES ((SELECT L_ICNTID FROM PYSETGETID('TTMBIUQ', 0)), "
        ":IQUGID, :IANABDGID, :STMBQVERSO, :DTMBQDATA, :ITMBQORA, '00000', "
        "(SELECT SERVERDATE FROM PYGETSERVERTIMESTAMP))"),
        {{"IQUGID", nullIfZero(iqugid)}, {"IANABDGID", nullIfZero(ianabdgid)}, {"STMBQVERSO", verso},
         {"DTMBQDATA", date}, {"ITMBQORA", minute}});
}

} // namespace

// ---- Rows of the day reads --------------------------------------------------------------

TZetShiftRuleRow ShiftRuleRowOf(const QSqlQuery &q, int rulesFrom)
{
    // The first two columns are entry and exit; the eleven rule columns follow one after the other
    // from rulesFrom. ReadDayShiftRules passes 2, which puts the duration at column 2 and
    // giftInProfile at column 12. A select with other columns in between passes a higher start,
    // but the order of the eleven must stay.
    TZetShiftRuleRow s;
    s.entry = intOf(q.value(0));
    s.exit = intOf(q.value(1));
    s.duration = intOf(q.value(rulesFrom));
    s.pause = intOf(q.value(rulesFrom + 1));
    s.pauseMin = intOf(q.value(rulesFrom + 2));
    s.pauseScaled = intOf(q.value(rulesFrom + 3));
    s.pauseControl = intOf(q.value(rulesFrom + 4));
    s.pauseAfter = intOf(q.value(rulesFrom + 5));
    s.eveningControl = intOf(q.value(rulesFrom + 6));
    s.nightControl = intOf(q.value(rulesFrom + 7));
    s.giftAfter = intOf(q.value(rulesFrom + 8));
    s.giftMinutes = intOf(q.value(rulesFrom + 9));
    s.giftInProfile = intOf(q.value(rulesFrom + 10));
    return s;
}

TZetClockIn ClockInRowOf(const QSqlQuery &q, bool withKind)
{
    TZetClockIn c;
    c.itmbiuqid = intOf(q.value(0));
    c.ianabdgid = intOf(q.value(1));
    // minute is 0 both for a null and for midnight, so hasMinute is what tells the two apart.
    c.hasMinute = !q.value(2).isNull();
    c.minute = intOf(q.value(2));
    c.verso = q.value(3).toString();
    c.code = q.value(4).toString();
    if (withKind)
        c.kind = intOf(q.value(5));
    return c;
}

TZetJustificationRow JustificationRowOf(const QSqlQuery &q)
{
    // The positions follow the select list of SumDayJustifications; a column added there must go
    // at the end, or all the later ones shift.
    TZetJustificationRow j;
    j.igiuid = intOf(q.value(0));
    j.duration = intOf(q.value(1));
    j.allDay = intOf(q.value(2));
    j.fromCause = intOf(q.value(3));
    j.maxDuration = intOf(q.value(4));
    j.fictitious = intOf(q.value(5));
    j.ignoresProfile = intOf(q.value(6));
    j.plusMinusBalance = intOf(q.value(7));
    j.kind = intOf(q.value(8));
    return j;
}

TZetProfileRow ProfileRowOf(const QSqlQuery &q)
{
    // The values stay variants here, unlike in the other row readers, so that a null still differs
    // from 0 when ComputeDayProfile gets the row.
    return TZetProfileRow{q.value(0), q.value(1), q.value(2), q.value(3),
                          q.value(4), q.value(5), q.value(6), q.value(7)};
}

TZetFlexBand FlexBandRowOf(const QSqlQuery &q)
{
    return TZetFlexBand{intOf(q.value(0)), intOf(q.value(1)), intOf(q.value(2))};
}

// ---- Shifts, profile, justifications, lookups -------------------------------------------

int ScheduledMinutesOfDay(int ianaid, const QDate &date, const QSqlDatabase &db)
{
    // Adds up the stored durations instead of exit minus entry, because SplitShiftsAtMidnight
    // changes the duration of a row it cuts and leaves its two times as they were.
    return intScalar(db, QStringLiteral("SELECT COALESCE(SUM(Q.IQTUDURATA), 0) ") + QLatin1String(kDayShifts),
                     {{"IANAID", ianaid}, {"DDATE", date}});
}

void ReadDayShiftRules(int ianaid, const QDate &date, TZetDayShiftRules &rules, const QSqlDatabase &db)
{
    QzQuery q = openWith(db, QStringLiteral(
        "SELECT Q.IOREMININ, Q.IOREMINOUT, Q.IQTUDURATA, Q.LQTUPAUSA, Q.IQTUPAUSAMIN, "
        "Q.LQTUPAUSASCALA, Q.LQTUCONTROLPAUSA, Q.IQTUPAUSADOPOORE, Q.LQTUCONTROLSERALE, "
        "Q.LQTUCONTROLNOTT, Q.IQTUGIFTAFTERMIN, Q.IQTUGIFTHOWMANYMIN, Q.LQTUGIFTINGPRFQUA ")
        + QLatin1String(kDayShifts) + QStringLiteral(" ORDER BY Q.IOREMININ, Q.IQTUID"),
                         {{"IANAID", ianaid}, {"DDATE", date}});
    QList<TZetShiftRuleRow> shifts;
    while (q.next())
        shifts << ShiftRuleRowOf(q.raw(), 2);
    ComputeDayShiftRules(shifts, rules);
}

void LoadDayShiftTimes(int ianaid, TZetShiftEdges &entries, TZetShiftEdges &exits, const QDate &date,
                       const QSqlDatabase &db)
{
    loadShiftTimes(ianaid, entries, exits, date, false, db);
}

void LoadDayShiftTimesInAssignment(int ianaid, TZetShiftEdges &entries, TZetShiftEdges &exits,
                                   const QDate &date, const QSqlDatabase &db)
{
    loadShiftTimes(ianaid, entries, exits, date, true, db);
}

TZetDayProfile ReadDayProfile(int ianaid, const QDate &date, const QSqlDatabase &db)
{
    // The figures come from the day's own row in TQPF_QUADPRFQUA. TANAPRFQUA gives no column, but
    // as it is inner joined, a day row whose profile assignment no longer exists counts as
    // missing. Of several rows the lowest key wins; the "+ 0" keeps the sort off the primary key
    // index.
    QzQuery q = openWith(db, QStringLiteral(
        "SELECT FIRST 1 P.LPRFQUASTRA, P.IPRFQUAMINSTRA, P.IPRFQUACSMIN, P.IPRFQUAPLUSNEG, "
        "P.LPRFTRENTASEIORA, P.IPRFQUANRMIN36ORA, P.LPRFSALDOADDGIU, P.LPRFQUANODNMIN "
        "FROM TQPF_QUADPRFQUA P JOIN TANAPRFQUA A ON A.IANAPRFQUAID = P.IANAPRFQUAID "
        "WHERE P.IANAID = :IANAID AND P.DQPFDATE = :DQPFDATE ORDER BY P.IQPFID + 0"),
                         {{"IANAID", ianaid}, {"DQPFDATE", date}});
    // A day without a profile row is a normal case: the null pointer tells ComputeDayProfile to
    // give the profile for it.
    if (!q.next())
        return ComputeDayProfile(nullptr);
    const TZetProfileRow row = ProfileRowOf(q.raw());
    return ComputeDayProfile(&row);
}

TZetDayJustifications SumDayJustifications(int iqugid, const QDate &date, int scheduledMinutes,
                                           const QSqlDatabase &db)
{
    // Only live justifications count; archived ones are neither summed nor rewritten. The
    // date only filters the day row's few rows ("+ 0": no date index).
    QzQuery q = openWith(db, QStringLiteral(
        "SELECT G.IGIUID, G.IGIUDURATA, G.LALLGIORNO, G.LGIUFROMCAU, T.ITSAMAXDURATA, "
        "T.LTSAFITTIZIA, T.LTSAIGNORPRFQUA, T.LTSAPLUSMINSALDO, T.IPREASSID "
        "FROM TGIU_GIUSTIFIC G JOIN TTSA_TIPOSERASS T ON T.ITSAID = G.ITSAID "
        "WHERE G.IQUGID = :IQUGID AND G.DGIUDATE + 0 = :DGIUDATE AND G.DEND IS NULL AND G.DDELETE IS NULL "
        "ORDER BY G.IGIUSEQ, G.IGIUID"),
                         {{"IQUGID", iqugid}, {"DGIUDATE", date}});
    QList<TZetJustificationRow> rows;
    while (q.next())
        rows << JustificationRowOf(q.raw());
    const TZetDayJustifications sums = ComputeDayJustifications(rows, scheduledMinutes);
    // ComputeDayJustifications just names the durations to change; they are written here. The
    // select has been read to its end by then, so the updates cannot affect the rows it returns.
    // Callers must treat this function as a write: even a caller that wants nothing but the sums
    // changes the rows of whole-day justifications.
    for (const TZetDurationRewrite &w : sums.rewrites) {
        execWith(db, QStringLiteral("UPDATE TGIU_GIUSTIFIC SET IGIUDURATA = :IGIUDURATA WHERE IGIUID = :IGIUID"),
                 {{"IGIUDURATA", w.duration}, {"IGIUID", w.igiuid}});
    }
    return sums;
}

int WholeDayAbsenceJustification(int iqugid, const QDate &date, const QSqlDatabase &db)
{
    // Sorting by the flag in descending order lets a whole-day row win over partial ones: flags 0
    // and 1 give 1. The result is 0 when no justification qualifies.
    return intScalar(db, QStringLiteral(
        "SELECT FIRST 1 COALESCE(G.LALLGIORNO, 0) AS LALLGIORNO "
        "FROM TGIU_GIUSTIFIC G JOIN TTSA_TIPOSERASS T ON T.ITSAID = G.ITSAID "
        "WHERE G.IQUGID = :IQUGID AND G.DGIUDATE + 0 = :DGIUDATE AND G.DEND IS NULL AND G.DDELETE IS NULL "
        "AND T.IPREASSID = 2 AND COALESCE(T.LTSAFITTIZIA, 0) = 0 "
        "ORDER BY 1 DESC"), {{"IQUGID", iqugid}, {"DGIUDATE", date}});
}

int Type12JustificationMinutes(int iqugid, const QDate &date, const QSqlDatabase &db)
{
    // 12 is the fixed type key that InsertType12Justification writes, so the two statements must
    // change together.
    return intScalar(db, QStringLiteral(
        "SELECT COALESCE(SUM(IGIUDURATA), 0) FROM TGIU_GIUSTIFIC "
        "WHERE IQUGID = :IQUGID AND DGIUDATE + 0 = :DGIUDATE AND ITSAID = 12 "
        "AND DEND IS NULL AND DDELETE IS NULL"), {{"IQUGID", iqugid}, {"DGIUDATE", date}});
}

// Takes the lowest badge key whatever its dates or state, which makes it fit as the fallback of
// the dated overload below.
int PersonBadgeId(int ianaid, const QSqlDatabase &db)
{
    return intScalar(db, QStringLiteral(
        "SELECT FIRST 1 IANABDGID FROM TANABDG WHERE IANAID = :IANAID ORDER BY IANABDGID"),
        {{"IANAID", ianaid}});
}

int PersonBadgeId(int ianaid, const QDate &date, const QSqlDatabase &db)
{
    if (!date.isValid())
        return PersonBadgeId(ianaid, db);
    const int id = intScalar(db, QStringLiteral(
        "SELECT FIRST 1 IANABDGID FROM TANABDG WHERE IANAID = :IANAID AND DDELETE IS NULL "
        "AND (DSTART IS NULL OR DSTART <= :DDATE) AND (DEND IS NULL OR DEND >= :DDATE) "
        "ORDER BY DSTART DESC, IANABDGID DESC"), {{"IANAID", ianaid}, {"DDATE", date}});
    // When no badge covers the date, any badge of the person is better than none, so the undated
    // choice steps in. The result is therefore 0 just for a person without a badge.
    return id > 0 ? id : PersonBadgeId(ianaid, db);
}

int AssignmentAtDate(int ianaid, const QDate &date, const QSqlDatabase &db)
{
    return intScalar(db, QStringLiteral(
        "SELECT FIRST 1 IANAOROID FROM TANAORO WHERE IANAID = :IANAID AND DSTART <= :DDATE "
        "AND (DEND IS NULL OR DEND >= :DDATE) ORDER BY IANAOROID"), {{"IANAID", ianaid}, {"DDATE", date}});
}

QString PersonName(int ianaid, const QSqlDatabase &db)
{
    QzQuery q = openWith(db, QStringLiteral("SELECT SANACOGNOME, SANANOME FROM TANA_ANAGRAFICHE WHERE IANAID = :IANAID"),
                         {{"IANAID", ianaid}});
    if (!q.next())
        return QString();
    QString text = q.value(0).toString();
    if (!q.value(1).isNull())
        text += QStringLiteral("  ") + q.value(1).toString();
    return text;
}

QString MinuteText(int minute, const QSqlDatabase &db)
{
    QzQuery q(db, QStringLiteral("SELECT SOREMINSDESC FROM TOREMIN WHERE IOREMINID = :IOREMINID"));
    q.bind(QStringLiteral("IOREMINID"), minute);
    return q.scalar().toString();
}

// ---- Flexibility bands ------------------------------------------------------------------

QList<TZetFlexBand> ReadFlexBands(int iflesid, const QSqlDatabase &db)
{
    // The test on F.DEND drops the bands of an archived flexibility. With the outer join, bands
    // whose TFLES_FLESS row is missing have a null there and are kept.
    QzQuery q = openWith(db, QStringLiteral(
        "SELECT B.ITFLID, B.ITFFID, B.IFTADURATA FROM TFTA_FASCEFLESS B "
        "LEFT JOIN TFLES_FLESS F ON F.IFLESID = B.IFLESID "
        "WHERE B.IFLESID = :IFLESID AND F.DEND IS NULL "
        "ORDER BY B.ITFFID, B.IFTAID"),
                         {{"IFLESID", iflesid}});
    QList<TZetFlexBand> bands;
    while (q.next())
        bands << FlexBandRowOf(q.raw());
    return bands;
}

int EvaluateFlexBands(int iflesid, int t, int c, int &lo, int &hi, int &adjusted, bool &found,
                      const QSqlDatabase &db)
{
    // Without a flexibility key the result is 2 and found is false, while lo, hi and adjusted keep
    // whatever the caller had in them. Test found before using the three values.
    found = false;
    if (iflesid <= 0)
        return 2;
    return EvaluateFlexBandList(ReadFlexBands(iflesid, db), t, c, lo, hi, adjusted, found);
}

// ---- Justifications from cause codes ----------------------------------------------------

void PairCauseClockIns(int ianabdgid, const QDate &date, const QString &personName, int &count,
                       QStringList &fromList, QStringList &toList, QStringList &codeList,
                       const QSqlDatabase &db, QStringList *warnings)
{
    // The out values are emptied before the read, so a read that throws leaves no pairs of an
    // earlier day behind.
    fromList.clear();
    toList.clear();
    codeList.clear();
    count = 0;
    QzQuery q = openWith(db, QStringLiteral(
        "SELECT ITMBIUQID, ITMBQORA, STMBQCASUALCODE FROM TTMBIUQ "
        "WHERE IANABDGID = :IANABDGID AND DTMBQDATA = :DTMBQDATA AND DDELETE IS NULL AND DEND IS NULL "
        "AND COALESCE(TRIM(STMBQCASUALCODE), '') <> '' ORDER BY ITMBQORA, ITMBIUQID"),
                         {{"IANABDGID", ianabdgid}, {"DTMBQDATA", date}});
    QList<TZetCauseClockIn> rows;
    while (q.next())
        rows << TZetCauseClockIn{intOf(q.value(0)), intOf(q.value(1)), q.value(2).toString()};
    const TZetCausePairs pairs = ComputeCausePairs(rows, date, personName);
    for (const QString &w : pairs.warnings)
        warn(w, warnings);
    count = pairs.count;
    fromList = pairs.fromList;
    toList = pairs.toList;
    codeList = pairs.codeList;
}

void InsertJustificationsFromCausals(int ianaid, const QDate &rangeStart, const QDate &rangeEnd,
                                     const QSqlDatabase &db, QStringList *warnings)
{
    if (!rangeStart.isValid() || !rangeEnd.isValid())
        return;
    // Only days with a cause-coded clock-in on any of the person's badges can give one; the
    // day's own badge is then chosen as before.
    QList<QDate> days;
    {
        // The plan names two indexes. Firebird refuses the statement when one of them is missing,
        // so dropping or renaming an index breaks this read instead of just slowing it down.
        QzQuery q = openWith(db, QStringLiteral(
            "SELECT DISTINCT T.DTMBQDATA FROM TANABDG B INNER JOIN TTMBIUQ T ON T.IANABDGID = B.IANABDGID "
            "WHERE B.IANAID = :IANAID AND T.DTMBQDATA >= :DSTART AND T.DTMBQDATA <= :DEND "
            "AND T.DDELETE IS NULL AND T.DEND IS NULL AND COALESCE(TRIM(T.STMBQCASUALCODE), '') <> '' "
            "PLAN SORT (JOIN (B INDEX (IX_TANABDG_ANA), T INDEX (IX_TTMBIUQ_BDGDATE))) ORDER BY 1"), {{"IANAID", ianaid}, {"DSTART", rangeStart}, {"DEND", rangeEnd}});
        while (q.next())
            days << q.value(0).toDate();
    }
    if (days.isEmpty())
        return;
    const QString name = PersonName(ianaid, db);
    for (const QDate &date : qAsConst(days)) {
        // The clock-ins of a day are those of the badge the person held on that day.
        const int badge = PersonBadgeId(ianaid, date, db);
        int count = 0;
        QStringList fromList, toList, codeList;
        PairCauseClockIns(badge, date, name, count, fromList, toList, codeList, db, warnings);
        if (count <= 0 || fromList.isEmpty() || toList.isEmpty())
            continue;
        // A justification hangs from a live day row, so a date without one is passed over without
        // a warning. That is why the month preparation runs FillQuadra before it comes here.
        const int dayRow = FindDayRowId(ianaid, date, db);
        if (dayRow <= 0)
            continue;
        for (int i = 0; i < fromList.size(); ++i) {
            // The try stands inside the loop so that a pair that fails becomes a warning and the
            // next pairs are still inserted. Errors other than QzError leave the function.
            try {
                const int from = listInt(fromList, i);
                const int to = listInt(toList, i);
                // The code list is read in steps of two for each pair of times: pair 0 takes index
                // 0, pair 1 takes index 2. The bound is tested here because at() on a list does
                // not throw.
                if (2 * i >= codeList.size())
                    throw QzError(QStringLiteral("Indice di elenco fuori limite (%1)").arg(2 * i));
                const QString code = codeList.at(2 * i);
                // The test makes the function repeatable: running the same month again finds the
                // earlier justifications and adds none twice.
                if (!CauseJustificationExists(dayRow, code, from, date, to, db))
                    InsertCauseJustification(dayRow, code, from, date, to, db);
            } catch (const QzError &e) {
                warn(CauseInsertFailedText(name, date, e.message()), warnings);
            }
        }
    }
}

bool CauseJustificationExists(int iqugid, const QString &code, int fromMinute, const QDate &date,
                              int toMinute, const QSqlDatabase &db)
{
    // A code without a live type gives false, which reads like "not there yet". The insert that
    // follows looks up the same code, finds no type either and writes nothing.
    const int type = TsaIdOfCauseCode(code, db);
    if (type <= 0)
        return false;
    // The match is exact on type, date and both times. With 480 to 540 stored, a pair of 480 to
    // 545 counts as new.
    return intScalar(db, QStringLiteral(
        "SELECT COUNT(*) FROM TGIU_GIUSTIFIC WHERE IQUGID = :IQUGID AND ITSAID = :ITSAID "
        "AND IOREMININ = :IOREMININ AND IOREMINOUT = :IOREMINOUT AND DGIUDATE = :DGIUDATE "
        "AND DEND IS NULL AND DDELETE IS NULL"),
        {{"IQUGID", iqugid}, {"ITSAID", type}, {"IOREMININ", fromMinute}, {"IOREMINOUT", toMinute},
         {"DGIUDATE", date}}) > 0;
}

void InsertCauseJustification(int iqugid, const QString &code, int fromMinute, const QDate &date,
                              int toMinute, const QSqlDatabase &db)
{
    const int type = TsaIdOfCauseCode(code, db);
    if (type <= 0)
        return;
    const int maxDuration = intScalar(
        db, QStringLiteral("SELECT ITSAMAXDURATA FROM TTSA_TIPOSERASS WHERE ITSAID = :ITSAID"), {{"ITSAID", type}});
    // The cap shortens the duration and leaves the two times alone: 480 to 600 gives 120 minutes,
    // but 90 when the type's maximum is 90. A maximum of 0 or null is no cap.
    int duration = toMinute - fromMinute;
    if (maxDuration != 0 && maxDuration < duration)
        duration = maxDuration;
    // LGIUFROMCAU is set to 1 to mark the row as made from a cause code; JustificationRowOf reads
    // it back as fromCause.
    execWith(db, QStringLiteral(
        "INSERT INTO TGIU_GIUSTIFIC (IGIUID, ITSAID, IQUGID, IOREMININ, IOREMINOUT, IGIUDURATA, "
        "DGIUDATE, DINSERT, LGIUFROMCAU) VALUES ((SELECT L_ICNTID FROM PYSETGETID('TGIU_GIUSTIFIC', 0)), "
        ":ITSAID, :IQUGID, :IOREMININ, :IOREMINOUT, :IGIUDURATA, :DGIUDATE, "
        "(SELECT SERVERDATE FROM PYGETSERVERTIMESTAMP), 1)"),
        {{"ITSAID", type}, {"IQUGID", iqugid}, {"IOREMININ", fromMinute}, {"IOREMINOUT", toMinute},
         {"IGIUDURATA", duration}, {"DGIUDATE", date}});
}

int TsaIdOfCauseCode(const QString &code, const QSqlDatabase &db)
{
    // -1 is both the fallback for a code that is not a number and the result for "no type", so
    // callers test for a value above 0. Of several live types with the same code the lowest key is
    // taken.
    const int number = CauseNumber(code, -1);
    if (number < 0)
        return -1;
    QzQuery q(db, QStringLiteral(
        "SELECT FIRST 1 ITSAID FROM TTSA_TIPOSERASS WHERE ITSACOD = :ITSACOD "
        "AND DEND IS NULL AND DDELETE IS NULL ORDER BY ITSAID"));
    q.bind(QStringLiteral("ITSACOD"), number);
    const QVariant id = q.scalar();
    return id.isNull() ? -1 : id.toInt();
}

int FindDayRowId(int ianaid, const QDate &date, const QSqlDatabase &db)
{
    // Gives 0 when the date has no live day row. Callers either skip the day then or, as
    // insertMarker does, store a null key.
    return intScalar(db, QStringLiteral(
        "SELECT FIRST 1 IQUGID FROM TQUG_QUADGIORN WHERE IANAID = :IANAID AND DQUGDATE = :DQUGDATE "
        "AND DEND IS NULL AND DDELETE IS NULL ORDER BY IQUGID"), {{"IANAID", ianaid}, {"DQUGDATE", date}});
}

int CountDayJustificationsOfType(int ianaid, int itsaid, const QDate &date, const QSqlDatabase &db)
{
    return intScalar(db, QStringLiteral(
        "SELECT COUNT(*) FROM TGIU_GIUSTIFIC G JOIN TQUG_QUADGIORN Q ON Q.IQUGID = G.IQUGID "
        "WHERE Q.IANAID = :IANAID AND G.ITSAID = :ITSAID AND G.DGIUDATE = :DGIUDATE "
        "AND G.DEND IS NULL AND G.DDELETE IS NULL"), {{"IANAID", ianaid}, {"ITSAID", itsaid}, {"DGIUDATE", date}});
}

void InsertType12Justification(int ianaid, int iqugid, int minutes, const QDate &date,
                               const QSqlDatabase &db)
{
    // The count covers all the person's day rows of the date, not just iqugid. An existing
    // justification of type 12 is left as it is, even when the minutes passed now differ from
    // those stored.
    if (CountDayJustificationsOfType(ianaid, 12, date, db) != 0)
        return;
    execWith(db, QStringLiteral(
        "INSERT INTO TGIU_GIUSTIFIC (IGIUID, ITSAID, IQUGID, IGIUDURATA, DGIUDATE, LALLGIORNO, DINSERT) "
        "VALUES ((SELECT L_ICNTID FROM PYSETGETID('TGIU_GIUSTIFIC', 0)), 12, :IQUGID, :IGIUDURATA, "
        ":DGIUDATE, 0, (SELECT SERVERDATE FROM PYGETSERVERTIMESTAMP))"),
        {{"IQUGID", iqugid}, {"IGIUDURATA", minutes}, {"DGIUDATE", date}});
}

// ---- Clock-ins of a day -----------------------------------------------------------------

QList<TZetClockIn> ReadDayClockIns(int ianaid, const QDate &date, const QSqlDatabase &db)
{
    // The rows come back with kind 0, as no type is looked up. Rules that depend on the kind of a
    // clock-in need ReadDayClockInsWithTypes, as the two pause pair loaders do.
    return readClockIns(ianaid, date, false, db);
}

QList<TZetClockIn> ReadDayClockInsWithTypes(int ianaid, const QDate &date, const QSqlDatabase &db)
{
    return readClockIns(ianaid, date, true, db);
}

void LoadDayClockIns(int ianaid, QStringList &entries, QStringList &exits, const QDate &date,
                     const QSqlDatabase &db)
{
    ComputeDayClockInLists(ReadDayClockIns(ianaid, date, db), entries, exits);
}

void LoadPausePairsWithJustifications(int ianaid, QStringList &entries, QStringList &exits,
                                      const QDate &date, const QSqlDatabase &db)
{
    ComputePausePairsWithJustifications(ReadDayClockInsWithTypes(ianaid, date, db), entries, exits);
}

void LoadPausePairs(int ianaid, QStringList &entries, QStringList &exits, const QDate &date,
                    const QSqlDatabase &db)
{
    ComputePausePairs(ReadDayClockInsWithTypes(ianaid, date, db), entries, exits);
}

int SumEntryMinutes(int ianaid, const QDate &date, const QSqlDatabase &db)
{
    return ComputeSumEntryMinutes(ReadDayClockIns(ianaid, date, db));
}

int SumExitMinutes(int ianaid, const QDate &date, const QSqlDatabase &db)
{
    return ComputeSumExitMinutes(ReadDayClockIns(ianaid, date, db));
}

int DayPresenceMinutes(int ianaid, const QDate &date, const QSqlDatabase &db)
{
    const QList<TZetClockIn> rows = ReadDayClockIns(ianaid, date, db);
    // Subtracts totals without pairing the clock-ins: exits totalling 1860 and entries totalling
    // 1320 give 540 minutes. Both totals come from one read, so a clock-in added meanwhile cannot
    // enter just one of them. An entry without its exit falsifies the result, so the clock-ins
    // should alternate.
    return ComputeSumExitMinutes(rows) - ComputeSumEntryMinutes(rows);
}

int CountDayClockIns(int ianaid, const QDate &date, const QSqlDatabase &db)
{
    return ComputeCountDayClockIns(ReadDayClockIns(ianaid, date, db));
}

bool ClockInsAlternate(int ianaid, const QDate &date, const QSqlDatabase &db)
{
    return ComputeClockInsAlternate(ReadDayClockIns(ianaid, date, db));
}

void CompleteMidnightClockIns(int ianaid, const QDate &date, const QSqlDatabase &db)
{
    const int dayRow = FindDayRowId(ianaid, date, db);
    // Both markers are decided from the same read, before either is written, so inserting the
    // entry has no influence on the exit. They also share the badge the plan chose.
    const TZetMidnightPlan plan = PlanMidnightClockIns(ReadDayClockIns(ianaid, date, db));
    if (plan.entryAt0)
        insertMarker(dayRow, plan.ianabdgid, QStringLiteral("0"), date, 0, db);
    if (plan.exitAt1440)
        insertMarker(dayRow, plan.ianabdgid, QStringLiteral("1"), date, 1440, db);
}

// ---- Month preparation ------------------------------------------------------------------

namespace {

// The data module may not exist, for example in a program without it; that counts as no report
// running.
bool reportRunning() { return dmZETAtt && dmZETAtt->ReportRunning; }

} // namespace

TPeriodi LoadAssignmentPeriods(int ianaid, const QDate &rangeStart, const QDate &rangeEnd,
                               const QSqlDatabase &db)
{
    // The procedure gets a month and a year, both from rangeStart, so the range should lie within
    // one month. The caller owns the returned periods and must delete them.
    QzQuery q = openWith(db, QStringLiteral(
        "SELECT IANAOROID, SOROCOD, DSTART, DEND FROM PZET_ASSEGNAZIONIMESE(:IANAID, :MESE, :ANNO)"),
                         {{"IANAID", ianaid}, {"MESE", rangeStart.month()}, {"ANNO", rangeStart.year()}});
    TPeriodi periods;
    try {
        while (q.next()) {
            auto *p = new TPeriodo;
            // Put into the list before it is filled, so that the handler below also frees this
            // period when one of the next lines throws.
            periods << p;
            const QDate start = q.value(2).toDate();
            const QDate end = q.value(3).toDate();
            p->SetStart(start);
            // An assignment without an end runs on, so the end of the range stands in for it.
            p->SetEnd(end.isValid() ? end : rangeEnd);
            p->SetId(intOf(q.value(0)));
            // The true start is kept apart before the period is clipped. PrepareMonthQuadrature
            // counts the rotation week from it; counted from the clipped start, the rotation would
            // begin anew each month.
            p->SetAssignmentStart(start);
            p->PeriodClip(rangeStart, rangeEnd);
        }
    } catch (...) {
        qDeleteAll(periods);
        throw;
    }
    return periods;
}

int PersonProfileId(int ianaid, const QSqlDatabase &db)
{
    return intScalar(db, QStringLiteral("SELECT FIRST 1 IANAPRFQUAID FROM TANAPRFQUA WHERE IANAID = :IANAID"),
                     {{"IANAID", ianaid}});
}

void CopyTimetableShifts(int ianaoroid, int iorderinit, const QDate &rangeStart, const QDate &rangeEnd,
                         const QSqlDatabase &db)
{
    // Procedure arguments go by position and not by name. The end date comes before the start
    // here, as it does in the calls of CopyQuaProfile, FillQuadra and SetInOutClockIns.
    execWith(db, QStringLiteral("EXECUTE PROCEDURE PZET_COPIATUR(:IORDERINIT, :QDEND, :QDSTART, :IANAOROID)"),
             {{"IORDERINIT", iorderinit}, {"QDEND", rangeEnd}, {"QDSTART", rangeStart}, {"IANAOROID", ianaoroid}});
    // The holidays must go before the split. A shift that starts on a holiday is then gone and
    // leaves no tail on the next day, while the tail of a night that began the day before is
    // written afterwards and stays on the holiday.
    if (intScalar(db, QStringLiteral("SELECT FIRST 1 LQAPUSECALENDAR FROM TQAP_QUAPARAM ORDER BY IQAPID"), {}) == 1)
        DeleteHolidayShifts(ianaoroid, rangeStart, rangeEnd, db);
    // While a report runs, the copied shifts keep their full duration on the date they start.
    if (!reportRunning())
        SplitShiftsAtMidnight(ianaoroid, rangeStart, rangeEnd, db);
}

namespace {

// The calendar's holidays of the range that apply to a holiday scope.
QList<QDate> holidaysOfScope(int scope, const QDate &rangeStart, const QDate &rangeEnd, const QSqlDatabase &db)
{
    // A holiday with ISCOPE 0 is for everyone; otherwise ISCOPE is a set of bits and one in common
    // with the scope is enough. ISCOPE 5 applies to scope 4 (5 and 4 share bit 4) but not to scope
    // 2.
    QzQuery c = openWith(db, QStringLiteral(
        "SELECT C.DDATA FROM PHOV_CALENDARIO(:dStart, :dEnd) C "
        "WHERE C.IFESTIVO = 1 AND (C.ISCOPE = 0 OR BIN_AND(C.ISCOPE, :iscope) > 0)"),
                         {{"dStart", rangeStart}, {"dEnd", rangeEnd}, {"iscope", scope}});
    QList<QDate> holidays;
    while (c.next())
        holidays << c.value(0).toDate();
    return holidays;
}

bool deleteHolidayShifts(const QString &ownerCondition, const char *ownerName, int ownerId, int scope,
                         const QDate &rangeStart, const QDate &rangeEnd, const QSqlDatabase &db)
{
    // The holidays of the range read once: asked inside the delete, the calendar ran again for
    // every shift row it looked at.
    const QList<QDate> holidays = holidaysOfScope(scope, rangeStart, rangeEnd, db);
    if (holidays.isEmpty())
        return true;
    // The owner condition stands last because DeleteHolidayShifts ends it with a PLAN clause,
    // which must close the statement. The rows are really deleted, whatever their state, and not
    // just marked.
    QzQuery q(db, QStringLiteral("DELETE FROM TQTU_QUADTURNI Q WHERE Q.DQTUDATE = :dDate AND %1")
                      .arg(ownerCondition));
    for (const QDate &d : holidays) {
        q.bind(QLatin1String(ownerName), ownerId);
        q.bind(QStringLiteral("dDate"), d);
        q.exec();
    }
    return true;
}

} // namespace

bool DeleteHolidayShifts(int ianaoroid, const QDate &rangeStart, const QDate &rangeEnd, const QSqlDatabase &db)
{
    return deleteHolidayShifts(QStringLiteral("Q.IANAOROID = :IANAOROID PLAN (Q INDEX (IX_TQTU_ANAORODATE))"),
                               "IANAOROID", ianaoroid,
                               ContractScopeOfAssignment(ianaoroid, db), rangeStart, rangeEnd, db);
}

bool DeleteHolidayShiftsOfPerson(int ianaid, const QDate &rangeStart, const QDate &rangeEnd,
                                 const QSqlDatabase &db)
{
    return deleteHolidayShifts(
        QStringLiteral("Q.IANAOROID IN (SELECT AO.IANAOROID FROM TANAORO AO WHERE AO.IANAID = :IANAID)"),
        "IANAID", ianaid, ContractScopeOfPerson(ianaid, db), rangeStart, rangeEnd, db);
}

namespace {

int contractScope(const QString &sql, const char *name, int id, const QSqlDatabase &db)
{
    QzQuery q(db, sql);
    q.bind(QLatin1String(name), id);
    q.open();
    // A person without a staff record is treated as kind 0, which is not the same as a record
    // whose kind is empty.
    if (!q.next())
        return HolidayScopeOfStaffKind(0);
    // A staff record without kind counts as kind 2.
    return HolidayScopeOfStaffKind(q.value(0).isNull() ? 2 : q.value(0).toInt());
}

} // namespace

int ContractScopeOfAssignment(int ianaoroid, const QSqlDatabase &db)
{
    return contractScope(QStringLiteral(
        "SELECT FIRST 1 P.IDCTID FROM TANAORO AO INNER JOIN TANACAG C ON C.IANAID = AO.IANAID "
        "INNER JOIN TANAPER_PERSONALE P ON P.IANACAGID = C.IANACAGID WHERE AO.IANAOROID = :IANAOROID"),
        "IANAOROID", ianaoroid, db);
}

int ContractScopeOfPerson(int ianaid, const QSqlDatabase &db)
{
    return contractScope(QStringLiteral(
        "SELECT FIRST 1 P.IDCTID FROM TANACAG C "
        "INNER JOIN TANAPER_PERSONALE P ON P.IANACAGID = C.IANACAGID WHERE C.IANAID = :IANAID"),
        "IANAID", ianaid, db);
}

namespace {

// IQTUID, DQTUDATE, IOREMININ, IOREMINOUT, ITURID, ITSAID, IQTUDURATA of each row.
QList<TZetSplitRow> splitRowsOf(QzQuery &q)
{
    // Serves both the stored shifts and the planned ones, so the two selects must keep the same
    // seven columns in the same order. A planned shift arrives with key 0.
    QList<TZetSplitRow> rows;
    while (q.next()) {
        TZetSplitRow r;
        r.iqtuid = intOf(q.value(0));
        r.date = q.value(1).toDate();
        r.entry = intOf(q.value(2));
        r.exit = intOf(q.value(3));
        r.iturid = intOf(q.value(4));
        r.itsaid = intOf(q.value(5));
        r.duration = intOf(q.value(6));
        rows << r;
    }
    return rows;
}

// The day has been prepared for the assignment: it has shift rows of the assignment (in any
// state) or a day row of its person.
bool dayPrepared(int ianaoroid, const QDate &date, const QSqlDatabase &db)
{
    // Tells a day that was prepared and has no shifts from one never prepared. Rows in any state
    // count on purpose: when the shifts of a prepared day were removed, the timetable's plan must
    // not bring them back.
    return intScalar(db, QStringLiteral(
        "SELECT FIRST 1 1 FROM RDB$DATABASE WHERE "
        "EXISTS (SELECT 1 FROM TQTU_QUADTURNI Q WHERE Q.IANAOROID = :IANAOROID AND Q.DQTUDATE = :DDATE "
        "  PLAN (Q INDEX (IX_TQTU_ANAORODATE))) "
        "OR EXISTS (SELECT 1 FROM TANAORO AO JOIN TQUG_QUADGIORN G ON G.IANAID = AO.IANAID "
        "  WHERE AO.IANAOROID = :IANAOROID AND G.DQUGDATE = :DDATE AND G.DDELETE IS NULL)"),
        {{"IANAOROID", ianaoroid}, {"DDATE", date}}) == 1;
}

// The shifts the assignment's timetable plans for a day, as the shift copy would write them
// (rotation week, calendar holidays), without writing anything.
QList<TZetSplitRow> plannedShiftsOfDay(int ianaoroid, const QDate &date, const QSqlDatabase &db)
{
    QList<TZetSplitRow> rows;
    QDate start, end;
    ReadAssignmentDates(ianaoroid, start, end, db);
    // The rotation is counted from the assignment's start, so a date outside the assignment has no
    // week and no planned shifts.
    if (date < start || date > end)
        return rows;
    const int weeks = RotationWeekCount(ianaoroid, db);
    if (weeks < 1)
        return rows;
    const int week = RotationReloadWeekIndex(start, date, weeks, CountOrarioFromSunday(db));
    // The constant 0 stands in the key column because these shifts have no stored row. The CAST
    // gives the parameter a type, which Firebird needs for a parameter in the select list.
    QzQuery q = openWith(db, QStringLiteral(
        "SELECT 0, CAST(:DDATE AS DATE), IOREMININ, IOREMINOUT, ITURID, ITSAID, ITURDURATA "
        "FROM PZET_TURNIPREVISTI(:IANAOROID, :WEEK, :DDATE)"),
                         {{"IANAOROID", ianaoroid}, {"WEEK", week}, {"DDATE", date}});
    rows = splitRowsOf(q);
    // a holiday of the calendar has no shifts (asked only when there are some to drop)
    if (!rows.isEmpty()
        && intScalar(db, QStringLiteral("SELECT FIRST 1 LQAPUSECALENDAR FROM TQAP_QUAPARAM ORDER BY IQAPID"), {}) == 1
        && !holidaysOfScope(ContractScopeOfAssignment(ianaoroid, db), date, date, db).isEmpty())
        rows.clear();
    return rows;
}

} // namespace

// Gives the minutes a shift works after midnight to the next date. A night from 22:00 to 06:00 has
// 120 minutes on its own date and 360 on the next. The stored row gets a new duration, and a
// second row flagged LQTUCODA = 1, the tail, holds the rest. Earlier tails of the range are
// deleted first, which is what makes a second run possible. The steps are separate statements, so
// only a caller's transaction keeps them together.
void SplitShiftsAtMidnight(int ianaoroid, const QDate &rangeStart, const QDate &rangeEnd,
                           const QSqlDatabase &db)
{
    if (!rangeStart.isValid() || !rangeEnd.isValid() || rangeEnd < rangeStart)
        return;
    // Tails of an earlier split are written again below, never twice.
    execWith(db, QStringLiteral(
        "DELETE FROM TQTU_QUADTURNI WHERE IANAOROID = :IANAOROID AND DQTUDATE >= :DSTART "
        "AND DQTUDATE <= :DEND AND LQTUCODA = 1 ") + QLatin1String(kAssignmentDatesPlan),
        {{"IANAOROID", ianaoroid}, {"DSTART", rangeStart}, {"DEND", rangeEnd}});
    QList<TZetSplitRow> rows;
    {
        // The read starts one day early, since a night of the day before may end on the first day
        // of the range. Tails are left out so that they are not split again. The check below needs
        // the order by date: it looks at the first row to see whether the day before has shifts.
        QzQuery q = openWith(db, QStringLiteral(
            "SELECT IQTUID, DQTUDATE, IOREMININ, IOREMINOUT, ITURID, ITSAID, IQTUDURATA "
            "FROM TQTU_QUADTURNI WHERE IANAOROID = :IANAOROID AND DQTUDATE >= :DPREV "
            "AND DQTUDATE <= :DEND AND DEND IS NULL AND DDELETE IS NULL AND COALESCE(LQTUCODA, 0) = 0 ")
            + QLatin1String(kAssignmentDatesPlan) + QStringLiteral(" ORDER BY DQTUDATE, IOREMININ, IQTUID"),
                             {{"IANAOROID", ianaoroid}, {"DPREV", rangeStart.addDays(-1)}, {"DEND", rangeEnd}});
        rows = splitRowsOf(q);
    }
    // A night that ends on the range's first day counts whether or not its own day was
    // prepared: when it was not, the timetable's plan of that day stands in for its rows.
    const QDate dayBefore = rangeStart.addDays(-1);
    // The planned shifts go in front of the stored ones to keep the list in date order. If the day
    // before has live rows, or was prepared and has none, the plan is not asked for.
    if ((rows.isEmpty() || rows.first().date != dayBefore) && !dayPrepared(ianaoroid, dayBefore, db))
        rows = plannedShiftsOfDay(ianaoroid, dayBefore, db) + rows;
    const TZetSplitPlan plan = PlanMidnightSplit(rows, rangeStart, rangeEnd);
    if (!plan.cuts.isEmpty()) {
        // Changes the duration alone and leaves both times, so code that needs the minutes of a
        // day must read IQTUDURATA. The assignment in the condition keeps the update to rows of
        // this assignment.
        QzQuery q(db, QStringLiteral(
            "UPDATE TQTU_QUADTURNI SET IQTUDURATA = :IQTUDURATA WHERE IQTUID = :IQTUID "
            "AND IANAOROID = :IANAOROID"));
        for (const TZetSplitCut &c : plan.cuts) {
            q.bind(QStringLiteral("IQTUDURATA"), c.duration);
            q.bind(QStringLiteral("IQTUID"), c.iqtuid);
            q.bind(QStringLiteral("IANAOROID"), ianaoroid);
            q.exec();
        }
    }
    if (!plan.tails.isEmpty()) {
        // The day row key is null when the date has no day row yet. That is normal during the
        // month preparation, where the shifts are written before FillQuadra runs. LQTUCODA = 1 is
        // what the delete at the top looks for, so a tail without it would be doubled by the next
        // run.
        QzQuery q(db, QStringLiteral(
            "INSERT INTO TQTU_QUADTURNI (IQTUID, IQUGID, IANAOROID, ITURID, IOREMININ, IOREMINOUT, "
            "ITSAID, IQTUDURATA, DQTUDATE, DINSERT, LQTUCODA) VALUES ("
            // key and stamp drawn as the shift copy draws them
            "NEXT VALUE FOR GK_TQTU_QUADTURNI, "
            "(SELECT FIRST 1 G.IQUGID FROM TANAORO AO INNER JOIN TQUG_QUADGIORN G ON G.IANAID = AO.IANAID "
            " WHERE AO.IANAOROID = :IANAOROID AND G.DQUGDATE = :DQTUDATE AND G.DDELETE IS NULL), "
            ":IANAOROID, :ITURID, :IOREMININ, :IOREMINOUT, :ITSAID, :IQTUDURATA, :DQTUDATE, "
            "CURRENT_TIMESTAMP, 1)"));
        for (const TZetSplitTail &t : plan.tails) {
            q.bind(QStringLiteral("IANAOROID"), ianaoroid);
            q.bind(QStringLiteral("DQTUDATE"), t.date);
            q.bind(QStringLiteral("ITURID"), t.iturid);
            q.bind(QStringLiteral("IOREMININ"), t.entry);
            q.bind(QStringLiteral("IOREMINOUT"), t.exit);
            // A tail whose shift has no service type keeps the column null, as splitRowsOf had
            // turned that null into 0.
            q.bind(QStringLiteral("ITSAID"), nullIfZero(t.itsaid));
            q.bind(QStringLiteral("IQTUDURATA"), t.duration);
            q.exec();
        }
    }
}

void CopyQuaProfile(int ianaprfquaid, const QDate &rangeStart, const QDate &rangeEnd, const QSqlDatabase &db)
{
    execWith(db, QStringLiteral("EXECUTE PROCEDURE PZET_COPIAPRFQUA(:QDEND, :QDSTART, :IANAPRFQUAID_SEL)"),
             {{"QDEND", rangeEnd}, {"QDSTART", rangeStart}, {"IANAPRFQUAID_SEL", ianaprfquaid}});
}

void FillQuadra(int ianaid, const QDate &rangeStart, const QDate &rangeEnd, const QSqlDatabase &db)
{
    execWith(db, QStringLiteral("EXECUTE PROCEDURE PZET_FILLQUADRA(:DEND, :DSTART, :IANAID)"),
             {{"DEND", rangeEnd}, {"DSTART", rangeStart}, {"IANAID", ianaid}});
}

namespace {

// The raw clock-ins of the person's badge assignments on the dates from dayFrom to dayTo that
// have no copy yet, in date and key order: every badge assignment that covers the date's
// school year counts, so two badges in one year both keep theirs.
QList<int> missingClockIns(int ianaid, const QDate &dayFrom, const QDate &dayTo, const QSqlDatabase &db)
{
    // The badge's dates are compared by school year and not by day: a badge begun in January also
    // counts for a clock-in of the October before when both fall in one year. The comparison uses
    // the year keys, so these must rise with time. A date in no school year gives null, and the
    // clock-in is left out. A clock-in whose copy was deleted is filtered out as well, so the copy
    // is not made again.
    QzQuery q = openWith(db, QStringLiteral(
        "SELECT T.ITMBID, U.ITMBIUQID FROM TANABDG B "
        "INNER JOIN TANA_ANAGRAFICHE A ON A.IANAID = B.IANAID "
        "INNER JOIN TTMB_TIMBRATURE T ON T.IANABDGID = B.IANABDGID + 0 "
        "LEFT JOIN TTMBIUQ U ON U.ITMBID = T.ITMBID "
        "WHERE B.IANAID = :IANAID AND A.DDELETE IS NULL AND B.DDELETE IS NULL "
        "AND T.DTMBQDATA >= :DFROM AND T.DTMBQDATA <= :DTO AND T.DDELETE IS NULL AND T.DEND IS NULL "
        "AND (U.ITMBIUQID IS NULL OR (U.DDELETE IS NULL AND U.DEND IS NULL)) "
        "AND (SELECT Y.IANSID FROM TANS_ANNISCOLAST Y WHERE B.DSTART BETWEEN Y.DANSINIZIO AND Y.DANSFINE) "
        "  <= (SELECT Y.IANSID FROM TANS_ANNISCOLAST Y WHERE T.DTMBQDATA BETWEEN Y.DANSINIZIO AND Y.DANSFINE) "
        "AND (B.DEND IS NULL OR "
        "  (SELECT Y.IANSID FROM TANS_ANNISCOLAST Y WHERE B.DEND BETWEEN Y.DANSINIZIO AND Y.DANSFINE) "
        "  >= (SELECT Y.IANSID FROM TANS_ANNISCOLAST Y WHERE T.DTMBQDATA BETWEEN Y.DANSINIZIO AND Y.DANSFINE)) "
        "ORDER BY T.DTMBQDATA, T.ITMBID"),
                         {{"IANAID", ianaid}, {"DFROM", dayFrom}, {"DTO", dayTo}});
    QList<int> missing;
    // Clock-ins that have a live copy also come back from the select; the key in the second column
    // shows it, and they are skipped.
    while (q.next())
        if (!q.value(0).isNull() && q.value(1).isNull())
            missing << q.value(0).toInt();
    return missing;
}

// The same copies made by the engine in one call; false when it stops (then nothing of the
// range was copied, and the program's road finds out which day fails).
bool copyMissingClockIns(int ianaid, const QDate &dayFrom, const QDate &dayTo, const QSqlDatabase &db)
{
    try {
        execWith(db, QStringLiteral("EXECUTE PROCEDURE PZET_COPIATMBMANCANTI(:IANAID, :DFROM, :DTO)"),
                 {{"IANAID", ianaid}, {"DFROM", dayFrom}, {"DTO", dayTo}});
        return true;
    } catch (const QzError &) {
        return false;
    }
}

void copyClockIns(const QList<int> &itmbids, const QSqlDatabase &db)
{
    if (itmbids.isEmpty())
        return;
    // One call per clock-in with the statement prepared once. An error stops the loop, and the
    // copies made before it stay unless the caller's transaction is rolled back.
    QzQuery copy(db, QStringLiteral("EXECUTE PROCEDURE PZET_COPIATMB(:ITMBID)"));
    for (int itmbid : itmbids) {
        copy.bind(QStringLiteral("ITMBID"), itmbid);
        copy.exec();
    }
}

} // namespace

bool CopyClockInsOfRange(int ianaid, const QDate &rangeStart, const QDate &rangeEnd, const QSqlDatabase &db)
{
    // An invalid or empty range has nothing to copy and counts as success, so false always means
    // that a copy or a read failed.
    if (!rangeStart.isValid() || !rangeEnd.isValid() || rangeEnd < rangeStart)
        return true;
    if (copyMissingClockIns(ianaid, rangeStart, rangeEnd, db))
        return true;
    // The whole range in one read; when that read fails (school years that overlap, say) the
    // days go one by one, so the days before the failing one are still copied.
    QList<int> missing;
    try {
        missing = missingClockIns(ianaid, rangeStart, rangeEnd, db);
    } catch (...) {
        // Stops at the first day that fails and does not try the days after it.
        for (QDate date = rangeStart; date.isValid() && date <= rangeEnd; date = date.addDays(1))
            if (!CopyClockInsOfDay(ianaid, date, db))
                return false;
        return true;
    }
    // Here the read went through and a copy failed. Going day by day would meet the same clock-in
    // again, so the function gives up; those copied before it remain.
    try {
        copyClockIns(missing, db);
    } catch (...) {
        return false;
    }
    return true;
}

// Tries the engine's procedure first and then the copy clock-in by clock-in, like the range
// version. Errors do not leave the function, so a caller has to look at the result to learn of a
// failure.
bool CopyClockInsOfDay(int ianaid, const QDate &date, const QSqlDatabase &db)
{
    if (copyMissingClockIns(ianaid, date, date, db))
        return true;
    try {
        copyClockIns(missingClockIns(ianaid, date, date, db), db);
        return true;
    } catch (...) {
        return false;
    }
}

void SetInOutClockIns(int ianaid, const QDate &rangeStart, const QDate &rangeEnd, const QSqlDatabase &db)
{
    execWith(db, QStringLiteral("EXECUTE PROCEDURE PZET_SETEUTMBIUQ(:IANAID, :DEND, :DSTART)"),
             {{"IANAID", ianaid}, {"DEND", rangeEnd}, {"DSTART", rangeStart}});
}

void CopyDayShiftsFromRotation(int ianaid, const QDate &date, const QSqlDatabase &db)
{
    // The day gets its shifts from the assignment valid on the date; with none, the function
    // returns and the day stays as it is.
    const int ianaoroid = AssignmentAtDate(ianaid, date, db);
    if (ianaoroid == 0)
        return;
    QDate start, end;
    ReadAssignmentDates(ianaoroid, start, end, db);
    if (date < start || date > end)
        return;
    int index = RotationIndexUndefined;
    // A rotation that cannot be worked out, whether it throws or gives RotationIndexUndefined,
    // leaves the day's shifts untouched. PrepareMonthQuadrature differs: it reports missing weeks
    // and lets an error pass on.
    try {
        index = RotationWeekIndex(start, date, RotationWeekCount(ianaoroid, db), db);
    } catch (const QzError &) {
        return;
    }
    if (index == RotationIndexUndefined)
        return;
    CopyTimetableShifts(ianaoroid, index, date, date, db);
}

int YearMonthOfDate(const QDate &date, const QSqlDatabase &db)
{
    return intScalar(db, QStringLiteral("SELECT IANNOMESID FROM PZET_GETANNOMES(:DDATE)"), {{"DDATE", date}});
}

TZetMonthPreparation PrepareMonthQuadrature(int ianaid, const QDate &monthStart, const QDate &monthEnd,
                                            bool withJustifications, const QSqlDatabase &db)
{
    TZetMonthPreparation result;
    TPeriodi periods = LoadAssignmentPeriods(ianaid, monthStart, monthEnd, db);
    // Frees the periods on every way out: the normal end, the early return for missing weeks and
    // an exception from one of the steps.
    struct Owner { TPeriodi &list; ~Owner() { qDeleteAll(list); } } owner{periods};
    result.profileId = PersonProfileId(ianaid, db);
    result.noAssignment = periods.isEmpty();

    for (TPeriodo *p : periods) {
        // A period outside the month or without an assignment key has no shifts to copy and is not
        // counted in result.periods.
        if (p->Start > monthEnd || p->End < monthStart || p->Id <= 0)
            continue;
        const int index = RotationWeekIndex(p->AssignmentStart, p->Start, RotationWeekCount(p->Id, db), db);
        // Shifts of earlier periods may be written by now, and this return does not undo them. The
        // caller must look at weeksMissing and roll back, as PrepareMonthInTransaction does when
        // the transaction is its own.
        if (index == RotationIndexUndefined) {
            result.weeksMissing = true;
            return result;
        }
        CopyTimetableShifts(p->Id, index, p->Start, p->End, db);
        ++result.periods;
    }
    if (result.profileId > 0)
        CopyQuaProfile(result.profileId, monthStart, monthEnd, db);
    FillQuadra(ianaid, monthStart, monthEnd, db);
    // A failed copy does not stop the preparation: the remaining steps work with the clock-ins
    // that are there, and clockInsCopied tells the caller.
    result.clockInsCopied = CopyClockInsOfRange(ianaid, monthStart, monthEnd, db);
    SetInOutClockIns(ianaid, monthStart, monthEnd, db);
    // Comes last, since it reads the copied clock-ins and needs the day rows. Passing the result's
    // list keeps the warnings from opening a message box for each problem.
    if (withJustifications)
        InsertJustificationsFromCausals(ianaid, monthStart, monthEnd, db, &result.warnings);
    return result;
}

// ---- Absences and holidays read from other products -------------------------------------

namespace {

// An invalid bound leaves its side open. A range wholly outside the period comes out reversed:
// days 1 to 3 cut to a period of days 10 to 20 give start 10 and end 3. Callers should take an end
// before the start as nothing left.
void clipToPeriod(QDate &dStart, QDate &dEnd, const QDate &periodStart, const QDate &periodEnd)
{
    if (periodStart.isValid() && dStart < periodStart)
        dStart = periodStart;
    if (periodEnd.isValid() && dEnd > periodEnd)
        dEnd = periodEnd;
}

// Doubles the quotes inside the value so that it cannot end the filter's text early: A'B becomes
// 'A''B'.
QString filterText(const QString &value)
{
    QString v = value;
    v.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

} // namespace

QDate SourceDateValue(const QVariant &value)
{
    // Real date values are taken as they are, and just the others are read as text. A null ends up
    // as an empty text, which matches no form and throws.
    if (value.metaType().id() == QMetaType::QDate && value.toDate().isValid())
        return value.toDate();
    if (value.metaType().id() == QMetaType::QDateTime && value.toDateTime().isValid())
        return value.toDateTime().date();
    const QString text = value.isNull() ? QString() : value.toString().trimmed();
    // The first ten characters are enough for this form, so a time after the date is ignored. The
    // two forms below need the whole text to match and put the day before the month: 5/3 and the
    // year is 5 March.
    QDate d = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        d = QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        d = QDate::fromString(text, QStringLiteral("d/M/yyyy"));
    if (!d.isValid())
        throw QzError(QStringLiteral("Data non valida nella sorgente dati: \"%1\"").arg(text));
    return d;
}

void ReadPersonnelAbsence(int iaspid, QDate &dStart, QDate &dEnd, int &hours, int &minutes,
                          const QDate &periodStart, const QDate &periodEnd, bool noClip, const QSqlDatabase &db)
{
    QzQuery q = openWith(db, QStringLiteral(
        "SELECT DASPDATAINIZIO, DASPDATAFINE, IASPORE, IASPMINUTI FROM TASP_ASSENZEPER WHERE IASPID = :IASPID"),
                         {{"IASPID", iaspid}});
    // A missing absence throws before the out values are touched. Once found, the hours and
    // minutes are those of the record, and clipping the dates does not reduce them.
    if (!q.next())
        throw QzError(QStringLiteral("Assenza %1 non trovata nel programma del personale").arg(iaspid));
    dStart = SourceDateValue(q.value(0));
    dEnd = SourceDateValue(q.value(1));
    hours = intOf(q.value(2));
    minutes = intOf(q.value(3));
    if (!noClip)
        clipToPeriod(dStart, dEnd, periodStart, periodEnd);
}

void FilterSourceAbsences(TQzAdoQuery *absences, int idTsa, QDate &dStart, QDate &dEnd, int &hours, int &minutes,
                          const QDate &periodStart, const QDate &periodEnd, const QString &personIdent)
{
    // The filter is switched off while its text changes. It stays on afterwards, with the query on
    // the absence found, so the caller sees a narrowed dataset, also when nothing matched and the
    // function throws.
    absences->SetFiltered(false);
    absences->SetFilter(QStringLiteral("IdTsa=%1 AND IDANAGRAFE=%2").arg(idTsa).arg(filterText(personIdent)));
    absences->SetFiltered(true);
    absences->First();
    if (absences->Eof())
        throw QzError(QStringLiteral("Assenza %1 non trovata nella sorgente dati").arg(idTsa));
    dStart = SourceDateValue(absences->FieldByName(QStringLiteral("DATA_INIZIO")));
    dEnd = SourceDateValue(absences->FieldByName(QStringLiteral("DATA_FINE")));
    hours = intOf(absences->FieldByName(QStringLiteral("ORE")));
    minutes = intOf(absences->FieldByName(QStringLiteral("MIN")));
    clipToPeriod(dStart, dEnd, periodStart, periodEnd);
}

void SourceAbsenceDates(const QString &startText, const QString &endText, QDate &dStart, QDate &dEnd, int &hours,
                        int &minutes, const QDate &periodStart, const QDate &periodEnd)
{
    // For a source that gives just two date texts: hours and minutes are set to 0 and the period
    // is clipped without an option to skip it.
    dStart = SourceDateValue(startText);
    dEnd = SourceDateValue(endText);
    hours = 0;
    minutes = 0;
    clipToPeriod(dStart, dEnd, periodStart, periodEnd);
}

void ReadPersonnelHoliday(int ifepid, QDate &dStart, QDate &dEnd, int &daysFerie, int &daysFestb,
                          const QDate &periodStart, const QDate &periodEnd, int &key, bool noClip,
                          const QSqlDatabase &db)
{
    QzQuery q = openWith(db, QStringLiteral(
        "SELECT DFEPDATAINIZIO, DFEPDATAFINE, IFEPDAYFERIE, IFEPDAYFESTB, IFEPID FROM TFEP_FERIEPERS "
        "WHERE IFEPID = :IFEPID"), {{"IFEPID", ifepid}});
    if (!q.next())
        throw QzError(QStringLiteral("Periodo di ferie %1 non trovato nel programma del personale").arg(ifepid));
    dStart = SourceDateValue(q.value(0));
    dEnd = SourceDateValue(q.value(1));
    // The day counts belong to the whole holiday period as stored. When the dates are clipped
    // below, the counts stay, so they may be higher than the days between dStart and dEnd.
    daysFerie = intOf(q.value(2));
    daysFestb = intOf(q.value(3));
    key = intOf(q.value(4));
    if (!noClip)
        clipToPeriod(dStart, dEnd, periodStart, periodEnd);
}
