/*
 * Exercises the schema scripts and stored procedures of a Firebird database, from splitting a
 * script into statements up to creating, upgrading and refusing whole databases. Cases that need a
 * ready database take one from TestDb::freshCopy and open it under a connection name of their own,
 * so rows written by one case do not disturb another. The upgrade cases judge QzSchema::Upgrade by
 * the scripts it lists as applied, the version CurrentVersion reads back, or the error it throws.
 * Cases that expect or rule out a message install a QzScriptedPrompter first and read what it
 * collected.
 */
#include <QtTest>
#include <QSqlError>
#include <QSqlQuery>
#include <QSet>
#include <thread>
#include "suite/QzConnection.h"
#include "suite/QzError.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzSchema.h"
#include "suite/QzSql.h"
#include "suite/QzPaths.h"
#include "tests/support/TestDb.h"

// Passes -1 as the fallback because no COUNT can return it, so a missing result is not mistaken
// for a real 0.
static int count(const QSqlDatabase &db, const QString &sql)
{
    QzQuery q(db, sql);
    return q.scalar(-1).toInt();
}

class TestSchema : public QObject
{
    Q_OBJECT
private slots:
    // The script puts a semicolon in three places where it must not split: in a comment, inside
    // the literal 'x;y', and in a procedure body while the terminator is ^.
    void splitStatements()
    {
        const QString script = QStringLiteral(
            "-- a comment; with a semicolon\n"
            "CREATE TABLE A (X INTEGER);\n"
            "INSERT INTO A VALUES (1); INSERT INTO B VALUES ('x;y');\n"
            "SET TERM ^ ;\n"
            "CREATE PROCEDURE P AS DECLARE V INTEGER; BEGIN V = 1; END^\n"
            "SET TERM ; ^\n"
            "SELECT 1 FROM RDB$DATABASE;\n");
        const QStringList s = QzSchema::SplitStatements(script);
        // Five are left: the table, two inserts, the procedure and the select. The comment and
        // both SET TERM lines are not statements of their own, and terminators are stripped, so
        // the procedure ends in END without the ^.
        QCOMPARE(s.size(), 5);
        QCOMPARE(s.at(2), QStringLiteral("INSERT INTO B VALUES ('x;y')"));
        QVERIFY(s.at(3).startsWith(QLatin1String("CREATE PROCEDURE P")));
        QVERIFY(s.at(3).endsWith(QLatin1String("END")));
        QCOMPARE(s.at(4), QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
    }

    // A database created from nothing, then opened again through the connection module.
    void createThenReopen()
    {
        QzScriptedPrompter prompter;
        QzPrompterScope scope(&prompter);
        QzDbConfig cfg;
        cfg.location = TestDb::workDir() + QStringLiteral("/new/created.fdb");
        cfg.user = QStringLiteral("SYSDBA");
        {
            // The block destroys the first connection object before the second one opens the same
            // file, so the second open takes the path for an existing database.
            TdmQzConnection conn(nullptr, QStringLiteral("c1"));
            conn.SetConfig(cfg);
            QVERIFY(!QFile::exists(cfg.location));
            QVERIFY2(conn.OpenConnection(), qPrintable(conn.LastError()));  // creates the missing file
            QVERIFY(QFile::exists(cfg.location));
            conn.Close();
        }
        TdmQzConnection conn(nullptr, QStringLiteral("c2"));
        conn.SetConfig(cfg);
        QVERIFY2(conn.OpenConnection(), qPrintable(conn.LastError()));
        QSqlDatabase db = conn.xqoMain();
        QCOMPARE(QzSchema::CurrentVersion(db), QzSchema::LatestVersion());
        // One row is recorded for each script, so the row count equals the number of scripts even
        // where the version numbers leave gaps.
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM TYSCV_SCHEMAVERSIONE")), QzSchema::Scripts().size());
        // One row for each minute of a day with both ends included: 24 * 60 = 1440, plus the row
        // for 0, gives 1441.
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM TOREMIN")), 1441);
        QCOMPARE(count(db, QStringLiteral("SELECT MIN(IOREMINID) FROM TOREMIN")), 0);
        QCOMPARE(count(db, QStringLiteral("SELECT MAX(IOREMINID) FROM TOREMIN")), 1440);
        QzQuery t(db, QStringLiteral("SELECT SOREMINSDESC FROM TOREMIN WHERE IOREMINID = :M"));
        // The key is a number of minutes and the text is hours.minutes: 1440 is 24 * 60 + 0, so
        // 24.00, and 125 is 2 * 60 + 5, so 02.05.
        t.bind(QStringLiteral("M"), 1440);
        QCOMPARE(t.scalar().toString(), QStringLiteral("24.00"));
        t.bind(QStringLiteral("M"), 125);
        QCOMPARE(t.scalar().toString(), QStringLiteral("02.05"));
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM TGIO_GIORNI")), 7);
        // the weekday rule: IGIOID = server weekday + 1, Sunday = 1
        QzQuery g(db, QStringLiteral("SELECT SGIOLDESC FROM TGIO_GIORNI WHERE IGIOID = EXTRACT(WEEKDAY FROM CAST(:D AS DATE)) + 1"));
        // 3 March 2024 is a Sunday: the server gives weekday 0, and 0 + 1 finds row 1. 9 March is
        // a Saturday: 6 + 1 finds row 7. The two dates cover both ends of the table.
        g.bind(QStringLiteral("D"), QDate(2024, 3, 3));
        QCOMPARE(g.scalar().toString(), QStringLiteral("DOMENICA"));
        g.bind(QStringLiteral("D"), QDate(2024, 3, 9));
        QCOMPARE(g.scalar().toString(), QStringLiteral("SABATO"));
        // the creator is the administrator
        QVERIFY(conn.AccessProfile(TdmQzConnection::AdminProfile));
        QVERIFY(conn.AccessProfileMsg(960));
        // Must come before the profiles are deleted: it shows that a granted check stays silent,
        // and it leaves the list empty for the exact comparison further down.
        QVERIFY(prompter.prompts.isEmpty());
        // Without profile rows the same user on the same open connection loses the right, so the
        // check reads the table again and does not rely on the earlier answer.
        QzExecSql(db, QStringLiteral("DELETE FROM TYPRF_PROFILIUTENTE"));
        QVERIFY(!conn.AccessProfileMsg(960));
        QCOMPARE(prompter.texts(), QStringList{QStringLiteral("Questa operazione è consentita al solo amministratore")});
        conn.Close();
    }

    // A database recorded as newer than the program is refused with a clear message.
    void newerDatabaseRefused()
    {
        QzScriptedPrompter prompter;
        QzPrompterScope scope(&prompter);
        const QzDbConfig cfg = TestDb::freshCopy();
        {
            QSqlDatabase db = TestDb::open(cfg, QStringLiteral("raw"));
            QzQuery q(db, QStringLiteral("INSERT INTO TYSCV_SCHEMAVERSIONE (ISCVVERSION, SSCVSCRIPT, DSCVAPPLIED) VALUES (:V, 'future', CURRENT_TIMESTAMP)"));
            // Five above the highest script the program knows, so the recorded version is newer
            // whatever the current number is.
            q.bind(QStringLiteral("V"), QzSchema::LatestVersion() + 5);
            q.exec();
        }
        TestDb::close(QStringLiteral("raw"));
        TdmQzConnection conn(nullptr, QStringLiteral("c3"));
        conn.SetConfig(cfg);
        QVERIFY(!conn.OpenConnection());
        QVERIFY(!conn.Connected());
        // Exactly one message: the refusal is reported once, and its text must name the database
        // so the user can tell which file is meant.
        QCOMPARE(prompter.prompts.size(), 1);
        QVERIFY2(prompter.prompts.first().text.contains(QStringLiteral("versione più recente")), qPrintable(prompter.prompts.first().text));
        QVERIFY(prompter.prompts.first().text.contains(cfg.location));
    }

    // An older database gets the missing scripts on opening.
    void olderDatabaseUpgraded()
    {
        const int latest = QzSchema::LatestVersion();
        // The cap of latest - 1 used below must still leave a version to upgrade to, so at least
        // version 2 is needed.
        QVERIFY(latest >= 2);
        QzDbConfig cfg;
        cfg.location = TestDb::workDir() + QStringLiteral("/older.fdb");
        cfg.user = QStringLiteral("SYSDBA");
        QzSchema::CreateDatabaseFile(cfg);
        {
            QSqlDatabase db = TestDb::open(cfg, QStringLiteral("raw2"));
            QStringList applied;
            // The last argument caps the version, so the newest script is held back and the file
            // becomes a database one script behind.
            QzSchema::Upgrade(db, &applied, latest - 1);
            QCOMPARE(applied.size(), QzSchema::Scripts().size() - 1);
            // Compared with the version of the last but one script and not with latest - 1, since
            // numbers may have gaps: with versions 1, 2 and 5 the cap is 4 but the recorded
            // version is 2.
            QCOMPARE(QzSchema::CurrentVersion(db), QzSchema::Scripts().at(QzSchema::Scripts().size() - 2).version);
        }
        TestDb::close(QStringLiteral("raw2"));
        TdmQzConnection conn(nullptr, QStringLiteral("c4"));
        QVERIFY2(TestDb::openConnection(conn, cfg), qPrintable(conn.LastError()));
        QCOMPARE(QzSchema::CurrentVersion(conn.xqoMain()), latest);
        conn.Close();
    }

    // A script numbered below the highest recorded one (it arrived later) still runs once.
    void missingMiddleScriptApplied()
    {
        const QzDbConfig cfg = TestDb::freshCopy();
        QSqlDatabase db = TestDb::open(cfg, QStringLiteral("gap"));
        QList<QzSchemaScript> scripts = QzSchema::Scripts();
        const int top = scripts.last().version;
        // Numbered top + 2 to leave top + 1 free for the script that turns up afterwards.
        const QzSchemaScript later{top + 2, QStringLiteral("later.sql"), QStringLiteral("CREATE TABLE TXLATER (A INTEGER);")};
        const QzSchemaScript middle{top + 1, QStringLiteral("middle.sql"), QStringLiteral("CREATE TABLE TXMIDDLE (A INTEGER);")};
        QStringList applied;
        // 0x7fffffff is the largest 32-bit int, so here the cap holds nothing back. The built-in
        // scripts are already recorded in the fresh copy, which leaves only later.sql to run.
        QzSchema::Upgrade(db, scripts + QList<QzSchemaScript>{later}, &applied, 0x7fffffff);
        QCOMPARE(applied, QStringList{QStringLiteral("later.sql")});
        applied.clear();
        // The database now stands at top + 2, yet middle.sql at top + 1 must run. Upgrade
        // therefore has to choose by which versions are recorded, not by comparing with the
        // highest one.
        QzSchema::Upgrade(db, scripts + QList<QzSchemaScript>{middle, later}, &applied, 0x7fffffff);
        QCOMPARE(applied, QStringList{QStringLiteral("middle.sql")});
        applied.clear();
        QzSchema::Upgrade(db, scripts + QList<QzSchemaScript>{middle, later}, &applied, 0x7fffffff);
        QVERIFY(applied.isEmpty());
        // The version is the highest one recorded, not the last one applied: middle.sql ran last,
        // but the answer stays top + 2.
        QCOMPARE(QzSchema::CurrentVersion(db), top + 2);
        // Assigning an empty handle drops this variable's hold on the connection before its name
        // is closed.
        db = QSqlDatabase();
        TestDb::close(QStringLiteral("gap"));
    }

    // A script that fails half-way: the database is left as it was (the failing part rolled
    // back, or the copy put back when part of the script was already committed), the copy
    // made before the upgrade stays beside the file, and the message names script and copy.
    void failingScriptKeepsCopy_data()
    {
        QTest::addColumn<QString>("text");
        // Both statements are definitions and the second repeats the table name, so the error
        // comes before any data statement.
        QTest::newRow("fails among its definitions")
            << QStringLiteral("CREATE TABLE TXFAIL (A INTEGER);\nCREATE TABLE TXFAIL (B INTEGER);");
        // The first insert needs the new table to be committed already. The failure then comes
        // from a table that does not exist, when a plain rollback can no longer remove TXFAIL.
        QTest::newRow("fails after its definitions were committed")
            << QStringLiteral("CREATE TABLE TXFAIL (A INTEGER);\nINSERT INTO TXFAIL VALUES (1);\n"
                              "INSERT INTO TXNOTHERE VALUES (1);");
    }
    void failingScriptKeepsCopy()
    {
        // The checks further down list the directory of the database and open the copy by its
        // path, which works only when the files are on this machine.
        if (!TestDb::serverLocation().isEmpty())
            QSKIP("la copia del file accanto al database: solo sul motore incorporato");
        QFETCH(QString, text);
        const QzDbConfig cfg = TestDb::freshCopy();
        QSqlDatabase db = TestDb::open(cfg, QStringLiteral("fail"));
        // A marker row written before the upgrade. It must be found both in the database after the
        // failure and in the copy.
        QzExecSql(db, QStringLiteral("INSERT INTO TSED_SEDI (ISEDID, SSEDDESC) VALUES (77, 'dati')"));
        const QList<QzSchemaScript> scripts = QzSchema::Scripts();
        const int top = scripts.last().version;
        // Runs before the failing script, so the upgrade breaks off with one new script already
        // completed.
        const QzSchemaScript good{top + 1, QStringLiteral("900_good.sql"), QStringLiteral("CREATE TABLE TXGOOD (A INTEGER);")};
        const QzSchemaScript bad{top + 2, QStringLiteral("901_bad.sql"), text};
        QString message;
        try {
            QzSchema::Upgrade(db, scripts + QList<QzSchemaScript>{good, bad}, nullptr, 0x7fffffff);
        } catch (const QzError &e) {
            message = e.message();
        }
        // The message stays empty if nothing was thrown, so this check also fails when the bad
        // script is accepted.
        QVERIFY(message.contains(QStringLiteral("901_bad.sql")));
        const QStringList copies = QDir(QFileInfo(cfg.location).absolutePath())
                                       .entryList({QFileInfo(cfg.location).fileName() + QStringLiteral(".v*.bak")});
        QCOMPARE(copies.size(), 1);
        QVERIFY2(message.contains(copies.first()), qPrintable(message));
        QVERIFY(db.isOpen());
        // Firebird stores unquoted names in upper case, hence the upper-case literal. Zero rows
        // are required for both data rows, whichever way the table was undone.
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'TXFAIL'")), 0);
        // Two results are accepted: top + 1 when the good script's work is kept, or top when the
        // copy from before the upgrade was put back. A value of top + 2 would mean the failed
        // script had been recorded.
        QVERIFY(QzSchema::CurrentVersion(db) <= top + 1);
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM TSED_SEDI WHERE ISEDID = 77")), 1);
        // the copy is a database of the version before the upgrade, with its data
        db = QSqlDatabase();
        TestDb::close(QStringLiteral("fail"));
        QzDbConfig copyCfg = cfg;
        copyCfg.location = QFileInfo(cfg.location).absolutePath() + QLatin1Char('/') + copies.first();
        QSqlDatabase c = TestDb::open(copyCfg, QStringLiteral("copy"));
        // Exactly top here, without the leeway allowed above: the copy has to predate even the
        // good script.
        QCOMPARE(QzSchema::CurrentVersion(c), top);
        QCOMPARE(count(c, QStringLiteral("SELECT COUNT(*) FROM TSED_SEDI WHERE ISEDID = 77")), 1);
        c = QSqlDatabase();
        TestDb::close(QStringLiteral("copy"));
    }

    // The error shown to the user must help find the wrong location without revealing the password
    // from the same configuration. The distinctive password text makes a leak easy to search for
    // in the message.
    void failingOpenNamesLocationNotPassword()
    {
        QzScriptedPrompter prompter;
        QzPrompterScope scope(&prompter);
        QzDbConfig cfg;
        cfg.location = QStringLiteral("127.0.0.1/1:/nowhere/none.fdb");  // no server on port 1
        cfg.user = QStringLiteral("SYSDBA");
        cfg.password = QStringLiteral("s3cr3t-pw");
        TdmQzConnection conn(nullptr, QStringLiteral("c5"));
        conn.SetConfig(cfg);
        QVERIFY(!conn.OpenConnection());
        QCOMPARE(prompter.prompts.size(), 1);
        QVERIFY(prompter.prompts.first().text.contains(QLatin1String("/nowhere/none.fdb")));
        QVERIFY(!prompter.prompts.first().text.contains(QLatin1String("s3cr3t-pw")));
        QCOMPARE(prompter.prompts.first().type, mtError);
    }

    // Keys drawn from two connections at once never repeat.
    void keysFromTwoConnections()
    {
        const QzDbConfig cfg = TestDb::freshCopy();
        const int perThread = 300;
        QVector<int> a, b;
        // Each thread opens and closes its own connection, because Qt allows a connection to be
        // used only in the thread that created it. The inner block ends the handle before the name
        // is closed.
        auto draw = [&](const QString &name, QVector<int> *out) {
            {
                QSqlDatabase db = TestDb::open(cfg, name);
                // All 300 draws happen inside one transaction that is rolled back at the end. The
                // keys must still be unique across both threads, so a rollback may not hand a used
                // key out again.
                db.transaction();  // keys are drawn outside the caller's transaction
                for (int i = 0; i < perThread; ++i) {
                    QzQuery q(db, QStringLiteral("SELECT L_ICNTID FROM PYSETGETID(:T, 0)"));
                    // Odd rounds use the upper-case name and even rounds the lower-case one. Both
                    // must draw from the same counter, otherwise the two spellings would produce
                    // equal keys.
                    q.bind(QStringLiteral("T"), i % 2 ? QStringLiteral("TANA_ANAGRAFICHE") : QStringLiteral("tana_anagrafiche"));
                    out->append(q.scalar().toInt());
                }
                db.rollback();
            }
            TestDb::close(name);
        };
        std::thread t1(draw, QStringLiteral("k1"), &a);
        std::thread t2(draw, QStringLiteral("k2"), &b);
        // Both threads must have ended before a and b are read, since the vectors have no lock of
        // their own.
        t1.join();
        t2.join();
        QSet<int> all;
        for (int v : a) all.insert(v);
        for (int v : b) all.insert(v);
        // A set drops duplicates, so only 2 * 300 = 600 different keys give the full size. The
        // check for 0 also catches a null result, which toInt turns into 0.
        QCOMPARE(all.size(), 2 * perThread);
        QVERIFY(!all.contains(0));
    }

    void keyProcedures()
    {
        const QzDbConfig cfg = TestDb::freshCopy();
        QSqlDatabase db = TestDb::open(cfg, QStringLiteral("kp"));
        // a table whose counter does not exist yet
        const int k1 = QzQuery(db, QStringLiteral("SELECT L_ICNTID FROM PYSETGETID('TNEW_COUNTER', 0)")).scalar().toInt();
        // The trailing blank must not make a second counter: k2 has to continue after k1, and
        // reading the name without the blank has to return k2.
        const int k2 = QzQuery(db, QStringLiteral("SELECT L_ICNTID FROM PYSETGETID('TNEW_COUNTER ', 1)")).scalar().toInt();
        QVERIFY(k2 > k1);
        QCOMPARE(QzQuery(db, QStringLiteral("SELECT L_ICNTID FROM PYGETID('TNEW_COUNTER')")).scalar().toInt(), k2);
        // a name that could change the statement is refused
        bool refused = false;
        try {
            QzQuery(db, QStringLiteral("SELECT L_ICNTID FROM PYSETGETID('X; DROP TABLE TOREMIN', 0)")).scalar();
        } catch (const QzError &) {
            refused = true;
        }
        QVERIFY(refused);
        // The full row count shows that the text after the semicolon in the refused name was not
        // executed.
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM TOREMIN")), 1441);
        // generator and server time
        const qint64 g1 = QzQuery(db, QStringLiteral("SELECT LOC_IYGENVALUE FROM PYSETGETGENID('GANACAG_3', 0)")).scalar().toLongLong();
        const qint64 g2 = QzQuery(db, QStringLiteral("SELECT LOC_IYGENVALUE FROM PYSETGETGENID('GANACAG_3', 0)")).scalar().toLongLong();
        // Two calls in a row with the same arguments differ by exactly one.
        QCOMPARE(g2, g1 + 1);
        QVERIFY(QzQuery(db, QStringLiteral("SELECT SERVERDATE FROM PYGETSERVERTIMESTAMP")).scalar().toDateTime().isValid());
        QCOMPARE(QzQuery(db, QStringLiteral("SELECT STRLEN('abc') FROM RDB$DATABASE")).scalar().toInt(), 3);
        TestDb::close(QStringLiteral("kp"));
    }

    // Only two days are stored, yet the procedure has to return a row for each day of the range,
    // with days that are not stored marked as 0.
    void holidayCalendar()
    {
        const QzDbConfig cfg = TestDb::freshCopy();
        QSqlDatabase db = TestDb::open(cfg, QStringLiteral("cal"));
        QzExecSql(db, QStringLiteral("INSERT INTO TYCAL_CALENDARIO (DYCALDATA, IYCALFESTIVO, IYCALSCOPE, SYCALDESC) VALUES ('2024-12-25', 1, 0, 'Natale')"));
        QzExecSql(db, QStringLiteral("INSERT INTO TYCAL_CALENDARIO (DYCALDATA, IYCALFESTIVO, IYCALSCOPE, SYCALDESC) VALUES ('2024-12-27', 1, 4, 'Chiusura ATA')"));
        QzQuery q(db, QStringLiteral("SELECT DDATA, IFESTIVO, ISCOPE FROM PHOV_CALENDARIO(:DAL, :AL) ORDER BY DDATA"));
        q.bind(QStringLiteral("DAL"), QDate(2024, 12, 24)).bind(QStringLiteral("AL"), QDate(2024, 12, 28));
        q.open();
        QList<QList<QVariant>> rows;
        while (q.next())
            rows << QList<QVariant>{q.value(0).toDate(), q.value(1).toInt(), q.value(2).toInt()};
        // Both ends count: 24 to 28 December makes 5 rows. Index 1 is the stored 25th, and index 3
        // is the 27th with scope 4.
        QCOMPARE(rows.size(), 5);
        QCOMPARE(rows.at(0).at(0).toDate(), QDate(2024, 12, 24));
        QCOMPARE(rows.at(0).at(1).toInt(), 0);
        QCOMPARE(rows.at(1).at(1).toInt(), 1);
        QCOMPARE(rows.at(3).at(2).toInt(), 4);
        // the scope filter the callers use
        QzQuery s(db, QStringLiteral("SELECT COUNT(*) FROM PHOV_CALENDARIO(:DAL, :AL) WHERE IFESTIVO = 1 AND (ISCOPE = 0 OR BIN_AND(ISCOPE, :SCOPE) > 0)"));
        // Scope 0 applies to everyone, other values are bit masks. With 2, the 25th counts and the
        // 27th drops out because 4 AND 2 is 0, giving 1. With 4, both count, giving 2. The range
        // covers all of December, so its Sundays do not add to the result.
        s.bind(QStringLiteral("DAL"), QDate(2024, 12, 1)).bind(QStringLiteral("AL"), QDate(2024, 12, 31)).bind(QStringLiteral("SCOPE"), 2);
        QCOMPARE(s.scalar().toInt(), 1);
        s.bind(QStringLiteral("SCOPE"), 4);
        QCOMPARE(s.scalar().toInt(), 2);
        TestDb::close(QStringLiteral("cal"));
    }
};

QTEST_MAIN(TestSchema)
#include "tst_schema.moc"
