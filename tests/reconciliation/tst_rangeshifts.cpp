/*
 * Checks deleting, inserting and reloading a person's shifts over a range of days, through the
 * routines, the dialogs and the grid that opens them. The tests start from the month built by
 * init, run an operation and count rows in the database, so results are judged by what was stored.
 * Insert and reload return a text that is empty on success, and after a failure the shift count
 * must be unchanged. Messages go to a scripted prompter, so an answer has to be queued before the
 * click that needs it.
 */
#include <QtTest>
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include "reconciliation/ZEtrQua.h"
#include "reconciliation/ZetFDelTurniQ.h"
#include "reconciliation/ZetFInsTurniQ.h"
#include "reconciliation/ZetuRangeShifts.h"
#include "tests/reconciliation/PreparedMonth.h"

// The range dialogs of the reconciliation grid over the prepared month of ROSSI: Friday 8
// March is a holiday of every staff member, the timetable places shift 8 Monday to Friday.
class TestRangeShifts : public QObject, public TPreparedMonth
{
    Q_OBJECT

    int shifts(int from, int to, const QString &extra = QString())
    {
        // Rows marked deleted through DDELETE are counted too, as the query does not filter on it.
        // Days are padded to two digits, so 4 gives 2024-03-04. The extra text is pasted in at the
        // end of the WHERE clause and must begin with AND.
        return scalar(QStringLiteral("SELECT COUNT(*) FROM TQTU_QUADTURNI T INNER JOIN TANAORO A ON A.IANAOROID = T.IANAOROID "
                                     "WHERE A.IANAID = 1 AND T.DQTUDATE BETWEEN DATE '2024-03-%1' AND DATE '2024-03-%2' %3")
                          .arg(from, 2, 10, QLatin1Char('0')).arg(to, 2, 10, QLatin1Char('0')).arg(extra));
    }
    int justifications(int from, int to)
    {
        // The range is applied to the date of the day row the justification hangs on, not to the
        // justification's own DGIUDATE.
        return scalar(QStringLiteral("SELECT COUNT(*) FROM TGIU_GIUSTIFIC G INNER JOIN TQUG_QUADGIORN Q ON Q.IQUGID = G.IQUGID "
                                     "WHERE Q.IANAID = 1 AND Q.DQUGDATE BETWEEN DATE '2024-03-%1' AND DATE '2024-03-%2'")
                          .arg(from, 2, 10, QLatin1Char('0')).arg(to, 2, 10, QLatin1Char('0')));
    }

private slots:
    void init()
    {
        setUpMonth();
        exec("INSERT INTO TYCAL_CALENDARIO (DYCALDATA, IYCALFESTIVO, IYCALSCOPE) VALUES (DATE '2024-03-08', 1, 0)");
        // Shift 9 crosses midnight: it starts at minute 1320 (22:00), lasts 480 minutes and ends
        // at minute 360 (06:00) of the next day, since 1320 + 480 = 1440 + 360.
        exec("INSERT INTO TTUR_TURNI (ITURID, STURCOD, STURSDESC, IOREMININ, IOREMINOUT, ITURDURATA, ITSAID, "
             "LTURCONTROLSERALE, ITURGIFTAFTERMIN, ITURGIFTHOWMANYMIN, LTURGIFTINGPRFQUA) "
             "VALUES (9, 'N', 'NOTTE', 1320, 360, 480, 5, 1, 60, 10, 1)");
    }
    void cleanup() { tearDownMonth(); }

    void deleteOverRange()
    {
        // One imported row and one from a cause code, so that the last step can show that neither
        // mark keeps a row from being deleted.
        exec(QStringLiteral("INSERT INTO TGIU_GIUSTIFIC (IGIUID, IQUGID, DGIUDATE, ITSAID, IGIUDURATA, LGIUIMPORT) "
                            "VALUES (801, %1, DATE '2024-03-05', 20, 60, 1)").arg(FindDayRowId(1, m(5), db)));
        exec(QStringLiteral("INSERT INTO TGIU_GIUSTIFIC (IGIUID, IQUGID, DGIUDATE, ITSAID, IGIUDURATA, LGIUFROMCAU) "
                            "VALUES (802, %1, DATE '2024-03-06', 20, 60, 1)").arg(FindDayRowId(1, m(6), db)));
        const int before = shifts(1, 31);
        TfmzetDelTurniQ d;
        d.AnaId = 1;
        d.Mode = 1;
        d.cancella(1, m(6), m(5));      // start after end: nothing
        QCOMPARE(shifts(1, 31), before);
        d.cancella(1, m(5), m(5));      // one day
        QCOMPARE(shifts(5, 5), 0);
        // One row fewer over the whole month shows that the neighbouring days were left alone.
        QCOMPARE(shifts(1, 31), before - 1);
        d.cancella(1, m(4), m(8));      // over the holiday
        QCOMPARE(shifts(4, 8), 0);
        QCOMPARE(shifts(11, 15), 5);
        d.Mode = 2;
        d.cancella(1, m(1), m(31));     // imported and cause-code ones alike
        QCOMPARE(justifications(1, 31), 0);
    }

    void insertOverRangeWithHoliday()
    {
        exec("UPDATE TQAP_QUAPARAM SET LQAPUSECALENDAR = 1");
        // Replace: the chosen shift only, none left on the holiday, the evening rules copied.
        QCOMPARE(InsertRangeShift(1, 9, m(4), m(10), true, db), QString());
        // 4 to 10 March is seven days; the holiday on the 8th is skipped, which leaves six. The
        // weekend of the 9th and 10th gets the shift as well.
        QCOMPARE(shifts(4, 10), 6);
        QCOMPARE(shifts(8, 8), 0);
        QCOMPARE(shifts(4, 10, QStringLiteral("AND T.ITURID = 8")), 0);
        QCOMPARE(shifts(4, 4, QStringLiteral("AND T.LQTUGIFTINGPRFQUA = 1 AND T.IQTUDURATA = 480 AND T.IANAOROID = 10")), 1);
        QCOMPARE(shifts(5, 5), 1);  // no midnight tail on the next day
        // Without replacing, the shift goes beside the planned one.
        exec("UPDATE TQAP_QUAPARAM SET LQAPUSECALENDAR = 0");
        QCOMPARE(InsertRangeShift(1, 9, m(11), m(11), false, db), QString());
        QCOMPARE(shifts(11, 11), 2);
    }

    void insertFailureLeavesShifts()
    {
        const int before = shifts(1, 31);
        // No assignment valid on the range start: nothing changes, and the cause is named.
        exec("UPDATE TANAORO SET DSTART = DATE '2024-03-06' WHERE IANAOROID = 10");
        // The assignment now starts on the 6th and the range on the 4th. Part of the range would
        // be valid, yet the insert refuses all of it.
        const QString failure = InsertRangeShift(1, 9, m(4), m(8), true, db);
        QVERIFY(failure.startsWith(QStringLiteral("Impossibile inserire i turni: non risulta associato")));
        QVERIFY(failure.contains(QStringLiteral("04/03/2024")));
        QCOMPARE(shifts(1, 31), before);
        // A shift that cannot be read inserts nothing either.
        exec("UPDATE TANAORO SET DSTART = DATE '2024-01-01' WHERE IANAOROID = 10");
        QVERIFY(!InsertRangeShift(1, 777, m(4), m(8), true, db).isEmpty());
        QCOMPARE(shifts(1, 31), before);
        // The dialog says so and closes with Cancel.
        TfmZetInsTurniQ dlg;
        dlg.AnaId = 1;
        dlg.SetDates(m(4));
        dlg.FormShow();
        QCOMPARE(dlg.DSTART->date(), m(4));
        QCOMPARE(dlg.DEND->date(), m(4));
        QVERIFY(dlg.xdliTurni->count() >= 2);
        dlg.xdliTurni->setCurrentIndex(dlg.xdliTurni->findData(9));
        // The assignment is moved after FormShow, so the dialog is filled while it is still valid
        // and the refusal comes at the click.
        exec("UPDATE TANAORO SET DSTART = DATE '2024-03-06' WHERE IANAOROID = 10");
        prompter.clear();
        prompter.answer(mrYes);
        QVERIFY(!dlg.buInsClick());
        QVERIFY(prompter.texts().last().startsWith(QStringLiteral("Impossibile inserire i turni")));
        QCOMPARE(shifts(1, 31), before);
    }

    void reloadPlannedShifts()
    {
        exec("UPDATE TQAP_QUAPARAM SET LQAPUSECALENDAR = 0");
        const int planned = shifts(1, 31);
        // Two deviations from the plan precede the reload: another shift on the 4th and a row
        // marked deleted on the 5th.
        QCOMPARE(InsertRangeShift(1, 9, m(4), m(4), true, db), QString());
        exec("UPDATE TQTU_QUADTURNI SET DDELETE = CURRENT_TIMESTAMP WHERE DQTUDATE = DATE '2024-03-05'");
        QCOMPARE(ReloadPlannedShifts(1, m(1), m(31), db), QString());
        QCOMPARE(shifts(1, 31), planned);
        // As shifts also counts rows marked deleted, equal counts with and without this condition
        // mean that neither the night shift nor the marked row is left beside the restored ones.
        QCOMPARE(shifts(1, 31, QStringLiteral("AND T.DDELETE IS NULL AND T.ITURID = 8")), planned);
        // A timetable without weeks: the month keeps its shifts and the cause is named.
        exec("DELETE FROM TTURSETGIO");
        exec("DELETE FROM TSETGIO");
        exec("DELETE FROM TSETORO_SETTIMORA");
        exec("UPDATE TANAORO SET DSTART = DATE '2023-09-04' WHERE IANAOROID = 10");
        const QString failure = ReloadPlannedShifts(1, m(1), m(31), db);
        QVERIFY(!failure.isEmpty());
        QCOMPARE(shifts(1, 31), planned);
    }

    void gridRunsTheDialogs()
    {
        TfrZEtQuadra f;
        f.SetAnaId(1);
        QVERIFY(dm->xqcQuadra->Locate(QStringLiteral("DQUGDATE"), m(6)));
        QDate shownFrom, shownTo;
        // Stands in for the modal loop: it reads the dates the grid has preset, presses the delete
        // button itself and reports acceptance. A dialog of another type is turned down.
        f.RunDialog = [&](QDialog &d) {
            if (auto *del = qobject_cast<TfmzetDelTurniQ *>(&d)) {
                shownFrom = del->DSTART->date();
                shownTo = del->DEND->date();
                del->buCancClick();
                return int(QDialog::Accepted);
            }
            return int(QDialog::Rejected);
        };
        prompter.clear();
        f.acDelTurniExecute();
        QCOMPARE(shownFrom, m(6));
        QCOMPARE(shownTo, m(6));
        QCOMPARE(shifts(6, 6), 0);
        QVERIFY(prompter.texts().contains(QStringLiteral("Operazione conclusa")));
        // The day was recomputed without its shift and is still the current one.
        QCOMPARE(dm->xqcQuadra->FieldByName(QStringLiteral("DQUGDATE")).toDate(), m(6));
        QCOMPARE(dm->xqcQuadra->FieldByName(QStringLiteral("IQUGOREORARIO")).toInt(), 0);
    }
};

QTEST_MAIN(TestRangeShifts)
#include "tst_rangeshifts.moc"
