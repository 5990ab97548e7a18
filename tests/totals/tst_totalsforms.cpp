#include <QtTest>
#include "core/ZETmConn.h"
#include "reconciliation/ZetuFerieCount.h"
#include "reconciliation/ZetuSaveQuadratura.h"
#include "reconciliation/ZetuTotali.h"
#include "suite/QzClassRegistry.h"
#include "suite/QzError.h"
#include "suite/QzGlobalValues.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzQueryCollection.h"
#include "suite/QzSql.h"
#include "totals/ZetuFerie.h"
#include "totals/ZetuImpTot.h"
#include "totals/ZetuTotMan.h"
#include "tests/support/TestDb.h"

// Manual corrections, holiday records and the carry of totals between school years, on a
// fresh database per test. School year 23 runs from September 2023 to August 2024
// (year-months 285..296), 22 is the year before. Person 1 is active staff; type 30 is a
// counted holiday type, 31 a festività (b) type, 20 is kept in minutes.
class TestTotalsForms : public QObject
{
    Q_OBJECT

    TdmZETConn *m_conn = nullptr;
    QzScriptedPrompter m_prompter;
    QzPrompterScope *m_scope = nullptr;

    QSqlDatabase db() const { return qqoQzGlobConn(); }
    void exec(const QString &sql) { QzExecSql(db(), sql); }
    QVariant value(const QString &sql)
    {
        QzQuery q(db(), sql);
        return q.scalar();
    }
    int scalar(const QString &sql) { return value(sql).toInt(); }
    static int ym(int year, int month) { return (year - 2000) * 12 + month; }
    // "item=total/modman/annpre" of the person's rows of a year, nulls as "-".
    QString yearRows(int iansid)
    {
        return TestDb::rows(db(), QStringLiteral("SELECT IVQTID, ITCMTOT, ITCMMODMAN, ITCMTOTANNPRE FROM TTCM_TOTCOMPLESS "
                                                 "WHERE IANAID = 1 AND IANSID = %1 AND ITSAID IS NULL ORDER BY IVQTID").arg(iansid))
            .join(QLatin1Char(' '));
    }
    void cumulative(int id, int iansid, int ivqtid, const QString &tot, const QString &modMan, const QString &annPre)
    {
        exec(QStringLiteral("INSERT INTO TTCM_TOTCOMPLESS (ITCMID, IANAID, IANSID, IVQTID, ITCMTOT, ITCMMODMAN, ITCMTOTANNPRE) "
                            "VALUES (%1, 1, %2, %3, %4, %5, %6)").arg(id).arg(iansid).arg(ivqtid).arg(tot, modMan, annPre));
    }
    // Day rows of the person for the first days of a month.
    void dayRows(int year, int month, int days)
    {
        for (int d = 1; d <= days; ++d)
            exec(QStringLiteral("INSERT INTO TQUG_QUADGIORN (IQUGID, IANAID, DQUGDATE) VALUES (%1, 1, DATE '%2')")
                     .arg(year * 100000 + month * 100 + d).arg(QDate(year, month, d).toString(Qt::ISODate)));
    }
    TZetSaveResult saveMonth(int year, int month, int total)
    {
        QzQueryCollection days;
        days.SelectSQL = QStringLiteral("SELECT * FROM TQUG_QUADGIORN WHERE IANAID = 1 AND DQUGDATE BETWEEN :F AND :T "
                                        "ORDER BY DQUGDATE");
        days.SetParam(QStringLiteral("F"), QDate(year, month, 1));
        days.SetParam(QStringLiteral("T"), QDate(year, month, 1).addMonths(1).addDays(-1));
        days.Open();
        TZetQuadTotals t;
        t.TotOreOrario = t.TotOreLavorate = t.TotOreUtili = t.TotPlus = t.TotSaldo = t.TotOrePresenza = total;
        return SaveQuadratura(days, QString(), t);
    }

private slots:
    void init()
    {
        m_conn = new TdmZETConn;
        QVERIFY2(TestDb::openConnection(*m_conn), qPrintable(m_conn->LastError()));
        m_prompter.clear();
        m_scope = new QzPrompterScope(&m_prompter);
        exec(QStringLiteral("INSERT INTO TANS_ANNISCOLAST (IANSID, DANSINIZIO, DANSFINE) VALUES (22, DATE '2022-09-01', DATE '2023-08-31')"));
        exec(QStringLiteral("INSERT INTO TANS_ANNISCOLAST (IANSID, DANSINIZIO, DANSFINE) VALUES (23, DATE '2023-09-01', DATE '2024-08-31')"));
        xgvmGlobalVar()->SetValue(QStringLiteral("QZUP_AnsId"), QStringLiteral("23"));
        exec(QStringLiteral("INSERT INTO TTSA_TIPOSERASS (ITSAID, ITSACOD, ITGSID, IPREASSID) VALUES (20, 20, 1, 2)"));
        exec(QStringLiteral("INSERT INTO TTSA_TIPOSERASS (ITSAID, ITSACOD, ITGSID, IPREASSID, LTSAISFERIE) VALUES (30, 30, 2, 2, 1)"));
        exec(QStringLiteral("INSERT INTO TTSA_TIPOSERASS (ITSAID, ITSACOD, ITGSID, IPREASSID, LTSAISFESTB) VALUES (31, 31, 2, 2, 1)"));
        exec(QStringLiteral("INSERT INTO TANA_ANAGRAFICHE (IANAID, SANACOGNOME, SANANOME) VALUES (1, 'ROSSI', 'ANNA')"));
        exec(QStringLiteral("INSERT INTO TANA_ANAGRAFICHE (IANAID, SANACOGNOME, SANANOME) VALUES (2, 'VERDI', 'LUCA')"));
        exec(QStringLiteral("INSERT INTO TANACAG (IANACAGID, IANAID, ICAGID) VALUES (7, 1, 3)"));
        exec(QStringLiteral("INSERT INTO TANACAG (IANACAGID, IANAID, ICAGID) VALUES (8, 2, 3)"));
        exec(QStringLiteral("INSERT INTO TANAPER_PERSONALE (IANAPERID, IANACAGID, IDWGID, ISTABTALMEROID) VALUES (7, 7, 1, 1)"));
        exec(QStringLiteral("INSERT INTO TANAPER_PERSONALE (IANAPERID, IANACAGID, IDWGID, ISTABTALMEROID) VALUES (8, 8, 1, 2)"));
    }
    void cleanup()
    {
        delete m_scope;
        m_scope = nullptr;
        delete m_conn;
        m_conn = nullptr;
    }

    void typedValues_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("minutes");
        QTest::newRow("whole hours") << "2" << true << 120;
        QTest::newRow("negative") << "-1.30" << true << -90;
        QTest::newRow("negative whole hours") << "-2" << true << -120;
        QTest::newRow("comma") << "1,30" << true << 90;
        QTest::newRow("blanks around") << " 03.32 " << true << 212;
        QTest::newRow("zero") << "0" << true << 0;
        // texts that are not times are refused, as in the day grid, instead of wiping the total
        QTest::newRow("one minute digit") << "1.5" << false << 0;
        QTest::newRow("no number") << "abc" << false << 0;
        QTest::newRow("letters after the point") << "abc.00" << false << 0;
        QTest::newRow("minutes above 59") << "1.75" << false << 0;
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("two points") << "1.2.3" << false << 0;
    }
    void typedValues()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(int, minutes);
        int v = -1;
        QCOMPARE(CorrectionMinutes(text, v), ok);
        if (ok)
            QCOMPARE(v, minutes);
        int n = 0;
        QVERIFY(CorrectionCount(QStringLiteral("-1"), n));
        QCOMPARE(n, -1);
        QVERIFY(!CorrectionCount(QStringLiteral("3.00"), n));
        QVERIFY(!CorrectionCount(QStringLiteral("2,5"), n));
    }

    // A month correction, then the month saved again: the month takes the new computed total
    // (the user was warned), the cumulative's own manual variation and the carry stay, and the
    // cumulative is months + manual + carried throughout.
    void monthCorrectionThenSave()
    {
        dayRows(2023, 10, 1);
        dayRows(2023, 11, 1);
        QCOMPARE(saveMonth(2023, 10, 82), TZetSaveResult::Saved);
        QCOMPARE(saveMonth(2023, 11, 100), TZetSaveResult::Saved);
        exec(QStringLiteral("UPDATE TTCM_TOTCOMPLESS SET ITCMMODMAN = 15, ITCMTOT = ITCMTOT + 15 + 600, ITCMTOTANNPRE = 600 "
                            "WHERE IVQTID = 5"));
        const int row = scalar(QStringLiteral("SELECT ITMEID FROM TTME_TOTALIMENS WHERE IVQTID = 5 AND IANNOMESID = %1").arg(ym(2023, 10)));

        QVERIFY(CorrectMonthTotal(row, QStringLiteral("03.32"), QStringLiteral("rettifica"), 23));
        QCOMPARE(TestDb::rows(db(), QStringLiteral("SELECT ITMETOT, ITMEMODMAN, ITMEORIGTOT, BTMEMODNOTE FROM TTME_TOTALIMENS "
                                                   "WHERE ITMEID = %1").arg(row)),
                 QStringList{QStringLiteral("212|130|82|rettifica")});
        QCOMPARE(scalar(QStringLiteral("SELECT ITCMTOT FROM TTCM_TOTCOMPLESS WHERE IVQTID = 5")), 212 + 100 + 15 + 600);
        // A second correction keeps the first total before any correction.
        QVERIFY(CorrectMonthTotal(row, QStringLiteral("3"), QStringLiteral("rettifica"), 23));
        QCOMPARE(TestDb::rows(db(), QStringLiteral("SELECT ITMETOT, ITMEMODMAN, ITMEORIGTOT FROM TTME_TOTALIMENS "
                                                   "WHERE ITMEID = %1").arg(row)),
                 QStringList{QStringLiteral("180|98|82")});
        // The value already shown: no change, the note is still stored.
        QVERIFY(!CorrectMonthTotal(row, QStringLiteral("03.00"), QStringLiteral("altra nota"), 23));
        QCOMPARE(value(QStringLiteral("SELECT BTMEMODNOTE FROM TTME_TOTALIMENS WHERE ITMEID = %1").arg(row)).toString(),
                 QStringLiteral("altra nota"));
        // A text that is not a time changes nothing, not even the note.
        QVERIFY_THROWS_EXCEPTION(QzError, CorrectMonthTotal(row, QStringLiteral("abc"), QStringLiteral("persa"), 23));
        QCOMPARE(TestDb::rows(db(), QStringLiteral("SELECT ITMETOT, ITMEMODMAN, ITMEORIGTOT, BTMEMODNOTE FROM TTME_TOTALIMENS "
                                                   "WHERE ITMEID = %1").arg(row)),
                 QStringList{QStringLiteral("180|98|82|altra nota")});

        m_prompter.answer(mrYes);
        QCOMPARE(saveMonth(2023, 10, 50), TZetSaveResult::Saved);
        QCOMPARE(m_prompter.prompts.size(), 1);
        QVERIFY(m_prompter.texts().first().startsWith(QStringLiteral("Esiste una modifica manuale")));
        QCOMPARE(TestDb::rows(db(), QStringLiteral("SELECT ITMETOT, ITMEMODMAN, ITMEORIGTOT FROM TTME_TOTALIMENS "
                                                   "WHERE IVQTID = 5 AND IANNOMESID = %1").arg(ym(2023, 10))),
                 QStringList{QStringLiteral("50|-|-")});
        QCOMPARE(yearRows(23).split(' ').at(4), QStringLiteral("5|765|15|600"));
    }

    void cumulativeCorrections()
    {
        cumulative(901, 23, 4, QStringLiteral("82"), QStringLiteral("NULL"), QStringLiteral("NULL"));
        exec(QStringLiteral("INSERT INTO TTCM_TOTCOMPLESS (ITCMID, IANAID, IANSID, ITSAID, ITCMTOT) VALUES (902, 1, 23, 30, 4)"));
        exec(QStringLiteral("INSERT INTO TTCM_TOTCOMPLESS (ITCMID, IANAID, IANSID, ITSAID, ITCMTOT) VALUES (903, 1, 23, 20, 60)"));
        QVERIFY(CorrectCumulativeTotal(901, QStringLiteral("03.32"), QStringLiteral("nota")));
        QVERIFY(CorrectCumulativeTotal(901, QStringLiteral("03.00"), QStringLiteral("nota")));
        QCOMPARE(yearRows(23), QStringLiteral("4|180|98|-"));
        QCOMPARE(value(QStringLiteral("SELECT BTCMMODNOTE FROM TTCM_TOTCOMPLESS WHERE ITCMID = 901")).toString(), QStringLiteral("nota"));
        // A counted type takes whole numbers and keeps no note; a type in minutes reads h.mm.
        QVERIFY(CorrectCumulativeTotal(902, QStringLiteral("6"), QStringLiteral("ignorata")));
        QVERIFY_THROWS_EXCEPTION(QzError, CorrectCumulativeTotal(902, QStringLiteral("3.00"), QString()));
        QVERIFY(CorrectCumulativeTotal(903, QStringLiteral("2"), QString()));
        for (int id : {901, 903})
            QVERIFY_THROWS_EXCEPTION(QzError, CorrectCumulativeTotal(id, QStringLiteral("abc"), QStringLiteral("persa")));
        QCOMPARE(TestDb::rows(db(), QStringLiteral("SELECT ITSAID, ITCMTOT, ITCMMODMAN, BTCMMODNOTE FROM TTCM_TOTCOMPLESS "
                                                   "WHERE ITSAID IS NOT NULL ORDER BY ITSAID")),
                 (QStringList{QStringLiteral("20|120|60|-"), QStringLiteral("30|6|2|-")}));
        // The type's correction survives the recomputation of the type.
        UpdateAnnualTypeTotals(1, 23, 30);
        QCOMPARE(scalar(QStringLiteral("SELECT ITCMTOT FROM TTCM_TOTCOMPLESS WHERE ITSAID = 30")), 2);
    }

    // Enabling: the days taken come from the live whole-day justifications of holiday types
    // in the school year plus the manual variations of those types; the balance follows.
    void holidays()
    {
        dayRows(2023, 10, 4);
        dayRows(2024, 9, 1);
        const char *giu[] = {
            "1, 202301001, DATE '2023-10-01', 30, 1, NULL, NULL",                         // counts
            "2, 202301002, DATE '2023-10-02', 30, 1, NULL, NULL",                         // counts
            "3, 202301003, DATE '2023-10-03', 30, 0, NULL, NULL",                         // not whole day
            "4, 202301003, DATE '2023-10-03', 30, 1, NULL, CURRENT_TIMESTAMP",            // archived
            "5, 202301004, DATE '2023-10-04', 30, 1, DATE '2023-10-05', NULL",            // ended
            "6, 202400901, DATE '2024-09-01', 30, 1, NULL, NULL",                         // next year
            "7, 202301004, DATE '2023-10-04', 31, 1, NULL, NULL",                         // festività
        };
        for (const char *g : giu)
            exec(QStringLiteral("INSERT INTO TGIU_GIUSTIFIC (IGIUID, IQUGID, DGIUDATE, ITSAID, LALLGIORNO, DEND, DDELETE) "
                                "VALUES (%1)").arg(QLatin1String(g)));
        exec(QStringLiteral("INSERT INTO TTCM_TOTCOMPLESS (ITCMID, IANAID, IANSID, ITSAID, ITCMTOT, ITCMMODMAN) VALUES (1, 1, 23, 30, 5, 2)"));
        QCOMPARE(CountHolidayDaysTaken(1, 23, false), 4);
        QCOMPARE(CountHolidayDaysTaken(1, 23, true), 1);

        exec(QStringLiteral("INSERT INTO TFTO_FERIETOTALI (IANACAGID, IANSID, FFTODISPONIBILI, FFTORESIDUI) VALUES (7, 23, 20, 5.5)"));
        const QString record = QStringLiteral("SELECT IFEZUSE, IFEZAGGPER, FFEZVAL, FFEZGODUTE, FFEZRES, IFEZATAFIVEDAY, FFEZFBVAL, "
                                              "FFEZFBGODUTE FROM TFEZ_FERIETALMERO WHERE IANAID = 1");
        ApplyFerieToStaff(1, 23, true, true);
        QCOMPARE(TestDb::rows(db(), record), QStringList{QStringLiteral("1|1|20|4|5.5|0|0|1")});
        // Applied again (a person listed twice), and with the ATA switch set meanwhile: one
        // record, updated, its ATA switch kept.
        exec(QStringLiteral("UPDATE TFEZ_FERIETALMERO SET IFEZATAFIVEDAY = 1"));
        ApplyFerieToStaff(1, 23, true, false);
        QCOMPARE(TestDb::rows(db(), record), QStringList{QStringLiteral("1|0|0|4|0|1|0|1")});
        ApplyFerieToStaff(1, 23, false, false);
        QCOMPARE(TestDb::rows(db(), record), QStringList{QStringLiteral("0|0|0|0|0|1|0|0")});
        // The database holds one record per person and year.
        QVERIFY_THROWS_EXCEPTION(QzError, exec(QStringLiteral("INSERT INTO TFEZ_FERIETALMERO (IFEZID, IANAID, IANSID) VALUES (99, 1, 23)")));

        const TZetFerieBalance off = FerieBalance(20, 5, 4, 10, 2, false);
        QCOMPARE(off.Monte, 29.0);
        QCOMPARE(off.Godute, 12.0);
        QCOMPARE(off.Rimanenti, 17.0);
        const TZetFerieBalance on = FerieBalance(20, 5, 4, 10, 2, true);
        QCOMPARE(on.GoduteAta, 14.0);
        QCOMPARE(on.Rimanenti, 15.0);
        QVERIFY(qFuzzyCompare(FerieBalance(20, 5.5, 0, 3, 0, true).Rimanenti, 21.9));
    }

    // Carry into year 23 and back: the year's own part is never touched, a missing row is
    // created and removed again, the undo leaves the rows as they were.
    void carryAndUndo()
    {
        cumulative(901, 22, 4, QStringLiteral("300"), QStringLiteral("NULL"), QStringLiteral("NULL"));
        cumulative(902, 22, 5, QStringLiteral("600"), QStringLiteral("NULL"), QStringLiteral("NULL"));
        cumulative(903, 23, 4, QStringLiteral("50"), QStringLiteral("NULL"), QStringLiteral("NULL"));   // only the Plus row
        exec(QStringLiteral("INSERT INTO TTME_TOTALIMENS (ITMEID, IANAID, IANNOMESID, IVQTID, ITMETOT) VALUES (1, 1, %1, 4, 50)")
                 .arg(ym(2023, 10)));
        const QString before = yearRows(23);

        const QList<TZetCarryRow> list = CarryCandidates(23);
        QCOMPARE(list.size(), 1);   // person 2 is not active
        QCOMPARE(list.first().Name, QStringLiteral("ROSSI ANNA"));
        QCOMPARE(CarryAmountText(list.first().Minutes), QStringLiteral(" 10.00"));
        QCOMPARE(CarryAmountText(-75), QStringLiteral("-01.15"));
        QCOMPARE(CarryAmountText(0), QStringLiteral(" 00.00"));
        QVERIFY(UndoCandidates(23).isEmpty());

        CarryOverTotals(1, 23);
        QCOMPARE(yearRows(23), QStringLiteral("4|350|-|300 5|600|-|600"));
        // Again with the same figures: the same rows; then the previous Saldo grows by 120.
        CarryOverTotals(1, 23);
        QCOMPARE(yearRows(23), QStringLiteral("4|350|-|300 5|600|-|600"));
        exec(QStringLiteral("UPDATE TTCM_TOTCOMPLESS SET ITCMTOT = 720 WHERE ITCMID = 902"));
        CarryOverTotals(1, 23);
        QCOMPARE(yearRows(23), QStringLiteral("4|350|-|300 5|720|-|720"));
        // A recomputation of the year keeps the carry.
        UpdateAnnualTotals(1, 23, 4);
        QCOMPARE(yearRows(23), QStringLiteral("4|350|-|300 5|720|-|720"));

        QCOMPARE(UndoCandidates(23).size(), 1);
        QCOMPARE(UndoCandidates(23).first().Minutes, 720);
        UndoCarryOver(1, 23);
        QCOMPARE(yearRows(23), before);
        QVERIFY(UndoCandidates(23).isEmpty());
        QCOMPARE(yearRows(22), QStringLiteral("4|300|-|- 5|720|-|-"));
    }

    void carryFailureLeavesThePerson()
    {
        cumulative(901, 22, 5, QStringLiteral("600"), QStringLiteral("NULL"), QStringLiteral("NULL"));
        cumulative(903, 23, 4, QStringLiteral("50"), QStringLiteral("NULL"), QStringLiteral("NULL"));
        // The Saldo row's insert fails: the Plus row's update is rolled back with it.
        exec(QStringLiteral("ALTER TABLE TTCM_TOTCOMPLESS ADD CONSTRAINT CK_TEST CHECK (ITCMTOTANNPRE IS NULL OR ITCMTOTANNPRE < 500)"));
        QVERIFY_THROWS_EXCEPTION(QzError, CarryOverTotals(1, 23));
        QCOMPARE(yearRows(23), QStringLiteral("4|50|-|-"));
    }

    void windowsRegistered()
    {
        for (const char *n : {"TfmZetTotComp", "TfmZetTotMens", "TfmZetFerie", "TfmZetImpTot", "TfmZetDelImpTotAnn"})
            QVERIFY2(QzClassRegistry::instance().IsRegistered(QString::fromLatin1(n)), n);
    }
};

QTEST_MAIN(TestTotalsForms)
#include "tst_totalsforms.moc"
