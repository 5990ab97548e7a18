/*
 * Checks that program parameters survive the trip from TPRM_PARAM rows to TAppParams objects and
 * back, and that the window editing one of them stores its check box. init() opens a connection
 * for each test, and the helpers run SQL on that same global connection, so a test can change rows
 * behind the parameter list or look at what a save really wrote. The usual path is SQL setup,
 * loading a list, SetValue(), SaveModified(), then reading the raw columns. The expected counts
 * hold only when a test starts from the three installed "zet" rows.
 */
#include <QtTest>
#include <QCheckBox>
#include <QPushButton>
#include "core/ZETmConn.h"
#include "core/ZetFUtilityParams.h"
#include "core/zetUAppParams.h"
#include "suite/QzClassRegistry.h"
#include "suite/QzConnection.h"
#include "suite/QzError.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzSql.h"
#include "tests/support/TestDb.h"

// Program parameters in TPRM_PARAM and the window that edits CountOrarioFromSunday.
class TestAppParams : public QObject
{
    Q_OBJECT
    TdmZETConn *m_conn = nullptr;

    // Fetched at every call and not kept, because init() builds a new connection object for each
    // test and each data row.
    QSqlDatabase db() const { return qqoQzGlobConn(); }
    void exec(const QString &sql) { QzExecSql(db(), sql); }
    // Gives the raw columns in the order text, integer, decimal, date, the same numbering as
    // "column" in saveAndReloadEachType_data(). A missing row gives an empty list, so indexing the
    // result requires that the row exists.
    QVariantList row(int id)
    {
        QzQuery q(db(), QStringLiteral("SELECT SPRMVAL, IPRMVAL, FPRMVAL, DPRMVAL FROM TPRM_PARAM WHERE IPRMID = :ID"));
        q.bind(QStringLiteral("ID"), id);
        q.open();
        if (!q.next())
            return {};
        return {q.value(0), q.value(1), q.value(2), q.value(3)};
    }

private slots:
    void init()
    {
        // Stored before the check: QVERIFY2 returns from init() on failure, and cleanup() must
        // still find the object to delete it.
        m_conn = new TdmZETConn;
        QVERIFY2(TestDb::openConnection(*m_conn), qPrintable(m_conn->LastError()));
    }
    void cleanup()
    {
        delete m_conn;
        m_conn = nullptr;
    }

    void loadsTheInstalledKeys()
    {
        TAppParams params(QStringLiteral("ZET"));   // stored as "zet"
        QCOMPARE(params.Count(), 3);
        // The lookup ignores letter case, while Code keeps the spelling stored in the row.
        TAppParam *p = params.Find(QStringLiteral("countorariofromsunday"));
        QVERIFY(p);
        QCOMPARE(p->Code, QStringLiteral("CountOrarioFromSunday"));
        // The variant's type shows which column supplied the value: Int for IPRMVAL, QString for
        // SPRMVAL.
        QCOMPARE(p->Value.metaType().id(), int(QMetaType::Int));
        QVERIFY(params.Find(QStringLiteral("IdTermAcqTmb")));
        QCOMPARE(params.Find(QStringLiteral("MonteOreAnnoPrecSede"))->Value.metaType().id(), int(QMetaType::QString));
        QVERIFY(!params.Find(QStringLiteral("NonEsiste")));
        QCOMPARE(TAppParams(QStringLiteral("altro")).Count(), 0);
    }

    void valueColumnPrecedence()
    {
        // Text wins over integer, so "Both" loads as "testo" and not 5; in row 12 the decimal 2.5
        // wins over the date. The program name is spelled ZET, Zet and zet to show that all of
        // them belong to the same list.
        exec(QStringLiteral("INSERT INTO TPRM_PARAM (IPRMID, SPRMPROG, SPRMCOD, SPRMVAL, IPRMVAL) VALUES (10, 'ZET', 'Both', 'testo', 5)"));
        exec(QStringLiteral("INSERT INTO TPRM_PARAM (IPRMID, SPRMPROG, SPRMCOD) VALUES (11, 'Zet', 'Empty')"));
        exec(QStringLiteral("INSERT INTO TPRM_PARAM (IPRMID, SPRMPROG, SPRMCOD, FPRMVAL, DPRMVAL) VALUES (12, 'zet', 'Num', 2.5, DATE '2024-01-02')"));
        exec(QStringLiteral("INSERT INTO TPRM_PARAM (IPRMID, SPRMPROG, SPRMCOD, DPRMVAL) VALUES (13, 'zet', 'Day', DATE '2024-01-02')"));
        TAppParams params(QStringLiteral("zet"));
        QCOMPARE(params.Find(QStringLiteral("Both"))->Value, QVariant(QStringLiteral("testo")));
        // A row with four null columns still yields a parameter. Its value is an invalid variant,
        // which callers can read as false or 0.
        const QVariant empty = params.Find(QStringLiteral("Empty"))->Value;
        QVERIFY(!empty.isValid());
        QCOMPARE(empty.toBool(), false);
        QCOMPARE(empty.toInt(), 0);
        QCOMPARE(params.Find(QStringLiteral("Num"))->Value, QVariant(2.5));
        QCOMPARE(params.Find(QStringLiteral("Day"))->Value, QVariant(QDate(2024, 1, 2)));
        // in the order read, after the installed rows
        QCOMPARE(params.Count(), 7);
    }

    void saveAndReloadEachType_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("column");     // 0 text, 1 integer, 2 decimal, 3 date
        // Differs from the value saved where the column can't carry the type: true comes back as
        // the integer 1, and a date with the time 10:00 comes back as the date alone.
        QTest::addColumn<QVariant>("reloaded");
        QTest::newRow("int") << QVariant(7) << 1 << QVariant(7);
        QTest::newRow("text") << QVariant(QStringLiteral("Sede è 01")) << 0 << QVariant(QStringLiteral("Sede è 01"));
        QTest::newRow("double") << QVariant(1.25) << 2 << QVariant(1.25);
        QTest::newRow("date") << QVariant(QDate(2024, 2, 29)) << 3 << QVariant(QDate(2024, 2, 29));
        QTest::newRow("int64") << QVariant(qlonglong(42)) << 1 << QVariant(42);
        QTest::newRow("uint") << QVariant(uint(9)) << 1 << QVariant(9);
        QTest::newRow("uchar") << QVariant::fromValue<uchar>(3) << 1 << QVariant(3);
        // types a naive mapping would drop
        QTest::newRow("bool true") << QVariant(true) << 1 << QVariant(1);
        QTest::newRow("bool false") << QVariant(false) << 1 << QVariant(0);
        QTest::newRow("short") << QVariant::fromValue<short>(-4) << 1 << QVariant(-4);
        // 0.5 is exact in both float and double, so the comparison needs no tolerance.
        QTest::newRow("float") << QVariant(0.5f) << 2 << QVariant(0.5);
        QTest::newRow("datetime") << QVariant(QDateTime(QDate(2024, 5, 6), QTime(10, 0))) << 3 << QVariant(QDate(2024, 5, 6));
    }
    void saveAndReloadEachType()
    {
        QFETCH(QVariant, value);
        QFETCH(int, column);
        QFETCH(QVariant, reloaded);
        // the row starts with every column filled, so clearing is visible
        exec(QStringLiteral("UPDATE TPRM_PARAM SET SPRMVAL = 'old', IPRMVAL = 1, FPRMVAL = 1.5, DPRMVAL = DATE '2000-01-01' WHERE IPRMID = 2"));
        {
            // The list lives only in this block; the value is later reloaded through a new one, so
            // it must come from the database and not from memory.
            TAppParams params(QStringLiteral("zet"));
            TAppParam *p = params.Find(QStringLiteral("IdTermAcqTmb"));
            QVERIFY(p && !p->Modified);
            p->SetValue(value);
            QVERIFY(p->Modified);
            params.SaveModified();
        }
        const QVariantList cols = row(2);
        // Exactly one column may be filled. For column 1 the expected null flags are true, false,
        // true, true.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(cols.at(i).isNull(), i != column);
        TAppParams again(QStringLiteral("zet"));
        QCOMPARE(again.Find(QStringLiteral("IdTermAcqTmb"))->Value, reloaded);
    }

    void saveClearsOnEmptyAndRefusesOutOfRange()
    {
        TAppParams params(QStringLiteral("zet"));
        TAppParam *p = params.Find(QStringLiteral("CountOrarioFromSunday"));
        // An invalid variant clears all four columns, the reverse of how an all-null row is
        // loaded.
        p->SetValue(QVariant());
        params.SaveModified();
        for (const QVariant &v : row(1))
            QVERIFY(v.isNull());
        // 2^40 is beyond the 32-bit maximum of 2147483647. Its low 32 bits are all zero, so a
        // truncated save would store 0; that is why the column is then tested for null and not for
        // a number.
        p->SetValue(QVariant(qlonglong(1) << 40));
        QVERIFY_THROWS_EXCEPTION(QzError, params.SaveModified());
        QVERIFY(row(1).at(1).isNull());   // nothing truncated into the row
    }

    void onlyModifiedRowsWithAnIdAreWritten()
    {
        // Id 0 counts as "no id", even when a row with that id exists, so the 9 set below must
        // leave the stored 5 alone.
        exec(QStringLiteral("INSERT INTO TPRM_PARAM (IPRMID, SPRMPROG, SPRMCOD, IPRMVAL) VALUES (0, 'zet', 'Zero', 5)"));
        TAppParams params(QStringLiteral("zet"));
        params.Find(QStringLiteral("Zero"))->SetValue(9);
        TAppParam *added = params.Add(0, QStringLiteral("New"), 1);
        added->SetValue(2);
        // Were unmodified entries saved as well, the value loaded earlier would overwrite this 3.
        exec(QStringLiteral("UPDATE TPRM_PARAM SET IPRMVAL = 3 WHERE IPRMID = 2"));   // changed behind the list
        params.SaveModified();
        QCOMPARE(row(0).at(1).toInt(), 5);
        QCOMPARE(row(2).at(1).toInt(), 3);   // not modified here: not written
        // Three installed rows plus "Zero" make 4; the entry made by Add() with id 0 must not
        // become a fifth.
        QCOMPARE(QzQuery(db(), QStringLiteral("SELECT COUNT(*) FROM TPRM_PARAM")).scalar().toInt(), 4);
    }

    void utilityWindowStoresTheSwitchOnClose()
    {
        QVERIFY(QzClassRegistry::instance().IsRegistered(QStringLiteral("tfmzetutilityparams")));
        exec(QStringLiteral("UPDATE TPRM_PARAM SET IPRMVAL = 1 WHERE IPRMID = 1"));
        {
            // Created by name without a parent, so the unique_ptr is the sole owner.
            std::unique_ptr<QWidget> w(QzClassRegistry::instance().Create(QStringLiteral("TfmZetUtilityParams"), nullptr));
            auto *dlg = qobject_cast<TfmZetUtilityParams *>(w.get());
            QVERIFY(dlg);
            QCOMPARE(dlg->windowTitle(), QStringLiteral("Utility Params"));
            QVERIFY(dlg->maximumWidth() <= 388 && dlg->maximumHeight() <= 180);
            dlg->show();
            auto *chk = dlg->findChild<QCheckBox *>(QStringLiteral("chkAttiva"));
            QVERIFY(chk && chk->isChecked());
            chk->setChecked(false);
            dlg->findChild<QPushButton *>(QStringLiteral("buOk"))->click();
            QVERIFY(!dlg->isVisible());
        }
        // Unticked is stored as the integer 0, not as null.
        QCOMPARE(row(1).at(1).toInt(), 0);
        // closed any other way, the box is stored too (as 1, with the text column cleared)
        exec(QStringLiteral("UPDATE TPRM_PARAM SET SPRMVAL = 'x' WHERE IPRMID = 1"));
        // The row now holds both 'x' and 0. The text takes precedence on loading, and the window
        // must show it as unticked.
        TfmZetUtilityParams dlg;
        dlg.show();
        QVERIFY(!dlg.chkAttiva->isChecked());
        dlg.chkAttiva->setChecked(true);
        dlg.reject();
        QCOMPARE(row(1).at(1).toInt(), 1);
        QVERIFY(row(1).at(0).isNull());
    }

    void utilityWindowWithoutTheRowStoresNothing()
    {
        exec(QStringLiteral("DELETE FROM TPRM_PARAM WHERE IPRMID = 1"));
        TfmZetUtilityParams dlg;
        dlg.show();
        QVERIFY(!dlg.chkAttiva->isChecked());
        dlg.chkAttiva->setChecked(true);
        dlg.accept();
        // Three installed rows less the deleted one: the window updates an existing row and must
        // not insert one.
        QCOMPARE(QzQuery(db(), QStringLiteral("SELECT COUNT(*) FROM TPRM_PARAM")).scalar().toInt(), 2);
    }
};

// The .moc file is included because a class with Q_OBJECT is declared in this source file and not
// in a header.
QTEST_MAIN(TestAppParams)
#include "tst_appparams.moc"
