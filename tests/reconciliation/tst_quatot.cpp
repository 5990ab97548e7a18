/*
 * Checks the totals page against figures worked out by hand, from the day rows to the monthly
 * totals in the database. init() writes known minutes and opens xqcQuadra; ComputePeriodTotals()
 * adds them up and cuts plus and balance at the monthly maxima, while LoadTsaTotals() fills both
 * the type table and dm->TsaTotals. The user may then correct the texts, CheckTotals() refuses
 * unreadable ones, StoreTotals() turns them into minutes in dm, and SaveQuadratura() writes them.
 * That order matters, because the save takes its figures from dm and not from the page.
 */
#include <QtTest>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include "core/ZETuUtil.h"
#include "reconciliation/ZEtrQuaTot.h"
#include "reconciliation/ZetuQuaTot.h"
#include "reconciliation/ZetuTotali.h"
#include "suite/QzGlobalValues.h"
#include "tests/reconciliation/PreparedMonth.h"

// The period totals page on a prepared month: the sums of the day rows, the monthly caps of
// plus and balance, the totals per type, and what the page hands to the save.
//
// The day rows carry fixed figures: Monday 4 360/400/400/40/30/405 and Tuesday 5
// 360/380/380/20/20/390 (scheduled/worked/useful/plus/balance/presence); Wednesday 6 has no
// figures at all, every other day zeros. Sums: 12.00, 13.00, 13.00, 01.00, 00.50, 13.15.
class TestQuaTot : public QObject, public TPreparedMonth
{
    Q_OBJECT

    QStringList shown(const TfrZetQuaTot &f) const
    {
        // The order is that of the sums in the comment above the class, so one list compares the
        // six fields at once.
        return {f.edOreTurni->text(), f.edOreLavorate->text(), f.edOreUtili->text(), f.edPlus->text(),
                f.edSaldo->text(), f.edPresenza->text()};
    }
    void maxima(const QVariant &saldo, const QVariant &plus)
    {
        // A null variant becomes SQL NULL and a number its digits, so 0 and "no maximum set" stay
        // distinct in the table.
        auto sql = [](const QVariant &v) { return v.isNull() ? QStringLiteral("NULL") : QString::number(v.toInt()); };
        exec(QStringLiteral("UPDATE TANAPRFQUA SET IANAPRFMAXS = %1, IANAPRFMAXP = %2 WHERE IANAPRFQUAID = 31")
                 .arg(sql(saldo), sql(plus)));
    }

private slots:
    void init()
    {
        setUpMonth();
        // This sets the whole table to zero, so it must run before the updates for single days or
        // it would wipe them.
        exec("UPDATE TQUG_QUADGIORN SET IQUGOREORARIO = 0, IQUGORELAVORATE = 0, IQUGOREUTILI = 0, IQUGPLUS = 0, "
             "IQUGSALDO = 0, IQUGPRESENZA = 0");
        exec("UPDATE TQUG_QUADGIORN SET IQUGOREORARIO = 360, IQUGORELAVORATE = 400, IQUGOREUTILI = 400, IQUGPLUS = 40, "
             "IQUGSALDO = 30, IQUGPRESENZA = 405 WHERE DQUGDATE = DATE '2024-03-04'");
        exec("UPDATE TQUG_QUADGIORN SET IQUGOREORARIO = 360, IQUGORELAVORATE = 380, IQUGOREUTILI = 380, IQUGPLUS = 20, "
             "IQUGSALDO = 20, IQUGPRESENZA = 390 WHERE DQUGDATE = DATE '2024-03-05'");
        // Nulls instead of zeros: the sums have to skip a day without figures and still come out
        // right.
        exec("UPDATE TQUG_QUADGIORN SET IQUGOREORARIO = NULL, IQUGORELAVORATE = NULL, IQUGOREUTILI = NULL, "
             "IQUGPLUS = NULL, IQUGSALDO = NULL, IQUGPRESENZA = NULL WHERE DQUGDATE = DATE '2024-03-06'");
        // Opened last, so that the dataset reads the figures just written and not those of the
        // prepared month.
        dm->xqcQuadra->Open();
    }
    void cleanup() { tearDownMonth(); }

    void sumsWithoutCaps()
    {
        TfrZetQuaTot f;
        // The recompute button waits for a correction: it is off at the start and stays off after
        // the page fills its own fields.
        QVERIFY(!f.buRicalcola->isEnabled());
        f.ComputePeriodTotals();
        QCOMPARE(shown(f), (QStringList{"12.00", "13.00", "13.00", "01.00", "00.50", "13.15"}));
        QVERIFY(f.lbSaldoMax->isHidden());
        QVERIFY(f.lbPlusMax->isHidden());
        QVERIFY(!f.buRicalcola->isEnabled());
        // Adding up walks through the day rows; the dataset must then stand on its first row
        // again.
        QCOMPARE(dm->xqcQuadra->RecNo(), 0);
        // a maximum of 0 is no cap either
        maxima(0, 0);
        f.ComputePeriodTotals();
        QCOMPARE(f.edSaldo->text(), QStringLiteral("00.50"));
        QVERIFY(f.lbSaldoMax->isHidden());
    }

    // The sums are 50 for balance and 60 for plus. Maxima of exactly 50 and 60 cut nothing, while
    // 49 and 30 leave an excess of 50 - 49 = 1 and 60 - 30 = 30 minutes, which the warnings name.
    void monthlyCaps_data()
    {
        QTest::addColumn<int>("maxSaldo");
        QTest::addColumn<int>("maxPlus");
        QTest::addColumn<QString>("saldo");
        QTest::addColumn<QString>("plus");
        QTest::addColumn<QString>("saldoWarning");
        QTest::addColumn<QString>("plusWarning");
        QTest::newRow("equal to the maxima") << 50 << 60 << "00.50" << "01.00" << "" << "";
        QTest::newRow("one minute more")
            << 49 << 30 << "00.49" << "00.30"
            << "SALDO calcolato: 00.50, supera di 00.01 ore la quantità massima di Saldo mensile"
            << "PLUS calcolato: 01.00, supera di 00.30 ore la quantità massima di Plus mensile";
    }
    void monthlyCaps()
    {
        QFETCH(int, maxSaldo);
        QFETCH(int, maxPlus);
        QFETCH(QString, saldo);
        QFETCH(QString, plus);
        QFETCH(QString, saldoWarning);
        QFETCH(QString, plusWarning);
        maxima(maxSaldo, maxPlus);
        // an assignment ended before the month and an archived one do not count
        exec("INSERT INTO TANAPRFQUA (IANAPRFQUAID, IANAID, IPRFQUAID, IANAPRFMAXS, IANAPRFMAXP, DSTART, DEND) "
             "VALUES (30, 1, 3, 5, 5, DATE '2023-09-01', DATE '2023-12-31')");
        // Its maxima of 1 and the 5 of the ended assignment are far below the sums, so counting
        // either would show at once in the fields.
        exec("INSERT INTO TANAPRFQUA (IANAPRFQUAID, IANAID, IPRFQUAID, IANAPRFMAXS, IANAPRFMAXP, DSTART, DDELETE) "
             "VALUES (32, 1, 3, 1, 1, DATE '2024-03-10', CURRENT_TIMESTAMP)");
        TfrZetQuaTot f;
        f.ComputePeriodTotals();
        QCOMPARE(f.edSaldo->text(), saldo);
        QCOMPARE(f.edPlus->text(), plus);
        QCOMPARE(f.lbSaldoMax->isHidden(), saldoWarning.isEmpty());
        // The text is compared as well as the visibility: a hidden warning must also be empty.
        QCOMPARE(f.lbSaldoMax->text(), saldoWarning);
        QCOMPARE(f.lbPlusMax->isHidden(), plusWarning.isEmpty());
        QCOMPARE(f.lbPlusMax->text(), plusWarning);
    }

    void maximaOfTheMonthsAssignment()
    {
        // a new assignment from the 10th of the month takes over from the older one
        maxima(100, 100);
        // Both assignments touch March, and the later start wins: 40 and 45 instead of 100 and
        // 100.
        exec("INSERT INTO TANAPRFQUA (IANAPRFQUAID, IANAID, IPRFQUAID, IANAPRFMAXS, IANAPRFMAXP, DSTART) "
             "VALUES (33, 1, 3, 40, 45, DATE '2024-03-10')");
        int s = -1, p = -1;
        MonthlyMaxima(1, m(1), m(31), s, p, db);
        QCOMPARE(s, 40);
        QCOMPARE(p, 45);
        // In February the new assignment has not begun, so the older one applies with its 100.
        MonthlyMaxima(1, QDate(2024, 2, 1), QDate(2024, 2, 29), s, p, db);
        QCOMPARE(s, 100);
        QCOMPARE(p, 100);
        // With no assignment the results are overwritten with 0, which means no cap; they must not
        // keep the 100 from the call before.
        MonthlyMaxima(2, m(1), m(31), s, p, db);
        QCOMPARE(s, 0);
        QCOMPARE(p, 0);
    }

    void recomputeAppliesTheCaps()
    {
        maxima(49, 30);
        TfrZetQuaTot f;
        f.ComputePeriodTotals();
        // scheduled corrected to 11 hours: plus 02.00, balance 10 minutes below it as before
        f.edOreTurni->setText(QStringLiteral("11"));
        // Changing the scheduled hours is what turns the button on.
        QVERIFY(f.buRicalcola->isEnabled());
        // Plus is 780 - 660 = 120. The balance keeps its distance of 60 - 50 = 10 and becomes 110.
        // That distance comes from the uncapped sums: the capped 30 and 49 on display would give a
        // wrong one. The caps then cut 120 to 30 and 110 to 49.
        f.buRicalcola->click();
        QCOMPARE(f.edOreTurni->text(), QStringLiteral("11.00"));
        QCOMPARE(f.edPlus->text(), QStringLiteral("00.30"));
        QCOMPARE(f.edSaldo->text(), QStringLiteral("00.49"));
        QCOMPARE(f.lbPlusMax->text(), QStringLiteral("PLUS calcolato: 02.00, supera di 01.30 ore la quantità massima di Plus mensile"));
        QCOMPARE(f.lbSaldoMax->text(), QStringLiteral("SALDO calcolato: 01.50, supera di 01.01 ore la quantità massima di Saldo mensile"));
        QVERIFY(f.buRicalcola->isEnabled());
        // back under the caps: the warnings go
        f.edOreTurni->setText(QStringLiteral("12.50"));
        // 780 - 770 = 10 for plus and 10 - 10 = 0 for the balance. The distance has survived a
        // second recompute, although the fields showed capped values in between.
        f.buRicalcola->click();
        QCOMPARE(f.edPlus->text(), QStringLiteral("00.10"));
        QCOMPARE(f.edSaldo->text(), QStringLiteral("00.00"));
        QVERIFY(f.lbPlusMax->isHidden());
        QVERIFY(f.lbSaldoMax->isHidden());
    }

    void recomputeFromTypedTotals()
    {
        TfrZetQuaTot f;
        f.ComputePeriodTotals();
        f.edOreUtili->setText(QStringLiteral("15.00"));
        f.edPlus->setText(QStringLiteral("10.00"));
        f.edSaldo->setText(QStringLiteral("08.00"));
        f.edOreTurni->setText(QStringLiteral("10.00"));
        // Plus is 900 - 600 = 300. The typed plus and balance only give the distance, 600 - 480 =
        // 120, so the balance becomes 180 and the typed 10.00 is replaced.
        f.buRicalcola->click();
        QCOMPARE(f.edPlus->text(), QStringLiteral("05.00"));
        QCOMPARE(f.edSaldo->text(), QStringLiteral("03.00"));
        // useful "-1.30" is minus 90 minutes
        f.edOreUtili->setText(QStringLiteral("-1.30"));
        f.buRicalcola->click();
        // -90 - 600 = -690 minutes. The sign applies to hours and minutes together; read as -60 +
        // 30 the result would differ.
        QCOMPARE(f.edPlus->text(), QStringLiteral("-11.30"));
        QCOMPARE(SignedTextToMinutes(QStringLiteral("-1.30")), -90);
        // Without a point the text is not read as hours, and the function answers 0.
        QCOMPARE(SignedTextToMinutes(QStringLiteral("12")), 0);
    }

    void typeTotalsAndTheSave()
    {
        // Only whether the last argument is empty matters: if not, the row gets a DDELETE. arg()
        // fills the lowest marker left, so the values are passed in the order of the marker
        // numbers; the minutes come after the column name because they are %6.
        auto giu = [this](int id, int day, int type, int minutes, const char *extra = "") {
            exec(QStringLiteral("INSERT INTO TGIU_GIUSTIFIC (IGIUID, IQUGID, DGIUDATE, ITSAID, IGIUDURATA, LALLGIORNO%5) "
                                "VALUES (%1, %2, DATE '2024-03-%3', %4, %6, 0%7)")
                     .arg(id).arg(FindDayRowId(1, m(day), db)).arg(day, 2, 10, QLatin1Char('0')).arg(type)
                     .arg(QLatin1String(*extra ? ", DDELETE" : "")).arg(minutes)
                     .arg(QLatin1String(*extra ? ", CURRENT_TIMESTAMP" : "")));
        };
        // Type 20 adds up its minutes, 90 + 60 = 150, and type 21 counts its rows, 2. The archived
        // 30 minutes must not appear, or 02.30 would read 03.00.
        giu(700, 4, 20, 90);
        giu(701, 5, 20, 60);
        giu(702, 5, 21, 360);
        giu(703, 7, 21, 360);
        giu(704, 8, 20, 30, "archived");
        exec("INSERT INTO TGIU_GIUSTIFIC (IGIUID, IQUGID, DGIUDATE, ITSAID, IGIUDURATA, DEND) "
             "VALUES (705, (SELECT IQUGID FROM TQUG_QUADGIORN WHERE IANAID = 1 AND DQUGDATE = DATE '2024-03-11'), "
             "DATE '2024-03-11', 5, 45, DATE '2024-03-11')");
        maxima(49, 0);
        TfrZetQuaTot f;
        f.ComputePeriodTotals();
        f.LoadTsaTotals(1, m(1), m(31));
        // Two lines for three types: the row of type 5 gets none.
        QCOMPARE(f.vleTsa->rowCount(), 2);
        QCOMPARE(f.vleTsa->horizontalHeaderItem(0)->text(), QStringLiteral("Descrizione"));
        QCOMPARE(f.vleTsa->horizontalHeaderItem(1)->text(), QStringLiteral("Valore"));
        QCOMPARE(f.vleTsa->item(0, 0)->text(), QStringLiteral("MALATTIA"));
        QCOMPARE(f.vleTsa->item(0, 1)->text(), QStringLiteral("2"));
        QCOMPARE(f.vleTsa->item(1, 0)->text(), QStringLiteral("PERMESSO"));
        QCOMPARE(f.vleTsa->item(1, 1)->text(), QStringLiteral("02.30"));
        // The list in dm has the order of the table's lines, which lets the save match a corrected
        // line to its type.
        QCOMPARE(dm->TsaTotals.size(), 2);
        QCOMPARE(dm->TsaTotals.at(0).ITSAID, 21);
        QCOMPARE(dm->TsaTotals.at(0).ITGSID, 2);
        QCOMPARE(dm->TsaTotals.at(0).NUMREC, 2);
        QCOMPARE(dm->TsaTotals.at(1).NUMREC, 150);

        // What the page shows goes to the save, corrections included.
        f.vleTsa->item(0, 1)->setText(QStringLiteral("tre"));
        f.vleTsa->item(1, 1)->setText(QStringLiteral("03.15"));
        f.edPresenza->setText(QStringLiteral("14.00"));
        // The texts are read back as minutes: 14.00 is 840 and 03.15 is 195. "tre" is no number,
        // so that count becomes 0. The balance is stored as shown, 49, and not as the uncapped 50.
        f.StoreTotals(*dm);
        QCOMPARE(dm->TotOreOrario, 720);
        QCOMPARE(dm->TotOreLavorate, 780);
        QCOMPARE(dm->TotOreUtili, 780);
        QCOMPARE(dm->TotPlus, 60);
        QCOMPARE(dm->TotSaldo, 49);
        QCOMPARE(dm->TotOrePresenza, 840);
        QCOMPARE(dm->TsaTotals.at(0).NUMREC, 0);
        QCOMPARE(dm->TsaTotals.at(1).NUMREC, 195);
        // a figure the check lets through is saved as the check read it
        f.edOreLavorate->setText(QStringLiteral(" -1.30"));
        QVERIFY(f.CheckTotals(*dm));
        f.StoreTotals(*dm);
        QCOMPARE(dm->TotOreLavorate, -90);

        // Set before SaveQuadratura() is called, as part of what the save runs with.
        xgvmGlobalVar()->SetValue(QStringLiteral("QZUP_AnsId"), QStringLiteral("23"));
        QCOMPARE(dm->SaveQuadratura(), TZetSaveResult::Saved);
        const int month = GetYearMonthId(m(1));
        QVERIFY(month > 0);
        // The capped balance and, below, the corrected 195 minutes have reached the table, so
        // page, dm and database agree.
        QCOMPARE(scalar(QStringLiteral("SELECT ITMETOT FROM TTME_TOTALIMENS WHERE IANAID = 1 AND IANNOMESID = %1 "
                                       "AND IVQTID = 5").arg(month)), 49);
        QCOMPARE(scalar(QStringLiteral("SELECT ITMETOT FROM TTME_TOTALIMENS WHERE IANAID = 1 AND IANNOMESID = %1 "
                                       "AND ITSAID = 20").arg(month)), 195);
    }

    // A figure in hours that is not a time would be saved as 0: the page refuses it before
    // the save and before the recompute, and shows the user the field.
    void unreadableHoursRefused_data()
    {
        QTest::addColumn<QString>("field");   // an edit's name, or "row" for the type in hours
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("recompute");  // the recompute reads the field too
        QTest::newRow("presence letters") << "edPresenza" << "abc" << false;
        QTest::newRow("worked emptied") << "edOreLavorate" << "" << false;
        // Minutes need two digits, so "1.5" is refused and not taken as 01.50 or 01.05.
        QTest::newRow("useful one minute digit") << "edOreUtili" << "1.5" << true;
        QTest::newRow("balance minutes above 59") << "edSaldo" << "-1.75" << true;
        QTest::newRow("scheduled letters") << "edOreTurni" << "abc" << true;
        QTest::newRow("type in hours") << "row" << "abc" << false;
    }
    void unreadableHoursRefused()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(bool, recompute);
        exec(QStringLiteral("INSERT INTO TGIU_GIUSTIFIC (IGIUID, IQUGID, DGIUDATE, ITSAID, IGIUDURATA, LALLGIORNO) "
                            "VALUES (700, %1, DATE '2024-03-04', 20, 360, 0)").arg(FindDayRowId(1, m(4), db)));
        exec(QStringLiteral("INSERT INTO TGIU_GIUSTIFIC (IGIUID, IQUGID, DGIUDATE, ITSAID, IGIUDURATA, LALLGIORNO) "
                            "VALUES (701, %1, DATE '2024-03-05', 21, 360, 0)").arg(FindDayRowId(1, m(5), db)));
        TfrZetQuaTot f;
        f.show();
        f.ComputePeriodTotals();
        f.LoadTsaTotals(1, m(1), m(31));
        QCOMPARE(f.vleTsa->rowCount(), 2);
        // The line in hours is found by its ITGSID of 1, so the test does not depend on how the
        // lines are sorted.
        const int hoursRow = dm->TsaTotals.at(0).ITGSID == 1 ? 0 : 1;
        // the page as filled, and a counted type that is not a number, pass (the count is 0)
        f.vleTsa->item(1 - hoursRow, 1)->setText(QStringLiteral("tre"));
        QVERIFY(f.CheckTotals(*dm));
        QVERIFY(prompter.prompts.isEmpty());

        // The edits are looked up by object name, which has to equal the name used in the data
        // rows; the next check fails if it does not.
        QWidget *wrong = field == QLatin1String("row") ? static_cast<QWidget *>(f.vleTsa) : f.findChild<QLineEdit *>(field);
        QVERIFY(wrong);
        if (auto *e = qobject_cast<QLineEdit *>(wrong))
            e->setText(text);
        else
            f.vleTsa->item(hoursRow, 1)->setText(text);
        // The focus is first put elsewhere, so finding it on the wrong field afterwards shows that
        // the check moved it there.
        f.buCalc->setFocus();
        QVERIFY(!f.CheckTotals(*dm));
        QCOMPARE(prompter.texts(), QStringList{HoursTextRefusedMessage()});
        QCOMPARE(f.focusWidget(), wrong);
        if (wrong == f.vleTsa)
            QCOMPARE(f.vleTsa->currentRow(), hoursRow);

        prompter.clear();
        const QString plus = f.edPlus->text();
        // A disabled button ignores click(), so it is enabled by hand to make the recompute run in
        // each data row.
        f.buRicalcola->setEnabled(true);
        f.buRicalcola->click();
        // The recompute refuses only the fields it reads: a wrong presence, worked or type figure
        // does not stop it. When it does refuse, plus keeps its old text.
        QCOMPARE(prompter.prompts.size(), recompute ? 1 : 0);
        if (recompute)
            QCOMPARE(f.edPlus->text(), plus);
    }

    void typeTotalsOfArchivedOnly()
    {
        exec(QStringLiteral("INSERT INTO TGIU_GIUSTIFIC (IGIUID, IQUGID, DGIUDATE, ITSAID, IGIUDURATA, DDELETE) "
                            "VALUES (710, %1, DATE '2024-03-04', 20, 60, CURRENT_TIMESTAMP)").arg(FindDayRowId(1, m(4), db)));
        // A leftover entry is planted first, so the empty list at the end shows that loading
        // clears the old content even when it finds nothing.
        dm->TsaTotals = {TsaTotalRec{1, 1, 1}};
        TfrZetQuaTot f;
        f.LoadTsaTotals(1, m(1), m(31));
        QCOMPARE(f.vleTsa->rowCount(), 0);
        QVERIFY(dm->TsaTotals.isEmpty());
    }

    void emptyPeriod()
    {
        // New parameters take effect only when the dataset is opened again; April has no day rows.
        dm->xqcQuadra->SetParam(QStringLiteral("DDATEIN"), QDate(2024, 4, 1));
        dm->xqcQuadra->SetParam(QStringLiteral("DDATEOUT"), QDate(2024, 4, 30));
        dm->xqcQuadra->Open();
        // The lowest caps are set, and totals of 0 are still not above them, so no warning may
        // show. The fields read 00.00 and are not left empty.
        maxima(1, 1);
        TfrZetQuaTot f;
        f.ComputePeriodTotals();
        QCOMPARE(shown(f), (QStringList{"00.00", "00.00", "00.00", "00.00", "00.00", "00.00"}));
        QVERIFY(f.lbSaldoMax->isHidden() && f.lbPlusMax->isHidden());
    }
};

// As the test class lives in a .cpp file, its moc output must be included below it.
QTEST_MAIN(TestQuaTot)
#include "tst_quatot.moc"
