#include <QtTest>
#include <QSqlError>
#include "core/ZETmConn.h"
#include "core/ZetuRealTime.h"
#include "suite/QzConnection.h"
#include "suite/QzError.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzSql.h"
#include "suite/QzTransaction.h"
#include "tests/support/TestDb.h"

// The real-time shift table: who is called, with which week, and what the rebuild leaves
// behind when something fails.
class TestRealTime : public QObject
{
    Q_OBJECT
    TdmZETConn *m_conn = nullptr;
    QzDbConfig m_cfg;
    QzScriptedPrompter m_prompter;
    std::unique_ptr<QzPrompterScope> m_scope;

    // Monday; the two-week timetable's assignment starts on the Wednesday before.
    const QDate D = QDate(2024, 3, 11);

    QSqlDatabase db() const { return qqoQzGlobConn(); }
    void exec(const QString &sql) { QzExecSql(db(), sql); }
    // PSQL text: run unprepared, so its :variables stay the server's.
    void execPsql(const QString &sql)
    {
        QSqlQuery q(db());
        QVERIFY2(q.exec(sql), qPrintable(q.lastError().text()));
    }
    int count(const QString &sql) { return QzQuery(db(), sql).scalar(0).toInt(); }
    static QString date(const QDate &d) { return QStringLiteral("DATE '%1'").arg(d.toString(Qt::ISODate)); }

    void person(int id, const QString &surname, int state = 1)
    {
        exec(QStringLiteral("INSERT INTO TANA_ANAGRAFICHE (IANAID, SANACOGNOME, SANANOME) VALUES (%1, '%2', 'Nome%1')")
                 .arg(id).arg(surname));
        exec(QStringLiteral("INSERT INTO TANACAG (IANACAGID, IANAID, ICAGID) VALUES (%1, %1, 3)").arg(id));
        exec(QStringLiteral("INSERT INTO TANAPER_PERSONALE (IANAPERID, IANACAGID, ISTABTALMEROID) VALUES (%1, %1, %2)")
                 .arg(id).arg(state));
    }
    void badge(int assignment, int personId, const QString &code, const QDate &start, const QDate &end = QDate(),
               bool archived = false, bool badgeArchived = false)
    {
        exec(QStringLiteral("INSERT INTO TBDG_BADGE (IBDGID, SBDGCOD, DDELETE) VALUES (%1, '%2', %3)")
                 .arg(assignment).arg(code, badgeArchived ? QStringLiteral("CURRENT_TIMESTAMP") : QStringLiteral("NULL")));
        exec(QStringLiteral("INSERT INTO TANABDG (IANABDGID, IANAID, IBDGID, DSTART, DEND, DDELETE) "
                            "VALUES (%1, %2, %1, %3, %4, %5)")
                 .arg(assignment).arg(personId).arg(date(start), end.isValid() ? date(end) : QStringLiteral("NULL"),
                                                    archived ? QStringLiteral("CURRENT_TIMESTAMP") : QStringLiteral("NULL")));
    }
    void assign(int id, int personId, int timetable, const QDate &start, const QDate &end = QDate(), bool archived = false)
    {
        exec(QStringLiteral("INSERT INTO TANAORO (IANAOROID, IANAID, IOROID, DSTART, DEND, DDELETE) "
                            "VALUES (%1, %2, %3, %4, %5, %6)")
                 .arg(id).arg(personId).arg(timetable)
                 .arg(date(start), end.isValid() ? date(end) : QStringLiteral("NULL"),
                      archived ? QStringLiteral("CURRENT_TIMESTAMP") : QStringLiteral("NULL")));
    }
    void shift(int id, int in, int out)
    {
        exec(QStringLiteral("INSERT INTO TTUR_TURNI (ITURID, STURCOD, STURSDESC, IOREMININ, IOREMINOUT, ITURDURATA, ITSAID) "
                            "VALUES (%1, 'T%1', 'Turno %1', %2, %3, %4, 1)").arg(id).arg(in).arg(out).arg(out - in));
    }
    // Week `seq` of a timetable with one shift placed on a weekday (1 Sunday .. 7 Saturday).
    void place(int timetable, int week, int seq, int dayRow, int weekday, int placement, int shiftId)
    {
        if (count(QStringLiteral("SELECT COUNT(*) FROM TSETORO_SETTIMORA WHERE ISETOROID = %1").arg(week)) == 0)
            exec(QStringLiteral("INSERT INTO TSETORO_SETTIMORA (ISETOROID, IOROID, ISETOROSEQ) VALUES (%1, %2, %3)")
                     .arg(week).arg(timetable).arg(seq));
        exec(QStringLiteral("INSERT INTO TSETGIO (ISETGIOID, ISETOROID, IGIOID) VALUES (%1, %2, %3)")
                 .arg(dayRow).arg(week).arg(weekday));
        exec(QStringLiteral("INSERT INTO TTURSETGIO (ITURSETGIOID, ISETGIOID, ITURID) VALUES (%1, %2, %3)")
                 .arg(placement).arg(dayRow).arg(shiftId));
    }
    void timetable(int id) { exec(QStringLiteral("INSERT INTO TORO_ORARIO (IOROID, SOROCOD) VALUES (%1, 'O%1')").arg(id)); }
    void setFromSunday(int v) { exec(QStringLiteral("UPDATE TPRM_PARAM SET IPRMVAL = %1 WHERE SPRMCOD = 'CountOrarioFromSunday'").arg(v)); }

    // Every call of the procedure leaves one row with what it received.
    void recordCalls()
    {
        execPsql(QStringLiteral(
            "ALTER PROCEDURE PZET_COPIATURREALTIME (IORDERINIT INTEGER, QDTEMP DATE, IANAOROID INTEGER, "
            "IANAIDDIP INTEGER, COGNOME VARCHAR(100), NOME VARCHAR(100), IANABDGID INTEGER, SBDGCOD VARCHAR(30)) AS "
            "BEGIN INSERT INTO TZRT_ZGREALTIME (IZRTID, DZRTDATE, IANAID, SANACOGNOME, SANANOME, IANABDGID, SBDGCOD, "
            "IANAOROID, IZRTORDERINIT) VALUES (NEXT VALUE FOR GK_TZRT_ZGREALTIME, :QDTEMP, :IANAIDDIP, :COGNOME, :NOME, "
            ":IANABDGID, :SBDGCOD, :IANAOROID, :IORDERINIT); END"));
    }
    QStringList rows(const QString &cols = QStringLiteral(
                         "DZRTDATE, IANAID, SANACOGNOME, SANANOME, IANABDGID, SBDGCOD, IANAOROID, IZRTORDERINIT, ITURID, "
                         "ITSAID, IOREMININ, IOREMINOUT, IZRTDURATA"))
    {
        return TestDb::rows(db(), QStringLiteral("SELECT %1 FROM TZRT_ZGREALTIME ORDER BY IANAID, IANABDGID, IOREMININ").arg(cols));
    }

    // Staff of the fixture:
    // 101 two badges, two-week timetable 1 from Wednesday 6 March (week 1 Monday 08.00-14.00, week 2 Monday 14.00-20.00)
    // 102 one badge, timetable assignment ended yesterday
    // 103 badge ended yesterday
    // 104 not followed by the module
    // 105 archived badge assignment, 106 badge archived
    // 107 archived timetable assignment in force (and no other)
    void fixture()
    {
        timetable(1);
        shift(1, 480, 840);
        shift(2, 840, 1200);
        shift(3, 600, 660);
        place(1, 11, 1, 111, 2, 1111, 1);
        place(1, 11, 1, 112, 3, 1121, 3);   // Tuesday: not today
        place(1, 12, 2, 121, 2, 1211, 2);
        person(101, QStringLiteral("Rossi"));
        badge(1011, 101, QStringLiteral("11"), QDate(2024, 1, 1));
        badge(1012, 101, QStringLiteral("12"), QDate(2024, 3, 1), QDate(2024, 3, 11));
        assign(1010, 101, 1, QDate(2024, 3, 6));
        person(102, QStringLiteral("Bianchi"));
        badge(1021, 102, QStringLiteral("21"), QDate(2024, 1, 1));
        assign(1020, 102, 1, QDate(2024, 1, 1), QDate(2024, 3, 10));
        person(103, QStringLiteral("Verdi"));
        badge(1031, 103, QStringLiteral("31"), QDate(2024, 1, 1), QDate(2024, 3, 10));
        person(104, QStringLiteral("Neri"), 0);
        badge(1041, 104, QStringLiteral("41"), QDate(2024, 1, 1));
        person(105, QStringLiteral("Gialli"));
        badge(1051, 105, QStringLiteral("51"), QDate(2024, 1, 1), QDate(), true);
        person(106, QStringLiteral("Blu"));
        badge(1061, 106, QStringLiteral("61"), QDate(2024, 1, 1), QDate(), false, true);
        person(107, QStringLiteral("Viola"));
        badge(1071, 107, QStringLiteral("71"), QDate(2024, 1, 1));
        assign(1070, 107, 1, QDate(2024, 3, 6), QDate(), true);
    }

private slots:
    void init()
    {
        m_conn = new TdmZETConn;
        m_cfg = TestDb::freshCopy();
        QVERIFY2(TestDb::openConnection(*m_conn, m_cfg), qPrintable(m_conn->LastError()));
        m_prompter.clear();
        m_scope = std::make_unique<QzPrompterScope>(&m_prompter);
    }
    void cleanup()
    {
        m_scope.reset();
        delete m_conn;
        m_conn = nullptr;
    }

    // One call per valid, live badge assignment of a followed person, with the week index of the rule.
    void callsPerBadge_data()
    {
        QTest::addColumn<int>("fromSunday");
        QTest::addColumn<QString>("index101");
        QTest::newRow("counted from the start") << 0 << QStringLiteral("0");
        QTest::newRow("counted from the Sunday before") << 1 << QStringLiteral("2");
    }
    void callsPerBadge()
    {
        QFETCH(int, fromSunday);
        QFETCH(QString, index101);
        fixture();
        recordCalls();
        setFromSunday(fromSunday);
        RebuildRealTimeTable(db(), D);
        const QString day = D.toString(Qt::ISODate);
        QCOMPARE(rows(QStringLiteral("DZRTDATE, IANAID, SANACOGNOME, SANANOME, IANABDGID, SBDGCOD, IANAOROID, IZRTORDERINIT")),
                 QStringList({day + QStringLiteral("|101|Rossi|Nome101|1011|11|1010|") + index101,
                              day + QStringLiteral("|101|Rossi|Nome101|1012|12|1010|") + index101,
                              day + QStringLiteral("|102|Bianchi|Nome102|1021|21|0|1"),
                              day + QStringLiteral("|107|Viola|Nome107|1071|71|0|1")}));
        QVERIFY(m_prompter.texts().isEmpty());
    }

    // The real procedure writes each shift of the day's week, row by row.
    void shiftsOfTheDay_data()
    {
        QTest::addColumn<int>("fromSunday");
        QTest::addColumn<QString>("shift");
        QTest::newRow("index 0 is week 1") << 0 << QStringLiteral("0|1|1|480|840|360");
        QTest::newRow("index 2 is week 2") << 1 << QStringLiteral("2|2|1|840|1200|360");
    }
    void shiftsOfTheDay()
    {
        QFETCH(int, fromSunday);
        QFETCH(QString, shift);
        fixture();
        setFromSunday(fromSunday);
        RebuildRealTimeTable(db(), D);
        const QString head = D.toString(Qt::ISODate) + QStringLiteral("|101|Rossi|Nome101|");
        QCOMPARE(rows(), QStringList({head + QStringLiteral("1011|11|1010|") + shift,
                                      head + QStringLiteral("1012|12|1010|") + shift}));
    }

    // Week 3 of a three-week rotation, and a later week wrapping round to week 1.
    void rotationAcrossWeeks_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<int>("shift");
        QTest::newRow("two weeks on: index 3") << QDate(2024, 3, 20) << 3;
        QTest::newRow("three weeks on: index 1") << QDate(2024, 3, 27) << 1;
        QTest::newRow("one week on: index 2") << QDate(2024, 3, 13) << 2;
    }
    void rotationAcrossWeeks()
    {
        QFETCH(QDate, day);
        QFETCH(int, shift);
        timetable(2);
        this->shift(1, 480, 840);
        this->shift(2, 540, 600);
        this->shift(3, 600, 700);
        place(2, 21, 1, 211, 4, 2111, 1);   // Wednesdays
        place(2, 22, 2, 221, 4, 2211, 2);
        place(2, 23, 3, 231, 4, 2311, 3);
        person(201, QStringLiteral("Ferri"));
        badge(2011, 201, QStringLiteral("201"), QDate(2024, 1, 1));
        assign(2010, 201, 2, QDate(2024, 3, 6));
        RebuildRealTimeTable(db(), day);
        QCOMPARE(rows(QStringLiteral("ITURID")), QStringList{QString::number(shift)});
    }

    // A failing call is told and leaves that person without rows; the others are built.
    void failingPersonIsSkipped()
    {
        fixture();
        place(1, 11, 1, 113, 2, 1131, 3);   // a second Monday shift in week 1
        person(108, QStringLiteral("Marroni"));
        badge(1081, 108, QStringLiteral("81"), QDate(2024, 1, 1));
        assign(1080, 108, 1, QDate(2024, 3, 6));
        person(109, QStringLiteral("Rosa"));
        badge(1091, 109, QStringLiteral("91"), QDate(2024, 1, 1));
        assign(1090, 109, 1, QDate(2024, 3, 6));
        exec(QStringLiteral("CREATE EXCEPTION E_TEST_RT 'refused'"));
        // the second row of 108 fails, so the first must not stay either
        execPsql(QStringLiteral("CREATE TRIGGER TR_TEST_RT FOR TZRT_ZGREALTIME BEFORE INSERT AS BEGIN "
                                "IF (NEW.IANAID = 108 AND NEW.ITURID = 3) THEN EXCEPTION E_TEST_RT; END"));
        const QStringList warnings = RebuildRealTimeTable(db(), D);
        QCOMPARE(warnings, QStringList{QStringLiteral("INSERIMENTO TURNI IN TALMERO REAL - TIME NON RIUSCITO,\n"
                                                      "CONTATTARE L'ASSISTENZA PRATOVERDE")});
        QVERIFY(m_prompter.texts().isEmpty());   // shown by the caller, after the commit
        QCOMPARE(rows(QStringLiteral("IANAID, ITURID")),
                 QStringList({"101|1", "101|3", "101|1", "101|3", "109|1", "109|3"}));
    }

    // The same failure for several people is told once, with the count.
    void repeatedFailureToldOnce()
    {
        fixture();
        recordCalls();
        timetable(9);
        for (int p = 0; p < 3; ++p) {
            person(110 + p, QStringLiteral("Grigi %1").arg(p));
            badge(1101 + 10 * p, 110 + p, QStringLiteral("10%1").arg(p + 1), QDate(2024, 1, 1));
            assign(1100 + 10 * p, 110 + p, 9, QDate(2024, 2, 1));
        }
        QCOMPARE(RebuildRealTimeTable(db(), D),
                 QStringList{QStringLiteral("IMPOSSIBILE INSERIRE I TURNI PER TALMERO REAL-TIME\n(3 volte)")});
        QVERIFY(m_prompter.texts().isEmpty());
    }

    // A timetable without weeks is refused with its message, not divided by; the rest goes on.
    void timetableWithoutWeeks()
    {
        fixture();
        recordCalls();
        timetable(9);
        person(110, QStringLiteral("Grigi"));
        badge(1101, 110, QStringLiteral("101"), QDate(2024, 1, 1));
        assign(1100, 110, 9, QDate(2024, 2, 1));
        QCOMPARE(RebuildRealTimeTable(db(), D), QStringList{QStringLiteral("IMPOSSIBILE INSERIRE I TURNI PER TALMERO REAL-TIME")});
        QVERIFY(m_prompter.texts().isEmpty());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM TZRT_ZGREALTIME WHERE IANAID = 110")), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM TZRT_ZGREALTIME")), 4);
        // starting this very week the index is 0 and the call is made
        exec(QStringLiteral("UPDATE TANAORO SET DSTART = DATE '2024-03-10' WHERE IANAOROID = 1100"));
        QVERIFY(RebuildRealTimeTable(db(), D).isEmpty());
        QCOMPARE(rows(QStringLiteral("IANAID, IANAOROID, IZRTORDERINIT")).last(), QStringLiteral("110|1100|0"));
    }

    // Nothing to follow leaves the table empty; old rows always go.
    void emptySelectionEmptiesTable()
    {
        exec(QStringLiteral("INSERT INTO TZRT_ZGREALTIME (IZRTID, IANAID) VALUES (1, 1)"));
        RebuildRealTimeTable(db(), D);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM TZRT_ZGREALTIME")), 0);
    }

    // The rebuild is one unit of work: a failure reaches the caller with the previous rows
    // kept, and no message is shown while its rows are held.
    void failureKeepsPreviousTable()
    {
        fixture();
        timetable(9);
        person(110, QStringLiteral("Grigi"));
        badge(1101, 110, QStringLiteral("101"), QDate(2024, 1, 1));
        assign(1100, 110, 9, QDate(2024, 2, 1));   // no weeks: a warning during the rebuild
        exec(QStringLiteral("INSERT INTO TZRT_ZGREALTIME (IZRTID, IANAID, ITURID) VALUES (1, 999, 7)"));
        const QStringList before = rows();
        // the emptying fails on the old row
        exec(QStringLiteral("CREATE EXCEPTION E_TEST_RT2 'refused'"));
        execPsql(QStringLiteral("CREATE TRIGGER TR_TEST_RT2 FOR TZRT_ZGREALTIME AFTER DELETE AS BEGIN "
                                "IF (OLD.IANAID = 999) THEN EXCEPTION E_TEST_RT2; END"));
        bool thrown = false;
        try {
            RebuildRealTimeTable(db(), D);
        } catch (const QzError &) {
            thrown = true;
        }
        QVERIFY(thrown);
        QCOMPARE(rows(), before);
        QVERIFY(!QzInTransaction(db()));
        QVERIFY(m_prompter.texts().isEmpty());
        // the caller's helper shows the failure once, after the rollback
        RebuildRealTimeTableAndTell(db());
        QCOMPARE(m_prompter.texts().size(), 1);
        QCOMPARE(m_prompter.prompts.first().type, mtError);
        QCOMPARE(rows(), before);
    }

    // Without arguments: the server's date and the global connection.
    void serverDate()
    {
        timetable(3);
        shift(5, 420, 480);
        for (int wd = 1; wd <= 7; ++wd)
            place(3, 31, 1, 310 + wd, wd, 3100 + wd, 5);
        person(301, QStringLiteral("Oggi"));
        badge(3011, 301, QStringLiteral("301"), QDate(2000, 1, 1));
        assign(3010, 301, 3, QDate(2000, 1, 1));
        RebuildRealTimeTable();
        const QDate today = QzQuery(db(), QStringLiteral("SELECT CURRENT_DATE FROM RDB$DATABASE")).scalar().toDate();
        QCOMPARE(rows(QStringLiteral("DZRTDATE, IANAID, IZRTORDERINIT, ITURID")),
                 QStringList{today.toString(Qt::ISODate) + QStringLiteral("|301|1|5")});
    }
};

QTEST_MAIN(TestRealTime)
#include "tst_realtime.moc"
