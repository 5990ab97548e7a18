// Clock-in import throughput: the import engine against the floors of the same rows written
// on the same kind of database (a fresh copy of one new embedded database for each):
//   - the de-duplicating insert the engine runs, prepared, every row in one transaction;
//   - the same with the badge check before each row (the whole work of a record);
//   - a plain prepared INSERT in one transaction;
//   - a plain prepared INSERT committing each row (measured on at most 2,000 rows).
// Also the time to cut one line of 80,000 records, and the peak memory. Every rate is given by
// the wall clock and by the process's CPU time, which the load of other programs on the
// machine disturbs less.
//
//   bench_acquisition [records[,records...] [badges]]
//   TALMERO_BENCH_RECORDS=10000,100000,300000 TALMERO_BENCH_BADGES=500
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>
#include "acquisition/ZETmOrg.h"
#include "acquisition/ZetuAcqLog.h"
#include "acquisition/ZetuAcqTmb.h"
#include "core/ZETmConn.h"
#include "suite/QzConnection.h"
#include "suite/QzError.h"
#include "suite/QzIndexStatistics.h"
#include "suite/QzSchema.h"
#include "suite/QzSql.h"
#include "suite/QzTransaction.h"
#include "bench/common/BenchUtil.h"

namespace
{
// Applies only to the run that commits each row. Its rate divides by the rows really written, so
// it still compares with rates taken over the full record list.
constexpr int kPerRowCommitMax = 2000;

// badge is a number from 1 up that seedBadges also uses as badge id and as assignment id, so a
// record can be bound without a lookup. minute counts from midnight.
struct Rec
{
    int badge;
    QDate day;
    int minute;
    bool exit;
};

// Wall time, and the process's own CPU time (the embedded engine runs inside it), which
// other work on the machine disturbs far less.
struct Stopwatch
{
    QElapsedTimer wall;
    double cpu0 = cpuNow();
    Stopwatch() { wall.start(); }
    static double cpuNow()
    {
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        // User and system time are added, so time spent in the kernel on file work counts too. The
        // microsecond parts are summed before the division by 1e6, and a sum above one second is
        // still right.
        return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
    }
};

// Records per second by the wall clock and by CPU time.
struct Rate
{
    double wall = 0;
    double cpu = 0;
    double sec = 0;
    // The clock is read here, not stopped: the figures cover all that ran since the Stopwatch was
    // built, so callers call this right after the work they measure.
    static Rate of(qsizetype rows, const Stopwatch &w)
    {
        Rate r;
        r.sec = w.wall.nsecsElapsed() / 1e9;
        r.wall = rows / r.sec;
        // The lower bound avoids a division by zero when a run is so short that the CPU time has
        // not advanced.
        r.cpu = rows / std::max(1e-9, Stopwatch::cpuNow() - w.cpu0);
        return r;
    }
};

// On Linux ru_maxrss is in kilobytes. It is a high-water mark of the whole process and does not
// fall when memory is freed, so a later reading includes every earlier phase.
long peakRssMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

// Badge 1 gives "1001". The seeded badges, the record text and the bound rows all take the code
// from here, and must, or the badges in the file would not match those in the database.
QString badgeCode(int b) { return QString::number(1000 + b); }

// A badge list as the badge-list import leaves it: badges, assignments, then statistics.
void seedBadges(const QSqlDatabase &db, int badges)
{
    // One number i serves as badge id and assignment id, and 5000 + i as person id. The floors
    // rely on this when they bind a record's badge as its assignment. The assignments start in
    // 2020, before the first record's day in 2023.
    QSqlQuery b(db), a(db);
    b.prepare(QStringLiteral("INSERT INTO TBDG_BADGE (IBDGID, SBDGCOD, LBDGENABLE) VALUES (?, ?, 1)"));
    a.prepare(QStringLiteral("INSERT INTO TANABDG (IANABDGID, IANAID, IBDGID, DSTART) VALUES (?, ?, ?, DATE '2020-01-01')"));
    TQzTransaction tr(db);
    tr.StartTransaction();
    for (int i = 1; i <= badges; ++i) {
        b.bindValue(0, i);
        b.bindValue(1, badgeCode(i));
        BenchUtil::execOrDie(b);
        a.bindValue(0, i);
        a.bindValue(1, 5000 + i);
        a.bindValue(2, i);
        BenchUtil::execOrDie(a);
    }
    tr.Commit();
    QzUpdateIndexStatistics(db);
}

QList<Rec> makeRecords(int records, int badges)
{
    QList<Rec> recs;
    recs.reserve(records);
    // Rounded up so that the badges suffice for all the records; badges must be above 0. With
    // 10,000 records and 300 badges each gets 34: 294 badges take 9,996, badge 295 takes the last
    // 4 and the others stay without records.
    const int perBadge = (records + badges - 1) / badges;
    // Each badge has four clock-ins a day, 150 minutes apart, entry and exit in turn: badge 1 gets
    // 421, 571, 721 and 871 on 2 January 2023, then the same on the next day. No badge repeats a
    // day and minute, so the de-duplicating insert has nothing to drop and the engine's count can
    // be checked against the list size.
    for (int b = 1; b <= badges && recs.size() < records; ++b)
        for (int i = 0; i < perBadge && recs.size() < records; ++i)
            recs.append(Rec{b, QDate(2023, 1, 2).addDays(i / 4), 420 + (i % 4) * 150 + (b % 30), (i % 2) == 1});
    return recs;
}

QByteArray recordText(const Rec &r)
{
    // Fixed width of 32 characters: 4, then badge 10, direction 1, filler 5, date 6, time 4 and 2
    // more. The first record of badge 1 is 00010000001001E00000020123070100. The buffer sizes in
    // engine and splitSeconds depend on this width.
    return (QStringLiteral("0001") + badgeCode(r.badge).rightJustified(10, QLatin1Char('0')) +
            (r.exit ? QStringLiteral("U") : QStringLiteral("E")) + QStringLiteral("00000") +
            r.day.toString(QStringLiteral("ddMMyy")) +
            QStringLiteral("%1%2").arg(r.minute / 60, 2, 10, QLatin1Char('0')).arg(r.minute % 60, 2, 10, QLatin1Char('0')) +
            QStringLiteral("00"))
        .toLatin1();
}

QSqlDatabase openCopy(const QString &templ, const QString &path, const QString &name)
{
    // QFile::copy does not overwrite, so a file left under this name would make the copy fail.
    QFile::remove(path);
    if (!QFile::copy(templ, path)) {
        std::fprintf(stderr, "cannot copy the database to %s\n", qPrintable(path));
        std::exit(1);
    }
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    // The connection is registered under the name until closeCopy removes it. Callers must use a
    // name that is not in use and pass the same one to closeCopy.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
    db.setDatabaseName(path);
    db.setUserName(QStringLiteral("SYSDBA"));
    db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    if (!db.open()) {
        std::fprintf(stderr, "cannot open %s: %s\n", qPrintable(path), qPrintable(db.lastError().text()));
        std::exit(1);
    }
    return db;
}

void closeCopy(const QString &name, const QString &path)
{
    // The false keeps database() from opening the connection again. Qt wants no QSqlDatabase or
    // QSqlQuery alive on a connection when it is removed, which is why the callers keep theirs in
    // an inner block that ends before this call.
    QSqlDatabase::database(name, false).close();
    QSqlDatabase::removeDatabase(name);
    QFile::remove(path);
}

// The columns of one clock-in, in the order of the insert statements; id is the badge assignment.
void bindRow(QSqlQuery &q, int &i, const Rec &r, int id)
{
    // i is both input and output: it comes in as the first free position and leaves 7 higher, so a
    // caller can bind values before and after these.
    q.bindValue(i++, id);
    q.bindValue(i++, QStringLiteral("1"));
    q.bindValue(i++, badgeCode(r.badge));
    q.bindValue(i++, r.exit ? QStringLiteral("1") : QStringLiteral("0"));
    q.bindValue(i++, QStringLiteral(""));
    q.bindValue(i++, r.day);
    q.bindValue(i++, r.minute);
}

// The engine's de-duplicating insert; with the badge check before each row when asked.
Rate dedupFloor(const QString &templ, const QString &dir, const QList<Rec> &recs, int badges, bool withBadgeCheck)
{
    const QString path = dir + QStringLiteral("/dedup.fdb");
    Rate rate;
    {
        // This block ends the life of the handle and of both queries before closeCopy removes the
        // connection.
        const QSqlDatabase db = openCopy(templ, path, QStringLiteral("dedup"));
        seedBadges(db, badges);
        QSqlQuery ins(db), chk(db);
        // The SQL text comes from the engine's own class, so the floor follows any change to that
        // statement; the bindings below must then be changed with it.
        if (!ins.prepare(TdmZETOrg::ClockInInsertSql(true)) ||
            !chk.prepare(QStringLiteral("EXECUTE PROCEDURE PZET_CHECKBADGE (?, ?)"))) {
            std::fprintf(stderr, "%s\n", qPrintable(ins.lastError().text() + chk.lastError().text()));
            std::exit(1);
        }
        // Started after copying, seeding and preparing, so those stay out of the rate. The commit
        // is inside it.
        Stopwatch t;
        TQzTransaction tr(db);
        tr.StartTransaction();
        for (const Rec &r : recs) {
            // Without the check the badge number itself is the assignment id, as seedBadges wrote
            // it.
            int id = r.badge;
            if (withBadgeCheck) {
                chk.bindValue(0, badgeCode(r.badge));
                chk.bindValue(1, r.day);
                BenchUtil::execOrDie(chk);
                // The assignment id is the first column of the procedure's row, or 0 if it gives
                // none. The cursor is then finished so that the query can be run again for the
                // next record.
                id = chk.next() ? chk.value(0).toInt() : 0;
                chk.finish();
            }
            int i = 0;
            ins.bindValue(i++, 1);
            bindRow(ins, i, r, id);
            // The statement takes 15 values: the terminal at 0, the row at 1 to 7, and here the
            // same seven values again at 8 to 14, in another order.
            ins.bindValue(i++, id);
            ins.bindValue(i++, r.day);
            ins.bindValue(i++, r.minute);
            ins.bindValue(i++, r.exit ? QStringLiteral("1") : QStringLiteral("0"));
            ins.bindValue(i++, QStringLiteral("1"));
            ins.bindValue(i++, badgeCode(r.badge));
            ins.bindValue(i++, QStringLiteral(""));
            BenchUtil::execOrDie(ins);
        }
        tr.Commit();
        rate = Rate::of(recs.size(), t);
    }
    closeCopy(QStringLiteral("dedup"), path);
    return rate;
}

// A plain prepared INSERT with the same key; in one transaction, or committing each row.
Rate plainInsert(const QString &templ, const QString &dir, const QList<Rec> &recs, int badges, bool oneTransaction,
                 int &rows)
{
    const QString path = dir + QStringLiteral("/plain.fdb");
    // rows tells the caller how many were written: for 300,000 records that is 300,000 in one
    // transaction, but 2,000 when each row is committed.
    rows = oneTransaction ? int(recs.size()) : std::min<int>(int(recs.size()), kPerRowCommitMax);
    Rate rate;
    {
        const QSqlDatabase db = openCopy(templ, path, QStringLiteral("plain"));
        seedBadges(db, badges);
        QSqlQuery q(db);
        // Eight placeholders: the terminal, then the seven values of bindRow. The row id is drawn
        // from the database inside the statement, so that cost is part of this floor.
        q.prepare(QStringLiteral(
            "INSERT INTO TTMB_TIMBRATURE (ITMBID, ITRMID, IANABDGID, STMBQORG, STMBQBADGECODE, STMBQVERSO, "
            "STMBQCASUALCODE, DTMBQDATA, ITMBQORA, DINSERT) VALUES ((SELECT L_ICNTID FROM "
            "PYSETGETID('TTMB_TIMBRATURE', 0)), ?, ?, ?, ?, ?, ?, ?, ?, CURRENT_TIMESTAMP)"));
        Stopwatch t;
        // The object exists in both modes but is started in one. Without a started transaction the
        // Qt driver commits after each statement, which is the cost the other mode measures.
        TQzTransaction tr(db);
        if (oneTransaction)
            tr.StartTransaction();
        for (int k = 0; k < rows; ++k) {
            int i = 0;
            q.bindValue(i++, 1);
            bindRow(q, i, recs.at(k), recs.at(k).badge);
            BenchUtil::execOrDie(q);
        }
        if (oneTransaction)
            tr.Commit();
        rate = Rate::of(rows, t);
    }
    closeCopy(QStringLiteral("plain"), path);
    return rate;
}

// rssMb is the process's peak up to the end of this import, not the import's own use.
struct EngineRun
{
    Rate rate;
    long rssMb = 0;
};

EngineRun engine(const QString &templ, const QString &dir, const QList<Rec> &recs, int badges)
{
    QByteArray file;
    // 32 characters of a record plus the line end of two.
    file.reserve(recs.size() * 34);
    for (const Rec &r : recs)
        file += recordText(r) + "\r\n";
    const QString data = dir + QStringLiteral("/bench.dat");
    QFile::remove(data + QStringLiteral(".bck"));
    {
        QFile f(data);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(file);
    }
    // The import reads the records back from the file, so this copy, about 10 MB for 300,000
    // records, is freed first and not held beside the import's own buffers.
    file.clear();
    file.squeeze();

    const QString path = dir + QStringLiteral("/engine.fdb");
    QFile::remove(path);
    QFile::copy(templ, path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    TdmZETConn conn;
    QzDbConfig cfg;
    cfg.location = path;
    cfg.user = QStringLiteral("SYSDBA");
    conn.SetConfig(cfg);
    conn.SetSilent(true);
    if (!conn.OpenConnection()) {
        std::fprintf(stderr, "cannot open the engine database: %s\n", qPrintable(conn.LastError()));
        std::exit(1);
    }
    EngineRun run;
    {
        // The block destroys the module, the import and the handle while the connection is still
        // open; conn.Close comes after it.
        TdmZETOrg org;
        org.DataModuleCreate();
        const QSqlDatabase db = qqoQzGlobConn();
        seedBadges(db, badges);
        // Terminal 1 is the one passed to ImportFileTmb below. It takes its BTRMTRC from clock 5,
        // so that row must exist in the template: without it this inserts nothing.
        QzExecSql(db, QStringLiteral("INSERT INTO TTRM_TERMINALI (ITRMID, IORGID, ITRMCOD, STRMDESC, BTRMTRC) "
                                     "SELECT 1, 5, 1, 'Bench', BORGTRC FROM TORG_OROLOGI WHERE IORGID = 5"));
        // As the wizard runs it: the log streamed to its file, the file copied and removed.
        TZetAcqLogFile log;
        TZetAcqTmbImport imp(&org);
        imp.KeepLog = false;
        imp.DeleteFileAfterImport = true;
        // The callback holds a reference to log, which is declared before imp and so outlives it.
        imp.OnLog = [&log](const QString &line) { log.Append(line); };
        Stopwatch t;
        const TZetAcqResult r = imp.ImportFileTmb(1, data);
        run.rate = Rate::of(recs.size(), t);
        // A rate is worth printing only if each record went in, so a stopped import or a single
        // dropped row ends the program with code 1.
        if (!r.Completed || r.Inserted != recs.size()) {
            std::fprintf(stderr, "import stopped: %s (%d of %d)\n", qPrintable(r.Error), r.Inserted, r.Expected);
            std::exit(1);
        }
        // Counts the table itself instead of relying on the import's own figure. The comparison
        // holds because the copy starts without clock-ins.
        QzQuery q(db, QStringLiteral("SELECT COUNT(*) FROM TTMB_TIMBRATURE"));
        if (q.scalar().toInt() != recs.size()) {
            std::fprintf(stderr, "stored rows differ from the records\n");
            std::exit(1);
        }
        run.rssMb = peakRssMb();
        org.ResetStatements();
    }
    conn.Close();
    QFile::remove(path);
    QFile::remove(data);
    QFile::remove(data + QStringLiteral(".bck"));
    return run;
}

// One line of n model-1 records joined by the model's separator, cut into its records.
double splitSeconds(int n)
{
    QString line;
    // 32 characters and one separator for each record.
    line.reserve(n * 33);
    const QList<Rec> recs = makeRecords(n, 500);
    for (const Rec &r : recs) {
        if (!line.isEmpty())
            line += QLatin1Char('|');
        line += QString::fromLatin1(recordText(r));
    }
    // Started once the line is built, so the cut alone is measured.
    QElapsedTimer t;
    t.start();
    const auto pieces = TZetAcqTmbImport::SplitRecords(line, QStringLiteral("|"), true);
    const double sec = t.nsecsElapsed() / 1e9;
    if (int(pieces.size()) != n) {
        std::fprintf(stderr, "split gave %d records of %d\n", int(pieces.size()), n);
        std::exit(1);
    }
    return sec;
}
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The command line wins over the environment, and the environment over the defaults.
    QString sizes = qEnvironmentVariable("TALMERO_BENCH_RECORDS", QStringLiteral("10000,100000,300000"));
    int badges = qEnvironmentVariableIntValue("TALMERO_BENCH_BADGES");
    if (argc > 1)
        sizes = QString::fromLocal8Bit(argv[1]);
    if (argc > 2)
        badges = QString::fromLocal8Bit(argv[2]).toInt();
    // An unset or unreadable variable or argument gives 0, which becomes the default here and
    // keeps makeRecords from dividing by zero.
    if (badges <= 0)
        badges = 500;
    QList<int> counts;
    // Entries that are not positive numbers are skipped: "10000,x,0" leaves one size, 10,000.
    for (const QString &s : sizes.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (s.trimmed().toInt() > 0)
            counts << s.trimmed().toInt();
    if (counts.isEmpty()) {
        std::fprintf(stderr, "usage: bench_acquisition [records[,records...] [badges]]\n");
        return 2;
    }

    QTemporaryDir tmp;
    if (!tmp.isValid())
        return 1;
    // The schema is built once; each run then starts from a copy of this file, so no run sees the
    // rows of another.
    QString templ;
    try {
        templ = BenchUtil::newDatabase(tmp.path(), QStringLiteral("template.fdb")).location;
    } catch (const QzError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }

    std::printf("split of one line of 80000 records: %.3f s\n", splitSeconds(80000));
    std::printf("badges: %d\n", badges);
    QList<double> engineRates, engineCpu;
    for (const int n : counts) {
        const QList<Rec> recs = makeRecords(n, badges);
        // The engine goes first at each size, so its memory figure does not include the floors of
        // that size, though it does include those of earlier sizes.
        const EngineRun e = engine(templ, tmp.path(), recs, badges);
        const Rate full = dedupFloor(templ, tmp.path(), recs, badges, true);
        const Rate dedup = dedupFloor(templ, tmp.path(), recs, badges, false);
        int rows = 0;
        const Rate plain = plainInsert(templ, tmp.path(), recs, badges, true, rows);
        int perRowRows = 0;
        const Rate perRow = plainInsert(templ, tmp.path(), recs, badges, false, perRowRows);
        engineRates << e.rate.wall;
        engineCpu << e.rate.cpu;
        // The ratio is the engine's rate over the floor's: 0.50 means the engine runs at half the
        // floor's speed.
        auto line = [&](const char *what, const Rate &r, const char *note) {
            std::printf("  %-42s %7.0f records/s, engine ratio %.2f | by CPU time %7.0f/s, ratio %.2f%s\n", what,
                        r.wall, e.rate.wall / r.wall, r.cpu, e.rate.cpu / r.cpu, note);
        };
        std::printf("\nrecords: %d\n", n);
        std::printf("  %-42s %7.0f records/s (%.1f s)              | by CPU time %7.0f/s; peak RSS so far %ld MB\n",
                    "engine import:", e.rate.wall, e.rate.sec, e.rate.cpu, e.rssMb);
        line("badge check + de-dup insert, one tx:", full, "");
        line("de-dup insert, one tx (floor):", dedup, "  (target >= 0.50)");
        line("plain insert, one tx:", plain, "");
        const QByteArray perRowTitle = QStringLiteral("plain insert, commit per row (%1 rows):").arg(perRowRows).toLatin1();
        line(perRowTitle.constData(), perRow, "");
        std::fflush(stdout);
    }
    // Shows whether the rate holds as the import grows: 40,000/s and 50,000/s give a spread of 20
    // %. Needs a list with one rate for each entry of counts.
    auto spread = [&](const char *what, const QList<double> &rates) {
        const double lo = *std::min_element(rates.begin(), rates.end());
        const double hi = *std::max_element(rates.begin(), rates.end());
        std::printf("engine rates %s:", what);
        for (int i = 0; i < counts.size(); ++i)
            std::printf(" %d -> %.0f/s;", counts.at(i), rates.at(i));
        std::printf(" spread %.0f %% of the highest (target <= 25 %%)\n", 100.0 * (hi - lo) / hi);
    };
    if (engineRates.size() > 1) {
        std::printf("\n");
        spread("(wall clock)", engineRates);
        spread("(CPU time)", engineCpu);
    }
    std::printf("peak RSS: %ld MB (target < 200 MB)\n", peakRssMb());
    return 0;
}
