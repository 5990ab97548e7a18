/*
 * Exercises the badge, timetable and profile pages as a user would, by typing into their fields
 * and triggering their actions, then checks the prompts raised and the rows left in the database.
 * Before each test a connection is opened, the data modules are created and staff member 1 becomes
 * the current subject. Pages come from the class registry by name and follow that subject through
 * dmModAnaDB, while dmZetAna holds the datasets they share. Prompts are answered from a script, so
 * an answer has to be queued before the action that asks for it, and the recorded texts are
 * cleared between steps to keep each comparison exact.
 */
#include <QtTest>
#include <QDialog>
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include "masterdata/ZEtrAnaPrfQua.h"
#include "masterdata/ZETrBadge.h"
#include "masterdata/ZetFSearchOro.h"
#include "masterdata/ZetMAna.h"
#include "masterdata/ZetrAnaOro.h"
#include "suite/ModAna.h"
#include "suite/QzClassRegistry.h"
#include "suite/QzConnection.h"
#include "suite/QzDBDateEdit.h"
#include "suite/QzDBEdits.h"
#include "suite/QzMessageDlg.h"
#include "tests/support/TestDb.h"
#include "tests/support/TestFixtures.h"

// The staff registry's badge, timetable and profile pages: their checks and messages, the
// insert lock, archiving, and the chaining of the host's subject-changed notification.
class TestAnaPages : public QObject, TMasterDataFixture
{
    Q_OBJECT

    const QString collisionText = QStringLiteral(
        "Impossibile inserire il badge perchè nel periodo selezionato risulta\n"
        "valido per il dipendente Bianchi Luca: Controllare le date di inizio/fine validità.");
    const QString overlapText = QStringLiteral(
        "Non si possono inserire 2 orari validi per lo stesso periodo temporale\n"
        "controllare le date di fine validità degli orari precedenti.");

    // Builds a page through the registry with no parent, so the returned pointer is its sole
    // owner. When the cast fails, the widget is deleted here and the caller gets an empty pointer,
    // which is why tests verify the page before using it.
    template <class T> std::unique_ptr<T> page(const char *className)
    {
        QWidget *w = QzClassRegistry::instance().Create(QString::fromLatin1(className), nullptr);
        auto *p = qobject_cast<T *>(w);
        if (!p)
            delete w;
        return std::unique_ptr<T>(p);
    }
    // Seeds the three cases that the timetable rules tell apart: 5 is enabled and has its own
    // validity dates, 6 is disabled, and 7 carries a deletion time.
    void timetables()
    {
        exec("INSERT INTO TORO_ORARIO (IOROID, SOROCOD, SORODESC, DSTART, DEND, LORODISABLE) "
             "VALUES (5, 'A', 'Orario A', '2025-09-01', '2026-08-31', 0)");
        exec("INSERT INTO TORO_ORARIO (IOROID, SOROCOD, SORODESC, DSTART, LORODISABLE) VALUES (6, 'B', 'Orario B', NULL, 1)");
        exec("INSERT INTO TORO_ORARIO (IOROID, SOROCOD, SORODESC, DSTART, DDELETE) "
             "VALUES (7, 'C', 'Orario C', NULL, CURRENT_TIMESTAMP)");
        // The same number serves as the key of the child row and as its timetable id, so each
        // timetable gets exactly one row with sequence 0.
        for (int id : {5, 6, 7})
            exec(QStringLiteral("INSERT INTO TSETORO_SETTIMORA (ISETOROID, IOROID, ISETOROSEQ) VALUES (%1, %1, 0)").arg(id));
    }

private slots:
    // Runs before every test function and every data row. The staff rows are inserted before
    // SetIAnaId(1) so that the current subject exists when a page opens. Rossi (1) is the person
    // being edited, and Bianchi (2) is the other holder whom the collision text names.
    void init()
    {
        QString error;
        QVERIFY2(openConnection(&error), qPrintable(error));
        scriptPrompts();
        dmZetAna = new TdmZetAna(nullptr);
        dmZetAna->DataModuleCreate();
        dmModAnaDB = new TdmModAnaDB;
        exec("INSERT INTO TANA_ANAGRAFICHE (IANAID, SANACOGNOME, SANANOME) VALUES (1, 'Rossi', 'Maria')");
        exec("INSERT INTO TANA_ANAGRAFICHE (IANAID, SANACOGNOME, SANANOME) VALUES (2, 'Bianchi', 'Luca')");
        dmModAnaDB->SetIAnaId(1);
    }
    // QtTest calls this even after a failed test. The modules go in reverse order of creation and
    // ahead of tearDown(), and the global pointers are cleared so that they never dangle between
    // tests.
    void cleanup()
    {
        delete dmModAnaDB;
        dmModAnaDB = nullptr;
        delete dmZetAna;
        dmZetAna = nullptr;
        tearDown();
    }

    // The expected values fix the order of the steps: leading zeros are stripped first, then
    // blanks are removed, and an empty result becomes "0". For instance "00 12 3" becomes " 12 3"
    // and then "123".
    void badgeCode_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("leading zeros") << "00123" << "123";
        QTest::newRow("zeros, blanks and digits") << "00 12 3" << "123";
        QTest::newRow("only zeros") << "0000" << "0";
        QTest::newRow("empty") << "" << "0";
        // The leading blank shields the zeros from stripping, so just the blank goes and "0012"
        // keeps its zeros. Swapping the two steps would give "12".
        QTest::newRow("blank before zeros") << " 0012" << "0012";
        QTest::newRow("letters kept") << "0A 1" << "A1";
    }
    void badgeCode()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QCOMPARE(TfrZetBadge::NormalizeBadgeCode(typed), stored);
    }

    // Each row is a start and an end to type, plus the one message expected. An empty message
    // means that the assignment has to be saved.
    void badgeDates_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("message");
        const QString order = QStringLiteral("La data di fine validità deve essere maggiore della data di inizio validità");
        // the other holder of code 55: Bianchi from 01/01/2025 to 30/06/2025 and in 2026
        QTest::newRow("empty start") << "" << "" << "Impossibile inserire come data di inizio validità un valore vuoto";
        QTest::newRow("start inside") << "01/03/2025" << "31/03/2025" << collisionText;
        // Validity ranges include their last day, so starting on 30/06/2025 still collides and
        // 01/07/2025 is the first free day.
        QTest::newRow("start on the other's last day") << "30/06/2025" << "31/07/2025" << collisionText;
        // This range fills the whole gap between Bianchi's two assignments, touching neither
        // 30/06/2025 nor 01/01/2026.
        QTest::newRow("free range") << "01/07/2025" << "31/12/2025" << "";
        // An end equal to the start is accepted; the order message appears when the end is
        // earlier.
        QTest::newRow("one day") << "01/07/2025" << "01/07/2025" << "";
        // Both dates lie in the free gap, so no collision can hide the order check.
        QTest::newRow("end before start") << "01/08/2025" << "31/07/2025" << order;
        QTest::newRow("end on the other's start") << "01/07/2025" << "01/01/2026" << collisionText;
        // An open end reaches past 01/01/2026 and so meets the second assignment, although the
        // start itself is free.
        QTest::newRow("no end before another runs") << "01/07/2025" << "" << collisionText;
        // Neither end of this range lies inside the other holder's period: 01/12/2024 is before it
        // and 31/07/2025 after it. A check that looked just at the two typed dates would miss the
        // overlap.
        QTest::newRow("range around the other") << "01/12/2024" << "31/07/2025" << collisionText;
    }
    // The badge page's date checks, with the other holder's name in the message.
    void badgeDates()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, message);
        exec("INSERT INTO TBDG_BADGE (IBDGID, SBDGCOD, LBDGENABLE) VALUES (9, '55', 1)");
        exec("INSERT INTO TANABDG (IANABDGID, IANAID, IBDGID, DSTART, DEND) VALUES (90, 2, 9, '2025-01-01', '2025-06-30')");
        exec("INSERT INTO TANABDG (IANABDGID, IANAID, IBDGID, DSTART, DEND) VALUES (91, 2, 9, '2026-01-01', '2026-12-31')");
        // The class name is in lower case here and in mixed case in the other tests. Both have to
        // produce the page, so the registry lookup must not depend on case.
        auto fr = page<TfrZetBadge>("tfrzetbadge");
        QVERIFY(fr);
        QVERIFY(fr->xacInsert->isEnabled());
        fr->xacInsert->trigger();
        // No editingFinished is emitted after typing, so the post itself has to turn "0055" into
        // "55" and run the date checks.
        fr->xdeBadge->setText("0055");
        fr->xdeInizioVal->setText(start);
        fr->xdeFineVal->setText(end);
        fr->xacPost->trigger();
        QCOMPARE(fr->xdeBadge->text(), QStringLiteral("55"));
        if (message.isEmpty()) {
            QVERIFY2(m_prompter.prompts.isEmpty(), qPrintable(m_prompter.texts().join('/')));
            // The saved row points at badge 9, so the page found the existing badge record by its
            // normalised code.
            QCOMPARE(count("SELECT COUNT(*) FROM TANABDG WHERE IANAID = 1 AND IBDGID = 9"), 1);
            QVERIFY(!fr->xacInsert->isEnabled());   // one badge row per staff member
        } else {
            // Comparing the whole list also proves that one failed check ends the post without a
            // second message. The row stays in insert state, so the user can correct what was
            // typed.
            QCOMPARE(m_prompter.texts(), QStringList{message});
            QCOMPARE(fr->DataSet()->state(), QzQueryCollection::dsInsert);
        }
    }

    // An end date is tested against every other holder of the code, an open one included; an
    // open one that starts after the end does not collide.
    // Leaving a field runs its check at once: the code is normalised, a colliding date refused.
    void badgeLeaveField()
    {
        exec("INSERT INTO TBDG_BADGE (IBDGID, SBDGCOD, LBDGENABLE) VALUES (9, '55', 1)");
        exec("INSERT INTO TANABDG (IANABDGID, IANAID, IBDGID, DSTART, DEND) VALUES (90, 2, 9, '2025-01-01', '2025-06-30')");
        auto fr = page<TfrZetBadge>("TfrZETBadge");
        QVERIFY(fr);
        fr->xacInsert->trigger();
        fr->xdeBadge->setText("00 5 5");
        // setText() does not emit editingFinished, so the signal is raised by hand to stand for
        // leaving the field.
        emit fr->xdeBadge->editingFinished();
        QCOMPARE(fr->xdeBadge->text(), QStringLiteral("55"));
        // The normalised code has to reach the dataset field as well as the edit, before any post.
        QCOMPARE(fr->DataSet()->FieldByName("SBDGCOD").toString(), QStringLiteral("55"));
        QVERIFY(m_prompter.prompts.isEmpty());
        fr->xdeInizioVal->setText("01/03/2025");
        {
            // the focus taken by a message or a question: that box speaks, no second one on top
            QDialog box;
            // show() returns at once, unlike exec(), so the signal below can be raised while the
            // modal box is still up.
            box.setModal(true);
            box.show();
            emit fr->xdeInizioVal->editingFinished();
            QVERIFY2(m_prompter.prompts.isEmpty(), qPrintable(m_prompter.texts().join('/')));
        }
        // The box is gone and the date is unchanged, so the collision is reported now. The earlier
        // silence postponed the check and did not accept the date.
        emit fr->xdeInizioVal->editingFinished();
        QCOMPARE(m_prompter.texts(), QStringList{collisionText});
        QCOMPARE(m_prompter.prompts.last().type, mtError);
        m_prompter.clear();
        fr->xdeInizioVal->setText("01/07/2025");
        emit fr->xdeInizioVal->editingFinished();
        // 30/06/2025 is the day before the typed start and also the last day of the other holder.
        // Just the order message is expected, so that check comes before the collision check.
        fr->xdeFineVal->setText("30/06/2025");
        emit fr->xdeFineVal->editingFinished();
        QCOMPARE(m_prompter.texts(),
                 QStringList{"La data di fine validità deve essere maggiore della data di inizio validità"});
        m_prompter.clear();
        // With the end cleared the assignment runs open from 01/07/2025. The other holder's only
        // row ended the day before, so the post goes through.
        fr->xdeFineVal->clear();
        fr->xacPost->trigger();
        QVERIFY2(m_prompter.prompts.isEmpty(), qPrintable(m_prompter.texts().join('/')));
        QCOMPARE(count("SELECT COUNT(*) FROM TANABDG WHERE IANAID = 1 AND IBDGID = 9"), 1);
        // browsing: nothing is checked
        emit fr->xdeInizioVal->editingFinished();
        QVERIFY(m_prompter.prompts.isEmpty());
    }

    // BadgeCollision() returns the name of the colliding holder, or an empty string. Row 90 is the
    // assignment being checked, and the last argument selects what is tested: false weighs the end
    // date, true the start date.
    void badgeEndAgainstOpenHolder()
    {
        exec("INSERT INTO TBDG_BADGE (IBDGID, SBDGCOD, LBDGENABLE) VALUES (9, '55', 1)");
        exec("INSERT INTO TANABDG (IANABDGID, IANAID, IBDGID, DSTART, DEND) VALUES (90, 1, 9, '2025-01-01', '2025-06-30')");
        exec("INSERT INTO TANABDG (IANABDGID, IANAID, IBDGID, DSTART, DEND) VALUES (91, 2, 9, '2026-01-01', NULL)");
        const QString who = QStringLiteral("Bianchi Luca");
        QCOMPARE(dmZetAna->BadgeCollision("55", 90, QDate(2025, 1, 1), QDate(2025, 6, 30), false), QString());
        // The end falls on the first day of the open assignment, and a shared day is enough to
        // collide.
        QCOMPARE(dmZetAna->BadgeCollision("55", 90, QDate(2025, 1, 1), QDate(2026, 1, 1), false), who);
        // A null end means open, so the range from 2025 runs into the assignment that starts on
        // 01/01/2026.
        QCOMPARE(dmZetAna->BadgeCollision("55", 90, QDate(2025, 1, 1), QDate(), false), who);
        QCOMPARE(dmZetAna->BadgeCollision("55", 90, QDate(2026, 1, 1), QDate(), true), who);
        // With the start under test, 31/12/2025 is free because the other assignment begins a day
        // later. The open end is not weighed here, whereas the same null end collides when the
        // last argument is false.
        QCOMPARE(dmZetAna->BadgeCollision("55", 90, QDate(2025, 12, 31), QDate(), true), QString());
        // the past row's end is edited while the badge is held open by the later assignment
        auto fr = page<TfrZetBadge>("TfrZETBadge");
        QVERIFY(fr);
        fr->xacEdit->trigger();
        fr->xdeFineVal->setText("31/07/2025");
        // The answer is queued first because the question appears while the post is still running.
        m_prompter.answer(mrYes);
        fr->xacPost->trigger();
        QCOMPARE(m_prompter.texts().size(), 1);   // the change-of-badge question only
        QCOMPARE(TestDb::rows(db(), "SELECT DEND FROM TANABDG WHERE IANABDGID = 90"), QStringList{"2025-07-31"});
    }

    // The page chains the host's notification: its own handler first, then the previous one,
    // which is put back when the page goes.
    void subjectChangedChaining()
    {
        exec("INSERT INTO TBDG_BADGE (IBDGID, SBDGCOD, LBDGENABLE) VALUES (9, '55', 1)");
        exec("INSERT INTO TANABDG (IANABDGID, IANAID, IBDGID, DSTART) VALUES (90, 2, 9, '2025-01-01')");
        QList<int> calls;
        int rowsSeen = -1;
        // Installed before the pages are created, so that they find it as the previous handler and
        // have something to chain to.
        dmModAnaDB->OnSubjectChanged = [&](int id) {
            calls << id;
            rowsSeen = dmZetAna->xqcBadge->RecordCount();
        };
        {
            auto fr = page<TfrZetBadge>("TfrZETBadge");
            auto oro = page<TfrZetAnaOro>("TfrZetAnaOro");
            QVERIFY(fr && oro);
            QCOMPARE(fr->DataSet()->RecordCount(), 0);
            dmModAnaDB->SetIAnaId(2);
            // Two pages sit in the chain, yet the host's handler runs once for each change of
            // subject.
            QCOMPARE(calls, QList<int>{2});
            QCOMPARE(rowsSeen, 1);   // the page had read the new subject before the previous handler ran
            QCOMPARE(fr->DataSet()->Params().value("IANAID").toInt(), 2);
            QCOMPARE(oro->DataSet()->Params().value("IANAID").toInt(), 2);
            // a page that goes first leaves the chain working for the rest
            fr.reset();
            dmModAnaDB->SetIAnaId(1);
            QCOMPARE(calls, (QList<int>{2, 1}));
            QCOMPARE(dmZetAna->xqcAnaOrario->Params().value("IANAID").toInt(), 1);
        }
        // The dataset belongs to dmZetAna and outlives the page, so the page has to close it when
        // it goes.
        QVERIFY(!dmZetAna->xqcBadge->Active());
        dmModAnaDB->SetIAnaId(2);
        QCOMPARE(calls, (QList<int>{2, 1, 2}));
        // Both pages are gone, so the timetable query stays on subject 1 although the host now
        // shows 2. A handler left behind would have moved it.
        QCOMPARE(dmZetAna->xqcAnaOrario->Params().value("IANAID").toInt(), 1);
    }

    // A row being typed when the host shows another subject is saved for its own subject on
    // Yes and dropped on No.
    void editWhileSubjectChanges()
    {
        auto fr = page<TfrZetBadge>("TfrZETBadge");
        QVERIFY(fr);
        // No is tried first because it leaves subject 1 without a badge row. After Yes there would
        // be one, and the insert lock would stop a further pass.
        for (const bool yes : {false, true}) {
            dmModAnaDB->SetIAnaId(1);
            m_prompter.clear();
            fr->xacInsert->trigger();
            fr->xdeBadge->setText("77");
            fr->xdeInizioVal->setText("01/09/2025");
            m_prompter.answer(yes ? mrYes : mrNo);
            // The change of subject itself raises the question, so the row must be saved or
            // dropped before the query moves to subject 2.
            dmModAnaDB->SetIAnaId(2);
            QCOMPARE(m_prompter.texts().first(), QStringLiteral("Salvare le modifiche?"));
            QCOMPARE(fr->DataSet()->state(), QzQueryCollection::dsBrowse);
            QCOMPARE(fr->DataSet()->Params().value("IANAID").toInt(), 2);
            QCOMPARE(count("SELECT COUNT(*) FROM TANABDG WHERE IANAID = 1"), yes ? 1 : 0);
        }
        // Covers both passes: the typed row must never end up under the subject that was switched
        // to.
        QCOMPARE(count("SELECT COUNT(*) FROM TANABDG WHERE IANAID = 2"), 0);
    }

    // The timetable page's checks with their messages.
    void timetableDates()
    {
        timetables();
        exec("INSERT INTO TANAORO (IANAOROID, IANAID, IOROID, DSTART, DEND) VALUES (8, 1, 5, '2025-09-01', '2026-06-30')");
        auto fr = page<TfrZetAnaOro>("TfrZetAnaOro");
        QVERIFY(fr);
        QVERIFY(!fr->xacInsert->isEnabled());   // the live assignment is not archived
        // editing does not count the assignment itself
        fr->xacEdit->trigger();
        // The new start lies inside the stored range of 01/09/2025 to 30/06/2026, so the row would
        // collide with itself if it were counted.
        fr->xdeInizio->setText("01/10/2025");
        fr->xacPost->trigger();
        QVERIFY2(m_prompter.prompts.isEmpty(), qPrintable(m_prompter.texts().join('/')));
        QCOMPARE(TestDb::rows(db(), "SELECT DSTART FROM TANAORO"), QStringList{"2025-10-01"});
        fr->xacEdit->trigger();
        fr->xdeInizio->setText("");
        fr->xacPost->trigger();
        QCOMPARE(m_prompter.texts(), QStringList{"La data di inizio validità dell'orario non può essere vuota."});
        m_prompter.clear();
        fr->xdeInizio->setText("01/10/2025");
        // The end is one day before the start, the smallest gap that must be refused.
        fr->xdeFine->setText("30/09/2025");
        fr->xacPost->trigger();
        QCOMPARE(m_prompter.texts(), QStringList{"La data fine validità non può essere minore della data inizio validità"});
        // The refused posts left the row in edit state. Cancelling returns it to the stored dates,
        // 01/10/2025 to 30/06/2026.
        fr->xacCancel->trigger();

        // archiving reads the stored end; a new assignment must start after every earlier end
        exec("UPDATE TANAORO SET DEND = NULL");
        // The end was removed directly in the table, so the page has to reload before it can show
        // the assignment as open.
        fr->xacRefresh->trigger();
        m_prompter.clear();
        m_prompter.answer(mrYes);
        fr->acStoricizzaExecute();
        // The confirmation comes first and the refusal second, so a Yes does not bypass the check
        // for an end date.
        QCOMPARE(m_prompter.texts().size(), 2);
        QVERIFY(m_prompter.texts().first().startsWith("Vuoi storicizzare l'orario selezionato?\r\n"));
        QCOMPARE(m_prompter.texts().last(), QStringLiteral("Impossibile storicizzare!E' necessario inserire la data\n"
                                                           "di fine validità dell'orario selezionato per procedere"));
        // No refresh follows, so the page last loaded this row with a null end. Archiving can
        // succeed only by reading the table again.
        exec("UPDATE TANAORO SET DEND = '2026-06-30'");
        m_prompter.clear();
        m_prompter.answer(mrYes);
        fr->acStoricizzaExecute();
        QVERIFY(!fr->DataSet()->FieldByName("DDELETE").isNull());   // rows read again
        QVERIFY(fr->xacInsert->isEnabled());
        QVERIFY(fr->acCancStor->isEnabled());
        fr->xacInsert->trigger();
        fr->xdlsCod->SetKeyValue(5);
        QCOMPARE(fr->laOrario->text(), QStringLiteral("Orario A"));
        QCOMPARE(fr->xdeInizio->text(), QStringLiteral("01/09/2025"));   // the timetable's own validity
        QCOMPARE(fr->xdeFine->text(), QStringLiteral("31/08/2026"));
        m_prompter.clear();
        // The archived assignment still counts for overlaps. It ends on 30/06/2026, so that day is
        // refused and 01/07/2026 is the first accepted start.
        fr->xdeInizio->setText("30/06/2026");
        fr->xacPost->trigger();
        QCOMPARE(m_prompter.texts(), QStringList{overlapText});
        m_prompter.clear();
        fr->xdeInizio->setText("01/07/2026");
        fr->xacPost->trigger();
        QVERIFY2(m_prompter.prompts.isEmpty(), qPrintable(m_prompter.texts().join('/')));
        QCOMPARE(count("SELECT COUNT(*) FROM TANAORO WHERE IANAID = 1"), 2);
        // The new assignment is live, so the insert lock closes again.
        QVERIFY(!fr->xacInsert->isEnabled());

        // an archived assignment keeps an end; undoing is refused while another is live
        exec("DELETE FROM TANAORO WHERE IANAOROID <> 8");
        fr->xacRefresh->trigger();
        fr->DataSet()->Locate("IANAOROID", 8);
        fr->xacEdit->trigger();
        fr->xdeFine->setText("");
        m_prompter.clear();
        fr->xacPost->trigger();
        QCOMPARE(m_prompter.texts(), QStringList{"Impossibile inserire una data di fine validità vuota\n"
                                                 "per un orario storicizzato."});
        fr->xacCancel->trigger();
        // This live row starts the day after the archived one ends. Their dates do not overlap, so
        // the refusal below depends on a live assignment existing at all.
        exec("INSERT INTO TANAORO (IANAOROID, IANAID, IOROID, DSTART) VALUES (9, 1, 5, '2026-07-01')");
        fr->xacRefresh->trigger();
        fr->DataSet()->Locate("IANAOROID", 8);
        m_prompter.clear();
        m_prompter.answer(mrYes);
        fr->acCancStorExecute();
        QCOMPARE(m_prompter.texts().last(),
                 QStringLiteral("Impossibile annullare la storicizzazione: è già presente un orario valido."));
        // The refused undo must leave the archive mark in place.
        QCOMPARE(count("SELECT COUNT(*) FROM TANAORO WHERE DDELETE IS NOT NULL"), 1);
        exec("DELETE FROM TANAORO WHERE IANAOROID <> 8");
        fr->xacRefresh->trigger();
        m_prompter.clear();
        m_prompter.answer(mrYes);
        fr->acCancStorExecute();
        QCOMPARE(m_prompter.texts().last(), QStringLiteral("Operazione eseguita."));
        QCOMPARE(count("SELECT COUNT(*) FROM TANAORO WHERE DDELETE IS NOT NULL"), 0);
    }

    // The search offers the enabled timetables, the disabled ones on request, never deleted ones.
    void timetableSearch()
    {
        timetables();
        TfmZetSearchOro dlg(nullptr, db());
        dlg.SetKeyField("IOROID");
        dlg.SetSql(TfmZetSearchOro::TimetablesSql(true));
        dlg.SetColumnTitle(1, "Codice");
        dlg.show();
        // Just timetable 5 qualifies: 6 is disabled and 7 is deleted.
        QCOMPARE(dlg.RowCount(), 1);
        QCOMPARE(dlg.SelectedValue("SOROCOD").toString(), QStringLiteral("A"));
        QCOMPARE(dlg.ColumnAt(1).title, QStringLiteral("Codice"));
        dlg.chkviweAll->setChecked(true);
        // The check box adds the disabled timetable 6, while the deleted 7 stays out.
        QCOMPARE(dlg.RowCount(), 2);
        // Changing the filter reloads the rows, and a title set by the caller has to survive that.
        QCOMPARE(dlg.ColumnAt(1).title, QStringLiteral("Codice"));
        dlg.chkviweAll->setChecked(false);
        QCOMPARE(dlg.RowCount(), 1);
    }

    // One live profile per staff member; the previous-year hours only for the configured school.
    void profilePage()
    {
        exec("INSERT INTO TPRFQUA (IPRFQUAID, SPRFCOD, SPRFQUADESC, IPRFQUAMINSTRA) VALUES (3, 'P', 'Profilo', 0)");
        auto fr = page<TfrZetAnaPrfQua>("TfrZetAnaPrfQua");
        QVERIFY(fr);
        fr->show();
        QVERIFY(fr->lbOreAnnoPrec->isHidden());
        QVERIFY(fr->xacInsert->isEnabled());
        fr->xacInsert->trigger();
        fr->xdblCod->SetKeyValue(3);
        QCOMPARE(fr->laPrfqua->text(), QStringLiteral("Profilo"));
        QCOMPARE(fr->xdlPlusMax->DisplayText(), QStringLiteral("00.00"));
        fr->xacPost->trigger();
        QVERIFY2(m_prompter.prompts.isEmpty(), qPrintable(m_prompter.texts().join('/')));
        // The two maxima were never touched, and they are stored as 0, matching the 00.00 on
        // display.
        QCOMPARE(TestDb::rows(db(), "SELECT IANAID, IPRFQUAID, IANAPRFMAXP, IANAPRFMAXS FROM TANAPRFQUA"),
                 QStringList{"1|3|0|0"});
        QVERIFY(!fr->xacInsert->isEnabled());

        exec("INSERT INTO TSEDINF_SEDEINFO (ISEDINFID, SSEDINFCODZARORADA) VALUES (1, '')");
        exec("INSERT INTO TSEDINF_SEDEINFO (ISEDINFID, SSEDINFCODZARORADA) VALUES (2, 'RMIC001')");
        // The test changes the tables directly, so FrameEnter() is called by hand to make the page
        // decide again whether to show the hours.
        fr->FrameEnter();
        QVERIFY(fr->lbOreAnnoPrec->isHidden());   // no school configured
        // An update cannot create the parameter, so its row must already be there. The new value
        // matches the code of site row 2, which makes the field appear.
        exec("UPDATE TPRM_PARAM SET SPRMVAL = 'RMIC001' WHERE SPRMCOD = 'MonteOreAnnoPrecSede'");
        fr->FrameEnter();
        QVERIFY(!fr->lbOreAnnoPrec->isHidden());
        QVERIFY(!fr->xdlOreAnnoPrec->isHidden());
        // No site row added here has this code, so the field has to be hidden again after having
        // been shown.
        exec("UPDATE TPRM_PARAM SET SPRMVAL = 'RMIC002' WHERE SPRMCOD = 'MonteOreAnnoPrecSede'");
        fr->FrameEnter();
        QVERIFY(fr->xdlOreAnnoPrec->isHidden());
    }

    // The staff registry offers this module's pages for category 3, in the catalogue's order.
    void registryPages()
    {
        TdmModAnaAtt att(nullptr);
        att.Category = 3;
        // Classes and captions are parallel lists: the caption at an index belongs to the class at
        // the same index, so both must grow together and in the same order.
        att.OnAddDetailPages = [](int category, QStringList &classes, QStringList &captions) {
            if (category != 3)
                return;
            classes << "TfrzetDtProfes" << "TfrZETBadge" << "TfrZetAnaOro" << "TfrZetAnaPrfQua";
            captions << "Dati professionali" << "Badge" << "Orario" << "Profilo Quadratura";
        };
        // The global points at a local object, so the form is confined to an inner block and the
        // pointer is cleared before that object goes out of scope.
        dmModAnaAtt = &att;
        {
            TfmModAnaGestione form;
            QCOMPARE(form.PageClasses(), (QStringList{"TfrzetDtProfes", "TfrZETBadge", "TfrZetAnaOro", "TfrZetAnaPrfQua"}));
        }
        dmModAnaAtt = nullptr;
        // the pages put the host's handler back in reverse order: none was installed before
        QVERIFY(!dmModAnaDB->OnSubjectChanged);
    }
};

// Supplies main() with an application object, which the widgets need. The moc output is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestAnaPages)
#include "tst_anapages.moc"
