/*
 * Runs the station program as child processes that import a terminal file, prepare a month or save
 * a period, and checks what they leave in the database. The helpers build a database and a
 * terminal file, start and finish the processes, and turn query results into string lists. The
 * killed tests time one whole run, kill another at a random moment within that time, run it again
 * and compare. The two-station tests start both processes before waiting for either, and are
 * skipped without a server. Each stage needs the one before it: import, then prepare, then save.
 */
#include <QtTest>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include "suite/QzSchema.h"
#include "suite/QzSql.h"
#include "tests/support/TestDb.h"

// Units of work in processes of their own (tests/support/station.cpp) on one database: killed
// at a random point and run again, each leaves what one whole run leaves; on a server, two
// workstations running the same unit at once leave what one leaves too.
class TestStations : public QObject
{
    Q_OBJECT

    struct Run
    {
        // Stays -1 when the process crashed or was killed, so it can't be mistaken for a code the
        // station returned.
        int exitCode = -1;
        // True only when the time ran out first; a run that ended before its kill point leaves it
        // false.
        bool killed = false;
        // Measured from the caller's timer, not from the start of this process.
        qint64 ms = 0;
        QString output;
    };

    // The caller gets a process of its own to pass to finish, which deletes it. The file argument
    // is left out when empty, as for prepare and save.
    static QProcess *start(const QString &mode, const QzDbConfig &cfg, const QString &file = QString())
    {
        auto *p = new QProcess;
        QStringList args{mode, cfg.location};
        if (!file.isEmpty())
            args << file;
        // Errors and normal output arrive in one stream, so Run::output holds both for the failure
        // messages.
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(QStringLiteral(TALMERO_STATION), args);
        return p;
    }
    // Waits for the process, collects its result and deletes it, so p must not be used afterwards.
    // With two processes on one timer, the second's time also includes the wait for the first.
    static Run finish(QProcess *p, QElapsedTimer &t, int killAfterMs = -1)
    {
        Run r;
        if (killAfterMs >= 0 && !p->waitForFinished(killAfterMs)) {
            p->kill();  // SIGKILL: no handler runs, as when the power goes
            r.killed = true;
        }
        // Also needed after a kill: the process must be really gone before the next run opens the
        // same database. The limit is five minutes.
        p->waitForFinished(300000);
        r.ms = t.elapsed();
        r.exitCode = p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1;
        r.output = QString::fromLocal8Bit(p->readAll());
        delete p;
        return r;
    }
    static Run run(const QString &mode, const QzDbConfig &cfg, const QString &file = QString(), int killAfterMs = -1)
    {
        QElapsedTimer t;
        t.start();
        return finish(start(mode, cfg, file), t, killAfterMs);
    }

    // The demo data with a Monday-to-Friday 08.00-14.00 timetable for every demo person.
    static QzDbConfig database()
    {
        const QzDbConfig cfg = TestDb::freshCopy();
        {
            // The handle lives in a block of its own, so it is gone before the connection is
            // closed by name below.
            QSqlDatabase db = TestDb::open(cfg, QStringLiteral("setup"));
            QzSchema::LoadDemoData(db);
            auto exec = [&](const QString &sql) { QzExecSql(db, sql); };
            // the school year of the demo clock-ins, set once here: two stations writing the same
            // setting at once would conflict on its row
            exec(QStringLiteral("UPDATE TYPRV_PARAMVALORI SET SYPRVVALUE = '2025' WHERE SYPRVNAME = 'QZUP_AnsId'"));
            exec(QStringLiteral("INSERT INTO TTSA_TIPOSERASS (ITSAID, ITSACOD, ITGSID, IPREASSID) VALUES (5, 1, 1, 1)"));
            // Times are minutes from midnight: 480 is 08.00, 840 is 14.00, and the 360 between
            // them is the duration.
            exec(QStringLiteral("INSERT INTO TTUR_TURNI (ITURID, STURCOD, IOREMININ, IOREMINOUT, ITURDURATA, ITSAID) "
                                "VALUES (8, 'G', 480, 840, 360, 5)"));
            exec(QStringLiteral("INSERT INTO TORO_ORARIO (IOROID, SOROCOD, DSTART) VALUES (1, 'SETT', DATE '2020-01-01')"));
            exec(QStringLiteral("INSERT INTO TSETORO_SETTIMORA (ISETOROID, IOROID, ISETOROSEQ) VALUES (11, 1, 1)"));
            // Days 2 to 6 are Monday to Friday. Each number gives one id, 102 to 106, used both
            // for the day's row and for the row that ties shift 8 to it.
            for (int wd = 2; wd <= 6; ++wd) {
                exec(QStringLiteral("INSERT INTO TSETGIO (ISETGIOID, ISETOROID, IGIOID) VALUES (%1, 11, %2)").arg(100 + wd).arg(wd));
                exec(QStringLiteral("INSERT INTO TTURSETGIO (ITURSETGIOID, ISETGIOID, ITURID) VALUES (%1, %1, 8)").arg(100 + wd));
            }
            // The demo people's existing rows go first, so the timetable inserted below is the
            // only one they have.
            exec(QStringLiteral("DELETE FROM TANAORO WHERE IANAID BETWEEN 1001 AND 1004"));
            exec(QStringLiteral("DELETE FROM TANAPRFQUA WHERE IANAID BETWEEN 1001 AND 1004"));
            // The row ids follow from the person: 1001 gets 11 and 1004 gets 14.
            for (int p = 1001; p <= 1004; ++p)
                exec(QStringLiteral("INSERT INTO TANAORO (IANAOROID, IANAID, IOROID, DSTART) "
                                    "VALUES (%1, %2, 1, DATE '2025-09-01')").arg(p - 990).arg(p));
        }
        TestDb::close(QStringLiteral("setup"));
        return cfg;
    }

    // A terminal file of terminal 1 (the demo layout): badges 101..104 every ten minutes from
    // 07.00 to 16.50 on each day of September 2025, entries and exits in turn.
    static QString terminalFile(const QString &name, int days = 30)
    {
        // The first record, badge 101 on day 1 at 07.00, is 00010000000101E00000010925070000 plus
        // the line end. The direction comes from the ten-minute step: 420 / 10 = 42 is even and
        // gives E, 430 / 10 = 43 is odd and gives U. The last, 16.50, is step 101, so every day
        // ends with a U.
        QByteArray out;
        for (int day = 1; day <= days; ++day)
            for (int badge = 101; badge <= 104; ++badge)
                for (int minute = 7 * 60; minute < 17 * 60; minute += 10)
                    out += (QStringLiteral("0001") + QString::number(badge).rightJustified(10, QLatin1Char('0')) +
                            QLatin1Char(minute / 10 % 2 ? 'U' : 'E') + QStringLiteral("00000") +
                            QString::number(day).rightJustified(2, QLatin1Char('0')) + QStringLiteral("0925") +
                            QString::number(minute / 60).rightJustified(2, QLatin1Char('0')) +
                            QString::number(minute % 60).rightJustified(2, QLatin1Char('0')) + QStringLiteral("00\r\n"))
                               .toLatin1();
        const QString path = TestDb::workDir() + QLatin1Char('/') + name;
        QFile::remove(path);
        // Names such as week.dat are used again, and backupRecords would count the lines of an old
        // copy too.
        QFile::remove(path + QStringLiteral(".bck"));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(out) != out.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }
    // Four badges with 60 records a day each: 7200 for 30 days, 2400 for 10. It must change
    // together with the loops in terminalFile.
    static int records(int days = 30) { return days * 4 * 60; }

    // Puts each query's text before its rows, so an empty result still has its place and rows of
    // one query can't pass for those of another. The connection is closed before returning,
    // because an embedded database held here would be refused to the next station.
    static QStringList snapshot(const QzDbConfig &cfg, const QStringList &queries)
    {
        QStringList out;
        {
            QSqlDatabase db = TestDb::open(cfg, QStringLiteral("snapshot"));
            for (const QString &q : queries)
                out << q << TestDb::rows(db, q);
        }
        TestDb::close(QStringLiteral("snapshot"));
        return out;
    }
    // The second query lists only clock-ins stored more than once for the same badge, date and
    // time, so it adds no rows when there are none.
    static QStringList clockIns(const QzDbConfig &cfg)
    {
        return snapshot(cfg, {QStringLiteral("SELECT COUNT(*) FROM TTMB_TIMBRATURE WHERE DDELETE IS NULL"),
                              QStringLiteral("SELECT IANABDGID, DTMBQDATA, ITMBQORA, COUNT(*) FROM TTMB_TIMBRATURE "
                                             "WHERE DDELETE IS NULL GROUP BY 1, 2, 3 HAVING COUNT(*) > 1")});
    }
    // The query texts are part of the snapshot and must match those in clockIns to the letter. No
    // row follows the second one: no duplicates are expected.
    static QStringList expectedClockIns(int n)
    {
        return {QStringLiteral("SELECT COUNT(*) FROM TTMB_TIMBRATURE WHERE DDELETE IS NULL"), QString::number(n),
                QStringLiteral("SELECT IANABDGID, DTMBQDATA, ITMBQORA, COUNT(*) FROM TTMB_TIMBRATURE "
                               "WHERE DDELETE IS NULL GROUP BY 1, 2, 3 HAVING COUNT(*) > 1")};
    }
    // Records of a backup copy (each record is one line).
    static int backupRecords(const QString &file)
    {
        // A missing copy counts as no records, so the comparison in the test fails instead of the
        // helper.
        QFile f(file + QStringLiteral(".bck"));
        if (!f.open(QIODevice::ReadOnly))
            return 0;
        return f.readAll().count("\r\n");
    }
    static QStringList prepared(const QzDbConfig &cfg)
    {
        // Each query is ordered, because the lists are compared position by position. For IQUGID
        // only its presence is compared, so a rerun that gives the day another key is no
        // difference.
        return snapshot(cfg, {
            QStringLiteral("SELECT IANAID, DQUGDATE FROM TQUG_QUADGIORN WHERE DDELETE IS NULL ORDER BY 1, 2"),
            QStringLiteral("SELECT IANAOROID, DQTUDATE, ITURID, IOREMININ, IOREMINOUT, IQTUDURATA FROM TQTU_QUADTURNI "
                           "WHERE DDELETE IS NULL ORDER BY 1, 2, 4"),
            QStringLiteral("SELECT ITMBID, STMBQVERSO, IQUGID IS NOT NULL FROM TTMBIUQ WHERE DDELETE IS NULL "
                           "ORDER BY 1"),
            QStringLiteral("SELECT COUNT(*) FROM TGIU_GIUSTIFIC WHERE DDELETE IS NULL")});
    }
    static QStringList saved(const QzDbConfig &cfg)
    {
        // The totals are compared for everyone, the daily figures for person 1001 only.
        return snapshot(cfg, {
            QStringLiteral("SELECT IANAID, IANNOMESID, IVQTID, ITSAID, ITMETOT FROM TTME_TOTALIMENS "
                           "ORDER BY 1, 2, 3, 4"),
            QStringLiteral("SELECT IANAID, IANSID, IVQTID, ITSAID, ITCMTOT FROM TTCM_TOTCOMPLESS "
                           "ORDER BY 1, 2, 3, 4"),
            QStringLiteral("SELECT DQUGDATE, IQUGOREORARIO, IQUGORELAVORATE, IQUGSALDO FROM TQUG_QUADGIORN "
                           "WHERE IANAID = 1001 AND DDELETE IS NULL ORDER BY 1")});
    }
    // The database ready for the save: the demo week imported and the month prepared.
    static QzDbConfig preparedDatabase()
    {
        // Failures here end the whole test program with qFatal, since QVERIFY can't return from a
        // function that has a result.
        const QzDbConfig cfg = database();
        const Run imp = run(QStringLiteral("import"), cfg, terminalFile(QStringLiteral("week.dat"), 5));
        if (imp.exitCode != 0)
            qFatal("import: %s", qPrintable(imp.output));
        const Run prep = run(QStringLiteral("prepare"), cfg);
        if (prep.exitCode != 0)
            qFatal("prepare: %s", qPrintable(prep.output));
        return cfg;
    }
    // A copy of a database no process has open.
    static QzDbConfig copyOf(const QzDbConfig &cfg)
    {
        // The counter gives each copy its own file name, even when several are made from one
        // database.
        static int n = 0;
        QzDbConfig copy = cfg;
        const QString path = cfg.databasePath() + QStringLiteral(".copy%1.fdb").arg(++n);
        QFile::remove(path);
        if (!QFile::copy(cfg.databasePath(), path))
            qFatal("cannot copy %s", qPrintable(cfg.databasePath()));
        // On a server the location ends with the file path, so cutting that many characters keeps
        // the prefix in front of it, and the new path is added. The file is copied locally, so the
        // server's path must be reachable from this machine.
        copy.location = cfg.isEmbedded() ? path : cfg.location.left(cfg.location.size() - cfg.databasePath().size()) + path;
        return copy;
    }
    static int killPoint(qint64 wholeMs)
    {
        // The upper bound is excluded: a whole run of 1500 ms gives 0 to 1499, and one of 8 ms
        // gives 0 to 19. The point is logged because it differs at each run.
        const int ms = QRandomGenerator::global()->bounded(int(qMax<qint64>(20, wholeMs)));
        qInfo("killed after %d ms of %lld", ms, wholeMs);
        return ms;
    }

    qint64 m_prepareMs = 0;

    static bool onServer() { return !TestDb::serverLocation().isEmpty(); }
    // Kills per test: the server's run repeats the embedded one, once is enough there.
    static int rounds() { return onServer() ? 1 : 3; }

private slots:
    void killedImport()
    {
        // This run only supplies the time for the kill points; the expected counts are computed
        // from the file's layout.
        const Run whole = run(QStringLiteral("import"), database(), terminalFile(QStringLiteral("whole.dat")));
        QVERIFY2(whole.exitCode == 0, qPrintable(whole.output));
        for (int round = 0; round < rounds(); ++round) {
            // Every round needs a new database and a new file, as an import empties the file it
            // has read.
            const QzDbConfig cfg = database();
            const QString file = terminalFile(QStringLiteral("kill%1.dat").arg(round));
            const Run killed = run(QStringLiteral("import"), cfg, file, killPoint(whole.ms));
            // Works on whatever the killed run left in the database, the file and its backup copy.
            const Run again = run(QStringLiteral("import"), cfg, file);
            QVERIFY2(again.exitCode == 0, qPrintable(again.output));
            QCOMPARE(clockIns(cfg), expectedClockIns(records()));
            QCOMPARE(QFileInfo(file).size(), 0);
            // With the file empty, all 7200 records must be in the copy, none lost and none
            // written twice.
            QCOMPARE(backupRecords(file), records());
            // Not checked, because the import may have ended before its kill point; the second run
            // must then add nothing.
            Q_UNUSED(killed);
        }
    }

    void killedPreparation()
    {
        const QzDbConfig ref = database();
        QCOMPARE(run(QStringLiteral("import"), ref, terminalFile(QStringLiteral("week.dat"), 5)).exitCode, 0);
        const Run whole = run(QStringLiteral("prepare"), ref);
        QVERIFY2(whole.exitCode == 0, qPrintable(whole.output));
        m_prepareMs = whole.ms;
        const QStringList expected = prepared(ref);
        // Guards against comparing empty results: the four query texts and the one count row make
        // 5 entries even with no data, so at least four more rows are required.
        QVERIFY(expected.size() > 8);
        for (int round = 0; round < rounds(); ++round) {
            const QzDbConfig cfg = database();
            QCOMPARE(run(QStringLiteral("import"), cfg, terminalFile(QStringLiteral("week.dat"), 5)).exitCode, 0);
            const Run killed = run(QStringLiteral("prepare"), cfg, QString(), killPoint(m_prepareMs));
            const Run again = run(QStringLiteral("prepare"), cfg);
            QVERIFY2(again.exitCode == 0, qPrintable(again.output));
            QCOMPARE(prepared(cfg), expected);
            Q_UNUSED(killed);
        }
    }

    void killedSave()
    {
        // Imported and prepared once, then copied for the reference and for each round, so all of
        // them start from the same unsaved state.
        const QzDbConfig before = preparedDatabase();
        const QzDbConfig ref = copyOf(before);
        const Run whole = run(QStringLiteral("save"), ref);
        QVERIFY2(whole.exitCode == 0, qPrintable(whole.output));
        const QStringList expected = saved(ref);
        for (int round = 0; round < rounds(); ++round) {
            const QzDbConfig cfg = copyOf(before);
            const Run killed = run(QStringLiteral("save"), cfg, QString(), killPoint(whole.ms));
            const Run again = run(QStringLiteral("save"), cfg);
            QVERIFY2(again.exitCode == 0, qPrintable(again.output));
            QCOMPARE(saved(cfg), expected);
            Q_UNUSED(killed);
        }
    }

    void twoImportsOfOneFile()
    {
        // The embedded engine refuses a second program, so two stations at once need a server.
        if (!onServer())
            QSKIP("nessun server di prova (TALMERO_TEST_SERVER)");
        const QzDbConfig cfg = database();
        const QString file = terminalFile(QStringLiteral("shared.dat"), 10);
        QElapsedTimer t;
        t.start();
        QProcess *a = start(QStringLiteral("import"), cfg, file);
        QProcess *b = start(QStringLiteral("import"), cfg, file);
        const Run ra = finish(a, t), rb = finish(b, t);
        // One of the two may fail, but the file must still end up imported once, with 2400
        // clock-ins, whichever station did the work.
        QVERIFY2(ra.exitCode == 0 || rb.exitCode == 0, qPrintable(ra.output + rb.output));
        QCOMPARE(clockIns(cfg), expectedClockIns(records(10)));
        QCOMPARE(backupRecords(file), records(10));
        QCOMPARE(QFileInfo(file).size(), 0);
    }

    void twoPreparationsOfOneMonth()
    {
        if (!onServer())
            QSKIP("nessun server di prova (TALMERO_TEST_SERVER)");
        // The expected rows come from a separate database prepared by one station alone.
        const QStringList expected = prepared(preparedDatabase());
        const QzDbConfig cfg = database();
        QCOMPARE(run(QStringLiteral("import"), cfg, terminalFile(QStringLiteral("week.dat"), 5)).exitCode, 0);
        QElapsedTimer t;
        t.start();
        QProcess *a = start(QStringLiteral("prepare"), cfg);
        QProcess *b = start(QStringLiteral("prepare"), cfg);
        const Run ra = finish(a, t), rb = finish(b, t);
        // the second waits for the first's lock on the person and then finds its rows
        QVERIFY2(ra.exitCode == 0 && rb.exitCode == 0, qPrintable(ra.output + rb.output));
        QCOMPARE(prepared(cfg), expected);
    }

    void twoSavesOfOnePeriod()
    {
        if (!onServer())
            QSKIP("nessun server di prova (TALMERO_TEST_SERVER)");
        const QzDbConfig before = preparedDatabase();
        const QzDbConfig ref = copyOf(before);
        // One save alone on its own copy gives the totals that the two together must leave.
        QCOMPARE(run(QStringLiteral("save"), ref).exitCode, 0);
        const QStringList expected = saved(ref);
        const QzDbConfig cfg = copyOf(before);
        QElapsedTimer t;
        t.start();
        QProcess *a = start(QStringLiteral("save"), cfg);
        QProcess *b = start(QStringLiteral("save"), cfg);
        const Run ra = finish(a, t), rb = finish(b, t);
        for (const Run &r : {ra, rb})
            qInfo("exit code %d: %s", r.exitCode, qPrintable(r.output.simplified()));
        // the second waits, or is refused with a message
        for (const Run &r : {ra, rb})
            QVERIFY2(r.exitCode == 0 || (r.exitCode == 4 && r.output.contains(QStringLiteral("message "))),
                     qPrintable(r.output));
        // The loop above would also accept two refusals, which would leave nothing saved.
        QVERIFY(ra.exitCode == 0 || rb.exitCode == 0);
        QCOMPARE(saved(cfg), expected);
    }
};

// No GUI application is needed, as the work is done in the child processes.
QTEST_GUILESS_MAIN(TestStations)
#include "tst_stations.moc"
