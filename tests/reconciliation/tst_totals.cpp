/*
 * Checks how a month's totals are stored, summed into school-year rows and displayed, and how
 * SaveQuadratura writes a period in full, in part or not at all. The first tests call the routines
 * and stored procedures directly, the next reads the totals datasets, and the rest go through the
 * save. Test data goes in as plain SQL and results are read back as compact strings, so one
 * comparison covers the rows, their order and their values. Helpers and tested code share the
 * global connection, which init opens anew for each test. Messages go to a scripted prompter whose
 * answers must be queued before the call.
 */
#include <QtTest>
#include "core/ZETmConn.h"
#include "reconciliation/ZetmQuadraTot.h"
#include "reconciliation/ZetuCalcGiornoDb.h"
#include "reconciliation/ZetuSaveQuadratura.h"
#include "reconciliation/ZetuTotali.h"
#include "suite/QzGlobalValues.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzQueryCollection.h"
#include "suite/QzSql.h"
#include "suite/QzTransaction.h"
#include "tests/support/TestDb.h"

// Month and school-year totals and the save of a reconciled period, on a fresh database per
// test. School year 23 runs from September 2023 to August 2024 (year-months 285..296), 22 the
// year before. Person 1; type 20 is kept in minutes, 21 is counted, 30 is a holiday type and
// 31 a festivita (b) type, both counted.
// Also notes, for every message, whether the shared connection held a transaction then.
class TransactionNotingPrompter : public QzScriptedPrompter
{
public:
    // The state is noted before the base class handles the prompt, so inTransaction gains one
    // entry per message, in the order of the messages.
    int ask(const QzPrompt &prompt) override
    {
        inTransaction << QzInTransaction(qqoQzGlobConn());
        return QzScriptedPrompter::ask(prompt);
    }
    // Cleared on its own in init, because the base class's clear() knows nothing of it.
    QList<bool> inTransaction;
};

class TestTotals : public QObject
{
    Q_OBJECT

    TdmZETConn *m_conn = nullptr;
    // One prompter serves all the tests, so init has to empty it, while the objects behind the
    // pointers are made anew for each test.
    TransactionNotingPrompter m_prompter;
    QzPrompterScope *m_scope = nullptr;
    QzQueryCollection *m_days = nullptr;

    // Looked up on each call rather than kept, as the connection is opened again for every test.
    // Queries made through it run on the same connection as the code under test, so they also run
    // inside a transaction that code holds.
    QSqlDatabase db() const { return qqoQzGlobConn(); }
    void exec(const QString &sql) { QzExecSql(db(), sql); }
    // NULL comes out as 0, so a test where the difference matters uses value() and isNull()
    // instead.
    int scalar(const QString &sql)
    {
        QzQuery q(db(), sql);
        return q.scalar(0).toInt();
    }
    QVariant value(const QString &sql)
    {
        QzQuery q(db(), sql);
        return q.scalar();
    }
    // Numbers the months from January 2000 = 1: September 2023 is 23 * 12 + 9 = 285 and August
    // 2024 is 24 * 12 + 8 = 296, so a school year is an unbroken range of twelve numbers.
    static int ym(int year, int month) { return (year - 2000) * 12 + month; }

    // "item=total" of the person's month rows, items first then types ("t20=120").
    QString monthRows(int year, int month)
    {
        // An item row has no ITSAID, hence NULLS FIRST puts the items before the types. A fixed
        // order is needed because the result is compared as one string.
        QzQuery q(db(), QStringLiteral("SELECT IVQTID, ITSAID, ITMETOT FROM TTME_TOTALIMENS WHERE IANAID = 1 AND IANNOMESID = :M "
                                       "ORDER BY ITSAID NULLS FIRST, IVQTID"));
        q.bind(QStringLiteral("M"), ym(year, month));
        q.open();
        QStringList out;
        while (q.next())
            out << (q.value(1).isNull() ? QString::number(q.value(0).toInt()) : QStringLiteral("t%1").arg(q.value(1).toInt()))
                       + QLatin1Char('=') + QString::number(q.value(2).toInt());
        return out.join(QLatin1Char(' '));
    }
    QString yearRows(int iansid = 23)
    {
        QzQuery q(db(), QStringLiteral("SELECT IVQTID, ITSAID, ITCMTOT, ITCMMODMAN FROM TTCM_TOTCOMPLESS WHERE IANAID = 1 "
                                       "AND IANSID = :A ORDER BY ITSAID NULLS FIRST, IVQTID"));
        q.bind(QStringLiteral("A"), iansid);
        q.open();
        QStringList out;
        while (q.next()) {
            QString s = (q.value(1).isNull() ? QString::number(q.value(0).toInt()) : QStringLiteral("t%1").arg(q.value(1).toInt()))
                        + QLatin1Char('=') + QString::number(q.value(2).toInt());
            // The correction is added in brackets when one is stored: 4=1660(60) has a correction
            // of 60, t20=90(0) a stored zero, and 2=0 has NULL.
            if (!q.value(3).isNull())
                s += QStringLiteral("(%1)").arg(q.value(3).toInt());
            out << s;
        }
        return out.join(QLatin1Char(' '));
    }
    void monthRow(int year, int month, int ivqtid, int itsaid, int total)
    {
        // The static counter gives each row its own ITMEID without the caller having to choose
        // one; the first is 5001, and it goes on rising across tests.
        static int id = 5000;
        // A row belongs to an item or to a type: the caller passes 0 for the other one, and that 0
        // is written as NULL.
        exec(QStringLiteral("INSERT INTO TTME_TOTALIMENS (ITMEID, IANAID, IANNOMESID, IVQTID, ITSAID, ITMETOT) "
                            "VALUES (%1, 1, %2, %3, %4, %5)")
                 .arg(++id).arg(ym(year, month))
                 .arg(ivqtid ? QString::number(ivqtid) : QStringLiteral("NULL"))
                 .arg(itsaid ? QString::number(itsaid) : QStringLiteral("NULL")).arg(total));
    }
    // Day rows of the person for the first days of a month, worked minutes = 100 * day.
    void dayRows(int year, int month, int days)
    {
        // The id is built from the date, so that a test can name a day row in literal SQL: 1
        // October 2023 gives 202300000 + 1000 + 1 = 202301001. Different minutes per day (100,
        // 200, 300) make it visible which days were summed.
        for (int d = 1; d <= days; ++d)
            exec(QStringLiteral("INSERT INTO TQUG_QUADGIORN (IQUGID, IANAID, DQUGDATE, IQUGORELAVORATE) "
                                "VALUES (%1, 1, DATE '%2', %3)")
                     .arg(year * 100000 + month * 100 + d).arg(QDate(year, month, d).toString(Qt::ISODate)).arg(100 * d));
    }
    // The day grid of a month, with its computed values set in the grid only.
    QzQueryCollection &grid(int year, int month)
    {
        // The same collection is reopened on each call, so a reference returned earlier then shows
        // the new month.
        m_days->SelectSQL = QStringLiteral("SELECT * FROM TQUG_QUADGIORN WHERE IANAID = 1 AND DQUGDATE BETWEEN :F AND :T "
                                           "ORDER BY DQUGDATE");
        m_days->SetParam(QStringLiteral("F"), QDate(year, month, 1));
        m_days->SetParam(QStringLiteral("T"), QDate(year, month, 1).addMonths(1).addDays(-1));
        m_days->Open();
        for (int r = 0; r < m_days->RecordCount(); ++r) {
            // Row r gets 360 + r useful minutes, so three saved days read 360, 361, 362. The
            // values do not reach the table until a save writes them, which is how the tests tell
            // written day rows from untouched ones.
            m_days->SetCalcValue(r, QStringLiteral("IQUGOREUTILI"), 360 + r);
            m_days->SetCalcValue(r, QStringLiteral("IQUGANOMALIA"), 2);
            m_days->SetCalcValue(r, QStringLiteral("SQUGCOMMENTO"), QVariant());
        }
        return *m_days;
    }
    QString dayUseful(int year, int month)
    {
        // Each day reads as useful minutes/anomaly/comment. An untouched day gives null/0/null and
        // a saved one 360/2/'': the quotes keep an empty comment apart from NULL, while a NULL
        // anomaly reads as 0.
        QzQuery q(db(), QStringLiteral("SELECT IQUGOREUTILI, IQUGANOMALIA, SQUGCOMMENTO FROM TQUG_QUADGIORN WHERE IANAID = 1 "
                                       "AND EXTRACT(YEAR FROM DQUGDATE) = :Y AND EXTRACT(MONTH FROM DQUGDATE) = :M ORDER BY DQUGDATE"));
        q.bind(QStringLiteral("Y"), year).bind(QStringLiteral("M"), month);
        q.open();
        QStringList out;
        while (q.next())
            out << (q.value(0).isNull() ? QStringLiteral("null") : QString::number(q.value(0).toInt()))
                       + QLatin1Char('/') + QString::number(q.value(1).toInt())
                       + (q.value(2).isNull() ? QStringLiteral("/null") : QStringLiteral("/'") + q.value(2).toString() + "'");
        return out.join(QLatin1Char(' '));
    }
    static TZetQuadTotals totals(int base, QVector<TsaTotalRec> tsa = {})
    {
        // The six figures end up in items 1 to 6 in this order. They differ from one another, so
        // two swapped items would show, and TotPlus is negative to show that the sign survives:
        // totals(100) is stored as 1=101 2=102 3=103 4=-104 5=105 6=106.
        TZetQuadTotals t;
        t.TotOreOrario = base + 1;
        t.TotOreLavorate = base + 2;
        t.TotOreUtili = base + 3;
        t.TotPlus = -(base + 4);
        t.TotSaldo = base + 5;
        t.TotOrePresenza = base + 6;
        t.TsaTotals = tsa;
        return t;
    }
    TZetSaveResult save(int year, int month, const TZetQuadTotals &t)
    {
        return SaveQuadratura(grid(year, month), QString(), t);
    }
    void setMax(const QVariant &hours, const QVariant &minutes)
    {
        // The maximum comes from global variables that may hold free text, which is why the cases
        // pass spaces, letters and empty values as well as numbers.
        xgvmGlobalVar()->SetValue(QStringLiteral("ZETP_SALDO_TCM_MAX_ORE"), hours);
        xgvmGlobalVar()->SetValue(QStringLiteral("ZETP_SALDO_TCM_MAX_MIN"), minutes);
    }

private slots:
    void init()
    {
        m_conn = new TdmZETConn;
        QVERIFY2(TestDb::openConnection(*m_conn), qPrintable(m_conn->LastError()));
        m_prompter.clear();
        m_prompter.inTransaction.clear();
        m_scope = new QzPrompterScope(&m_prompter);
        m_days = new QzQueryCollection;
        exec(QStringLiteral("INSERT INTO TANS_ANNISCOLAST (IANSID, DANSINIZIO, DANSFINE) VALUES (22, DATE '2022-09-01', DATE '2023-08-31')"));
        exec(QStringLiteral("INSERT INTO TANS_ANNISCOLAST (IANSID, DANSINIZIO, DANSFINE) VALUES (23, DATE '2023-09-01', DATE '2024-08-31')"));
        // Set again for each test because readers and noSchoolYear change it.
        xgvmGlobalVar()->SetValue(QStringLiteral("QZUP_AnsId"), QStringLiteral("23"));
        exec(QStringLiteral("INSERT INTO TTSA_TIPOSERASS (ITSAID, ITSACOD, ITGSID, IPREASSID) VALUES (20, 20, 1, 2)"));
        exec(QStringLiteral("INSERT INTO TTSA_TIPOSERASS (ITSAID, ITSACOD, ITGSID, IPREASSID) VALUES (21, 21, 2, 2)"));
        exec(QStringLiteral("INSERT INTO TTSA_TIPOSERASS (ITSAID, ITSACOD, ITGSID, IPREASSID, LTSAISFERIE) VALUES (30, 30, 2, 2, 1)"));
        exec(QStringLiteral("INSERT INTO TTSA_TIPOSERASS (ITSAID, ITSACOD, ITGSID, IPREASSID, LTSAISFESTB) VALUES (31, 31, 2, 2, 1)"));
        // Type 40 has no ITGSID and serves to check the management kind reported in that case.
        exec(QStringLiteral("INSERT INTO TTSA_TIPOSERASS (ITSAID, ITSACOD, IPREASSID) VALUES (40, 40, 2)"));
    }
    void cleanup()
    {
        // The collection holds a query on the connection, so it has to go before the connection
        // does.
        delete m_days;
        m_days = nullptr;
        delete m_scope;
        m_scope = nullptr;
        delete m_conn;
        m_conn = nullptr;
    }

    // ---- Routines -----------------------------------------------------------------------

    void annualTypeTotals_data()
    {
        QTest::addColumn<QVariant>("existingModMan");   // invalid: no yearly row
        QTest::addColumn<QList<int>>("months");
        QTest::addColumn<QString>("expected");
        // 120 of correction + 100 + 200 from the months = 420; the old total of 777 takes no part.
        QTest::newRow("correction kept and added") << QVariant(120) << QList<int>{100, 200} << "t20=420(120)";
        QTest::newRow("no row, no minutes: none") << QVariant() << QList<int>{} << "";
        // A QString without text still makes a valid QVariant, so the yearly row is inserted, with
        // NULL as its correction. The invalid QVariant of the cases around it inserts no row at
        // all.
        QTest::newRow("row without correction, no minutes: removed") << QVariant(QVariant::fromValue(QString())) << QList<int>{} << "";
        QTest::newRow("no row yet") << QVariant() << QList<int>{90} << "t20=90(0)";
    }
    void annualTypeTotals()
    {
        QFETCH(QVariant, existingModMan);
        QFETCH(QList<int>, months);
        QFETCH(QString, expected);
        if (existingModMan.isValid())
            exec(QStringLiteral("INSERT INTO TTCM_TOTCOMPLESS (ITCMID, IANAID, IANSID, ITSAID, ITCMTOT, ITCMMODMAN) "
                                "VALUES (900, 1, 23, 20, 777, %1)")
                     .arg(existingModMan.toString().isEmpty() ? QStringLiteral("NULL") : existingModMan.toString()));
        int month = 9;
        for (int m : months)
            monthRow(2023, month++, 0, 20, m);
        // September 2023 is number 285, the first month of school year 23. August is 284 and falls
        // just outside, so its 5000 must not be added.
        monthRow(2023, 8, 0, 20, 5000);   // the year before
        monthRow(2023, 9, 0, 21, 7);      // another type
        UpdateAnnualTypeTotals(1, 23, 20);
        QCOMPARE(yearRows(), expected);
        // The yearly row of a type is deleted and written anew, so id 900 is gone; the correction
        // has to be carried over to the new row.
        if (!expected.isEmpty() && existingModMan.isValid())
            QVERIFY(scalar(QStringLiteral("SELECT ITCMID FROM TTCM_TOTCOMPLESS WHERE ITSAID = 20")) != 900);
    }

    void annualTotals()
    {
        // Carried 600, correction 60, months 1000: 1660; a month of another year is left out.
        exec(QStringLiteral("INSERT INTO TTCM_TOTCOMPLESS (ITCMID, IANAID, IANSID, IVQTID, ITCMTOT, ITCMMODMAN, ITCMTOTANNPRE) "
                            "VALUES (900, 1, 23, 4, 0, 60, 600)"));
        // October 2023 (286) and August 2024 (296, the last month of the year) count, while August
        // 2023 (284) does not.
        monthRow(2023, 10, 4, 0, 400);
        monthRow(2024, 8, 4, 0, 600);
        monthRow(2023, 8, 4, 0, 9999);
        UpdateAnnualTotals(1, 23, 4);
        QCOMPARE(yearRows(), QStringLiteral("4=1660(60)"));
        // Unlike the row of a type, the row of an item is updated in place: id 900 is still there
        // and now has a modification time.
        QVERIFY(!value(QStringLiteral("SELECT DMODIFIED FROM TTCM_TOTCOMPLESS WHERE ITCMID = 900")).isNull());

        // A new row holds the months alone.
        UpdateAnnualTotals(1, 23, 2);
        // With no months to sum, an item still gets a row holding 0, where a type gets none.
        QCOMPARE(yearRows(), QStringLiteral("2=0 4=1660(60)"));
    }

    void annualTotalsOfAnotherYear()
    {
        // The year written is the year summed, whatever year is current.
        monthRow(2023, 3, 5, 0, 300);
        monthRow(2023, 10, 5, 0, 40);
        // Year 22 covers the numbers 273 to 284. March 2023 is 279 and counts; October 2023 is 286
        // and belongs to year 23, the current one.
        UpdateAnnualTotals(1, 22, 5);
        QCOMPARE(yearRows(22), QStringLiteral("5=300"));
        // Type 20 has neither minutes nor a row in that year, so this call must add nothing.
        UpdateAnnualTypeTotals(1, 22, 20);
        QCOMPARE(yearRows(22), QStringLiteral("5=300"));
    }

    void readers()
    {
        QCOMPARE(GetYearMonthId(QDate(2024, 3, 15)), ym(2024, 3));
        // A date the lookup does not cover gives 0 and no error here, but RunMonthlyTotal throws
        // for the same date, as monthProcedures checks.
        QCOMPARE(GetYearMonthId(QDate(2070, 1, 1)), 0);
        QCOMPARE(SchoolYearStart(), QDate(2023, 9, 1));
        QCOMPARE(SchoolYearEnd(), QDate(2024, 8, 31));
        QCOMPARE(TsaManagementKind(20), 1);
        QCOMPARE(TsaManagementKind(21), 2);
        // A type without ITGSID and a type that does not exist both give kind 0.
        QCOMPARE(TsaManagementKind(40), 0);
        QCOMPARE(TsaManagementKind(999), 0);
        exec(QStringLiteral("UPDATE TQAP_QUAPARAM SET LQAPUTILIGT = 1, LQAPUTILILT = 1"));
        QCOMPARE(ReadQuaParam(), 1);
        // The school year is taken from the global at each call, so the change has effect at once.
        // Id 99 has no row in TANS_ANNISCOLAST, and a null date comes back.
        xgvmGlobalVar()->SetValue(QStringLiteral("QZUP_AnsId"), QStringLiteral("99"));
        QVERIFY(SchoolYearStart().isNull());
    }

    void monthProcedures()
    {
        // Writing a month total again replaces it and drops the manual change.
        RunMonthlyTotal(1, 3, 100, QDate(2023, 10, 5));
        exec(QStringLiteral("UPDATE TTME_TOTALIMENS SET ITMEORIGTOT = 100, ITMEMODMAN = 20, ITMETOT = 120"));
        // The day within the month does not matter: the 31st reaches the same row as the 5th.
        RunMonthlyTotal(1, 3, 90, QDate(2023, 10, 31));
        RunTsaDuration(1, 20, 45, QDate(2023, 10, 1));
        // The second duration replaces the first, so the row holds 50 and not 95.
        RunTsaDuration(1, 20, 50, QDate(2023, 10, 2));
        QCOMPARE(monthRows(2023, 10), QStringLiteral("3=90 t20=50"));
        QVERIFY(value(QStringLiteral("SELECT ITMEORIGTOT FROM TTME_TOTALIMENS WHERE IVQTID = 3")).isNull());
        // Removes the rows of types for the whole month of the date passed and leaves the rows of
        // items.
        DeleteMonthTypeTotals(1, QDate(2023, 10, 20));
        QCOMPARE(monthRows(2023, 10), QStringLiteral("3=90"));
        // A date outside the year-month lookup is refused.
        QVERIFY_THROWS_EXCEPTION(QzError, RunMonthlyTotal(1, 3, 1, QDate(2070, 1, 1)));
    }

    void rangeProcedures()
    {
        dayRows(2023, 10, 3);
        exec(QStringLiteral("INSERT INTO TGIU_GIUSTIFIC (IGIUID, IQUGID, DGIUDATE, ITSAID, IGIUDURATA, LALLGIORNO) "
                            "VALUES (1, 202301001, DATE '2023-10-01', 20, 30, 0)"));
        exec(QStringLiteral("INSERT INTO TGIU_GIUSTIFIC (IGIUID, IQUGID, DGIUDATE, ITSAID, IGIUDURATA, LALLGIORNO) "
                            "VALUES (2, 202301002, DATE '2023-10-02', 20, 45, 0)"));
        // Marked deleted, so its 999 minutes must not show up in the sum.
        exec(QStringLiteral("INSERT INTO TGIU_GIUSTIFIC (IGIUID, IQUGID, DGIUDATE, ITSAID, IGIUDURATA, LALLGIORNO, DDELETE) "
                            "VALUES (3, 202301002, DATE '2023-10-02', 20, 999, 0, CURRENT_TIMESTAMP)"));
        exec(QStringLiteral("INSERT INTO TGIU_GIUSTIFIC (IGIUID, IQUGID, DGIUDATE, ITSAID, IGIUDURATA, LALLGIORNO) "
                            "VALUES (4, 202301002, DATE '2023-10-02', 21, 0, 1)"));
        exec(QStringLiteral("INSERT INTO TGIU_GIUSTIFIC (IGIUID, IQUGID, DGIUDATE, ITSAID, IGIUDURATA, LALLGIORNO) "
                            "VALUES (5, 202301003, DATE '2023-10-03', 21, 0, 1)"));
        // Returns kind and result as one string. For kind 1 the procedure adds up durations, 30 +
        // 45 = 75; for kind 2 it counts entries, so their IGIUDURATA of 0 makes no difference.
        auto tsa = [&](int itsaid, const char *to) {
            QzQuery q(db(), QStringLiteral("SELECT ITGSID, NUMREC FROM PZET_QUADRATSA(:iTsaid, :iAnaid, :DDATEIN, :DDATEOUT)"));
            q.bind(QStringLiteral("iTsaid"), itsaid).bind(QStringLiteral("iAnaid"), 1);
            q.bind(QStringLiteral("DDATEIN"), QDate(2023, 10, 1)).bind(QStringLiteral("DDATEOUT"), QDate::fromString(QLatin1String(to), Qt::ISODate));
            q.open();
            q.next();
            return QStringLiteral("%1:%2").arg(q.value(0).toInt()).arg(q.value(1).toInt());
        };
        QCOMPARE(tsa(20, "2023-10-31"), QStringLiteral("1:75"));
        QCOMPARE(tsa(21, "2023-10-31"), QStringLiteral("2:2"));
        // The end date is part of the range: up to 2 October there is one entry of type 21, and
        // the one of the 3rd is left out.
        QCOMPARE(tsa(21, "2023-10-02"), QStringLiteral("2:1"));
        QCOMPARE(scalar(QStringLiteral("SELECT ILAVORATEDAY FROM PZET_GETOREDAY(1, DATE '2023-10-02')")), 200);
        // 100 + 200 + 300 minutes for the three days.
        QCOMPARE(scalar(QStringLiteral("SELECT ISOMMA FROM PZET_GETOREMESE(1, DATE '2023-10-01', DATE '2023-10-31')")), 600);
        QCOMPARE(scalar(QStringLiteral("SELECT ISOMMA FROM PZET_GETOREMESE(1, DATE '2023-11-01', DATE '2023-11-30')")), 0);
    }

    // ---- Totals datasets ----------------------------------------------------------------

    void totalsDatasets()
    {
        TdmZetQuadraTot dm;
        exec(QStringLiteral("INSERT INTO TTCM_TOTCOMPLESS (ITCMID, IANAID, IANSID, IVQTID, ITCMTOT, ITCMMODMAN, ITCMTOTANNPRE) "
                            "VALUES (1, 1, 23, 4, 3000, 120, 600)"));
        exec(QStringLiteral("INSERT INTO TTCM_TOTCOMPLESS (ITCMID, IANAID, IANSID, IVQTID, ITCMTOT, ITCMMODMAN, ITCMTOTANNPRE) "
                            "VALUES (2, 1, 23, 5, NULL, NULL, NULL)"));
        exec(QStringLiteral("INSERT INTO TTCM_TOTCOMPLESS (ITCMID, IANAID, IANSID, ITSAID, ITCMTOT, ITCMMODMAN) VALUES (3, 1, 23, 21, 4, NULL)"));
        exec(QStringLiteral("INSERT INTO TTCM_TOTCOMPLESS (ITCMID, IANAID, IANSID, ITSAID, ITCMTOT, ITCMMODMAN) VALUES (4, 1, 23, 20, 200, 50)"));
        monthRow(2023, 10, 5, 0, -75);
        monthRow(2023, 10, 0, 21, 3);
        monthRow(2023, 10, 0, 20, 90);

        QzQueryCollection &cv = *dm.xqcTotCompVqt;
        cv.SetParam(QStringLiteral("IANAID"), 1);
        cv.SetParam(QStringLiteral("IANSID"), 23);
        cv.Open();
        QCOMPARE(cv.RecordCount(), 2);
        QCOMPARE(cv.FieldNames().first(), QStringLiteral("ITCMID"));
        // The stored total already contains the correction and the carry, so the computed fields
        // work backwards from it: 3000 - 120 - 600 = 2280 minutes is 38.00, 3000 - 120 = 2880 is
        // 48.00, and the full 3000 is 50.00.
        QCOMPARE(dm.DisplayText(cv, 0, QStringLiteral("sTotCalculated")), QStringLiteral("38.00"));
        QCOMPARE(dm.DisplayText(cv, 0, QStringLiteral("sTotMensAddAnnPre")), QStringLiteral("48.00"));
        QCOMPARE(dm.DisplayText(cv, 0, QStringLiteral("sTotali")), QStringLiteral("50.00"));
        QCOMPARE(dm.DisplayText(cv, 0, QStringLiteral("ITCMMODMAN")), QStringLiteral("02.00"));
        // In a row of NULLs the amounts are shown as 00.00, but the note as empty text.
        QCOMPARE(dm.DisplayText(cv, 1, QStringLiteral("sTotali")), QStringLiteral("00.00"));
        QCOMPARE(dm.DisplayText(cv, 1, QStringLiteral("ITCMTOTANNPRE")), QStringLiteral("00.00"));
        QCOMPARE(dm.DisplayText(cv, 1, QStringLiteral("BTCMMODNOTE")), QString());

        QzQueryCollection &ct = *dm.xqcTotCompTsa;
        ct.SetParam(QStringLiteral("IANAID"), 1);
        ct.SetParam(QStringLiteral("IANSID"), 23);
        ct.Open();
        QCOMPARE(ct.RecordCount(), 2);
        ct.Locate(QStringLiteral("ITSAID"), 21);
        // Type 21 is counted, so its total is shown as the bare number 4, while its correction
        // keeps the hours format.
        QCOMPARE(ct.FieldByName(QStringLiteral("sTotali")).toString(), QStringLiteral("4"));
        QCOMPARE(dm.DisplayText(ct, ct.RecNo(), QStringLiteral("ITCMMODMAN")), QStringLiteral("00.00"));
        QCOMPARE(dm.DisplayText(ct, ct.RecNo(), QStringLiteral("sTotCalculated")), QStringLiteral("4"));
        ct.Locate(QStringLiteral("ITSAID"), 20);
        QCOMPARE(ct.FieldByName(QStringLiteral("sTotali")).toString(), QStringLiteral("03.20"));
        // This field holds the raw 200 - 50 = 150 minutes, and 02.30 comes from DisplayText;
        // sTotali, in contrast, holds the formatted text itself.
        QCOMPARE(ct.FieldByName(QStringLiteral("sTotCalculated")).toInt(), 150);
        QCOMPARE(dm.DisplayText(ct, ct.RecNo(), QStringLiteral("sTotCalculated")), QStringLiteral("02.30"));

        QzQueryCollection &mt = *dm.xqcTotMensTsa;
        mt.SetParam(QStringLiteral("IANAID"), 1);
        mt.SetParam(QStringLiteral("IANNOMESID"), ym(2023, 10));
        mt.Open();
        QCOMPARE(mt.FieldNames().first(), QStringLiteral("STOTALI"));
        QVERIFY(mt.Locate(QStringLiteral("ITSAID"), 21));
        QCOMPARE(mt.FieldByName(QStringLiteral("sTotali")).toString(), QStringLiteral("3"));
        QCOMPARE(mt.FieldByName(QStringLiteral("STGSSDESC")).toString(), QStringLiteral("Giorni"));
        QVERIFY(mt.Locate(QStringLiteral("ITSAID"), 20));
        QCOMPARE(mt.FieldByName(QStringLiteral("sTotali")).toString(), QStringLiteral("01.30"));

        QzQueryCollection &mv = *dm.xqcTotMensVqt;
        mv.SetParam(QStringLiteral("IANAID"), 1);
        mv.SetParam(QStringLiteral("IANNOMESID"), ym(2023, 10));
        mv.Open();
        QCOMPARE(mv.RecordCount(), 1);
        // -75 minutes is 1 hour 15 with the sign in front of the padded hours.
        QCOMPARE(mv.FieldByName(QStringLiteral("STOTALI")).toString(), QStringLiteral("-01.15"));
        QCOMPARE(mv.FieldByName(QStringLiteral("SVQTSDESC")).toString(), QStringLiteral("Saldo"));
        QCOMPARE(dm.DisplayText(mv, 0, QStringLiteral("ITMEORIGTOT")), QStringLiteral("00.00"));
        mv.SetParam(QStringLiteral("IANNOMESID"), ym(2023, 11));
        mv.Open();
        QVERIFY(mv.IsEmpty());
        // Opening the datasets wrote nothing: the three rows inserted above are still all there
        // is.
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM TTME_TOTALIMENS")), 3);
    }

    // ---- Saving a period ----------------------------------------------------------------

    void saveTwoMonths()
    {
        dayRows(2023, 10, 3);
        dayRows(2023, 11, 2);
        // The entries in braces are type, kind and total: type 20, kind 1, 120 minutes.
        QCOMPARE(save(2023, 10, totals(100, {{20, 1, 120}, {21, 2, 2}})), TZetSaveResult::Saved);
        QCOMPARE(save(2023, 11, totals(200, {{20, 1, 30}})), TZetSaveResult::Saved);
        QVERIFY2(m_prompter.prompts.isEmpty(), qPrintable(m_prompter.texts().join('|')));

        QCOMPARE(monthRows(2023, 10), QStringLiteral("1=101 2=102 3=103 4=-104 5=105 6=106 t20=120 t21=2"));
        QCOMPARE(monthRows(2023, 11), QStringLiteral("1=201 2=202 3=203 4=-204 5=205 6=206 t20=30"));
        // Yearly figures are the sums of both months, such as 101 + 201 = 302 for item 1 and 120 +
        // 30 = 150 for type 20. A new item row has no correction, while a new type row stores 0.
        QCOMPARE(yearRows(), QStringLiteral("1=302 2=304 3=306 4=-308 5=310 6=312 t20=150(0) t21=2(0)"));
        // The grid's comment was NULL and is stored as an empty string.
        QCOMPARE(dayUseful(2023, 10), QStringLiteral("360/2/'' 361/2/'' 362/2/''"));
        QCOMPARE(dayUseful(2023, 11), QStringLiteral("360/2/'' 361/2/''"));

        // Saving a month again replaces its rows; the year is recomputed, never added to.
        QCOMPARE(save(2023, 10, totals(10, {{20, 1, 60}})), TZetSaveResult::Saved);
        // Type 21 is missing from the new totals, so its month row goes, and its yearly row with
        // it, since nothing is left to sum.
        QCOMPARE(monthRows(2023, 10), QStringLiteral("1=11 2=12 3=13 4=-14 5=15 6=16 t20=60"));
        QCOMPARE(yearRows(), QStringLiteral("1=212 2=214 3=216 4=-218 5=220 6=222 t20=90(0)"));
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM TTCM_TOTCOMPLESS")), 7);
    }

    void saveKeepsCorrectionsAndCarry()
    {
        dayRows(2023, 10, 1);
        exec(QStringLiteral("INSERT INTO TTCM_TOTCOMPLESS (ITCMID, IANAID, IANSID, IVQTID, ITCMTOT, ITCMMODMAN, ITCMTOTANNPRE) "
                            "VALUES (900, 1, 23, 4, 0, 60, 600)"));
        exec(QStringLiteral("INSERT INTO TTCM_TOTCOMPLESS (ITCMID, IANAID, IANSID, ITSAID, ITCMTOT, ITCMMODMAN) "
                            "VALUES (901, 1, 23, 21, 5, 5)"));
        monthRow(2023, 9, 0, 21, 1);   // earlier month of the year
        QCOMPARE(save(2023, 10, totals(0)), TZetSaveResult::Saved);
        // Item 4 is 600 carried + 60 of correction - 4 for the month = 656. Type 21 is 1 from
        // September + 5 of correction = 6, although the saved month has no entry of that type.
        QCOMPARE(yearRows(), QStringLiteral("1=1 2=2 3=3 4=656(60) 5=5 6=6 t21=6(5)"));
    }

    void manualChange_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("origTot");
        QTest::newRow("No keeps the totals") << int(mrNo) << "400";
        QTest::newRow("Yes replaces them") << int(mrYes) << "400";
        // An answer of -1 means that no question is expected, so none is queued.
        QTest::newRow("original 0 is no change") << -1 << "0";
    }
    void manualChange()
    {
        QFETCH(int, answer);
        QFETCH(QString, origTot);
        dayRows(2023, 10, 2);
        QCOMPARE(save(2023, 10, totals(100, {{20, 1, 120}})), TZetSaveResult::Saved);
        // A non-zero ITMEORIGTOT is what marks a month total as changed by hand; with 0 the save
        // asks nothing.
        exec(QStringLiteral("UPDATE TTME_TOTALIMENS SET ITMEORIGTOT = %1, ITMEMODMAN = 50, ITMETOT = 150 WHERE IVQTID = 3").arg(origTot));
        const QString before = monthRows(2023, 10) + QLatin1Char('|') + yearRows();
        // Wipes the useful minutes left by the first save, so that the values found afterwards
        // must come from the second.
        exec(QStringLiteral("UPDATE TQUG_QUADGIORN SET IQUGOREUTILI = 0"));

        if (answer > 0)
            m_prompter.answer(answer);
        const TZetSaveResult r = save(2023, 10, totals(0, {{21, 2, 1}}));
        // The day rows are written whatever the answer; a No holds back the month and year totals
        // alone.
        QCOMPARE(dayUseful(2023, 10), QStringLiteral("360/2/'' 361/2/''"));
        if (answer < 0) {
            QVERIFY(m_prompter.prompts.isEmpty());
            QCOMPARE(r, TZetSaveResult::Saved);
            return;
        }
        QCOMPARE(m_prompter.prompts.size(), 1);
        const QzPrompt p = m_prompter.prompts.first();
        QCOMPARE(p.text, QStringLiteral("Esiste una modifica manuale ai totali mensili della quadratura che si sta cercando di \r\n"
                                        "salvare,procedendo tale modifica verrà annullata. Continuare ugualmente?"));
        QCOMPARE(p.type, mtWarning);
        QCOMPARE(p.buttons, mbYesNo);
        QCOMPARE(p.defaultButton, int(mbNo));
        // Asked before the save opens its transaction.
        QCOMPARE(m_prompter.inTransaction.last(), false);
        if (answer == mrNo) {
            QCOMPARE(r, TZetSaveResult::DayRowsOnly);
            QCOMPARE(monthRows(2023, 10) + QLatin1Char('|') + yearRows(), before);
        } else {
            QCOMPARE(r, TZetSaveResult::Saved);
            QCOMPARE(monthRows(2023, 10), QStringLiteral("1=1 2=2 3=3 4=-4 5=5 6=6 t21=1"));
            QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM TTME_TOTALIMENS WHERE ITMEORIGTOT IS NOT NULL")), 0);
            // Type 20 was in the first save and not in the second, so its yearly row has gone too.
            QCOMPARE(yearRows(), QStringLiteral("1=1 2=2 3=3 4=-4 5=5 6=6 t21=1(0)"));
        }
    }

    void saldoCap_data()
    {
        QTest::addColumn<QVariant>("hours");
        QTest::addColumn<QVariant>("minutes");
        QTest::addColumn<int>("earlierMonths");   // item 5 of September
        QTest::addColumn<int>("carried");         // ITCMTOTANNPRE of item 5
        QTest::addColumn<int>("saldo");
        QTest::addColumn<int>("stored");          // -99999: not saved
        QTest::addColumn<QString>("message");

        // The placeholders are the maximum, the balance that is stored and the balance that was
        // computed.
        const QString typed = QStringLiteral("Il saldo massimo cumulabile è pari a %1 ore. Per non superare tale limite\r\n"
                                             "il saldo che verrà salvato in questo sarà %2 ore invece che %3 ore.");
        QTest::newRow("no maximum") << QVariant() << QVariant() << 5000 << 0 << 600 << 600 << "";
        // Hours and minutes both 0 mean no limit, the same as values that are not set: the 600 is
        // stored in full on top of 5000.
        QTest::newRow("zero maximum") << QVariant("0") << QVariant("0") << 5000 << 0 << 600 << 600 << "";
        QTest::newRow("under the maximum") << QVariant("40") << QVariant("0") << 600 << 0 << 600 << 600 << "";
        // The maximum is 40 * 60 = 2400 minutes. September's 1680 + 600 carried make 2280 so far,
        // which leaves room for 120 of the 300.
        QTest::newRow("38h so far, 5h saved as 2h") << QVariant("40") << QVariant("0") << 1680 << 600 << 300 << 120
                                                   << typed.arg("40.00", "02.00", "05.00");
        // 2520 minutes are already over the limit, so 2400 - 2520 = -120 is stored and brings the
        // year back to the maximum. Empty minutes count as 0.
        QTest::newRow("42h so far, 1h saved as -2h") << QVariant("40") << QVariant("") << 2520 << 0 << 60 << -120
                                                    << typed.arg("40.00", "-02.00", "01.00");
        // The maximum is shown with its hours unpadded, 0.05, while the balances have two-digit
        // hours, 00.05.
        QTest::newRow("only 5 minutes") << QVariant("0") << QVariant("5") << 0 << 0 << 60 << 5
                                        << typed.arg("0.05", "00.05", "01.00");
        // Spaces around the number are ignored. The maximum is 2405 minutes, of which 2400 are
        // used, so 5 are left.
        QTest::newRow("40h 05") << QVariant(" 40 ") << QVariant("5") << 2400 << 0 << 60 << 5
                                << typed.arg("40.05", "00.05", "01.00");
        QTest::newRow("minutes with three digits") << QVariant("40") << QVariant("120") << 0 << 0 << 60 << -99999
                                                   << "Impossibile proseguire: nei parametri quadratura (Menù Strumenti -> Parametri) il numero\r\n"
                                                      "di minuti concedibile come saldo massimo contiene più di 2 cifre. Correggere l'errore\r\n"
                                                      "e quindi riprovare a salvare la quadratura";
        const QString nonNumeric = QStringLiteral(
            "Impossibile proseguire: nei parametri quadratura (Menù Strumenti -> Parametri) del programma il numero\r\n"
            "di ore-minuti concedibile come saldo massimo contiene caratteri diversi dai numeri. Correggere l'errore\r\n"
            "e quindi riprovare a salvare la quadratura");
        QTest::newRow("hours not a number") << QVariant("4O") << QVariant("0") << 0 << 0 << 60 << -99999 << nonNumeric;
        QTest::newRow("minutes not a number") << QVariant("40") << QVariant("5m") << 0 << 0 << 60 << -99999 << nonNumeric;
    }
    void saldoCap()
    {
        QFETCH(QVariant, hours);
        QFETCH(QVariant, minutes);
        QFETCH(int, earlierMonths);
        QFETCH(int, carried);
        QFETCH(int, saldo);
        QFETCH(int, stored);
        QFETCH(QString, message);
        setMax(hours, minutes);
        dayRows(2023, 10, 1);
        monthRow(2023, 9, 5, 0, earlierMonths);
        // 77777 minutes would exceed any limit used here, so counting this month by mistake could
        // not go unnoticed.
        monthRow(2023, 10, 5, 0, 77777);   // the month being saved does not count as earlier
        if (carried)
            exec(QStringLiteral("INSERT INTO TTCM_TOTCOMPLESS (ITCMID, IANAID, IANSID, IVQTID, ITCMTOT, ITCMTOTANNPRE) "
                                "VALUES (900, 1, 23, 5, 0, %1)").arg(carried));
        TZetQuadTotals t = totals(0, {{20, 1, 30}});
        t.TotSaldo = saldo;
        const TZetSaveResult r = save(2023, 10, t);

        // Joining the texts also checks how many there were: a second message would add a
        // separator, and an empty string stands for no message.
        QCOMPARE(m_prompter.texts().join(QLatin1Char('|')), message);
        QVERIFY(!m_prompter.inTransaction.contains(true));
        if (stored == -99999) {
            QCOMPARE(r, TZetSaveResult::NotSaved);
            QCOMPARE(m_prompter.prompts.first().type, mtError);
            QCOMPARE(monthRows(2023, 10), QStringLiteral("5=77777"));
            QCOMPARE(yearRows(), QString());
            // An unusable maximum stops the save before the day rows are written, unlike a No to
            // the question about manual changes.
            QCOMPARE(dayUseful(2023, 10), QStringLiteral("null/0/null"));
            return;
        }
        QCOMPARE(r, TZetSaveResult::Saved);
        if (!message.isEmpty())
            QCOMPARE(m_prompter.prompts.first().type, mtWarning);
        QCOMPARE(scalar(QStringLiteral("SELECT ITMETOT FROM TTME_TOTALIMENS WHERE IVQTID = 5 AND IANNOMESID = %1").arg(ym(2023, 10))),
                 stored);
        // After a cut the year ends exactly at the maximum, for example 1680 + 600 + 120 = 2400.
        QCOMPARE(scalar(QStringLiteral("SELECT ITCMTOT FROM TTCM_TOTCOMPLESS WHERE IVQTID = 5")), earlierMonths + carried + stored);
    }

    void transactionNotStarted()
    {
        dayRows(2023, 10, 1);
        QzQueryCollection &days = grid(2023, 10);
        TQzTransaction outer(db());
        QVERIFY(outer.StartTransaction());
        // The connection already holds a transaction, so the save cannot begin its own; it reports
        // an error instead of going on inside the one it found.
        QCOMPARE(SaveQuadratura(days, QString(), totals(100, {{20, 1, 120}})), TZetSaveResult::NotSaved);
        outer.Rollback();
        QCOMPARE(m_prompter.prompts.size(), 1);
        QVERIFY(m_prompter.texts().first().contains(QStringLiteral("transazione")));
        QCOMPARE(m_prompter.prompts.first().type, mtError);
        QCOMPARE(monthRows(2023, 10), QString());
        QCOMPARE(dayUseful(2023, 10), QStringLiteral("null/0/null"));
    }

    // The caller's check is asked inside the save's transaction; a refusal writes nothing
    // and says nothing (the caller tells why).
    void refusedCheckWritesNothing()
    {
        // The 9 works as a marker: a successful save recounts the days taken and, with no
        // justifications here, changes it. A 9 still in place means the counters were not touched.
        exec(QStringLiteral("INSERT INTO TFEZ_FERIETALMERO (IFEZID, IANAID, IANSID, IFEZUSE, FFEZGODUTE) VALUES (1, 1, 23, 1, 9)"));
        dayRows(2023, 10, 2);
        QzQueryCollection &days = grid(2023, 10);
        // Moving to the last row gives the later RecNo check something to notice if the save went
        // back to the first.
        days.Last();   // the grid's values are set in the grid only (not yet written)
        for (bool allow : {false, true}) {
            bool inTransaction = false;
            const TZetSaveResult r = SaveQuadratura(days, QString(), totals(100, {{20, 1, 120}}), db(), [&] {
                // If the check were not called at all, inTransaction would stay false and the test
                // would fail below.
                inTransaction = QzInTransaction(db());
                return allow;
            });
            QVERIFY(inTransaction);
            QVERIFY(!QzInTransaction(db()));
            QCOMPARE(r, allow ? TZetSaveResult::Saved : TZetSaveResult::NotAllowed);
            QCOMPARE(monthRows(2023, 10).isEmpty(), !allow);
            QCOMPARE(scalar(QStringLiteral("SELECT FFEZGODUTE FROM TFEZ_FERIETALMERO")) == 9, !allow);
            if (!allow) {
                QCOMPARE(days.RecNo(), days.RecordCount() - 1);   // the grid stays where it was
                QCOMPARE(dayUseful(2023, 10), QStringLiteral("null/0/null null/0/null"));
            }
        }
        // refused before any other reason not to save is told
        QzQueryCollection none;
        // The collection is empty and was not opened, yet the refusal is what comes back, so the
        // check comes before any look at the days.
        QCOMPARE(SaveQuadratura(none, QString(), totals(1), db(), [] { return false; }), TZetSaveResult::NotAllowed);
        QVERIFY(m_prompter.prompts.isEmpty());
    }

    void failureRollsEverythingBack()
    {
        // A month outside the year-month lookup: the first item total fails after the day
        // rows and the school-year type rows were written.
        exec(QStringLiteral("INSERT INTO TFEZ_FERIETALMERO (IFEZID, IANAID, IANSID, IFEZUSE, FFEZGODUTE) VALUES (1, 1, 23, 1, 9)"));
        dayRows(2070, 1, 2);
        // Gives the yearly rebuild of type 20 something to write before the failure, so that the
        // count of 0 yearly rows below shows a rollback and not merely a lack of work.
        monthRow(2023, 10, 0, 20, 50);
        QCOMPARE(save(2070, 1, totals(100)), TZetSaveResult::NotSaved);
        QCOMPARE(m_prompter.prompts.size(), 1);
        QVERIFY(m_prompter.texts().first().startsWith(QStringLiteral("Salvataggio della quadratura non riuscito")));
        QVERIFY(m_prompter.texts().first().contains(QStringLiteral("anni-mesi")));
        QCOMPARE(dayUseful(2070, 1), QStringLiteral("null/0/null null/0/null"));
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM TTME_TOTALIMENS")), 1);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM TTCM_TOTCOMPLESS")), 0);
        QCOMPARE(scalar(QStringLiteral("SELECT FFEZGODUTE FROM TFEZ_FERIETALMERO")), 9);
    }

    void noSchoolYear()
    {
        dayRows(2023, 10, 1);
        // An invalid value stands for no current school year; the save stops with one message
        // before writing anything, day rows included.
        xgvmGlobalVar()->SetValue(QStringLiteral("QZUP_AnsId"), QVariant());
        QCOMPARE(save(2023, 10, totals(1)), TZetSaveResult::NotSaved);
        QCOMPARE(m_prompter.prompts.size(), 1);
        QCOMPARE(monthRows(2023, 10), QString());
        QCOMPARE(dayUseful(2023, 10), QStringLiteral("null/0/null"));
    }

    void holidayCounters_data()
    {
        QTest::addColumn<int>("use");
        QTest::addColumn<int>("aggPer");
        QTest::addColumn<bool>("personnelRows");
        QTest::addColumn<QString>("expected");   // godute fbgodute val res fbval
        // With IFEZAGGPER 0 the entitlements 10, 2 and 3 stay as inserted, and just the days taken
        // are recounted.
        QTest::newRow("typed entitlements kept") << 1 << 0 << true << "3 1 10 2 3";
        // 30 and 4 come from the personnel totals in place of 10 and 2; the festivita entitlement
        // has no source row there and drops from 3 to 0.
        QTest::newRow("from the personnel module, no festivita row") << 1 << 1 << true << "3 1 30 4 0";
        QTest::newRow("from the personnel module, no rows") << 1 << 1 << false << "3 1 0 0 0";
        // With IFEZUSE 0 the row stays as it was inserted, even though IFEZAGGPER is 1.
        QTest::newRow("not managed") << 0 << 1 << true << "0 0 10 2 3";
    }
    void holidayCounters()
    {
        QFETCH(int, use);
        QFETCH(int, aggPer);
        QFETCH(bool, personnelRows);
        QFETCH(QString, expected);
        exec(QStringLiteral("INSERT INTO TANA_ANAGRAFICHE (IANAID, SANACOGNOME) VALUES (1, 'ROSSI')"));
        // The personnel totals are keyed by IANACAGID and not by person, so person 1 is reached
        // through this link row, id 7.
        exec(QStringLiteral("INSERT INTO TANACAG (IANACAGID, IANAID, ICAGID) VALUES (7, 1, 3)"));
        exec(QStringLiteral("INSERT INTO TFEZ_FERIETALMERO (IFEZID, IANAID, IANSID, IFEZUSE, IFEZAGGPER, FFEZVAL, FFEZGODUTE, "
                            "FFEZRES, FFEZFBVAL, FFEZFBGODUTE) VALUES (1, 1, 23, %1, %2, 10, 0, 2, 3, 0)").arg(use).arg(aggPer));
        if (personnelRows)
            exec(QStringLiteral("INSERT INTO TFTO_FERIETOTALI (IANACAGID, IANSID, FFTODISPONIBILI, FFTORESIDUI) VALUES (7, 23, 30, 4)"));
        // Figures of the previous school year; a 99 in the result would mean that the year was not
        // filtered.
        exec(QStringLiteral("INSERT INTO TFTO_FERIETOTALI (IANACAGID, IANSID, FFTODISPONIBILI, FFTORESIDUI) VALUES (7, 22, 99, 99)"));
        dayRows(2023, 10, 3);
        // Supplies the day row for the justification of the year before, which must not be
        // counted.
        dayRows(2023, 8, 1);
        const char *giu[] = {
            "1, 202301001, DATE '2023-10-01', 30, 1",   // counts
            "2, 202301002, DATE '2023-10-02', 30, 1",   // counts
            "3, 202301003, DATE '2023-10-03', 30, 0",   // not a whole day
            "4, 202300801, DATE '2023-08-01', 30, 1",   // the year before
            "5, 202301003, DATE '2023-10-03', 31, 1",   // festivita
        };
        for (const char *g : giu)
            exec(QStringLiteral("INSERT INTO TGIU_GIUSTIFIC (IGIUID, IQUGID, DGIUDATE, ITSAID, LALLGIORNO) VALUES (%1)").arg(QLatin1String(g)));
        // The correction of 1 is added to the two whole holidays of October, hence the 3 days
        // taken in the expected values.
        exec(QStringLiteral("INSERT INTO TTCM_TOTCOMPLESS (ITCMID, IANAID, IANSID, ITSAID, ITCMTOT, ITCMMODMAN) VALUES (1, 1, 23, 30, 1, 1)"));

        // Through the save, whose per-type rebuild keeps the correction.
        QCOMPARE(save(2023, 10, totals(0)), TZetSaveResult::Saved);
        QzQuery q(db(), QStringLiteral("SELECT FFEZGODUTE, FFEZFBGODUTE, FFEZVAL, FFEZRES, FFEZFBVAL FROM TFEZ_FERIETALMERO"));
        q.open();
        QVERIFY(q.next());
        QStringList got;
        for (int i = 0; i < 5; ++i)
            got << QString::number(q.value(i).toDouble());
        QCOMPARE(got.join(QLatin1Char(' ')), expected);
    }
};

QTEST_MAIN(TestTotals)
#include "tst_totals.moc"
