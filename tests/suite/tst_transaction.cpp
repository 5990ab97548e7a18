#include <QtTest>
#include "suite/QzError.h"
#include "suite/QzLostConnection.h"
#include "suite/QzQueryCollection.h"
#include "suite/QzSql.h"
#include "suite/QzTransaction.h"
#include "tests/support/TestDb.h"

// The transaction helper's three outcomes, savepoints of joined units, and a multi-statement
// post as one unit of work.
class TestTransaction : public QObject
{
    Q_OBJECT
    QSqlDatabase db;
    const QString conn = QStringLiteral("tx");

    int sites(const QString &where = QStringLiteral("1=1"))
    {
        return QzQuery(db, QStringLiteral("SELECT COUNT(*) FROM TSED_SEDI WHERE ") + where).scalar(-1).toInt();
    }
    void insertSite(int id)
    {
        QzExecSql(db, QStringLiteral("INSERT INTO TSED_SEDI (ISEDID, SSEDDESC) VALUES (%1, 'S')").arg(id));
    }

private slots:
    void init() { db = TestDb::open(TestDb::freshCopy(), conn); }
    void cleanup()
    {
        db = QSqlDatabase();
        TestDb::close(conn);
    }

    // A row another workstation changed after this unit began is refused with a plain
    // message first, the engine's text kept below it.
    void conflictSaysAnotherWorkstation()
    {
        const QzDbConfig cfg = TestDb::freshCopy();
        QSqlDatabase a = TestDb::open(cfg, QStringLiteral("a"));
        QSqlDatabase b = TestDb::open(cfg, QStringLiteral("b"));
        QzExecSql(a, QStringLiteral("INSERT INTO TSED_SEDI (ISEDID, SSEDDESC) VALUES (300, 'S')"));
        QVERIFY(b.transaction());
        QzQuery(b, QStringLiteral("SELECT COUNT(*) FROM TSED_SEDI")).scalar();  // b's snapshot
        QzExecSql(a, QStringLiteral("UPDATE TSED_SEDI SET SSEDDESC = 'A' WHERE ISEDID = 300"));
        QString message;
        try {
            QzExecSql(b, QStringLiteral("UPDATE TSED_SEDI SET SSEDDESC = 'B' WHERE ISEDID = 300"));
        } catch (const QzError &e) {
            message = e.message();
        }
        b.rollback();
        QVERIFY2(message.startsWith(QStringLiteral("I dati sono in modifica su un'altra postazione")), qPrintable(message));
        QVERIFY(message.contains(QStringLiteral("update conflicts"), Qt::CaseInsensitive));
        a = QSqlDatabase();
        b = QSqlDatabase();
        TestDb::close(QStringLiteral("a"));
        TestDb::close(QStringLiteral("b"));
    }

    void startedJoinedRefused()
    {
        const int before = sites();
        {
            TQzTransaction outer(db);
            QCOMPARE(outer.Begin(), QzTxOutcome::Started);
            QVERIFY(outer.Active());
            QVERIFY(QzInTransaction(db));
            insertSite(100);
            {
                TQzTransaction inner(db);
                QCOMPARE(inner.Begin(), QzTxOutcome::Joined);
                insertSite(101);
                QVERIFY(inner.Commit());   // releases its savepoint only
            }
            QVERIFY(QzInTransaction(db));
            // the old question still answers "not started by me" when joining
            TQzTransaction legacy(db);
            QVERIFY(!legacy.StartTransaction());
        }
        // released without commit: the whole transaction goes, the joined part with it
        QVERIFY(!QzInTransaction(db));
        QCOMPARE(sites(), before);

        {
            TQzTransaction tr(db);
            QCOMPARE(tr.Begin(), QzTxOutcome::Started);
            insertSite(102);
            QVERIFY(tr.Commit());
        }
        QCOMPARE(sites(QStringLiteral("ISEDID = 102")), 1);

        db.close();
        TQzTransaction closed(db);
        QCOMPARE(closed.Begin(), QzTxOutcome::Refused);
        QVERIFY(!closed.Active());
        QVERIFY(!closed.Commit());
        QVERIFY(!QzInTransaction(db));
        QVERIFY_THROWS_EXCEPTION(QzError, closed.BeginOrThrow(QStringLiteral("Prova")));
        try {
            TQzTransaction again(db);
            again.BeginOrThrow(QStringLiteral("Prova"));
        } catch (const QzError &e) {
            QVERIFY(e.message().startsWith(QStringLiteral("Prova: impossibile avviare")));
        }
    }

    // A joined unit rolled back leaves the outer work; nested units roll back to their own
    // savepoints; a failed statement inside the unit does not spoil the outer transaction.
    void savepointRollbackKeepsOuterWork()
    {
        TQzTransaction outer(db);
        QCOMPARE(outer.Begin(), QzTxOutcome::Started);
        insertSite(200);
        {
            TQzTransaction a(db);
            QCOMPARE(a.Begin(), QzTxOutcome::Joined);
            insertSite(201);
            {
                TQzTransaction b(db);
                QCOMPARE(b.Begin(), QzTxOutcome::Joined);
                insertSite(202);
                b.Rollback();
            }
            QCOMPARE(sites(QStringLiteral("ISEDID IN (200, 201, 202)")), 2);
            QVERIFY(a.Commit());
        }
        {
            TQzTransaction c(db);
            QCOMPARE(c.Begin(), QzTxOutcome::Joined);
            insertSite(203);
            QVERIFY_THROWS_EXCEPTION(QzError, insertSite(200));   // duplicate key
            // released without commit: back to its savepoint
        }
        QCOMPARE(sites(QStringLiteral("ISEDID >= 200")), 2);
        QVERIFY(outer.Commit());
        QCOMPARE(sites(QStringLiteral("ISEDID >= 200")), 2);
        QCOMPARE(sites(QStringLiteral("ISEDID = 203")), 0);
    }

    // A post that runs two statements is one unit: when the second fails the first is undone,
    // whether or not the caller holds a transaction.
    void multiStatementPostIsOneUnit_data()
    {
        QTest::addColumn<bool>("inCallerTransaction");
        QTest::newRow("own transaction") << false;
        QTest::newRow("inside the caller's") << true;
    }
    void multiStatementPostIsOneUnit()
    {
        QFETCH(bool, inCallerTransaction);
        insertSite(300);
        QzQueryCollection ds;
        ds.SetConnection(conn);
        ds.SelectSQL = QStringLiteral("SELECT ISEDID, SSEDDESC FROM TSED_SEDI ORDER BY ISEDID");
        ds.InsertSQL << QStringLiteral("INSERT INTO TSED_SEDI (ISEDID, SSEDDESC) VALUES (:ISEDID, :SSEDDESC)")
                     << QStringLiteral("INSERT INTO TSED_SEDI (ISEDID, SSEDDESC) VALUES (300, 'duplicate')");
        ds.Open();
        std::unique_ptr<TQzTransaction> outer;
        if (inCallerTransaction) {
            outer = std::make_unique<TQzTransaction>(db);
            QCOMPARE(outer->Begin(), QzTxOutcome::Started);
            insertSite(310);
        }
        ds.Insert();
        ds.SetFieldByName(QStringLiteral("ISEDID"), 301);
        ds.SetFieldByName(QStringLiteral("SSEDDESC"), QStringLiteral("new"));
        QVERIFY_THROWS_EXCEPTION(QzError, ds.Post());
        QCOMPARE(sites(QStringLiteral("ISEDID = 301")), 0);
        if (outer) {
            QVERIFY(QzInTransaction(db));
            QVERIFY(outer->Commit());
            QCOMPARE(sites(QStringLiteral("ISEDID = 310")), 1);
        }
        QVERIFY(!QzInTransaction(db));
        QCOMPARE(sites(QStringLiteral("ISEDID = 301")), 0);
    }

    // Inside a transaction a statement text is prepared once; a second use of the same text
    // while the first is still reading gets its own statement; the prepared forms go with the
    // transaction and the text works again after it.
    void preparedStatementsLastOneTransaction()
    {
        const QString ins = QStringLiteral("INSERT INTO TSED_SEDI (ISEDID, SSEDDESC) VALUES (:ID, 'S')");
        const QString sel = QStringLiteral("SELECT ISEDID FROM TSED_SEDI WHERE ISEDID >= :FROM ORDER BY ISEDID");
        for (int round = 0; round < 2; ++round) {
            TQzTransaction tr(db);
            QCOMPARE(tr.Begin(), QzTxOutcome::Started);
            for (int i = 0; i < 3; ++i)
                QzQuery(db, ins).bind(QStringLiteral("ID"), 400 + round * 10 + i).exec();
            QCOMPARE(QzCachedStatementCount(db), 1);
            QzQuery outer(db, sel);
            outer.bind(QStringLiteral("FROM"), 400).open();
            QStringList pairs;
            while (outer.next()) {
                QzQuery inner(db, sel);
                inner.bind(QStringLiteral("FROM"), outer.value(0)).open();
                int n = 0;
                while (inner.next())
                    ++n;
                pairs << QStringLiteral("%1:%2").arg(outer.value(0).toInt()).arg(n);
            }
            QCOMPARE(pairs.size(), 3 * (round + 1));
            QCOMPARE(pairs.last(), QStringLiteral("%1:1").arg(400 + round * 10 + 2));
            QCOMPARE(QzCachedStatementCount(db), 2);
            QVERIFY(tr.Commit());
            QCOMPARE(QzCachedStatementCount(db), 0);
        }
        QCOMPARE(sites(QStringLiteral("ISEDID >= 400")), 6);
    }

    // An attachment shut down from outside (as the engine does to a lost one) in the middle of
    // a unit: the unit fails with the one message and leaves nothing; nothing of it is written
    // by a reconnect while it is still open; the next action attaches again.
    void lostAttachmentRollsBackAndReconnects()
    {
        if (!TestDb::serverLocation().isEmpty())
            QSKIP("chiude le connessioni del motore incorporato: non su un server");
        const int myId = QzQuery(db, QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE")).scalar().toInt();
        QzDbConfig cfg;
        cfg.location = db.databaseName();
        cfg.user = QStringLiteral("SYSDBA");
        QString message;
        {
            TQzTransaction tr(db);
            QCOMPARE(tr.Begin(), QzTxOutcome::Started);
            insertSite(500);
            {
                QSqlDatabase killer = TestDb::open(cfg, QStringLiteral("killer"));
                QzExecSql(killer, QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = %1").arg(myId));
            }
            TestDb::close(QStringLiteral("killer"));
            try {
                insertSite(501);
            } catch (const QzError &e) {
                message = e.message();
            }
            QCOMPARE(message, QzLostConnection::Message());
            // still inside the unit: no reconnect, so nothing of it can be written on its own
            QVERIFY_THROWS_EXCEPTION(QzError, insertSite(502));
            QVERIFY(!tr.Commit());
        }
        QVERIFY(!QzInTransaction(db));
        QCOMPARE(sites(QStringLiteral("ISEDID >= 500")), 0);   // attached again for this read
        QVERIFY(db.isOpen());
        insertSite(503);
        QCOMPARE(sites(QStringLiteral("ISEDID >= 500")), 1);
    }
};

QTEST_MAIN(TestTransaction)
#include "tst_transaction.moc"
