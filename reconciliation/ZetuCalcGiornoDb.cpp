#include "reconciliation/ZetuCalcGiornoDb.h"
#include "reconciliation/ZetuQuadra.h"
#include "suite/QzGlobalValues.h"
#include "suite/QzSql.h"
#include "suite/QzTransaction.h"
#include <QSqlError>

namespace {

int intOf(const QVariant &v) { return v.isNull() ? 0 : v.toInt(); }

enum Slot { sShifts = 1, sClockIns, sJustifications, sProfile, sQuaParam, sFlexBands };

// The person's live shifts of the date, as the shift readers of ZetuQuadra select them.
// "+ 0" keeps the assignment key off its primary key, so the plan starts from the person's
// assignments and reaches the shifts by (assignment, date), never by the date alone (all the
// staff's shifts of that day), whatever the index statistics say.
const char *const kShifts =
    "SELECT Q.IOREMININ, Q.IOREMINOUT, Q.IFLESIN, Q.IFLESOUT, Q.IQTUDURATA, Q.LQTUPAUSA, Q.IQTUPAUSAMIN, "
    "Q.LQTUPAUSASCALA, Q.LQTUCONTROLPAUSA, Q.IQTUPAUSADOPOORE, Q.LQTUCONTROLSERALE, Q.LQTUCONTROLNOTT, "
    "Q.IQTUGIFTAFTERMIN, Q.IQTUGIFTHOWMANYMIN, Q.LQTUGIFTINGPRFQUA "
    "FROM TANAORO A JOIN TQTU_QUADTURNI Q ON Q.IANAOROID = A.IANAOROID + 0 "
    "WHERE A.IANAID = :IANAID AND Q.DQTUDATE = :DDATE AND Q.DEND IS NULL AND Q.DDELETE IS NULL "
    "ORDER BY Q.IOREMININ, Q.IQTUID";
// The same rows as ReadDayClockIns, reached from the person's badges by (badge, date) for
// the same reason as the shifts.
const char *const kClockIns =
    "SELECT T.ITMBIUQID, T.IANABDGID, T.ITMBQORA, T.STMBQVERSO, T.STMBQCASUALCODE "
    "FROM TANABDG B JOIN TTMBIUQ T ON T.IANABDGID = B.IANABDGID + 0 "
    "WHERE B.IANAID = :IANAID AND T.DTMBQDATA = :DDATE AND T.DDELETE IS NULL "
    "ORDER BY T.ITMBQORA, T.STMBQVERSO DESC";
// The day row's live justifications with their types: sums, whole-day absence, 36th hour.
// The date is a filter only: the day row's index finds its few rows, the date index would
// add every justification of that day.
const char *const kJustifications =
    "SELECT G.IGIUID, G.IGIUDURATA, G.LALLGIORNO, G.LGIUFROMCAU, T.ITSAMAXDURATA, T.LTSAFITTIZIA, "
    "T.LTSAIGNORPRFQUA, T.LTSAPLUSMINSALDO, T.IPREASSID, G.ITSAID, T.ITSAID "
    "FROM TGIU_GIUSTIFIC G LEFT JOIN TTSA_TIPOSERASS T ON T.ITSAID = G.ITSAID "
    "WHERE G.IQUGID = :IQUGID AND G.DGIUDATE + 0 = :DGIUDATE AND G.DEND IS NULL AND G.DDELETE IS NULL "
    "ORDER BY G.IGIUSEQ, G.IGIUID";
// The same row as ReadDayProfile. Sorting the few matches by "IQPFID + 0" keeps the plan
// from walking the whole primary key in order to find the first one.
const char *const kProfile =
    "SELECT FIRST 1 P.LPRFQUASTRA, P.IPRFQUAMINSTRA, P.IPRFQUACSMIN, P.IPRFQUAPLUSNEG, "
    "P.LPRFTRENTASEIORA, P.IPRFQUANRMIN36ORA, P.LPRFSALDOADDGIU, P.LPRFQUANODNMIN "
    "FROM TQPF_QUADPRFQUA P JOIN TANAPRFQUA A ON A.IANAPRFQUAID = P.IANAPRFQUAID "
    "WHERE P.IANAID = :IANAID AND P.DQPFDATE = :DQPFDATE ORDER BY P.IQPFID + 0";
const char *const kQuaParam =
    "SELECT FIRST 1 LQAPUTILIGT, LQAPUTILILT, LQAPUTILI, LQAPUSENOVEORE FROM TQAP_QUAPARAM ORDER BY IQAPID";
// The same bands as ReadFlexBands.
const char *const kFlexBands =
    "SELECT B.ITFLID, B.ITFFID, B.IFTADURATA FROM TFTA_FASCEFLESS B "
    "LEFT JOIN TFLES_FLESS F ON F.IFLESID = B.IFLESID "
    "WHERE B.IFLESID = :IFLESID AND F.DEND IS NULL ORDER BY B.ITFFID, B.IFTAID";

} // namespace

struct TZetDayReader::Stmt
{
    Stmt(const QSqlDatabase &db, const char *sql) : query(db, QLatin1String(sql)) {}
    QzQuery query;
};

TZetDayReader::TZetDayReader(const QSqlDatabase &db) : m_db(db) {}

TZetDayReader::~TZetDayReader() = default;

QSqlQuery &TZetDayReader::run(int slot, const char *sql, std::initializer_list<QPair<const char *, QVariant>> values)
{
    // The statement kept for the transaction is run again (prepared once per transaction, see
    // QzQuery); the slot's previous run is let go first so that its statement is free.
    m_stmts.remove(slot);
    auto st = std::make_shared<Stmt>(m_db, sql);
    for (const auto &pv : values)
        st->query.bind(QLatin1String(pv.first), pv.second);
    st->query.open();
    m_stmts[slot] = st;
    return st->query.raw();
}

int TZetDayReader::QuaParam()
{
    bool cap = false;
    return QuaParam(cap);
}

int TZetDayReader::QuaParam(bool &noveOre)
{
    QSqlQuery &q = run(sQuaParam, kQuaParam, {});
    int mode = 0;
    noveOre = false;
    if (q.next()) {
        mode = ComputeSignMode(intOf(q.value(0)), intOf(q.value(1)), intOf(q.value(2)));
        noveOre = intOf(q.value(3)) == 1;
    }
    q.finish();
    return mode;
}

TZetDayValues TZetDayReader::Read(int ianaid, const QDate &date, int iqugid)
{
    TZetDayValues v;
    v.hasDate = date.isValid();
    if (!v.hasDate)
        return v;
    // All the reads of a day in one transaction: one start and commit instead of one per
    // statement, which is most of the cost on an embedded database.
    TQzTransaction tr(m_db);
    const bool own = tr.StartTransaction();

    {
        QSqlQuery &q = run(sShifts, kShifts, {{"IANAID", ianaid}, {"DDATE", date}});
        QList<TZetShiftRuleRow> rows;
        while (q.next()) {
            // A null edge minute adds no edge.
            if (!q.value(0).isNull())
                v.shiftEntries << TZetShiftEdge{q.value(0).toInt(), intOf(q.value(2))};
            if (!q.value(1).isNull())
                v.shiftExits << TZetShiftEdge{q.value(1).toInt(), intOf(q.value(3))};
            rows << ShiftRuleRowOf(q, 4);
        }
        q.finish();
        ComputeDayShiftRules(rows, v.rules);
    }
    {
        QSqlQuery &q = run(sClockIns, kClockIns, {{"IANAID", ianaid}, {"DDATE", date}});
        while (q.next())
            v.clockIns << ClockInRowOf(q, false);
        q.finish();
        SortDayClockIns(v.clockIns);
    }
    if (DayNeedsPausePairs(v.rules, v.clockIns))
        v.typedClockIns = ReadDayClockInsWithTypes(ianaid, date, m_db);
    {
        QSqlQuery &q = run(sJustifications, kJustifications, {{"IQUGID", iqugid}, {"DGIUDATE", date}});
        QList<TZetJustificationRow> typed;
        QList<QPair<int, int>> type12;   // IGIUID, duration
        while (q.next()) {
            const TZetJustificationRow j = JustificationRowOf(q);
            if (intOf(q.value(9)) == 12)
                type12 << qMakePair(j.igiuid, j.duration);
            if (q.value(10).isNull())
                continue;   // a justification without its type counts in no sum
            if (j.kind == 2 && j.fictitious == 0 && j.allDay == 1)
                v.wholeDayAbsence = 1;
            typed << j;
        }
        q.finish();
        v.justifications = ComputeDayJustifications(typed, v.rules.minutes);
        for (const TZetDurationRewrite &w : v.justifications.rewrites) {
            QzQuery u(m_db, QStringLiteral("UPDATE TGIU_GIUSTIFIC SET IGIUDURATA = :IGIUDURATA WHERE IGIUID = :IGIUID"));
            u.bind(QStringLiteral("IGIUDURATA"), w.duration);
            u.bind(QStringLiteral("IGIUID"), w.igiuid);
            u.exec();
            for (auto &t : type12)
                if (t.first == w.igiuid)
                    t.second = w.duration;
        }
        for (const auto &t : type12)
            v.type12Minutes += t.second;
        v.type12Exists = !type12.isEmpty();
    }
    {
        QSqlQuery &q = run(sProfile, kProfile, {{"IANAID", ianaid}, {"DQPFDATE", date}});
        if (q.next()) {
            const TZetProfileRow row = ProfileRowOf(q);
            v.profile = ComputeDayProfile(&row);
        } else {
            v.profile = ComputeDayProfile(nullptr);
        }
        q.finish();
    }
    // Another day row of the person may hold the day's 36th hour.
    if (!v.type12Exists && v.profile.N > 0)
        v.type12Exists = CountDayJustificationsOfType(ianaid, 12, date, m_db) > 0;
    v.signMode = QuaParam(v.noveOre);
    if (ComputeCountDayClockIns(v.clockIns) > 0) {
        for (const TZetShiftEdges *edges : {&v.shiftEntries, &v.shiftExits})
            for (const TZetShiftEdge &e : *edges) {
                if (e.flesId <= 0 || v.flexBands.contains(e.flesId))
                    continue;
                QSqlQuery &q = run(sFlexBands, kFlexBands, {{"IFLESID", e.flesId}});
                QList<TZetFlexBand> bands;
                while (q.next())
                    bands << FlexBandRowOf(q);
                q.finish();
                v.flexBands.insert(e.flesId, bands);
            }
    }
    m_stmts.clear();
    if (own)
        tr.Commit();
    if (v.rules.eveningControl)
        ReadNightBand(v.nightStart, v.nightEnd);
    return v;
}

int ReadQuaParam(const QSqlDatabase &db)
{
    return TZetDayReader(db).QuaParam();
}

void ReadNightBand(int &nightStart, int &nightEnd)
{
    nightStart = xgvmGlobalVar()->GetValues(QStringLiteral("ZETP_ORA_IN_NOTTURNO")).toInt();
    nightEnd = xgvmGlobalVar()->GetValues(QStringLiteral("ZETP_ORA_FINE_NOTTURNO")).toInt();
}

TZetDayValues ReadDayValues(int ianaid, const QDate &date, int iqugid, const QSqlDatabase &db)
{
    return TZetDayReader(db).Read(ianaid, date, iqugid);
}

void ApplyDayWrites(int ianaid, const QDate &date, int iqugid, const TZetDayResult &result,
                    const QSqlDatabase &db)
{
    if (result.needsMidnight())
        CompleteMidnightClockIns(ianaid, date, db);
    if (result.type12Insert > 0)
        InsertType12Justification(ianaid, iqugid, result.type12Insert, date, db);
}

TZetDayResult CalcDayInDb(TZetDayReader &reader, int ianaid, const QDate &date, int iqugid)
{
    const QSqlDatabase db = reader.Database();
    TZetDayResult r = ComputeDay(reader.Read(ianaid, date, iqugid));
    if (r.needsMidnight()) {
        CompleteMidnightClockIns(ianaid, date, db);
        r = ComputeDay(reader.Read(ianaid, date, iqugid));
        r.midnight = TZetMidnightPlan{};   // completed once per computation
    }
    ApplyDayWrites(ianaid, date, iqugid, r, db);
    return r;
}

TZetDayResult CalcDayInDb(int ianaid, const QDate &date, int iqugid, const QSqlDatabase &db)
{
    TZetDayReader reader(db);
    return CalcDayInDb(reader, ianaid, date, iqugid);
}
