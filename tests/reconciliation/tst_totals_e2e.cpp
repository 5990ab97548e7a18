/*
 * Checks that totals computed from raw clock-ins arrive unchanged in the saved rows. The set-up
 * opens the database, loads the demo data and replaces the person's schedule with one whose sums
 * can be worked out by hand. The single test then runs a fixed chain in which each stage feeds the
 * next: import, month preparation, day computation, summing, save and read-back. The sums held in
 * one totals record are both the input of the save and the expected values of the later queries.
 */
#include <QtTest>
#include <QTemporaryDir>
#include "acquisition/ZETmOrg.h"
#include "acquisition/ZetuAcqTmb.h"
#include "core/ZETmConn.h"
#include "reconciliation/ZetmQuadra.h"
#include "reconciliation/ZetmQuadraTot.h"
#include "reconciliation/ZetuQuadra.h"
#include "reconciliation/ZetuSaveQuadratura.h"
#include "reconciliation/ZetuTotali.h"
#include "suite/QzGlobalValues.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzPaths.h"
#include "suite/QzSchema.h"
#include "suite/QzSql.h"
#include "tests/support/TestDb.h"

// The main road of one month with no window: the demo terminal file is imported, the month
// of the demo person 1001 (badge 101, clock-ins 08.05-14.05 from 15 to 19 September 2025)
// is prepared on a Monday-to-Friday 08.00-14.00 timetable, every day is computed and the
// period is saved; the month and school-year totals are then read back.
class TestTotalsEndToEnd : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Owned by the class: created in initTestCase and deleted in cleanupTestCase.
    TdmZETConn *m_conn = nullptr;
    QzScriptedPrompter m_prompter;

    QSqlDatabase db() const { return qqoQzGlobConn(); }
    void exec(const QString &sql) { QzExecSql(db(), sql); }
    // A NULL result becomes 0 through toInt, so a comparison with 0 cannot tell a NULL from a real
    // zero.
    int scalar(const QString &sql)
    {
        QzQuery q(db(), sql);
        return q.scalar(0).toInt();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_conn = new TdmZETConn;
        QVERIFY2(TestDb::openConnection(*m_conn), qPrintable(m_conn->LastError()));
        // Has to come before the statements below, which add to the demo rows and delete some of
        // them.
        QzSchema::LoadDemoData(db());
        // The same 2025 is the IANSID under which the school-year totals are looked up after the
        // save.
        xgvmGlobalVar()->SetValue(QStringLiteral("QZUP_AnsId"), QStringLiteral("2025"));

        exec(QStringLiteral("INSERT INTO TTSA_TIPOSERASS (ITSAID, ITSACOD, ITGSID, IPREASSID) VALUES (5, 1, 1, 1)"));
        // Times are minutes from midnight: 480 is 08.00, 840 is 14.00, and the difference is the
        // duration of 360.
        exec(QStringLiteral("INSERT INTO TTUR_TURNI (ITURID, STURCOD, IOREMININ, IOREMINOUT, ITURDURATA, ITSAID) "
                            "VALUES (8, 'G', 480, 840, 360, 5)"));
        exec(QStringLiteral("INSERT INTO TORO_ORARIO (IOROID, SOROCOD, DSTART) VALUES (1, 'SETT', DATE '2020-01-01')"));
        exec(QStringLiteral("INSERT INTO TSETORO_SETTIMORA (ISETOROID, IOROID, ISETOROSEQ) VALUES (11, 1, 1)"));
        // Five day rows get the ids 102 to 106, each tied to shift 8. In the second insert the one
        // argument fills both %1 places, so the link row has the same id as its day.
        for (int wd = 2; wd <= 6; ++wd) {
            exec(QStringLiteral("INSERT INTO TSETGIO (ISETGIOID, ISETOROID, IGIOID) VALUES (%1, 11, %2)").arg(100 + wd).arg(wd));
            exec(QStringLiteral("INSERT INTO TTURSETGIO (ITURSETGIOID, ISETGIOID, ITURID) VALUES (%1, %1, 8)").arg(100 + wd));
        }
        // The timetable covers the week of the clock-ins; the demo's own assignments of the person go.
        exec(QStringLiteral("DELETE FROM TANAORO WHERE IANAID = 1001"));
        exec(QStringLiteral("DELETE FROM TANAPRFQUA WHERE IANAID = 1001"));
        // The end date matters: with only these five days on the timetable, the scheduled total of
        // the month stays at 5 * 360 = 1800 minutes.
        exec(QStringLiteral("INSERT INTO TANAORO (IANAOROID, IANAID, IOROID, DSTART, DEND) "
                            "VALUES (10, 1001, 1, DATE '2025-09-15', DATE '2025-09-19')"));
    }
    void cleanupTestCase()
    {
        // Also runs when initTestCase stopped early; deleting a null pointer does nothing.
        delete m_conn;
        m_conn = nullptr;
    }

    void monthOfOnePerson()
    {
        QzPrompterScope scope(&m_prompter);

        // 1. The terminal file.
        TdmZETOrg org;
        org.DataModuleCreate();
        // The override is needed only while the demo file is written; it is cleared before the
        // import, which receives the path as an argument.
        QzPaths::SetMainDirOverride(m_dir.path() + QStringLiteral("/"));
        const QString path = WriteDemoClockInFile();
        QzPaths::SetMainDirOverride(QString());
        QVERIFY(!path.isEmpty());
        TZetAcqTmbImport imp(&org);
        const TZetAcqResult acq = imp.ImportFileTmb(1, path);
        QVERIFY2(acq.Completed, qPrintable(acq.Error));
        QCOMPARE(acq.Inserted, 40);

        // 2. The month.
        const QDate first(2025, 9, 1), last(2025, 9, 30);
        const TZetMonthPreparation prep = PrepareMonthQuadrature(1001, first, last);
        QVERIFY(!prep.noAssignment);
        QVERIFY(!prep.weeksMissing);
        QVERIFY(prep.clockInsCopied);

        // 3. Every day not yet computed, as the window does after the preparation.
        TdmZetQuadra dm;
        dm.DataModuleCreate();
        QzQueryCollection &days = *dm.xqcQuadra;
        days.SetParam(QStringLiteral("IANAID"), 1001);
        days.SetParam(QStringLiteral("DDATEIN"), first);
        days.SetParam(QStringLiteral("DDATEOUT"), last);
        days.Open();
        QCOMPARE(days.RecordCount(), 30);
        for (int r = 0; r < days.RecordCount(); ++r) {
            days.SetRecNo(r);
            // A NULL in the worked minutes marks a day as not yet computed. The row must be made
            // current first, because RicalcolaGiorno receives the dataset and no row number.
            if (days.FieldByName(QStringLiteral("IQUGORELAVORATE")).isNull())
                dm.RicalcolaGiorno(&days);
        }

        // 4. The totals page: the six sums of the grid and the per-type totals.
        TZetQuadTotals t;
        int grave = 0;
        for (int r = 0; r < days.RecordCount(); ++r) {
            auto v = [&](const char *f) { return days.Value(r, QLatin1String(f)).toInt(); };
            t.TotOreOrario += v("IQUGOREORARIO");
            t.TotOreLavorate += v("IQUGORELAVORATE");
            t.TotOreUtili += v("IQUGOREUTILI");
            t.TotPlus += v("IQUGPLUS");
            t.TotSaldo += v("IQUGSALDO");
            t.TotOrePresenza += v("IQUGPRESENZA");
            // Only the value 1 counts as grave; other anomaly values are left out.
            if (v("IQUGANOMALIA") == 1)
                ++grave;
        }
        QCOMPARE(grave, 0);
        QCOMPARE(t.TotOreOrario, 5 * 360);
        // Entry at 08.05 is minute 485 and exit at 14.05 is minute 845, so each of the five days
        // gives 360.
        QCOMPARE(t.TotOreLavorate, 5 * 360);
        {
            QzQuery q(db(), QStringLiteral("SELECT ITGSID, NUMREC FROM PZET_QUADRATSA(5, 1001, :F, :L)"));
            q.bind(QStringLiteral("F"), first).bind(QStringLiteral("L"), last);
            q.open();
            QVERIFY(q.next());
            t.TsaTotals << TsaTotalRec{5, q.value(0).toInt(), q.value(1).toInt()};
        }

        // 5. The save, through the data module's own period totals.
        static_cast<TZetQuadTotals &>(dm) = t;
        // The assignment through the base reference replaced only the totals part of dm; its
        // datasets are untouched.
        QCOMPARE(dm.TotSaldo, t.TotSaldo);
        QCOMPARE(dm.SaveQuadratura(), TZetSaveResult::Saved);
        QVERIFY2(m_prompter.prompts.isEmpty(), qPrintable(m_prompter.texts().join(QLatin1Char('|'))));

        // Day rows as computed.
        QCOMPARE(scalar(QStringLiteral("SELECT SUM(IQUGORELAVORATE) FROM TQUG_QUADGIORN WHERE IANAID = 1001")), t.TotOreLavorate);
        // SUM skips NULLs, so the sum above could match with days left uncomputed; this count
        // rules that out.
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM TQUG_QUADGIORN WHERE IANAID = 1001 AND IQUGORELAVORATE IS NULL")), 0);

        // Month rows and school-year rows of each item.
        const int month = GetYearMonthId(first);
        // Each pair is an IVQTID and its expected minutes. Only one month is saved, so the month
        // row and the school-year row must hold the same value.
        const QList<QPair<int, int>> items = {{1, t.TotOreOrario}, {2, t.TotOreLavorate}, {3, t.TotOreUtili},
                                              {4, t.TotPlus}, {5, t.TotSaldo}, {6, t.TotOrePresenza}};
        for (const auto &it : items) {
            // ITSAID IS NULL keeps the per-type row out of the lookup.
            QCOMPARE(scalar(QStringLiteral("SELECT ITMETOT FROM TTME_TOTALIMENS WHERE IANAID = 1001 AND IANNOMESID = %1 "
                                           "AND IVQTID = %2 AND ITSAID IS NULL").arg(month).arg(it.first)), it.second);
            QCOMPARE(scalar(QStringLiteral("SELECT ITCMTOT FROM TTCM_TOTCOMPLESS WHERE IANAID = 1001 AND IANSID = 2025 "
                                           "AND IVQTID = %1 AND ITSAID IS NULL").arg(it.first)), it.second);
        }
        // One type row per entry of the totals page, also when its total is 0.
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM TTME_TOTALIMENS WHERE IANAID = 1001")), 7);
        // The 7 rows are the six items plus one for type 5. The count matters because a missing
        // row could read as 0 here.
        QCOMPARE(scalar(QStringLiteral("SELECT ITMETOT FROM TTME_TOTALIMENS WHERE IANAID = 1001 AND ITSAID = 5 "
                                       "AND IANNOMESID = %1").arg(month)), t.TsaTotals.first().NUMREC);

        // The totals datasets of the data module show them.
        TdmZetQuadraTot tot(&dm, dm.xqcTotMensTsa, dm.xqcTotMensVqt, dm.xqcTotCompTsa, dm.xqcTotCompVqt);
        dm.xqcTotCompVqt->SetParam(QStringLiteral("IANAID"), 1001);
        dm.xqcTotCompVqt->SetParam(QStringLiteral("IANSID"), 2025);
        dm.xqcTotCompVqt->Open();
        QCOMPARE(dm.xqcTotCompVqt->RecordCount(), 6);
        QVERIFY(dm.xqcTotCompVqt->Locate(QStringLiteral("IVQTID"), 2));
        // 1800 minutes are shown as hours and minutes, hence 30.00.
        QCOMPARE(dm.xqcTotCompVqt->FieldByName(QStringLiteral("sTotali")).toString(), QStringLiteral("30.00"));
    }
};

// The moc include below is needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestTotalsEndToEnd)
#include "tst_totals_e2e.moc"
