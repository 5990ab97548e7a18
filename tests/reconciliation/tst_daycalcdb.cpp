/*
 * Fills a fresh copy of a test database with rows for two people before each test, then drives the
 * day readers and the RicalcolaGiorno of a TdmZetQuadra over them. init opens the connection,
 * inserts the rows and creates the module last; cleanup takes the module and the connection down
 * in reverse. A test that recomputes loads the day row through openDay, lets the module write, and
 * reads the tables back with its own SQL through stored and type12Count, so the checks do not rest
 * on what the dataset holds.
 */
#include <QtTest>
#include "core/ZETmConn.h"
#include "reconciliation/ZetmQuadra.h"
#include "reconciliation/ZetmQuadraTot.h"
#include "reconciliation/ZetuCalcGiornoDb.h"
#include "reconciliation/ZetuQuadra.h"
#include "suite/QzSql.h"
#include "suite/QzTransaction.h"
#include "tests/support/TestDb.h"

// The day reads and the recomputation of a day on a real database with two people on the
// same date: each reads only their own rows, every recomputation reads what is committed at
// that moment, and a recomputation that cannot save its row leaves nothing behind.
//
// Wednesday 13 March 2024. Person 1: shift 08.00-14.00 (360), clock-ins 08.00-15.05, profile
// with a 36th hour of 30 minutes. Person 2: shift 10.00-15.00 (300), clock-ins 10.10-14.40
// and a 30-minute justification.
class TestDayCalcDb : public QObject
{
    Q_OBJECT

    TdmZETConn *conn = nullptr;
    TdmZetQuadra *dm = nullptr;
    // A handle to the connection that conn opened, so it is reset before conn is deleted.
    QSqlDatabase db;
    QzDbConfig cfg;

    static QDate day() { return QDate(2024, 3, 13); }
    void exec(const QString &sql) { QzExecSql(db, sql); }
    int scalar(const QString &sql) { QzQuery q(db, sql); return q.scalar(0).toInt(); }

    // Ids are derived from the person number: the day row is 100 + p and the clock-ins are 400 +
    // 10 * p for the entry and one more for the exit. The tests rely on this when they name rows
    // 101, 102 or 421 directly.
    void person(int p, int entry, int exit, int in, int out, int trentasei)
    {
        // arg replaces both occurrences of %1, so person 1 gets the surname P1.
        exec(QStringLiteral("INSERT INTO TANA_ANAGRAFICHE (IANAID, SANACOGNOME) VALUES (%1, 'P%1')").arg(p));
        exec(QStringLiteral("INSERT INTO TANAORO (IANAOROID, IANAID, IOROID, DSTART) VALUES (%1, %2, 1, DATE '2024-01-01')")
                 .arg(10 * p).arg(p));
        exec(QStringLiteral("INSERT INTO TANABDG (IANABDGID, IANAID, DSTART) VALUES (%1, %2, DATE '2023-09-01')").arg(40 + p).arg(p));
        exec(QStringLiteral("INSERT INTO TANAPRFQUA (IANAPRFQUAID, IANAID, IPRFQUAID) VALUES (%1, %2, 3)").arg(30 + p).arg(p));
        exec(QStringLiteral("INSERT INTO TQUG_QUADGIORN (IQUGID, IANAID, DQUGDATE) VALUES (%1, %2, DATE '2024-03-13')")
                 .arg(100 + p).arg(p));
        // The flag and the minutes of the 36th hour come from the same argument; 0 turns the flag
        // off as well.
        exec(QStringLiteral("INSERT INTO TQPF_QUADPRFQUA (IQPFID, IANAID, DQPFDATE, IANAPRFQUAID, IPRFQUAID, LPRFQUASTRA, "
                            "IPRFQUAMINSTRA, LPRFTRENTASEIORA, IPRFQUANRMIN36ORA) VALUES (%1, %2, DATE '2024-03-13', %3, 3, "
                            "1, 0, %4, %5)")
                 .arg(200 + p).arg(p).arg(30 + p).arg(trentasei > 0 ? 1 : 0).arg(trentasei));
        // The duration is exit - entry, so this helper suits shifts that end on the day they
        // start.
        exec(QStringLiteral("INSERT INTO TQTU_QUADTURNI (IQTUID, IANAOROID, IQUGID, DQTUDATE, ITSAID, IOREMININ, IOREMINOUT, "
                            "IQTUDURATA) VALUES (%1, %2, %3, DATE '2024-03-13', 5, %4, %5, %6)")
                 .arg(300 + p).arg(10 * p).arg(100 + p).arg(entry).arg(exit).arg(exit - entry));
        // The loop index doubles as the direction: 0 is the entry, 1 the exit.
        const int clocks[2] = {in, out};
        for (int k = 0; k < 2; ++k)
            exec(QStringLiteral("INSERT INTO TTMBIUQ (ITMBIUQID, IANABDGID, IQUGID, DTMBQDATA, ITMBQORA, STMBQVERSO, "
                                "STMBQCASUALCODE) VALUES (%1, %2, %3, DATE '2024-03-13', %4, '%5', '')")
                     .arg(400 + 10 * p + k).arg(40 + p).arg(100 + p).arg(clocks[k]).arg(k));
    }

    // The day row of a person as the grid shows it.
    void openDay(int p)
    {
        dm->xqcQuadra->SetParam(QStringLiteral("IANAID"), p);
        // Both ends of the range are the same day, so one row is expected and it is the one
        // RicalcolaGiorno will work on.
        dm->xqcQuadra->SetParam(QStringLiteral("DDATEIN"), day());
        dm->xqcQuadra->SetParam(QStringLiteral("DDATEOUT"), day());
        dm->xqcQuadra->Open();
        QCOMPARE(dm->xqcQuadra->RecordCount(), 1);
    }

    int stored(int p, const char *column)
    {
        return scalar(QStringLiteral("SELECT %1 FROM TQUG_QUADGIORN WHERE IQUGID = %2").arg(QLatin1String(column)).arg(100 + p));
    }

    int type12Count(int p)
    {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM TGIU_GIUSTIFIC WHERE IQUGID = %1 AND ITSAID = 12").arg(100 + p));
    }

private slots:
    // With the connection closed: neither creating the module nor DataModuleCreate may touch
    // the database, and the totals datasets get their statements from its totals part.
    void totalsDatasetsSetUpWithoutDatabase()
    {
        // init has already opened everything, so it is undone here first. The pointers are set to
        // null because cleanup deletes them again, and deleting null does nothing.
        delete dm;
        dm = nullptr;
        db = QSqlDatabase();
        delete conn;
        conn = nullptr;
        QVERIFY(!qqoQzGlobConn().isOpen());
        TdmZetQuadra m;
        QVERIFY(m.Totals());
        m.DataModuleCreate();
        const QList<QPair<QzQueryCollection *, const char *>> sets = {
            {m.xqcTotMensTsa, "TTME_TOTALIMENS"}, {m.xqcTotMensVqt, "TTME_TOTALIMENS"},
            {m.xqcTotCompTsa, "TTCM_TOTCOMPLESS"}, {m.xqcTotCompVqt, "TTCM_TOTCOMPLESS"}};
        for (const auto &s : sets) {
            QVERIFY2(s.first->SelectSQL.contains(QLatin1String(s.second)), qPrintable(s.first->objectName()));
            QVERIFY(s.first->Params().contains(QStringLiteral("IANAID")));
            QVERIFY(!s.first->Active());
        }
        // The totals part and the module must share the same dataset object, not two with equal
        // statements.
        QCOMPARE(m.Totals()->xqcTotCompVqt, m.xqcTotCompVqt);
    }

    void init()
    {
        conn = new TdmZETConn;
        cfg = TestDb::freshCopy();
        QVERIFY(TestDb::openConnection(*conn, cfg));
        db = qqoQzGlobConn();
        // Type 5 is of kind 1 and is used by the shifts; type 20 is of kind 2 and is used by the
        // justification of person 2.
        exec("INSERT INTO TTSA_TIPOSERASS (ITSAID, ITSACOD, IPREASSID) VALUES (5, 1, 1)");
        exec("INSERT INTO TTSA_TIPOSERASS (ITSAID, ITSACOD, IPREASSID) VALUES (20, 20, 2)");
        exec("INSERT INTO TORO_ORARIO (IOROID, SOROCOD, DSTART) VALUES (1, 'R1', DATE '2020-01-01')");
        exec("INSERT INTO TPRFQUA (IPRFQUAID, SPRFCOD, LPRFQUASTRA, IPRFQUAMINSTRA) VALUES (3, 'P1', 1, 0)");
        person(1, 480, 840, 480, 905, 30);
        person(2, 600, 900, 610, 880, 0);
        exec("INSERT INTO TGIU_GIUSTIFIC (IGIUID, IQUGID, DGIUDATE, ITSAID, IGIUDURATA, LALLGIORNO) "
             "VALUES (500, 102, DATE '2024-03-13', 20, 30, 0)");
        // Created after the connection is open and the rows are in place.
        dm = new TdmZetQuadra;
        dm->DataModuleCreate();
    }

    void cleanup()
    {
        delete dm;
        dm = nullptr;
        db = QSqlDatabase();
        delete conn;
        conn = nullptr;
        // Closes the second connection here and not in the test that opens it, so it also happens
        // when that test stops at a failed check.
        TestDb::close(QStringLiteral("other"));
    }

    void eachPersonReadsOwnRows_data()
    {
        QTest::addColumn<int>("p");
        QTest::addColumn<int>("scheduled");
        QTest::addColumn<QList<int>>("clockIns");
        QTest::addColumn<int>("justified");
        QTest::addColumn<int>("trentasei");
        // The two rows differ in every expected value, so a reader that picked up the other
        // person's data would fail on whichever value it took.
        QTest::newRow("person 1") << 1 << 360 << QList<int>{480, 905} << 0 << 30;
        QTest::newRow("person 2") << 2 << 300 << QList<int>{610, 880} << 30 << 0;
    }
    void eachPersonReadsOwnRows()
    {
        QFETCH(int, p);
        QFETCH(int, scheduled);
        QFETCH(QList<int>, clockIns);
        QFETCH(int, justified);
        QFETCH(int, trentasei);
        const TZetDayValues v = ReadDayValues(p, day(), 100 + p, db);
        QCOMPARE(v.rules.count, 1);
        QCOMPARE(v.rules.minutes, scheduled);
        QList<int> minutes;
        for (const TZetClockIn &c : v.clockIns)
            minutes << c.minute;
        QCOMPARE(minutes, clockIns);
        QCOMPARE(v.justifications.justifiedMinutes, justified);
        QCOMPARE(v.profile.N, trentasei);

        // The readers of the other roads and the detail datasets agree.
        QCOMPARE(ScheduledMinutesOfDay(p, day(), db), scheduled);
        TZetDayShiftRules rules;
        ReadDayShiftRules(p, day(), rules, db);
        QCOMPARE(rules.minutes, scheduled);
        QCOMPARE(ReadDayClockIns(p, day(), db).size(), 2);
        QCOMPARE(ReadDayProfile(p, day(), db).N, trentasei);
        QCOMPARE(SumDayJustifications(100 + p, day(), scheduled, db).justifiedMinutes, justified);
        openDay(p);
        // Clock-ins and shifts are looked up by person and date, justifications by the id of the
        // day row, hence the separate parameters.
        for (QzQueryCollection *ds : {dm->xqcQuaTmb, dm->xqcQuaTrn}) {
            ds->SetParam(QStringLiteral("IANAID"), p);
            ds->SetParam(QStringLiteral("DDATE"), day());
        }
        dm->xqcQGiu->SetParam(QStringLiteral("IQUGID"), 100 + p);
        dm->xqcQGiu->SetParam(QStringLiteral("DDATE"), day());
        for (QzQueryCollection *ds : {dm->xqcQuaTmb, dm->xqcQuaTrn, dm->xqcQGiu})
            ds->Open();
        QCOMPARE(dm->xqcQuaTmb->RecordCount(), 2);
        QCOMPARE(dm->xqcQuaTmb->FieldByName(QStringLiteral("IANAID")).toInt(), p);
        QCOMPARE(dm->xqcQuaTrn->RecordCount(), 1);
        QCOMPARE(dm->xqcQuaTrn->FieldByName(QStringLiteral("IQTUDURATA")).toInt(), scheduled);
        QCOMPARE(dm->xqcQGiu->RecordCount(), justified > 0 ? 1 : 0);
    }

    // The module keeps its reader between recomputations; each one still sees what another
    // connection committed in between.
    void recomputeReadsCommittedChanges()
    {
        openDay(2);
        dm->RicalcolaGiorno(dm->xqcQuadra);
        // 880 - 610 = 270 minutes of presence before the change.
        QCOMPARE(stored(2, "IQUGPRESENZA"), 270);
        QSqlDatabase other = TestDb::open(cfg, QStringLiteral("other"));
        // 421 is the exit of person 2. Moved from 880 to 900 it makes the presence 900 - 610 =
        // 290, so a recomputation using the clock-ins it read earlier would still store 270.
        QzExecSql(other, QStringLiteral("UPDATE TTMBIUQ SET ITMBQORA = 900 WHERE ITMBIUQID = 421"));
        QzExecSql(other, QStringLiteral("UPDATE TGIU_GIUSTIFIC SET IGIUDURATA = 45 WHERE IGIUID = 500"));
        dm->RicalcolaGiorno(dm->xqcQuadra);
        QCOMPARE(stored(2, "IQUGPRESENZA"), 290);
        // The open dataset has to show the new value too, not just the table.
        QCOMPARE(dm->xqcQuadra->FieldByName(QStringLiteral("IQUGPRESENZA")).toInt(), 290);
        QCOMPARE(ReadDayValues(2, day(), 102, db).justifications.justifiedMinutes, 45);
    }

    // The 36th-hour justification is written with the row or not at all.
    void failedSaveLeavesNothing()
    {
        // Person 1 is used because 905 - 480 = 425 worked minutes are 65 over the day, enough for
        // the 36th hour of 30 to be inserted.
        openDay(1);
        // An update on a table that does not exist makes saving the row fail, while the
        // justification has its own valid statement. That is what could leave one written without
        // the other.
        dm->xqcQuadra->UpdateSQL = QStringList{QStringLiteral("UPDATE TQUG_NO_SUCH_TABLE SET X = 1 WHERE IQUGID = :IQUGID")};
        QVERIFY_THROWS_EXCEPTION(QzError, dm->RicalcolaGiorno(dm->xqcQuadra));
        dm->xqcQuadra->Cancel();
        QCOMPARE(type12Count(1), 0);
        // The failed call must also have ended its own transaction, or the next recomputation
        // would start inside it.
        QVERIFY(!QzInTransaction(db));

        // Puts the module's real statement back, so the same dataset can show that a later attempt
        // succeeds.
        dm->xqcQuadra->UpdateSQL = QStringList{dm->DayRowUpdate};
        dm->RicalcolaGiorno(dm->xqcQuadra);
        QCOMPARE(type12Count(1), 1);
        const int saldo = stored(1, "IQUGSALDO");
        dm->RicalcolaGiorno(dm->xqcQuadra);
        // Still one: the second recomputation finds the entry the first one wrote and adds no
        // other, and the balance checked next does not lose the 30 minutes twice.
        QCOMPARE(type12Count(1), 1);
        QCOMPARE(stored(1, "IQUGSALDO"), saldo);
        // The stored worked minutes stay at the full 425; the 36th hour is not taken out of them.
        QCOMPARE(stored(1, "IQUGORELAVORATE"), 425);
    }

    // A caller's own transaction holds the recomputation's writes until it decides.
    void callerTransactionDecides()
    {
        openDay(1);
        {
            TQzTransaction tr(db);
            QVERIFY(tr.StartTransaction());
            dm->RicalcolaGiorno(dm->xqcQuadra);
            // Still open after the call: the recomputation joined the caller's transaction and did
            // not commit it.
            QVERIFY(QzInTransaction(db));
            tr.Rollback();
        }
        QCOMPARE(type12Count(1), 0);
        // person() leaves this column NULL. The check asks for NULL in SQL because stored returns
        // an int, which could not tell it from a written 0.
        QCOMPARE(scalar("SELECT COUNT(*) FROM TQUG_QUADGIORN WHERE IQUGID = 101 AND IQUGORELAVORATE IS NULL"), 1);
    }
};

// Unlike the tests over plain values this one needs an application object, which Qt requires for
// loading its SQL drivers.
QTEST_MAIN(TestDayCalcDb)
#include "tst_daycalcdb.moc"
