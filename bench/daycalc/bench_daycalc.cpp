// Day computation of 500 staff-months: the plain computation over values held in memory,
// then RicalcolaGiorno of every day on an embedded database holding the same month.
//
// Each weekday has two shifts (08.00-12.00 and 13.00-17.00, 15-minute flexibility either
// side), four clock-ins spread around the edges and, once a week, a one-hour justification.
// The day tables are written directly, as the month preparation leaves them.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include "reconciliation/ZetmQuadra.h"
#include "reconciliation/ZetuCalcGiornoDb.h"
#include "suite/QzConfig.h"
#include "suite/QzSchema.h"
#include "suite/QzSql.h"
#include "suite/QzTransaction.h"
#include "bench/common/BenchUtil.h"

namespace {

using namespace BenchUtil;

// BENCH_STAFF overrides the number of staff-months (for a quick run).
const int kStaff = qEnvironmentVariableIsSet("BENCH_STAFF") ? qEnvironmentVariableIntValue("BENCH_STAFF") : 500;
// March 2024 has 31 days: 21 weekdays, four of them Wednesdays, and 10 weekend days. With 500
// people that makes 15,500 days.
const QDate kFrom(2024, 3, 1);
const QDate kTo(2024, 3, 31);
// Minutes from midnight. Even positions are starts and odd ones ends, which both the shifts (2 * s
// and 2 * s + 1) and the direction of the clock-ins (k % 2) rely on.
const int kEdges[4] = {480, 720, 780, 1020};

// Deterministic spread of a clock-in around its edge: -20..+20 minutes.
int offset(int person, int day, int k) { return int((person * 7919u + day * 104729u + k * 31u) % 41u) - 20; }

// Qt numbers the days from 1 for Monday to 7 for Sunday.
bool weekday(const QDate &d) { return d.dayOfWeek() <= 5; }

// Whatever is written here must have its equal in memoryDay: main compares the summed balances of
// the two roads and fails if they differ.
void fixture(const QSqlDatabase &db)
{
    auto run = [&](const QString &sql) { QzExecSql(db, sql); };
    run("INSERT INTO TTSA_TIPOSERASS (ITSAID, ITSACOD, IPREASSID) VALUES (5, 1, 1)");
    // IPREASSID 2 is what memoryDay sets as the kind of its justification; the shifts use type 5
    // from the line above.
    run("INSERT INTO TTSA_TIPOSERASS (ITSAID, ITSACOD, IPREASSID) VALUES (20, 20, 2)");
    run("INSERT INTO TFLES_FLESS (IFLESID, SFLESCOD) VALUES (1, 'F15')");
    // The two bands, one for each side, are the {3, 1, 15} and {3, 2, 15} of memoryDay, both under
    // flexibility 1.
    run("INSERT INTO TFTA_FASCEFLESS (IFTAID, IFLESID, ITFLID, ITFFID, IFTADURATA) VALUES (1, 1, 3, 1, 15)");
    run("INSERT INTO TFTA_FASCEFLESS (IFTAID, IFLESID, ITFLID, ITFFID, IFTADURATA) VALUES (2, 1, 3, 2, 15)");
    run("INSERT INTO TORO_ORARIO (IOROID, SOROCOD, DSTART) VALUES (1, 'R1', DATE '2020-01-01')");
    // The last three values, 1, 15 and 15, are copied into each day's profile row below and match
    // S, M and B in memoryDay.
    run("INSERT INTO TPRFQUA (IPRFQUAID, SPRFCOD, LPRFQUASTRA, IPRFQUAMINSTRA, IPRFQUACSMIN) VALUES (3, 'P1', 1, 15, 15)");

    // One transaction for all the people: with 500 of them there are tens of thousands of rows,
    // and a commit for each would take most of the set-up time.
    TQzTransaction tr(db);
    tr.StartTransaction();
    QSqlQuery ana(db), oro(db), bdg(db), aprf(db), day(db), prf(db), trn(db), tmb(db), giu(db);
    ana.prepare("INSERT INTO TANA_ANAGRAFICHE (IANAID, SANACOGNOME) VALUES (?, 'Bench')");
    oro.prepare("INSERT INTO TANAORO (IANAOROID, IANAID, IOROID, DSTART) VALUES (?, ?, 1, DATE '2024-01-01')");
    bdg.prepare("INSERT INTO TANABDG (IANABDGID, IANAID, DSTART) VALUES (?, ?, DATE '2023-09-01')");
    aprf.prepare("INSERT INTO TANAPRFQUA (IANAPRFQUAID, IANAID, IPRFQUAID) VALUES (?, ?, 3)");
    day.prepare("INSERT INTO TQUG_QUADGIORN (IQUGID, IANAID, DQUGDATE) VALUES (?, ?, ?)");
    prf.prepare("INSERT INTO TQPF_QUADPRFQUA (IQPFID, IANAID, DQPFDATE, IANAPRFQUAID, IPRFQUAID, LPRFQUASTRA, "
                "IPRFQUAMINSTRA, IPRFQUACSMIN) VALUES (NEXT VALUE FOR GK_TQPF_QUADPRFQUA, ?, ?, ?, 3, 1, 15, 15)");
    trn.prepare("INSERT INTO TQTU_QUADTURNI (IQTUID, IANAOROID, IQUGID, DQTUDATE, ITSAID, IOREMININ, IOREMINOUT, "
                "IFLESIN, IFLESOUT, IQTUDURATA) VALUES (NEXT VALUE FOR GK_TQTU_QUADTURNI, ?, ?, ?, 5, ?, ?, 1, 1, 240)");
    tmb.prepare("INSERT INTO TTMBIUQ (ITMBIUQID, IANABDGID, IQUGID, DTMBQDATA, ITMBQORA, STMBQVERSO, STMBQCASUALCODE) "
                "VALUES (NEXT VALUE FOR GK_TTMBIUQ, ?, ?, ?, ?, ?, '')");
    giu.prepare("INSERT INTO TGIU_GIUSTIFIC (IGIUID, IQUGID, DGIUDATE, ITSAID, IGIUDURATA, LALLGIORNO) "
                "VALUES (NEXT VALUE FOR GK_TGIU_GIUSTIFIC, ?, ?, 20, 60, 0)");
    // Runs on across people and is not reset: the first day of person 2 has id 32.
    int dayId = 0;
    for (int p = 1; p <= kStaff; ++p) {
        // ana takes the person alone, the other three their own id and then the person, both equal
        // to p. So p can later stand for the timetable, badge and profile assignment ids too.
        for (QSqlQuery *q : {&ana, &oro, &bdg, &aprf}) {
            if (q != &ana)
                q->addBindValue(p);
            q->addBindValue(p);
            execOrDie(*q);
        }
        for (QDate d = kFrom; d <= kTo; d = d.addDays(1)) {
            const int q = ++dayId;
            day.addBindValue(q);
            day.addBindValue(p);
            day.addBindValue(d);
            execOrDie(day);
            prf.addBindValue(p);
            prf.addBindValue(d);
            prf.addBindValue(p);
            execOrDie(prf);
            // Weekend days keep their day and profile rows but have no shifts, clock-ins or
            // justifications, so empty days are measured as well.
            if (!weekday(d))
                continue;
            for (int s = 0; s < 2; ++s) {
                trn.addBindValue(p);
                trn.addBindValue(q);
                trn.addBindValue(d);
                trn.addBindValue(kEdges[2 * s]);
                trn.addBindValue(kEdges[2 * s + 1]);
                execOrDie(trn);
            }
            for (int k = 0; k < 4; ++k) {
                tmb.addBindValue(p);
                tmb.addBindValue(q);
                tmb.addBindValue(d);
                // For person 1 on 1 March the four offsets are 1, -9, -19 and 12, giving 481, 711,
                // 761 and 1032. With at most 20 minutes either way the end at 720 and the start at
                // 780 cannot cross, so the clock-ins stay in time order.
                tmb.addBindValue(kEdges[k] + offset(p, d.day(), k));
                tmb.addBindValue(k % 2 ? QStringLiteral("1") : QStringLiteral("0"));
                execOrDie(tmb);
            }
            // Wednesday; memoryDay tests the same day of the week.
            if (d.dayOfWeek() == 3) {
                giu.addBindValue(q);
                giu.addBindValue(d);
                execOrDie(giu);
            }
        }
    }
    tr.Commit();
}

// The same day as ReadDayValues would find it, built in memory.
TZetDayValues memoryDay(int p, const QDate &d)
{
    TZetDayValues v;
    QList<TZetShiftRuleRow> rows;
    if (weekday(d)) {
        for (int s = 0; s < 2; ++s) {
            TZetShiftRuleRow r;
            r.entry = kEdges[2 * s];
            r.exit = kEdges[2 * s + 1];
            r.duration = 240;
            rows << r;
            // The 1 is the flexibility id, the key under which the bands are inserted below and
            // the value of IFLESIN and IFLESOUT in the fixture.
            v.shiftEntries << TZetShiftEdge{r.entry, 1};
            v.shiftExits << TZetShiftEdge{r.exit, 1};
        }
        for (int k = 0; k < 4; ++k) {
            TZetClockIn c;
            // Numbered within the day, unlike the database ids, which come from a sequence.
            c.itmbiuqid = k + 1;
            c.ianabdgid = p;
            c.minute = kEdges[k] + offset(p, d.day(), k);
            c.verso = k % 2 ? QStringLiteral("1") : QStringLiteral("0");
            v.clockIns << c;
        }
        SortDayClockIns(v.clockIns);
        v.flexBands.insert(1, {{3, 1, 15}, {3, 2, 15}});
    }
    // Must come before the justifications, which take the minutes it leaves in v.rules. On
    // weekends it runs with an empty list, so the rules are filled by the same path on every day.
    ComputeDayShiftRules(rows, v.rules);
    QList<TZetJustificationRow> just;
    if (weekday(d) && d.dayOfWeek() == 3) {
        TZetJustificationRow j;
        j.igiuid = 1;
        j.duration = 60;
        j.kind = 2;
        just << j;
    }
    v.justifications = ComputeDayJustifications(just, v.rules.minutes);
    v.profile.S = 1;
    v.profile.M = 15;
    v.profile.B = 15;
    return v;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);

    // ---- Plain computation ----
    QList<TZetDayValues> days;
    // All the days are built before the clock starts, so the first figure holds the computation
    // alone.
    for (int p = 1; p <= kStaff; ++p)
        for (QDate d = kFrom; d <= kTo; d = d.addDays(1))
            days << memoryDay(p, d);
    // Uses each result, so the compiler cannot drop the loop, and is compared at the end with the
    // sum from the database.
    long checksum = 0;
    constexpr int kRounds = 10;
    QElapsedTimer t;
    t.start();
    for (int r = 0; r < kRounds; ++r)
        for (const TZetDayValues &v : days)
            checksum += ComputeDay(v).saldo;
    const double plainS = t.nsecsElapsed() / 1e9;
    // Each round goes over all the days: 15,500 days and 10 rounds are 155,000 computations.
    const double plainRate = days.size() * double(kRounds) / plainS;

    // ---- The database ----
    QTemporaryDir dir;
    QzDbConfig cfg;
    QSqlDatabase db;
    if (!openNewDatabase(dir.path(), QStringLiteral("bench.fdb"), QStringLiteral("bench"), cfg, db))
        return 1;
    t.restart();
    fixture(db);
    const double fixtureS = t.nsecsElapsed() / 1e9;

    TdmZetQuadra dm;
    dm.BindConnection(QStringLiteral("bench"));
    QList<double> perDay;
    long dbDays = 0;
    double dbTotalMs = 0;
    long dbChecksum = 0;
    try {
        for (int p = 1; p <= kStaff; ++p) {
            dm.xqcQuadra->SetParam(QStringLiteral("IANAID"), p);
            dm.xqcQuadra->SetParam(QStringLiteral("DDATEIN"), kFrom);
            dm.xqcQuadra->SetParam(QStringLiteral("DDATEOUT"), kTo);
            dm.xqcQuadra->Open();
            for (dm.xqcQuadra->First(); !dm.xqcQuadra->Eof(); dm.xqcQuadra->Next()) {
                // Covers the recomputation alone; opening the month and moving to the next row
                // stay outside.
                QElapsedTimer one;
                one.start();
                dm.RicalcolaGiorno(dm.xqcQuadra);
                const double ms = one.nsecsElapsed() / 1e6;
                perDay << ms;
                dbTotalMs += ms;
                ++dbDays;
                // Read from the open row, without a new query, so this relies on RicalcolaGiorno
                // leaving the new balance in the dataset.
                dbChecksum += dm.xqcQuadra->FieldByName(QStringLiteral("IQUGSALDO")).toInt();
            }
        }
    } catch (const QzError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }

    // Where one recomputation's time goes, over the first 50 staff-months: the reads, the
    // plain computation, and the row's post (update statement, display texts and the commit),
    // in one transaction per day as RicalcolaGiorno runs them.
    double readMs = 0, computeMs = 0, postMs = 0;
    // Only the person is set again; the two dates keep the values given in the loop above.
    for (int p = 1; p <= std::min(50, kStaff); ++p) {
        dm.xqcQuadra->SetParam(QStringLiteral("IANAID"), p);
        dm.xqcQuadra->Open();
        for (dm.xqcQuadra->First(); !dm.xqcQuadra->Eof(); dm.xqcQuadra->Next()) {
            QElapsedTimer s;
            s.start();
            // The start of the transaction falls in the read share and its commit in the write
            // share, so the three parts add up to the whole day.
            TQzTransaction tr(db);
            tr.StartTransaction();
            const QDate d = dm.xqcQuadra->FieldByName(QStringLiteral("DQUGDATE")).toDate();
            const int q = dm.xqcQuadra->FieldByName(QStringLiteral("IQUGID")).toInt();
            const TZetDayValues v = ReadDayValues(p, d, q, db);
            readMs += s.nsecsElapsed() / 1e6;
            s.restart();
            const TZetDayResult r = ComputeDay(v);
            computeMs += s.nsecsElapsed() / 1e6;
            s.restart();
            // Posting the balance stands in for the end of RicalcolaGiorno. The values equal those
            // already stored by the first loop, so the data is left as it was.
            dm.xqcQuadra->Edit();
            dm.xqcQuadra->SetFieldByName(QStringLiteral("IQUGSALDO"), r.saldo);
            dm.xqcQuadra->Post();
            tr.Commit();
            postMs += s.nsecsElapsed() / 1e6;
        }
    }
    const double sampleMs = readMs + computeMs + postMs;

    // A click on a day in the grid ("Ricalcola Singolo Giorno"): as the grid does it, the day
    // recomputed and its tabs reopened in one transaction, the window reading only the tab on
    // view (the shifts, the first one); then the same with all four tabs read; against the
    // recompute alone; first 50 staff-months.
    QList<double> recomputeOnly, click, clickAll;
    // The commit is inside the measured time. RicalcolaGiorno runs here within a transaction
    // already started by the caller, unlike in the loops that time it alone.
    auto clickOnce = [&](QList<double> &into) {
        QElapsedTimer s;
        s.start();
        TQzTransaction tr(db);
        tr.StartTransaction();
        dm.RicalcolaGiorno(dm.xqcQuadra);
        dm.OpenDayDetails();
        tr.Commit();
        into << s.nsecsElapsed() / 1e6;
    };
    // The three measures are taken in turn on the same row, so a change in the machine's load or
    // in the caches touches them alike and the ratios stay meaningful.
    for (int p = 1; p <= std::min(50, kStaff); ++p) {
        dm.xqcQuadra->SetParam(QStringLiteral("IANAID"), p);
        dm.xqcQuadra->Open();
        for (dm.xqcQuadra->First(); !dm.xqcQuadra->Eof(); dm.xqcQuadra->Next()) {
            QElapsedTimer s;
            s.start();
            dm.RicalcolaGiorno(dm.xqcQuadra);
            recomputeOnly << s.nsecsElapsed() / 1e6;
            // The choice of tab stays in force until changed, so it is set before each click and
            // outside its timing.
            dm.ShowDayDetail(dm.xqcQuaTrn);
            clickOnce(click);
            dm.ShowDayDetail(nullptr);
            clickOnce(clickAll);
        }
    }

    std::printf("staff-months: %d, days: %lld (fixture written in %.1f s)\n", kStaff, (long long)days.size(), fixtureS);
    std::printf("plain computation:        %12.0f days/s  (%d rounds, checksum %ld)\n", plainRate, kRounds, checksum / kRounds);
    // The rate comes from the summed times of the single days, not from the length of the loop.
    // With 15,500 days the p90 is the value at position 13,950 of the sorted list.
    std::printf("RicalcolaGiorno (db):     %12.0f days/s  median %.3f ms, p90 %.3f ms per day (checksum %ld)\n",
                dbDays / (dbTotalMs / 1000.0), median(perDay), percentile(perDay, 9, 10),
                dbChecksum);
    std::printf("click on a day: median %.3f ms (recompute alone %.3f ms), ratio %.2f (target <= 1.5)\n",
                median(click), median(recomputeOnly), median(click) / median(recomputeOnly));
    std::printf("click reading all four tabs: median %.3f ms, ratio %.2f\n", median(clickAll),
                median(clickAll) / median(recomputeOnly));
    std::printf("share of a recomputation: reads %.1f%%, writes %.1f%% (SQL %.1f%%), plain computation %.2f%%\n",
                100 * readMs / sampleMs, 100 * postMs / sampleMs, 100 * (readMs + postMs) / sampleMs,
                100 * computeMs / sampleMs);
    // BENCH_KEEP_DB names a file that receives a copy of the database (for reading plans).
    const QString keep = qEnvironmentVariable("BENCH_KEEP_DB");
    if (!keep.isEmpty()) {
        // The module is taken off the connection before it is closed, and the file is copied only
        // after that. An existing file of that name is removed first because QFile::copy does not
        // overwrite.
        dm.BindConnection(QString());
        db.close();
        QFile::remove(keep);
        if (!QFile::copy(cfg.location, keep))
            std::fprintf(stderr, "cannot copy the database to %s\n", qPrintable(keep));
    }
    // Each round adds the same sum, so the division is exact. Code 2 means that the plain
    // computation and the database road gave different total balances; code 1 is kept for errors.
    return checksum / kRounds == dbChecksum ? 0 : 2;
}
