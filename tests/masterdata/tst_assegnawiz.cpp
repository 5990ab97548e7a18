/*
 * Checks bulk assignment first through RunAssignment(), which takes a value and a list of people
 * and returns a result that can word its own message, and then through the wizard window from the
 * first choice to OK. Each test starts with three staff members of one institution, three
 * timetables and one profile. Dates are written relative to CURRENT_DATE and read back as day
 * offsets, so the expected values hold on whatever day the tests run.
 */
#include <QtTest>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include "core/ZetrDblSelectPer.h"
#include "masterdata/ZetfAssegnaWiz.h"
#include "masterdata/ZetuAssegna.h"
#include "suite/QzGlobalValues.h"
#include "suite/QzSql.h"
#include "suite/QzTransaction.h"
#include "tests/support/TestDb.h"
#include "tests/support/TestFixtures.h"

namespace {
// The staff rows and the QZUP_DwgId global both take this value. They have to agree for the wizard
// to list the staff.
constexpr int kInstitution = 5;
}

// Assignment of a timetable or a profile to many staff members, one transaction per person.
class TestAssegnaWiz : public QObject, public TMasterDataFixture
{
    Q_OBJECT

    void staff(int id, const QString &surname, const QString &badge)
    {
        // One id is reused as the key in all five tables, so person 11 also has badge 11 and
        // personnel row 11. The badge has been held for 30 days with no end, which makes it
        // current today.
        exec(QStringLiteral("INSERT INTO TANA_ANAGRAFICHE (IANAID, SANACOGNOME, SANANOME) VALUES (%1, '%2', 'X')").arg(id).arg(surname));
        exec(QStringLiteral("INSERT INTO TANACAG (IANACAGID, IANAID, ICAGID) VALUES (%1, %1, 3)").arg(id));
        exec(QStringLiteral("INSERT INTO TANAPER_PERSONALE (IANAPERID, IANACAGID, IDWGID, ISTABTALMEROID) VALUES (%1, %1, %2, 1)")
                 .arg(id).arg(kInstitution));
        exec(QStringLiteral("INSERT INTO TBDG_BADGE (IBDGID, SBDGCOD) VALUES (%1, '%2')").arg(id).arg(badge));
        exec(QStringLiteral("INSERT INTO TANABDG (IANABDGID, IANAID, IBDGID, DSTART) VALUES (%1, %1, %1, CURRENT_DATE - 30)").arg(id));
    }
    // Lists the assignments that are not deleted, by start date, as id, start and end in days from
    // today. "502|-20|-1" began 20 days ago and ended yesterday; "aperto" stands for a null end.
    QStringList timetables(int ianaId)
    {
        return TestDb::rows(db(), QStringLiteral(
            "SELECT IOROID, DATEDIFF(DAY FROM CURRENT_DATE TO DSTART), "
            "COALESCE(CAST(DATEDIFF(DAY FROM CURRENT_DATE TO DEND) AS VARCHAR(10)), 'aperto') "
            "FROM TANAORO WHERE IANAID = %1 AND DDELETE IS NULL ORDER BY DSTART").arg(ianaId));
    }
    // The names differ from the surnames in the database, so a message showing P11 must have taken
    // it from this list.
    QList<TZetAssignee> people(std::initializer_list<int> ids)
    {
        QList<TZetAssignee> r;
        for (int id : ids)
            r << TZetAssignee{id, QStringLiteral("P%1").arg(id)};
        return r;
    }

private slots:
    // The globals are set before any window opens. The school year spans 100 days back to 200
    // ahead, which covers all the dates used below.
    void init()
    {
        QString err;
        QVERIFY2(openConnection(&err), qPrintable(err));
        scriptPrompts();
        xgvmGlobalVar()->SetValue(QStringLiteral("QZUP_DwgId"), QString::number(kInstitution));
        xgvmGlobalVar()->SetValue(QStringLiteral("QZUP_AnsId"), QStringLiteral("2040"));
        exec(QStringLiteral("INSERT INTO TANS_ANNISCOLAST (IANSID, DANSINIZIO, DANSFINE) VALUES (2040, CURRENT_DATE - 100, CURRENT_DATE + 200)"));
        exec(QStringLiteral("INSERT INTO TORO_ORARIO (IOROID, SOROCOD, SORODESC, LORODISABLE) VALUES (501, 'A', 'Antimeridiano', 0)"));
        // A null LORODISABLE has to count as enabled: the wizard test expects Base next to
        // Antimeridiano, and Vecchio just on request.
        exec(QStringLiteral("INSERT INTO TORO_ORARIO (IOROID, SOROCOD, SORODESC, LORODISABLE) VALUES (502, 'B', 'Base', NULL)"));
        exec(QStringLiteral("INSERT INTO TORO_ORARIO (IOROID, SOROCOD, SORODESC, LORODISABLE) VALUES (503, 'V', 'Vecchio', 1)"));
        exec(QStringLiteral("INSERT INTO TPRFQUA (IPRFQUAID, SPRFCOD, SPRFQUADESC) VALUES (601, 'P', 'Profilo ATA')"));
        staff(11, QStringLiteral("ALFA"), QStringLiteral("11"));
        staff(12, QStringLiteral("BETA"), QStringLiteral("12"));
        staff(13, QStringLiteral("GAMMA"), QStringLiteral("13"));
    }
    void cleanup() { tearDown(); }

    // The procedure's dates: today on, the previous assignment ends yesterday, a planned one is kept.
    void timetableProcedureDates()
    {
        // The three people cover an assignment already running, one planned for later and one that
        // starts today.
        exec(QStringLiteral("INSERT INTO TANAORO (IANAOROID, IANAID, IOROID, DSTART) VALUES (1, 11, 502, CURRENT_DATE - 20)"));
        exec(QStringLiteral("INSERT INTO TANAORO (IANAOROID, IANAID, IOROID, DSTART) VALUES (2, 12, 502, CURRENT_DATE + 10)"));
        exec(QStringLiteral("INSERT INTO TANAORO (IANAOROID, IANAID, IOROID, DSTART) VALUES (3, 13, 502, CURRENT_DATE)"));
        // Rows 1 to 3 were given their keys by hand, so the sequence is moved past them to keep
        // generated keys from clashing.
        exec(QStringLiteral("ALTER SEQUENCE GK_TANAORO RESTART WITH 100"));
        TZetAssignment what;
        what.valueId = 501;
        const TZetAssignmentRun run = RunAssignment(db(), what, people({11, 12, 13}));
        QCOMPARE(run.assigned, 3);
        QCOMPARE(timetables(11), (QStringList{QStringLiteral("502|-20|-1"), QStringLiteral("501|0|aperto")}));
        // The new assignment stops on day 9, the day before the planned one starts on day 10, so
        // the two never overlap.
        QCOMPARE(timetables(12), (QStringList{QStringLiteral("501|0|9"), QStringLiteral("502|10|aperto")}));
        // Ending yesterday an assignment that starts today would put its end before its start.
        // Just the new one is left live.
        QCOMPARE(timetables(13), QStringList{QStringLiteral("501|0|aperto")});
        // the same timetable again changes nothing
        RunAssignment(db(), what, people({11}));
        QCOMPARE(timetables(11).size(), 2);
    }

    // Three staff, the second one's statement fails: the first stays, the third is not done.
    void failingPersonStopsTheRun()
    {
        exec(QStringLiteral("CREATE EXCEPTION E_TEST_ORO 'rifiutato dal test'"));
        // The trigger rejects person 12 alone, so the error comes from the database in the middle
        // of the run.
        exec(QStringLiteral("CREATE TRIGGER T_TEST_ORO FOR TANAORO BEFORE INSERT AS BEGIN "
                            "IF (NEW.IANAID = 12) THEN EXCEPTION E_TEST_ORO; END"));
        TZetAssignment what;
        what.valueId = 501;
        QList<TZetAssignee> list = people({11, 12, 13});
        // The list is now 11, 11, 12, 13. The repeated person must be handled once, so both the
        // assigned count and the step count stop at 1.
        list.insert(1, TZetAssignee{11, QStringLiteral("P11")});   // listed twice: two badges
        int steps = 0;
        const TZetAssignmentRun run = RunAssignment(db(), what, list, [&steps]() { ++steps; });
        QCOMPARE(run.assigned, 1);
        QCOMPARE(steps, 1);
        QVERIFY(run.Failed());
        QCOMPARE(run.failedPerson, QStringLiteral("P12"));
        // The person who failed is reported separately, so this list holds just those never
        // reached.
        QCOMPARE(run.notProcessed, QStringList{QStringLiteral("P13")});
        // The first person's transaction was already committed, so the later failure cannot undo
        // it.
        QCOMPARE(timetables(11).size(), 1);
        QVERIFY(timetables(12).isEmpty());
        QVERIFY(timetables(13).isEmpty());
        const QString text = run.Message();
        QVERIFY2(text.startsWith(QStringLiteral("Assegnazione interrotta per P12:\n")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("rifiutato dal test")));
        QVERIFY(text.contains(QStringLiteral("Dipendenti assegnati prima dell'errore: 1.")));
        QVERIFY(text.contains(QStringLiteral("Non elaborati: P13.")));
        QVERIFY(!text.contains(QStringLiteral("Assegnazione eseguita")));
    }

    void skippedAndEmptyRuns()
    {
        TZetAssignment what;
        what.valueId = 501;
        // An empty list is no error and gives the plain success text.
        QCOMPARE(RunAssignment(db(), what, {}).Message(), QStringLiteral("Assegnazione eseguita"));
        // With a transaction already open on the connection, the run cannot start its own for each
        // person. Both are reported as skipped, not as failed, and nothing is assigned.
        TQzTransaction outer(db());
        QVERIFY(outer.StartTransaction());
        const TZetAssignmentRun run = RunAssignment(db(), what, people({11, 12}));
        outer.Rollback();
        QCOMPARE(run.assigned, 0);
        QCOMPARE(run.Message(), QStringLiteral("Assegnazione eseguita\nSaltati perché la transazione non è stata avviata: P11, P12."));
    }

    // Person 12 already has a profile and person 11 has none, so one run covers both the update
    // and the insert.
    void profileWithMaxima()
    {
        // Zero becomes a null value. The expected rows show what that does when assigned: the
        // maximum is stored as 0, and for person 12 it replaces the old 30.
        QVERIFY(ZetMaximumValue(0).isNull());
        QCOMPARE(ZetMaximumValue(60).toInt(), 60);
        exec(QStringLiteral("INSERT INTO TANAPRFQUA (IANAPRFQUAID, IANAID, IPRFQUAID, IANAPRFMAXP, IANAPRFMAXS, IANAPRFOREANNOPRECC) "
                            "VALUES (900, 12, 601, 30, 30, 90)"));
        exec(QStringLiteral("INSERT INTO TPRFQUA (IPRFQUAID, SPRFCOD, SPRFQUADESC) VALUES (602, 'Q', 'Profilo docenti')"));
        TZetAssignment what;
        what.kind = TZetAssignment::Profilo;
        what.valueId = 602;
        what.maxPlus = ZetMaximumValue(0);
        what.maxSaldo = ZetMaximumValue(60);
        QCOMPARE(RunAssignment(db(), what, people({11, 12})).assigned, 2);
        // one live row each: the existing one changed in place, its carried hours kept
        QCOMPARE(TestDb::rows(db(), QStringLiteral("SELECT IANAID, IPRFQUAID, IANAPRFMAXP, IANAPRFMAXS, IANAPRFOREANNOPRECC "
                                                   "FROM TANAPRFQUA ORDER BY IANAID")),
                 (QStringList{QStringLiteral("11|602|0|60|-"), QStringLiteral("12|602|0|60|90")}));
    }

    void wizardPagesAndRun()
    {
        // This row is a marker: it must survive the profile run and be gone after the timetable
        // run.
        exec(QStringLiteral("INSERT INTO TZRT_ZGREALTIME (IZRTID, IANAID) VALUES (-1, 0)"));
        auto *w = qobject_cast<TfmZetAssegnaWiz *>(openWindow(QStringLiteral("TfmZetAssegnaWiz")));
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Utilità per assegnazione"));
        QCOMPARE(w->HelpContext(), 100060);
        QVERIFY(!w->buNext->isEnabled());   // no kind chosen
        w->lbFieldList->setCurrentRow(1);    // profile
        QVERIFY(w->buNext->isEnabled());
        w->buNext->click();
        QCOMPARE(w->CurrentPage(), 1);
        QCOMPARE(w->frZetDblSelectPer1->lvLeft->topLevelItemCount(), 3);
        QVERIFY(!w->buNext->isEnabled());
        // Selecting alone does not enable Next; the person has to be moved across to the chosen
        // side first.
        w->frZetDblSelectPer1->lvLeft->topLevelItem(0)->setSelected(true);
        w->frZetDblSelectPer1->buMoveRight->click();
        QVERIFY(w->buNext->isEnabled());
        w->buNext->click();
        QCOMPARE(w->CurrentPage(), 2);
        // The last page changes with the kind chosen: maxima for a profile, the show-all box for a
        // timetable.
        QVERIFY(w->cbPlusMax->isVisible());
        QVERIFY(!w->chkviewAllOro->isVisible());
        QCOMPARE(w->cbPlusMax->currentText(), QStringLiteral("00.00"));
        // The list shows hours and minutes while the table holds minutes, so 01.00 is stored as
        // 60.
        w->cbSaldoMax->setCurrentIndex(w->cbSaldoMax->findText(QStringLiteral("01.00")));
        QVERIFY(w->buOkClick());
        QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("Assegnazione eseguita")});
        QCOMPARE(TestDb::rows(db(), QStringLiteral("SELECT IANAID, IPRFQUAID, IANAPRFMAXP, IANAPRFMAXS FROM TANAPRFQUA")),
                 QStringList{QStringLiteral("11|601|0|60")});
        // a profile does not touch the real-time table
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM TZRT_ZGREALTIME WHERE IZRTID = -1")), 1);

        // Two steps back lead from page 2 to the choice of kind. The window stays usable after a
        // run, and the person moved earlier is still selected, so Next works without choosing
        // again.
        w->buPrior->click();
        w->buPrior->click();
        w->lbFieldList->setCurrentRow(0);    // timetable
        w->buNext->click();
        w->buNext->click();
        QVERIFY(w->chkviewAllOro->isVisible());
        QVERIFY(!w->cbPlusMax->isVisible());
        QStringList shown;
        for (int i = 0; i < w->cbField->count(); ++i)
            shown << w->cbField->itemText(i);
        QCOMPARE(shown, (QStringList{QStringLiteral("Antimeridiano"), QStringLiteral("Base")}));
        w->chkviewAllOro->setChecked(true);
        shown.clear();
        for (int i = 0; i < w->cbField->count(); ++i)
            shown << w->cbField->itemText(i);
        QCOMPARE(shown, (QStringList{QStringLiteral("Antimeridiano"), QStringLiteral("Base"), QStringLiteral("Vecchio")}));
        // Index 1 is Base, timetable 502, which is the id expected in the assignment below.
        w->cbField->setCurrentIndex(1);
        m_prompter.clear();
        QVERIFY(w->buOkClick());
        // Person 11 had no timetable before, so there is nothing to close and the new one runs
        // open from today.
        QCOMPARE(timetables(11), QStringList{QStringLiteral("502|0|aperto")});
        // a timetable rebuilds the real-time table
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM TZRT_ZGREALTIME WHERE IZRTID = -1")), 0);
    }
};

QTEST_MAIN(TestAssegnaWiz)
#include "tst_assegnawiz.moc"
