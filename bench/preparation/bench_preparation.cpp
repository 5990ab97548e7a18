// Month preparation of 200 staff against the bare SQL it cannot avoid.
//
// Each staff member has a two-week timetable with night shifts, a profile, a badge and four
// clock-ins a day. The preparation runs its seven steps per person on a fresh embedded
// database; the floor reads each person's assignment and inserts the same number of rows
// with prepared statements, each committing on its own as the preparation's statements do.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include "reconciliation/ZetuPrepareMonthTr.h"
#include "reconciliation/ZetuQuadra.h"
#include "suite/QzConfig.h"
#include "suite/QzSchema.h"
#include "suite/QzSql.h"
#include "suite/QzTransaction.h"
#include "bench/common/BenchUtil.h"
#include "bench/common/SqlProfile.h"

namespace {

using namespace BenchUtil;

// Builds a synthetic timetable and staff in a temporary database, times several ways of preparing
// March 2024, then times plain inserts of as many rows and prints the ratios. The order in main
// matters: the month has to be prepared before rowsOf counts it, and the counts have to be taken
// before floorRun, which adds rows to the same four tables. Timings are kept as totals in
// milliseconds over all staff and divided by the staff count only when printed.
constexpr int kStaff = 200;
const QDate kFrom(2024, 3, 1);
const QDate kTo(2024, 3, 31);

// The timetable rows come first, one statement at a time, then the staff and clock-ins under one
// transaction. Ids are fixed by hand, so the shift type, shifts and weeks have to keep matching
// the numbers used further down.
void fixture(const QSqlDatabase &db)
{
    auto run = [&](const QString &sql) { QzExecSql(db, sql); };
    run("INSERT INTO TANS_ANNISCOLAST (IANSID, DANSINIZIO, DANSFINE) VALUES (23, DATE '2023-09-01', DATE '2024-08-31')");
    run("INSERT INTO TTSA_TIPOSERASS (ITSAID, ITSACOD, IPREASSID) VALUES (5, 1, 1)");
    run("INSERT INTO TTUR_TURNI (ITURID, STURCOD, IOREMININ, IOREMINOUT, ITURDURATA, ITSAID) VALUES (8, 'G', 480, 840, 360, 5)");
    // The night shift ends on the following day: from 1320 (22:00) to 360 (06:00) is 1440 - 1320 +
    // 360 = 480 minutes, the duration given.
    run("INSERT INTO TTUR_TURNI (ITURID, STURCOD, IOREMININ, IOREMINOUT, ITURDURATA, ITSAID) VALUES (7, 'N', 1320, 360, 480, 5)");
    run("INSERT INTO TORO_ORARIO (IOROID, SOROCOD, DSTART) VALUES (1, 'R2', DATE '2020-01-01')");
    run("INSERT INTO TSETORO_SETTIMORA (ISETOROID, IOROID, ISETOROSEQ) VALUES (11, 1, 1)");
    run("INSERT INTO TSETORO_SETTIMORA (ISETOROID, IOROID, ISETOROSEQ) VALUES (12, 1, 2)");
    int id = 100;
    // Puts one shift on one weekday of a rotation week. The same id serves the day row and its
    // shift row, which is why %1 appears twice in the second statement; the nine calls use ids 101
    // to 109.
    auto place = [&](int week, int weekday, int shift) {
        ++id;
        run(QStringLiteral("INSERT INTO TSETGIO (ISETGIOID, ISETOROID, IGIOID) VALUES (%1, %2, %3)").arg(id).arg(week).arg(weekday));
        run(QStringLiteral("INSERT INTO TTURSETGIO (ITURSETGIOID, ISETGIOID, ITURID) VALUES (%1, %1, %2)").arg(id).arg(shift));
    };
    for (int wd = 2; wd <= 6; ++wd)
        place(11, wd, 8);
    // The second week differs from the first: three night shifts, then a day shift on weekday 5
    // and nothing on weekday 6. A person's start date therefore decides which shifts fall on a
    // given date.
    for (int wd = 2; wd <= 4; ++wd)
        place(12, wd, 7);
    place(12, 5, 8);
    run("INSERT INTO TPRFQUA (IPRFQUAID, SPRFCOD, LPRFQUASTRA, IPRFQUAMINSTRA) VALUES (3, 'P1', 1, 30)");

    // One commit covers the 26,000 rows written below: 6 per person plus 31 days of 4 clock-ins,
    // for 200 people.
    TQzTransaction tr(db);
    tr.StartTransaction();
    QSqlQuery ana(db), cag(db), per(db), oro(db), prf(db), bdg(db), tmb(db);
    ana.prepare("INSERT INTO TANA_ANAGRAFICHE (IANAID, SANACOGNOME) VALUES (?, 'Bench')");
    cag.prepare("INSERT INTO TANACAG (IANACAGID, IANAID, ICAGID) VALUES (?, ?, 3)");
    per.prepare("INSERT INTO TANAPER_PERSONALE (IANAPERID, IANACAGID, ISTABTALMEROID, IDCTID) VALUES (?, ?, 1, 2)");
    oro.prepare("INSERT INTO TANAORO (IANAOROID, IANAID, IOROID, DSTART) VALUES (?, ?, 1, ?)");
    prf.prepare("INSERT INTO TANAPRFQUA (IANAPRFQUAID, IANAID, IPRFQUAID) VALUES (?, ?, 3)");
    bdg.prepare("INSERT INTO TANABDG (IANABDGID, IANAID, DSTART) VALUES (?, ?, DATE '2023-09-01')");
    tmb.prepare("INSERT INTO TTMB_TIMBRATURE (ITMBID, IANABDGID, STMBQORG, STMBQBADGECODE, STMBQVERSO, "
                "STMBQCASUALCODE, DTMBQDATA, ITMBQORA) VALUES (?, ?, '1', ?, ?, '', ?, ?)");
    int tmbId = 0;
    // Minutes from midnight: 07:58, 12:02, 12:31 and 14:02. They pair with the alternating
    // direction flag below, so the day holds two in/out pairs with a 29-minute gap between them.
    const int minutes[4] = {478, 722, 751, 842};
    for (int p = 1; p <= kStaff; ++p) {
        // Every per-person row takes p as its own id as well as its reference to the person.
        // rowsOf and floorRun depend on this, since they use one number as person, assignment and
        // badge id.
        ana.addBindValue(p); execOrDie(ana);
        cag.addBindValue(p); cag.addBindValue(p); execOrDie(cag);
        per.addBindValue(p); per.addBindValue(p); execOrDie(per);
        // Starts spread over a week so the rotation index varies.
        oro.addBindValue(p); oro.addBindValue(p); oro.addBindValue(QDate(2024, 2, 5).addDays(p % 7)); execOrDie(oro);
        prf.addBindValue(p); prf.addBindValue(p); execOrDie(prf);
        bdg.addBindValue(p); bdg.addBindValue(p); execOrDie(bdg);
        for (QDate d = kFrom; d <= kTo; d = d.addDays(1))
            for (int k = 0; k < 4; ++k) {
                tmb.addBindValue(++tmbId);
                tmb.addBindValue(p);
                tmb.addBindValue(QStringLiteral("B%1").arg(p));
                tmb.addBindValue(k % 2 ? QStringLiteral("1") : QStringLiteral("0"));
                tmb.addBindValue(d);
                tmb.addBindValue(minutes[k]);
                execOrDie(tmb);
            }
    }
    tr.Commit();
}

// Total rows the person has in the four tables, whatever their date. One parameter can filter on
// assignment, person and badge because the fixture gives all three the same id.
int rowsOf(const QSqlDatabase &db, int p)
{
    // RDB$DATABASE holds exactly one row, so the four counts come back as a single record.
    QzQuery q(db, QStringLiteral(
        "SELECT (SELECT COUNT(*) FROM TQTU_QUADTURNI WHERE IANAOROID = :P), "
        "(SELECT COUNT(*) FROM TQPF_QUADPRFQUA WHERE IANAID = :P), "
        "(SELECT COUNT(*) FROM TQUG_QUADGIORN WHERE IANAID = :P), "
        "(SELECT COUNT(*) FROM TTMBIUQ WHERE IANABDGID = :P) FROM RDB$DATABASE"));
    q.bind(QStringLiteral("P"), p);
    q.open();
    q.next();
    return q.value(0).toInt() + q.value(1).toInt() + q.value(2).toInt() + q.value(3).toInt();
}

// Reads the assignment and inserts rows one by one into the same tables, dated in 2030.
double floorRun(const QSqlDatabase &db, const QList<int> &rowCounts)
{
    QSqlQuery sel(db), shift(db), prof(db), day(db), clk(db);
    sel.setForwardOnly(true);
    sel.prepare("SELECT IANAOROID, IOROID, DSTART, DEND FROM TANAORO WHERE IANAID = ?");
    shift.prepare("INSERT INTO TQTU_QUADTURNI (IQTUID, IANAOROID, ITURID, DQTUDATE, IOREMININ, IOREMINOUT, IQTUDURATA) "
                  "VALUES (NEXT VALUE FOR GK_TQTU_QUADTURNI, ?, 8, ?, 480, 840, 360)");
    prof.prepare("INSERT INTO TQPF_QUADPRFQUA (IQPFID, IANAID, DQPFDATE, LPRFQUASTRA) VALUES (NEXT VALUE FOR GK_TQPF_QUADPRFQUA, ?, ?, 1)");
    day.prepare("INSERT INTO TQUG_QUADGIORN (IQUGID, IANAID, DQUGDATE) VALUES (NEXT VALUE FOR GK_TQUG_QUADGIORN, ?, ?)");
    clk.prepare("INSERT INTO TTMBIUQ (ITMBIUQID, IANABDGID, DTMBQDATA, ITMBQORA, STMBQVERSO) "
                "VALUES (NEXT VALUE FOR GK_TTMBIUQ, ?, ?, 480, '0')");
    QSqlQuery *targets[4] = {&shift, &prof, &day, &clk};
    QElapsedTimer t;
    // Started after the statements are prepared, so only the executions are timed, along with
    // their commits when no transaction is open.
    t.start();
    for (int p = 1; p <= kStaff; ++p) {
        sel.addBindValue(p);
        execOrDie(sel);
        int assignment = 0;
        while (sel.next())
            assignment = sel.value(0).toInt();
        // Releases the cursor before the inserts and before the statement is run again for the
        // next person.
        sel.finish();
        // People are numbered from 1 and the list from 0, so rowCounts needs one entry per person,
        // in person order.
        for (int i = 0; i < rowCounts.at(p - 1); ++i) {
            // Rows are dealt out in turn, not in the proportions the preparation wrote: a count of
            // 10 gives 3, 3, 2 and 2.
            QSqlQuery &q = *targets[i % 4];
            // Shift rows hang on the assignment just read; the other tables take p, which is both
            // person and badge id.
            q.addBindValue(&q == &shift ? assignment : p);
            // The offset wraps at 300, keeping every date inside 2030: row 299 falls on 27 October
            // and row 300 is back on 1 January.
            q.addBindValue(QDate(2030, 1, 1).addDays(i % 300));
            execOrDie(q);
        }
    }
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    QzDbConfig cfg;
    QSqlDatabase db;
    if (!openNewDatabase(dir.path(), QStringLiteral("bench.fdb"), QStringLiteral("bench"), cfg, db))
        return 1;
    fixture(db);

    // The preparation without its justifications first, then the justifications alone (they
    // read each day again). TALMERO_BENCH_QUICK=1 leaves out these statement-by-statement
    // roads (minutes) and measures the one-transaction road against its floor only.
    const bool quick = qEnvironmentVariableIntValue("TALMERO_BENCH_QUICK") == 1;
    QElapsedTimer t;
    double prepMs = 0, justMs = 0, againMs = 0;
    // The quick branch is not timed. It leaves a prepared month behind, so there are rows to count
    // and the timed pass at the end repeats a preparation in both modes.
    if (quick) {
        for (int p = 1; p <= kStaff; ++p)
            PrepareMonthInTransaction(p, kFrom, kTo, true, db);
    } else {
        t.start();
        for (int p = 1; p <= kStaff; ++p)
            PrepareMonthQuadrature(p, kFrom, kTo, false, db);
        prepMs = t.nsecsElapsed() / 1e6;
        t.restart();
        for (int p = 1; p <= kStaff; ++p)
            InsertJustificationsFromCausals(p, kFrom, kTo, db);
        justMs = t.nsecsElapsed() / 1e6;
        t.restart();
        // Runs over a month that is already prepared, this time with justifications, so it
        // measures a repeat and stays out of the ratios.
        for (int p = 1; p <= kStaff; ++p)
            PrepareMonthQuadrature(p, kFrom, kTo, true, db);
        againMs = t.nsecsElapsed() / 1e6;
    }

    QList<int> counts;
    long total = 0;
    for (int p = 1; p <= kStaff; ++p) {
        counts << rowsOf(db, p);
        total += counts.last();
    }
    const double floorMs = quick ? 0 : floorRun(db, counts);
    // For reference only: the same inserts under one transaction, which the preparation may
    // not use since each of its statements commits on its own.
    double floorTrMs = 0;
    {
        // floorRun opens no transaction itself, so this one encloses the reads and inserts of all
        // 200 people.
        TQzTransaction tr(db);
        tr.StartTransaction();
        floorTrMs = floorRun(db, counts);
        tr.Commit();
    }

    // The window's road: each staff-month prepared again, whole, in one transaction
    // (compare with "preparation again", whose statements commit one by one).
    SqlProfile::start();
    t.restart();
    for (int p = 1; p <= kStaff; ++p)
        PrepareMonthInTransaction(p, kFrom, kTo, true, db);
    const double oneTrMs = t.nsecsElapsed() / 1e6;
    SqlProfile::report("one transaction, per staff-month", kStaff);

    std::printf("staff-months: %d, rows written per staff-month: %.1f\n", kStaff, double(total) / kStaff);
    if (!quick) {
        std::printf("preparation (no justif.):     %8.2f ms per staff-month\n", prepMs / kStaff);
        std::printf("justifications alone:         %8.2f ms per staff-month\n", justMs / kStaff);
        std::printf("preparation again (whole):    %8.2f ms per staff-month\n", againMs / kStaff);
        std::printf("floor (read + row inserts):   %8.2f ms per staff-month\n", floorMs / kStaff);
    }
    std::printf("floor in one transaction:     %8.2f ms per staff-month (reference)\n", floorTrMs / kStaff);
    // floorMs is 0 in quick mode, so these divisions have to stay behind the check.
    if (!quick) {
        std::printf("ratio no justif. / floor:     %8.2f\n", prepMs / floorMs);
        // The whole is the first preparation plus the separate justification pass, not the
        // repeated run.
        std::printf("ratio whole / floor:          %8.2f\n", (prepMs + justMs) / floorMs);
    }
    std::printf("one transaction (whole):      %8.2f ms per staff-month\n", oneTrMs / kStaff);
    std::printf("ratio one transaction / floor in one transaction: %8.2f (target <= 3)\n", oneTrMs / floorTrMs);
    // Closed before dir goes out of scope, because QTemporaryDir then deletes the folder holding
    // the database file.
    db.close();
    return 0;
}
