/*
 * Tests staff activation at two levels: first TMurActivationList directly, with its filter, ticks
 * and save, then the dialog built on top of it. Six seeded subjects cover the starting points a
 * save can meet, from an active staff record to no category at all. Ticks are changes in memory;
 * Save() writes them in one run that either succeeds as a whole or leaves the tables as they were.
 * state() reads the outcome from the database, so the checks do not rely on what the list itself
 * reports.
 */
#include <QtTest>
#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>
#include "masterdata/MurFGestionePersonale.h"
#include "masterdata/MurmGestionePersonale.h"
#include "suite/QzGlobalValues.h"
#include "suite/QzSql.h"
#include "tests/support/TestDb.h"
#include "tests/support/TestFixtures.h"

namespace {
// Seeded into the staff records, set as the global institution and passed to Save(). It is also
// the 5 in front of the bar in the expected texts such as "5|2".
constexpr int kInstitution = 5;
}

// Staff activation: the list of subjects, the ticks, the save and the dialog's controls.
class TestGestionePersonale : public QObject, public TMasterDataFixture
{
    Q_OBJECT

    // A subject with the category rows given (keys = id*10 + category) and, when state >= 0,
    // a staff record of the staff row (state 0 = null).
    void subject(int id, const QString &surname, QList<int> categories, int state = -1)
    {
        // With a state the list must contain category 3, since the staff record points to key id *
        // 10 + 3. Subject 6 with {3, 1} gets category rows 63 and 61 and staff record 6.
        exec(QStringLiteral("INSERT INTO TANA_ANAGRAFICHE (IANAID, SANACOGNOME, SANANOME) VALUES (%1, '%2', 'X')")
                 .arg(id).arg(surname));
        for (int c : categories)
            exec(QStringLiteral("INSERT INTO TANACAG (IANACAGID, IANAID, ICAGID) VALUES (%1, %2, %3)").arg(id * 10 + c).arg(id).arg(c));
        if (state >= 0)
            exec(QStringLiteral("INSERT INTO TANAPER_PERSONALE (IANAPERID, IANACAGID, IDWGID, ISTABTALMEROID) VALUES (%1, %2, %3, %4)")
                     .arg(id).arg(id * 10 + 3).arg(kInstitution).arg(state == 0 ? QStringLiteral("NULL") : QString::number(state)));
    }
    // Gives the row among those now visible, or -1 when the filter hides the subject. The number
    // is good only until the next filter change, so the tests ask again each time.
    int rowOf(const TMurActivationList &l, int ianaId)
    {
        for (int i = 0; i < l.VisibleCount(); ++i)
            if (l.Visible(i).ianaId == ianaId)
                return i;
        return -1;
    }
    // Columns are joined with a bar and rows with a semicolon: "5|1" is one record in state 1. A
    // subject without a record gives an empty text, and a second record would show up as a longer
    // one and fail the comparison.
    QString state(int ianaId)
    {
        return TestDb::rows(db(), QStringLiteral("SELECT P.IDWGID, P.ISTABTALMEROID FROM TANAPER_PERSONALE P "
                                                 "JOIN TANACAG C ON C.IANACAGID = P.IANACAGID WHERE C.IANAID = %1 AND C.ICAGID = 3")
                                      .arg(ianaId)).join(QLatin1Char(';'));
    }

private slots:
    void init()
    {
        QString err;
        QVERIFY2(openConnection(&err), qPrintable(err));
        scriptPrompts();
        xgvmGlobalVar()->SetValue(QStringLiteral("QZUP_DwgId"), QString::number(kInstitution));
        // By surname the staff are Bianchi, Gialli, Rossi, Rossini, and Neri comes in after Gialli
        // once parents are shown. Of the staff only Rossi is active; Bianchi has state 2, Gialli
        // has no record and Rossini has a null state.
        subject(1, QStringLiteral("ROSSI"), {3}, 1);
        subject(2, QStringLiteral("BIANCHI"), {3}, 2);
        subject(3, QStringLiteral("VERDI"), {});
        subject(4, QStringLiteral("NERI"), {2});
        subject(5, QStringLiteral("GIALLI"), {3});
        subject(6, QStringLiteral("ROSSINI"), {3, 1}, 0);
        // The seeded keys end at 63, so keys drawn from 1000 on cannot meet them.
        exec(QStringLiteral("ALTER SEQUENCE GK_TANACAG RESTART WITH 1000"));
        exec(QStringLiteral("ALTER SEQUENCE GK_TANAPER_PERSONALE RESTART WITH 1000"));
    }
    void cleanup() { tearDown(); }

    void listShowsStaffWithStoredTicks()
    {
        TMurActivationList l;
        l.Open(db());
        // staff only at first: no subject without a staff row
        QCOMPARE(l.VisibleCount(), 4);
        // Only state 1 is a tick. State 2 and a null state both show as unticked, and none of this
        // counts as a change.
        QCOMPARE(l.Visible(rowOf(l, 1)).checked, true);
        QCOMPARE(l.Visible(rowOf(l, 2)).checked, false);
        QCOMPARE(l.Visible(rowOf(l, 6)).checked, false);
        QCOMPARE(rowOf(l, 4), -1);
        QVERIFY(!l.HasChanges());
        // Choosing a category only records the choice; the visible rows change with ApplyFilter().
        // Verdi has no category and stays out even then.
        l.SetCategoryShown(TMurActivationList::Genitori, true);
        l.ApplyFilter();
        QVERIFY(rowOf(l, 4) >= 0);
        QCOMPARE(rowOf(l, 3), -1);
        l.SetCategoryShown(TMurActivationList::Personale, false);  // staff stay shown
        // The two conditions work together: of the staff and parents, only Rossi has state 1.
        l.SetActiveOnly(true);
        l.ApplyFilter();
        QCOMPARE(l.VisibleCount(), 1);
        QCOMPARE(l.Visible(0).ianaId, 1);
    }

    void tickUntickSave()
    {
        TMurActivationList l;
        l.Open(db());
        l.SetCategoryShown(TMurActivationList::Genitori, true);
        l.ApplyFilter();
        // Three subjects take three different ways through the save: Rossi's record is updated,
        // Gialli gets a record on the existing category row, and Neri needs a category row as well
        // as a record.
        l.Toggle(rowOf(l, 1));            // active -> not active
        l.Toggle(rowOf(l, 5));            // category row, no record
        l.Toggle(rowOf(l, 4));            // a parent only
        l.Toggle(rowOf(l, 2));            // ticked and unticked again: no change
        l.Toggle(rowOf(l, 2));
        // Five toggled subjects would be wrong: Bianchi's two toggles cancel out, which leaves 1,
        // 5 and 4.
        QCOMPARE(l.Changes().size(), 3);
        const int cagBefore = count(QStringLiteral("SELECT COUNT(*) FROM TANACAG"));
        QString message;
        QVERIFY2(l.Save(db(), kInstitution, &message), qPrintable(message));

        // Unticking keeps the record and sets its state to 2.
        QCOMPARE(state(1), QStringLiteral("5|2"));
        QCOMPARE(state(2), QStringLiteral("5|2"));
        QCOMPARE(state(5), QStringLiteral("5|1"));
        QCOMPARE(state(4), QStringLiteral("5|1"));
        // only the parent got a staff category row: ten digits, started today
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM TANACAG")), cagBefore + 1);
        // The query returns "oggi" or "altro", and the shorter word may come back padded, so the
        // pattern allows spaces at the end.
        const QStringList cag = TestDb::rows(db(), QStringLiteral(
            "SELECT SANACAGCODE, CASE WHEN DSTART = CURRENT_DATE THEN 'oggi' ELSE 'altro' END FROM TANACAG "
            "WHERE IANAID = 4 AND ICAGID = 3"));
        QCOMPARE(cag.size(), 1);
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d{10}\\|oggi\\s*$")).match(cag.first()).hasMatch(), qPrintable(cag.first()));
        // nothing else written: untouched subjects keep their rows
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM TANAPER_PERSONALE WHERE IANACAGID = 63")), 1);
    }

    void netZeroChangeCreatesNothing()
    {
        TMurActivationList l;
        l.Open(db());
        l.Toggle(rowOf(l, 5));
        l.Toggle(rowOf(l, 5));
        QVERIFY(!l.HasChanges());
        const int before = count(QStringLiteral("SELECT COUNT(*) FROM TANAPER_PERSONALE"));
        QString message;
        // A save without changes still counts as a success.
        QVERIFY(l.Save(db(), kInstitution, &message));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM TANAPER_PERSONALE")), before);
    }

    // A key of 0 stops the save with the message; the rows already written in the run go too.
    void keyZeroRollsTheRunBack()
    {
        TMurActivationList l;
        l.Open(db());
        l.Toggle(rowOf(l, 2));   // first in order: written before the failure
        l.Toggle(rowOf(l, 5));   // needs a new staff record key
        // Restarted only after the list is open, so reading is not affected. Bianchi needs no new
        // key and is written first; Gialli then draws one that is refused.
        exec(QStringLiteral("ALTER SEQUENCE GK_TANAPER_PERSONALE RESTART WITH -1"));
        QString message;
        QVERIFY(!l.Save(db(), kInstitution, &message));
        // The message names the subject at which the run stopped, here 5, and the table that gave
        // no key.
        QVERIFY2(message.startsWith(QStringLiteral("Errore durante l'attivazione: \niAnaID: 5\n")), qPrintable(message));
        QVERIFY(message.contains(QStringLiteral("Errore: Nessuna nuova chiave per la tabella TANAPER_PERSONALE")));
        // Bianchi had been ticked, so a run kept in part would leave "5|1" here.
        QCOMPARE(state(2), QStringLiteral("5|2"));
        QCOMPARE(state(5), QString());
    }

    void dialogDelayedSearch()
    {
        auto *w = qobject_cast<TfmMurGestionePersonale *>(openWindow(QStringLiteral("tfmmurgestionepersonale")));
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Attivazione personale"));
        QCOMPARE(w->CurrentRow(), 0);   // BIANCHI
        QTest::keyClicks(w->edCerca, QStringLiteral("ro"));
        QTest::qWait(300);
        QTest::keyClicks(w->edCerca, QStringLiteral("ssin"));
        // By now 700 ms have passed since "ro" but only 400 since "ssin". A timer that did not
        // start again with each key would already have left row 0.
        QTest::qWait(400);
        // 700 ms after the last key, not after the first
        QCOMPARE(w->CurrentRow(), 0);
        // The typed text is lower case and the surname upper case, so the search ignores case.
        QTRY_COMPARE_WITH_TIMEOUT(w->cdsAna->Visible(w->CurrentRow()).ianaId, 6, 1000);
        w->edCerca->clear();
        QTest::keyClicks(w->edCerca, QStringLiteral("ROSSI"));
        // Rossini also begins with the text and is the current row, yet the search goes back to
        // Rossi, the first match in the list.
        QTRY_COMPARE_WITH_TIMEOUT(w->cdsAna->Visible(w->CurrentRow()).ianaId, 1, 1500);
        // The arrow keys are sent to the search field and move the list's row, so the focus can
        // stay where the user types.
        QTest::keyClick(w->edCerca, Qt::Key_Down);
        QCOMPARE(w->cdsAna->Visible(w->CurrentRow()).ianaId, 6);
        QTest::keyClick(w->edCerca, Qt::Key_Up);
        QCOMPARE(w->cdsAna->Visible(w->CurrentRow()).ianaId, 1);
        // every visible column has a caption, the tick's is blank by design
        for (int c = 1; c < w->xgrSvc->model()->columnCount(); ++c)
            QVERIFY(!w->xgrSvc->model()->headerData(c, Qt::Horizontal).toString().isEmpty());
    }

    void dialogFilterViewAndActions()
    {
        // Runs before the window opens, so the list is read without any active staff member and
        // the filter for active ones has nothing to show.
        exec(QStringLiteral("UPDATE TANAPER_PERSONALE SET ISTABTALMEROID = 2"));
        auto *w = qobject_cast<TfmMurGestionePersonale *>(openWindow(QStringLiteral("TfmMurGestionePersonale")));
        QVERIFY(w);
        w->coFiltra->setCurrentIndex(1);
        QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("Il filtro selezionato non contiene informazioni")});
        // An empty result is not kept: after the message the choice returns to the first entry and
        // all four staff are visible again.
        QCOMPARE(w->coFiltra->currentIndex(), 0);
        QCOMPARE(w->cdsAna->VisibleCount(), 4);

        QVERIFY(w->acSelezionaTutti->isEnabled());
        w->miCategory[TMurActivationList::Genitori]->trigger();
        // Selecting all is offered only while staff alone are shown. Staff cannot be hidden, so
        // their own entry stays disabled.
        QVERIFY(!w->acSelezionaTutti->isEnabled());
        QCOMPARE(w->cdsAna->VisibleCount(), 5);
        QVERIFY(!w->miCategory[TMurActivationList::Personale]->isEnabled());
        w->miCategory[TMurActivationList::Genitori]->trigger();
        QVERIFY(w->acSelezionaTutti->isEnabled());

        w->acSelezionaTutti->trigger();
        w->acSpuntaSelezione->trigger();
        for (int i = 0; i < w->cdsAna->VisibleCount(); ++i)
            QVERIFY(w->cdsAna->Visible(i).checked);
        // Selecting a row replaces the full selection, so the inversion touches row 1 and leaves
        // row 0 ticked.
        w->xgrSvc->selectRow(1);
        w->acInvertiSelezione->trigger();
        QVERIFY(!w->cdsAna->Visible(1).checked);
        QVERIFY(w->cdsAna->Visible(0).checked);
        // Row 1 is already unticked here; the action sets the tick to off and does not invert it.
        w->acTogliSpuntaSelezione->trigger();
        QVERIFY(!w->cdsAna->Visible(1).checked);

        // a click on the tick cell and the space bar on it invert the tick
        const QRect cell = w->xgrSvc->visualRect(w->xgrSvc->model()->index(2, 0));
        const bool before = w->cdsAna->Visible(2).checked;
        // The click goes to the viewport, because a table view takes mouse events there and
        // visualRect() is given in its coordinates.
        QTest::mouseClick(w->xgrSvc->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(w->cdsAna->Visible(2).checked, !before);
        w->xgrSvc->setCurrentIndex(w->xgrSvc->model()->index(2, 0));
        QTest::keyClick(w->xgrSvc, Qt::Key_Space);
        QCOMPARE(w->cdsAna->Visible(2).checked, before);
    }

    void dialogOkAsksAndSaves()
    {
        auto *w = qobject_cast<TfmMurGestionePersonale *>(openWindow(QStringLiteral("TfmMurGestionePersonale")));
        QVERIFY(w);
        // With nothing changed the dialog may close: the result is true after a notice and no
        // question is asked.
        QVERIFY(w->buOkClick());
        QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("Nessuna modifica alle attivazioni")});

        w->cdsAna->Toggle(rowOf(*w->cdsAna, 5));
        m_prompter.clear();
        // The answer is laid down before the click, since the question is asked and answered
        // inside buOkClick().
        m_prompter.answer(mrCancel);
        QVERIFY(!w->buOkClick());
        QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("Confermare le modifiche alle attivazioni?")});
        QCOMPARE(state(5), QString());
        m_prompter.clear();
        m_prompter.answer(mrYes);
        // The tick survived the cancelled question, so no second toggle is needed before the save.
        QVERIFY(w->buOkClick());
        QCOMPARE(state(5), QStringLiteral("5|1"));

        // a failing save keeps the dialog open with the ticks, nothing written
        w->accept();
        w->show();
        QCOMPARE(w->cdsAna->Visible(rowOf(*w->cdsAna, 5)).checked, true);
        // Bianchi comes before Rossini in the list, so one change can be written before the run
        // meets the deleted record.
        w->cdsAna->Toggle(rowOf(*w->cdsAna, 2));
        w->cdsAna->Toggle(rowOf(*w->cdsAna, 6));
        // the record goes while the dialog is open
        exec(QStringLiteral("DELETE FROM TANAPER_PERSONALE WHERE IANAPERID = 6"));
        m_prompter.clear();
        m_prompter.answer(mrYes);
        QVERIFY(!w->buOkClick());
        // The confirmation question comes first and the error last. It names staff record 6, the
        // one that has gone.
        QCOMPARE(m_prompter.prompts.last().type, mtError);
        QVERIFY(m_prompter.texts().last().contains(QStringLiteral("iAnaperID: 6")));
        // The user's ticks are still pending for another try, while Bianchi's state in the table
        // is the old one.
        QVERIFY(w->cdsAna->HasChanges());
        QCOMPARE(state(2), QStringLiteral("5|2"));
    }
};

QTEST_MAIN(TestGestionePersonale)
#include "tst_gestionepersonale.moc"
