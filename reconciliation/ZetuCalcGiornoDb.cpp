#include "reconciliation/ZetuCalcGiornoDb.h"
#include "reconciliation/ZetuQuadra.h"
#include "suite/QzGlobalValues.h"
#include "suite/QzQueryCollection.h"
#include "suite/QzSql.h"
#include "suite/QzTransaction.h"
#include <QSet>
#include <QSqlError>

namespace {

int intOf(const QVariant &v) { return v.isNull() ? 0 : v.toInt(); }

enum Slot { sShifts = 1, sClockIns, sJustifications, sProfile, sQuaParam, sFlexBands, sPeriod };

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
    "ORDER BY T.ITMBQORA, T.STMBQVERSO DESC, T.ITMBIUQID";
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

// The walk's reads (procedures of the same statements for every date of the period): the
// same rows as the four day reads above, the date (and for the justifications the day row)
// added as the last columns.
const char *const kPeriodShifts =
    "SELECT IOREMININ, IOREMINOUT, IFLESIN, IFLESOUT, IQTUDURATA, LQTUPAUSA, IQTUPAUSAMIN, LQTUPAUSASCALA, "
    "LQTUCONTROLPAUSA, IQTUPAUSADOPOORE, LQTUCONTROLSERALE, LQTUCONTROLNOTT, IQTUGIFTAFTERMIN, "
    "IQTUGIFTHOWMANYMIN, LQTUGIFTINGPRFQUA, DQTUDATE FROM PZET_WALKSHIFTS(:IANAID, :DFROM, :DTO)";
const char *const kPeriodClockIns =
    "SELECT ITMBIUQID, IANABDGID, ITMBQORA, STMBQVERSO, STMBQCASUALCODE, DTMBQDATA "
    "FROM PZET_WALKCLOCKINS(:IANAID, :DFROM, :DTO)";
// Every day row of the period, with its live justifications (none: one row of nulls).
const char *const kPeriodJustifications =
    "SELECT IGIUID, IGIUDURATA, LALLGIORNO, LGIUFROMCAU, ITSAMAXDURATA, LTSAFITTIZIA, LTSAIGNORPRFQUA, "
    "LTSAPLUSMINSALDO, IPREASSID, GITSAID, TITSAID, IQUGID, DGIUDATE FROM PZET_WALKGIU(:IANAID, :DFROM, :DTO)";
const char *const kPeriodProfiles =
    "SELECT LPRFQUASTRA, IPRFQUAMINSTRA, IPRFQUACSMIN, IPRFQUAPLUSNEG, LPRFTRENTASEIORA, IPRFQUANRMIN36ORA, "
    "LPRFSALDOADDGIU, LPRFQUANODNMIN, DQPFDATE FROM PZET_WALKPROFILES(:IANAID, :DFROM, :DTO)";

// The walk open on each connection.
struct TZetWalkInfo
{
    quint64 serial = 0;
    int ianaid = 0;
    QDate from, to;
};

QHash<QString, TZetWalkInfo> &walks()
{
    static QHash<QString, TZetWalkInfo> w;
    return w;
}

quint64 nextWalkSerial()
{
    static quint64 serial = 0;
    return ++serial;
}

// A shift row of a day: its edges (a null minute adds none) and its rule columns.
struct TZetShiftRead
{
    bool hasEntry = false, hasExit = false;
    TZetShiftEdge entry, exit;
    TZetShiftRuleRow rule;
};

TZetShiftRead shiftReadOf(const QSqlQuery &q)
{
    TZetShiftRead r;
    r.hasEntry = !q.value(0).isNull();
    r.hasExit = !q.value(1).isNull();
    r.entry = TZetShiftEdge{intOf(q.value(0)), intOf(q.value(2))};
    r.exit = TZetShiftEdge{intOf(q.value(1)), intOf(q.value(3))};
    r.rule = ShiftRuleRowOf(q, 4);
    return r;
}

// A justification row of a day with what the sums need besides it.
struct TZetJustificationRead
{
    TZetJustificationRow row;
    int itsaid = 0;          // G.ITSAID
    bool typeless = false;   // no type row
};

TZetJustificationRead justificationReadOf(const QSqlQuery &q)
{
    return TZetJustificationRead{JustificationRowOf(q), intOf(q.value(9)), q.value(10).isNull()};
}

} // namespace

struct TZetDayWalk::Saved
{
    TZetWalkInfo info;
};

TZetDayWalk::TZetDayWalk(const QSqlDatabase &db, int ianaid, const QDate &from, const QDate &to)
    : m_conn(db.connectionName())
{
    start(ianaid, from, to);
}

void TZetDayWalk::start(int ianaid, const QDate &from, const QDate &to)
{
    if (walks().contains(m_conn))
        m_outer = std::make_unique<Saved>(Saved{walks().value(m_conn)});
    walks().insert(m_conn, TZetWalkInfo{nextWalkSerial(), ianaid, from, to});
}

namespace {
TZetWalkInfo walkOf(const QzQueryCollection &days)
{
    TZetWalkInfo w;
    for (int r = 0; r < days.RecordCount(); ++r) {
        const QDate d = days.Value(r, QStringLiteral("DQUGDATE")).toDate();
        if (!d.isValid())
            continue;
        w.ianaid = intOf(days.Value(r, QStringLiteral("IANAID")));
        if (!w.from.isValid() || d < w.from)
            w.from = d;
        if (!w.to.isValid() || d > w.to)
            w.to = d;
    }
    return w;
}
} // namespace

TZetDayWalk::TZetDayWalk(const QSqlDatabase &db, const QzQueryCollection &days) : m_conn(db.connectionName())
{
    const TZetWalkInfo w = walkOf(days);
    start(w.ianaid, w.from, w.to);
}

TZetDayWalk::~TZetDayWalk()
{
    if (m_outer)
        walks().insert(m_conn, m_outer->info);
    else
        walks().remove(m_conn);
}

// What a walk read of its period, by date (justifications by day row).
struct TZetDayReader::Period
{
    quint64 serial = 0;
    int ianaid = 0;
    QDate from, to;
    QHash<QDate, QList<TZetShiftRead>> shifts;
    QHash<QDate, QList<TZetClockIn>> clockIns;
    QHash<int, QList<QPair<QDate, TZetJustificationRead>>> justifications;   // every day row of the period
    QHash<QDate, TZetProfileRow> profiles;
    int signMode = 0;
    bool noveOre = false;
    QHash<int, QList<TZetFlexBand>> flexBands;
    QSet<QDate> forgotten;   // days written since: read on their own
};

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

void TZetDayReader::Forget(const QDate &date)
{
    if (m_period)
        m_period->forgotten.insert(date);
}

TZetDayReader::Period *TZetDayReader::period(int ianaid, const QDate &date, int iqugid)
{
    const auto it = walks().constFind(m_db.connectionName());
    if (it == walks().constEnd()) {
        m_period.reset();   // what an ended walk read is never used again
        return nullptr;
    }
    if (it->ianaid != ianaid || date < it->from || date > it->to
        || !QzInTransaction(m_db)) {
        return nullptr;
    }
    if (!m_period || m_period->serial != it->serial) {
        auto p = std::make_unique<Period>();
        p->serial = it->serial;
        p->ianaid = ianaid;
        p->from = it->from;
        p->to = it->to;
        loadPeriod(*p);
        m_period = std::move(p);
    }
    Period *p = m_period.get();
    if (p->forgotten.contains(date) || !p->justifications.contains(iqugid))
        return nullptr;
    return p;
}

void TZetDayReader::loadPeriod(Period &p)
{
    const std::initializer_list<QPair<const char *, QVariant>> range{
        {"IANAID", p.ianaid}, {"DFROM", p.from}, {"DTO", p.to}};
    {
        QSqlQuery &q = run(sPeriod, kPeriodShifts, range);
        while (q.next())
            p.shifts[q.value(15).toDate()] << shiftReadOf(q);
        q.finish();
    }
    {
        QSqlQuery &q = run(sPeriod, kPeriodClockIns, range);
        while (q.next())
            p.clockIns[q.value(5).toDate()] << ClockInRowOf(q, false);
        q.finish();
    }
    {
        QSqlQuery &q = run(sPeriod, kPeriodJustifications, range);
        while (q.next()) {
            auto &day = p.justifications[intOf(q.value(11))];
            if (!q.value(0).isNull())
                day << qMakePair(q.value(12).toDate(), justificationReadOf(q));
        }
        q.finish();
    }
    {
        QSqlQuery &q = run(sPeriod, kPeriodProfiles, range);
        while (q.next()) {
            const QDate d = q.value(8).toDate();
            if (!p.profiles.contains(d))
                p.profiles.insert(d, ProfileRowOf(q));
        }
        q.finish();
    }
    m_stmts.remove(sPeriod);
    p.signMode = QuaParam(p.noveOre);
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
    // A walk's reads are those of the caller's transaction.
    Period *p = own ? nullptr : period(ianaid, date, iqugid);

    {
        QList<TZetShiftRead> shifts;
        if (p) {
            shifts = p->shifts.value(date);
        } else {
            QSqlQuery &q = run(sShifts, kShifts, {{"IANAID", ianaid}, {"DDATE", date}});
            while (q.next())
                shifts << shiftReadOf(q);
            q.finish();
        }
        QList<TZetShiftRuleRow> rows;
        for (const TZetShiftRead &r : shifts) {
            if (r.hasEntry)
                v.shiftEntries << r.entry;
            if (r.hasExit)
                v.shiftExits << r.exit;
            rows << r.rule;
        }
        ComputeDayShiftRules(rows, v.rules);
    }
    if (p) {
        v.clockIns = p->clockIns.value(date);
    } else {
        QSqlQuery &q = run(sClockIns, kClockIns, {{"IANAID", ianaid}, {"DDATE", date}});
        while (q.next())
            v.clockIns << ClockInRowOf(q, false);
        q.finish();
    }
    SortDayClockIns(v.clockIns);
    if (DayNeedsPausePairs(v.rules, v.clockIns))
        v.typedClockIns = ReadDayClockInsWithTypes(ianaid, date, m_db);
    {
        QList<TZetJustificationRead> read;
        if (p) {
            for (const auto &dj : p->justifications.value(iqugid))
                if (dj.first == date)
                    read << dj.second;
        } else {
            QSqlQuery &q = run(sJustifications, kJustifications, {{"IQUGID", iqugid}, {"DGIUDATE", date}});
            while (q.next())
                read << justificationReadOf(q);
            q.finish();
        }
        QList<TZetJustificationRow> typed;
        QList<QPair<int, int>> type12;   // IGIUID, duration
        for (const TZetJustificationRead &r : read) {
            const TZetJustificationRow &j = r.row;
            if (r.itsaid == 12)
                type12 << qMakePair(j.igiuid, j.duration);
            if (r.typeless)
                continue;   // a justification without its type counts in no sum
            if (j.kind == 2 && j.fictitious == 0 && j.allDay == 1)
                v.wholeDayAbsence = 1;
            typed << j;
        }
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
        if (!v.justifications.rewrites.isEmpty())
            Forget(date);
        for (const auto &t : type12)
            v.type12Minutes += t.second;
        v.type12Exists = !type12.isEmpty();
    }
    if (p) {
        const auto it = p->profiles.constFind(date);
        v.profile = ComputeDayProfile(it == p->profiles.constEnd() ? nullptr : &*it);
    } else {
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
    if (p) {
        v.signMode = p->signMode;
        v.noveOre = p->noveOre;
    } else {
        v.signMode = QuaParam(v.noveOre);
    }
    if (ComputeCountDayClockIns(v.clockIns) > 0) {
        for (const TZetShiftEdges *edges : {&v.shiftEntries, &v.shiftExits})
            for (const TZetShiftEdge &e : *edges) {
                if (e.flesId <= 0 || v.flexBands.contains(e.flesId))
                    continue;
                if (p && p->flexBands.contains(e.flesId)) {
                    v.flexBands.insert(e.flesId, p->flexBands.value(e.flesId));
                    continue;
                }
                QSqlQuery &q = run(sFlexBands, kFlexBands, {{"IFLESID", e.flesId}});
                QList<TZetFlexBand> bands;
                while (q.next())
                    bands << FlexBandRowOf(q);
                q.finish();
                v.flexBands.insert(e.flesId, bands);
                if (p)
                    p->flexBands.insert(e.flesId, bands);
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
        reader.Forget(date);
        r = ComputeDay(reader.Read(ianaid, date, iqugid));
        r.midnight = TZetMidnightPlan{};   // completed once per computation
    }
    // the insert below changes the day's justifications: a later read goes to the database
    if (r.type12Insert > 0)
        reader.Forget(date);
    ApplyDayWrites(ianaid, date, iqugid, r, db);
    return r;
}

TZetDayResult CalcDayInDb(int ianaid, const QDate &date, int iqugid, const QSqlDatabase &db)
{
    TZetDayReader reader(db);
    return CalcDayInDb(reader, ianaid, date, iqugid);
}
