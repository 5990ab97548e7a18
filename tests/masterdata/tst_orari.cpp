/*
 * Drives the timetables window and its weeks frame against a test database, checking the tables as
 * well as what the window shows. For a test, init inserts three shifts and opens the window, and
 * most cases then build timetable 10 with the helpers timetable and place. These helpers write
 * plain SQL, so the datasets have to be refreshed and the week located before an action is
 * triggered. Dialogs are answered through the frame's RunDialog hook and messages through the
 * scripted prompter; both must be set before the action that needs them.
 */
#include <QtTest>
#include <QAction>
#include <QListWidget>
#include <QTableView>
#include <QTreeWidget>
#include "core/ZETmConn.h"
#include "masterdata/ZEtfOrari.h"
#include "masterdata/ZETfDuplicaGiorniOro.h"
#include "masterdata/ZETfSetGio.h"
#include "masterdata/ZETmOrari.h"
#include "masterdata/ZETrOrari.h"
#include "masterdata/ZetRSettO.h"
#include "suite/QzClassRegistry.h"
#include "suite/QzConnection.h"
#include "suite/QzDBDateEdit.h"
#include "suite/QzDBEdits.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzSchema.h"
#include "suite/QzSql.h"
#include "tests/support/TestDb.h"
#include "tests/support/TestFixtures.h"

// The timetables window: timetables, clone, weeks in rotation order, the weekday tree with
// its dialogs, and the weekly minutes.
class TestOrari : public QObject, TMasterDataFixture
{
    Q_OBJECT
    TfmZetOrari *fm = nullptr;
    // Both frames are taken from the window in init and belong to that window, so they hold only
    // for the test being run.
    TfrZetOrari *fo = nullptr;
    TfrZetSett *fs = nullptr;

    QString text(const QString &sql) { return QzQuery(db(), sql).scalar().toString(); }
    QString column(const QString &sql)
    {
        // Joins the first column of the rows with commas, in the order the query returns them, so
        // a comparison of several rows needs an ORDER BY. No rows give an empty string.
        QzQuery q(db(), sql);
        q.open();
        QStringList out;
        while (q.next())
            out << q.value(0).toString();
        return out.join(QLatin1Char(','));
    }

    // Timetable 10 with weeks 100.. (seq 1..n); shifts 1 M 360, 2 R 180, 3 N night 480.
    void timetable(int weeks)
    {
        // With weeks = 2 the loop adds week 100 as "Settimana 1" at position 1 and week 101 as
        // "Settimana 2" at position 2, both with 0 stored minutes. With 0 the timetable has no
        // weeks at all. LORODISABLE 0 stands for an enabled timetable.
        exec("INSERT INTO TORO_ORARIO (IOROID, SOROCOD, SORODESC, LORODISABLE) VALUES (10, 'A', 'Orario A', 0)");
        for (int w = 0; w < weeks; ++w)
            exec(QStringLiteral("INSERT INTO TSETORO_SETTIMORA (ISETOROID, IOROID, SSETORODESC, ISETOROSEQ, ISETOROORE) "
                                "VALUES (%1, 10, 'Settimana %2', %2, 0)").arg(100 + w).arg(w + 1));
        refreshAll();
    }
    // A day row with one shift placed on it.
    void place(int dayRow, int week, int gio, int tur)
    {
        // The day row and its placement share one number, so dayRow must be unused in both tables.
        // Two shifts on one weekday take two calls with different numbers. The stored minutes of
        // the week are not touched here.
        exec(QStringLiteral("INSERT INTO TSETGIO (ISETGIOID, ISETOROID, IGIOID) VALUES (%1, %2, %3)").arg(dayRow).arg(week).arg(gio));
        exec(QStringLiteral("INSERT INTO TTURSETGIO (ITURSETGIOID, ISETGIOID, ITURID) VALUES (%1, %1, %2)").arg(dayRow).arg(tur));
    }
    void refreshAll()
    {
        dmZETOrari->xqcOrari->Refresh();
        // Makes timetable 10 the current one; an empty list is accepted as well.
        QVERIFY(dmZETOrari->xqcOrari->Locate("IOROID", 10) || dmZETOrari->xqcOrari->IsEmpty());
    }
    void selectWeek(int id)
    {
        // Weeks and placements are often written by SQL just before, so the dataset is reloaded
        // first. Making the week current is what the tree and the actions of the frame then
        // follow.
        dmZETOrari->xqcSettimane->Refresh();
        QVERIFY(dmZETOrari->xqcSettimane->Locate("ISETOROID", id));
    }
    QStringList tree() const
    {
        // Turns the tree into one string for each weekday node, such as "LUNEDI:Mattina+Rientro",
        // keeping the order on screen so that tests can check that too.
        QStringList out;
        for (int i = 0; i < fs->tvTurniSett->topLevelItemCount(); ++i) {
            QTreeWidgetItem *day = fs->tvTurniSett->topLevelItem(i);
            QStringList shifts;
            for (int c = 0; c < day->childCount(); ++c)
                shifts << day->child(c)->text(0);
            out << day->text(0) + ":" + shifts.join('+');
        }
        return out;
    }
    void selectNode(const QString &day, const QString &shift = QString())
    {
        // The actions of the frame work on the current node. Without a shift name this is the
        // weekday itself, otherwise the child with that text; several tests depend on the
        // difference.
        QTreeWidgetItem *node = fs->FindDayNode(day);
        QVERIFY(node);
        if (!shift.isEmpty()) {
            QTreeWidgetItem *child = nullptr;
            for (int c = 0; c < node->childCount(); ++c)
                if (node->child(c)->text(0) == shift)
                    child = node->child(c);
            QVERIFY(child);
            node = child;
        }
        fs->tvTurniSett->setCurrentItem(node);
    }
    // The weekday and shift dialog answers with the given choice (empty key: left as is).
    void answerSetGio(const QVariant &gio, const QVariant &tur)
    {
        // The choices are captured by value because the hook runs later, when an action opens the
        // dialog. It stays in place until it is replaced, so one call can answer several openings.
        fs->RunDialog = [gio, tur](QDialog *d) {
            auto *dlg = qobject_cast<TfmZetSetGio *>(d);
            // Any other dialog is turned down, so a wrong one cannot pass for a confirmed choice.
            if (!dlg)
                return int(QDialog::Rejected);
            if (gio.isValid())
                dlg->xdliGiorni->SetKeyValue(gio);
            if (tur.isValid())
                dlg->xdliTurni->SetKeyValue(tur);
            // Pressing OK runs the checks of the dialog itself. Only when they pass does its
            // result become Accepted, and a refusal is handed back to the frame as Rejected.
            dlg->buOkClick();
            return dlg->result() == QDialog::Accepted ? int(QDialog::Accepted) : int(QDialog::Rejected);
        };
    }

private slots:
    void init()
    {
        QString error;
        QVERIFY2(openConnection(&error), qPrintable(error));
        createOrari();
        exec("INSERT INTO TTUR_TURNI (ITURID, STURCOD, STURSDESC, STURLDESC, IOREMININ, IOREMINOUT, ITURDURATA, ITSAID) "
             "VALUES (1, 'M', 'Mattina', 'Mattina', 480, 840, 360, 1)");
        exec("INSERT INTO TTUR_TURNI (ITURID, STURCOD, STURSDESC, STURLDESC, IOREMININ, IOREMINOUT, ITURDURATA, ITSAID) "
             "VALUES (2, 'R', 'Rientro', 'Rientro', 870, 1050, 180, 1)");
        // The duration matches the two times in minutes, here across midnight: 1440 - 1320 + 360 =
        // 480. The two day shifts are plain differences, 840 - 480 = 360 and 1050 - 870 = 180.
        exec("INSERT INTO TTUR_TURNI (ITURID, STURCOD, STURSDESC, STURLDESC, IOREMININ, IOREMINOUT, ITURDURATA, ITSAID) "
             "VALUES (3, 'N', 'Notte', 'Notte', 1320, 360, 480, 1)");
        // Set up before the window opens, so that a prompt raised while opening is caught too.
        scriptPrompts();
        // the catalogue stores the class name in another letter case
        fm = qobject_cast<TfmZetOrari *>(openWindow(QStringLiteral("TfmZETOrari")));
        QVERIFY(fm);
        fo = fm->frOrari1;
        fs = fm->frZetSett1;
    }
    void cleanup()
    {
        tearDown();
    }

    void window()
    {
        QCOMPARE(fm->windowTitle(), QStringLiteral("Orari"));
        QCOMPARE(fm->HelpContext(), 100070);
        QVERIFY(fm->OpenMaximized());
        QVERIFY(dmZETOrari->xqcOrari->Active());
        QVERIFY(dmZETOrari->xqcSettimane->Active());
        QCOMPARE(fo->acCloneOrario->text(), QStringLiteral("Duplica Orario"));
        QCOMPARE(fo->acCloneOrario->shortcut(), QKeySequence(Qt::Key_F3));
        // This limit of three characters is the one that the codes made for copies have to respect
        // in cloneCode.
        QCOMPARE(fo->xdeSOROCOD->maxLength(), 3);
        QCOMPARE(fs->acCalcoloOre->text(), QStringLiteral("Calcolo Ore Settimanali"));
        QCOMPARE(fs->OrderField(), QStringLiteral("ISETOROSEQ"));
        // a timetable without weeks: nothing to place shifts in
        timetable(0);
        QVERIFY(!fs->alAdd->isEnabled());
        QVERIFY(!fs->alUpdate->isEnabled());
        QVERIFY(!fs->alDelete->isEnabled());
        m_window->close();
        // Closing the window must also close both datasets, which were active while it was open.
        QVERIFY(!dmZETOrari->xqcOrari->Active());
        QVERIFY(!dmZETOrari->xqcSettimane->Active());
    }

    void validity_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("message");
        // The message column holds what the start editor answers; an empty one means that the row
        // is saved. A start without an end is a valid, open period.
        QTest::newRow("start, no end") << "01/09/2024" << "" << "";
        QTest::newRow("end before start") << "01/09/2024" << "31/08/2024" << "Data non valida";
        // The end may fall on the start itself: only an earlier end is refused.
        QTest::newRow("same day") << "01/09/2024" << "01/09/2024" << "";
        QTest::newRow("both empty") << "" << "" << "";
        // February has no 31st day, so this fails as a date before any comparison with the end,
        // and with a different message.
        QTest::newRow("not a date") << "31/02/2024" << "" << "Data di inizio validità non valida: usare gg/mm/aaaa";
    }
    void validity()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, message);
        fo->xacInsert->trigger();
        fo->xdeSOROCOD->setText("X");
        fo->xdeSORODESC->setText("Orario X");
        fo->xdeDStart->setText(start);
        fo->xdeDEnd->setText(end);
        // The start editor is the one asked, even where the end is the odd one: its check looks at
        // both dates, so both texts have to be set before.
        QCOMPARE(fo->xdeDStart->Validate(), message);
        m_prompter.clear();
        fo->xacPost->trigger();
        // No timetable exists before this test inserts one, so the count is 1 when the row was
        // saved and 0 when it was refused.
        QCOMPARE(count("SELECT COUNT(*) FROM TORO_ORARIO"), message.isEmpty() ? 1 : 0);
        if (message.isEmpty() && !start.isEmpty())
            QCOMPARE(QzQuery(db(), "SELECT DSTART FROM TORO_ORARIO").scalar().toDate(),
                     QDate::fromString(start, "dd/MM/yyyy"));
    }

    // Cloning copies the weeks, day rows and placed shifts, and selects the copy.
    void cloneTimetable()
    {
        timetable(2);
        place(500, 100, 2, 1);
        place(501, 100, 2, 2);
        place(502, 101, 4, 3);
        // Sets the total by hand to 360 + 180 = 540, as place does not compute it. Week 101 keeps
        // 0 although it holds a shift of 480 minutes, so the check below shows that a copy takes
        // over the stored value and does not work it out again.
        exec("UPDATE TSETORO_SETTIMORA SET ISETOROORE = 540 WHERE ISETOROID = 100");
        refreshAll();
        // No is tried first and must leave the single timetable alone.
        m_prompter.answer(mrNo);
        fo->acCloneOrario->trigger();
        QCOMPARE(m_prompter.texts(), QStringList{"Confermi la duplicazione dell' orario?"});
        QCOMPARE(count("SELECT COUNT(*) FROM TORO_ORARIO"), 1);

        m_prompter.answer(mrYes);
        fo->acCloneOrario->trigger();
        // The copy is the current record after cloning, so its key can be read from the dataset.
        const int copy = dmZETOrari->xqcOrari->FieldByName("IOROID").toInt();
        QVERIFY(copy > 0 && copy != 10);
        QCOMPARE(count("SELECT COUNT(*) FROM TORO_ORARIO"), 2);
        // the copy takes a code no live timetable uses
        QCOMPARE(text(QStringLiteral("SELECT SOROCOD FROM TORO_ORARIO WHERE IOROID = %1").arg(copy)), QStringLiteral("A1"));
        // Position, minutes and description are joined for each week, so "1/540/Settimana 1" is
        // the first week of the copy.
        QCOMPARE(column(QStringLiteral("SELECT ISETOROSEQ || '/' || ISETOROORE || '/' || SSETORODESC FROM TSETORO_SETTIMORA "
                                       "WHERE IOROID = %1 ORDER BY ISETOROSEQ").arg(copy)),
                 QStringLiteral("1/540/Settimana 1,2/0/Settimana 2"));
        // An entry reads position, weekday, shift: "1:2:1" is shift 1 on weekday 2 in the first
        // week. The join through all three tables also proves that the copied rows refer to one
        // another and not to the rows of the original.
        QCOMPARE(column(QStringLiteral("SELECT SO.ISETOROSEQ || ':' || SG.IGIOID || ':' || TS.ITURID FROM TSETORO_SETTIMORA SO "
                                       "JOIN TSETGIO SG ON SG.ISETOROID = SO.ISETOROID "
                                       "JOIN TTURSETGIO TS ON TS.ISETGIOID = SG.ISETGIOID "
                                       "WHERE SO.IOROID = %1 ORDER BY 1").arg(copy)),
                 QStringLiteral("1:2:1,1:2:2,2:4:3"));
        // the original keeps its rows
        QCOMPARE(count("SELECT COUNT(*) FROM TTURSETGIO TS JOIN TSETGIO SG ON SG.ISETGIOID = TS.ISETGIOID "
                       "JOIN TSETORO_SETTIMORA SO ON SO.ISETOROID = SG.ISETOROID WHERE SO.IOROID = 10"), 3);
        // both the original and the copy can be saved again unchanged
        for (int id : {10, copy}) {
            // Posting without a change runs the check for duplicate codes against a table that
            // holds both "A" and "A1", and neither may be refused.
            QVERIFY(dmZETOrari->xqcOrari->Locate("IOROID", id));
            fo->xacEdit->trigger();
            m_prompter.clear();
            fo->xacPost->trigger();
            QCOMPARE(m_prompter.texts(), QStringList());
            QCOMPARE(dmZETOrari->xqcOrari->state(), QzQueryCollection::dsBrowse);
        }
        // an unknown timetable copies nothing
        QzQuery q(db(), "EXECUTE PROCEDURE PZET_CLONEORARIO (:IOROID)");
        // No timetable has this key. The procedure still returns a row, with 0 in place of a new
        // key.
        q.bind("IOROID", 999);
        q.exec();
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 0);
    }

    void cloneCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("others");   // code or code:archived
        QTest::addColumn<QString>("copy");
        // A digit after "ALT" would make four characters, so the last letter gives way to it.
        QTest::newRow("three letters") << "ALT" << QStringList{} << "AL1";
        // "al2" counts as "AL2", because letter case does not make another code; 1 and 2 are
        // therefore taken and 3 is the first free number.
        QTest::newRow("next number") << "ALT" << QStringList{"AL1", "al2"} << "AL3";
        // A timetable with DDELETE filled is archived, and its code can be used again.
        QTest::newRow("archived code is free") << "ALT" << QStringList{"AL1:archived"} << "AL1";
        // With 1 to 9 all taken the number grows to two digits, and only one letter is left in
        // front of them.
        QTest::newRow("one digit used up") << "ALT"
            << QStringList{"AL1", "AL2", "AL3", "AL4", "AL5", "AL6", "AL7", "AL8", "AL9"} << "A01";
        // The blanks around the code are dropped first, so "B" still has room for a digit and
        // loses nothing.
        QTest::newRow("short code") << " B " << QStringList{} << "B1";
        // With no letters to keep, the number alone is the code; "1" is taken, so the copy gets
        // "2".
        QTest::newRow("no code") << "" << QStringList{"1"} << "2";
    }
    // The copy's code fits the editor's three characters and is free among live timetables.
    void cloneCode()
    {
        QFETCH(QString, code);
        QFETCH(QStringList, others);
        QFETCH(QString, copy);
        exec(QStringLiteral("INSERT INTO TORO_ORARIO (IOROID, SOROCOD, SORODESC, LORODISABLE) VALUES (10, '%1', 'Orario', 0)").arg(code));
        int id = 20;
        for (const QString &o : others) {
            // "AL1:archived" splits into two parts, and the second one makes DDELETE a timestamp
            // instead of NULL. That value goes into the SQL without quotes because it is an
            // expression, not text.
            const QStringList parts = o.split(':');
            exec(QStringLiteral("INSERT INTO TORO_ORARIO (IOROID, SOROCOD, SORODESC, LORODISABLE, DDELETE) "
                                "VALUES (%1, '%2', 'Altro', 0, %3)")
                     .arg(id++).arg(parts[0], parts.size() > 1 ? "CURRENT_TIMESTAMP" : "NULL"));
        }
        int newId = 0;
        {
            // The procedure is called directly, without the window. The block ends this query
            // before the next one reads the copy.
            QzQuery q(db(), "EXECUTE PROCEDURE PZET_CLONEORARIO (:IOROID)");
            q.bind("IOROID", 10);
            q.exec();
            QVERIFY(q.next());
            newId = q.value(0).toInt();
        }
        QVERIFY(newId > 0);
        QCOMPARE(text(QStringLiteral("SELECT SOROCOD FROM TORO_ORARIO WHERE IOROID = %1").arg(newId)), copy);
    }

    void weeklyHours_data()
    {
        QTest::addColumn<QList<int>>("shifts");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("shown");
        // The shown text is hours and minutes, two digits each: 540 minutes are 9 hours and 0
        // minutes.
        QTest::newRow("360 + 180") << QList<int>{1, 2} << 540 << "09.00";
        // The night shift adds its duration of 480, not the difference of its times, which would
        // be negative: 360 + 480 = 840.
        QTest::newRow("with a night shift") << QList<int>{1, 3} << 840 << "14.00";
        QTest::newRow("night shift only") << QList<int>{3} << 480 << "08.00";
    }
    // The weekly total counts each shift's duration and writes only the week computed.
    void weeklyHours()
    {
        QFETCH(QList<int>, shifts);
        QFETCH(int, minutes);
        QFETCH(QString, shown);
        timetable(2);
        // The value 999 marks the other week: if the computation wrote to more than the selected
        // week, it would be gone.
        exec("UPDATE TSETORO_SETTIMORA SET ISETOROORE = 999 WHERE ISETOROID = 101");
        int row = 500;
        for (int tur : shifts) {
            // Gives the shifts different weekdays: row 500 leaves 0 and lands on weekday 2, row
            // 501 leaves 1 and lands on weekday 3.
            place(row, 100, 2 + (row % 5), tur);
            ++row;
        }
        selectWeek(100);
        fs->acCalcoloOre->trigger();
        // The helper count serves here to read a single number, not to count rows.
        QCOMPARE(count("SELECT ISETOROORE FROM TSETORO_SETTIMORA WHERE ISETOROID = 100"), minutes);
        QCOMPARE(count("SELECT ISETOROORE FROM TSETORO_SETTIMORA WHERE ISETOROID = 101"), 999);
        QCOMPARE(SumWeeklyDuration(100), minutes);
        const int col = 4;
        // The grid has to show the new total at once, on the row of the current week and without a
        // refresh by the test.
        QCOMPARE(fs->Model()->index(dmZETOrari->xqcSettimane->RecNo(), col).data().toString(), shown);
        // all shifts removed: the total follows to 0
        exec("DELETE FROM TSETGIO WHERE ISETOROID = 100");
        // A week without shifts has to be written as 0 and not keep its former total.
        fs->acCalcoloOre->trigger();
        QCOMPARE(count("SELECT ISETOROORE FROM TSETORO_SETTIMORA WHERE ISETOROID = 100"), 0);
        QCOMPARE(SumWeeklyDuration(100), 0);
        // No week has key 0, and the sum for it is 0 too.
        QCOMPARE(SumWeeklyDuration(0), 0);
    }

    // Weeks keep a proper 1..n sequence through deletes and moves.
    void weekOrder()
    {
        timetable(3);
        // Puts a shift in the week about to be deleted, so that the deletion has a day row and a
        // placement to take along.
        place(500, 101, 2, 1);
        selectWeek(101);
        m_prompter.answer(mrYes);
        fs->xacDelete->trigger();
        // Week 102 moves up from position 3 to 2, which closes the gap left by week 101.
        QCOMPARE(column("SELECT ISETOROID || ':' || ISETOROSEQ FROM TSETORO_SETTIMORA WHERE IOROID = 10 ORDER BY ISETOROSEQ"),
                 QStringLiteral("100:1,102:2"));
        QCOMPARE(count("SELECT COUNT(*) FROM TSETGIO"), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM TTURSETGIO"), 0);
        // Record 1 is the second one, counted from 0. The dataset itself must show the new
        // position, not just the table.
        QCOMPARE(dmZETOrari->xqcSettimane->Value(1, "ISETOROSEQ").toInt(), 2);
        // a new week follows the last
        fs->xacInsert->trigger();
        // Only the description is typed; the position comes from the frame and is one more than
        // the last, 2 + 1 = 3.
        fs->xdeSSETORODESC->setText("Nuova");
        fs->xacPost->trigger();
        QCOMPARE(column("SELECT ISETOROSEQ FROM TSETORO_SETTIMORA WHERE IOROID = 10 ORDER BY ISETOROSEQ"),
                 QStringLiteral("1,2,3"));
        // the list shows the new week's position and hours at once
        QCOMPARE(dmZETOrari->xqcSettimane->FieldByName("SSETORODESC").toString(), QStringLiteral("Nuova"));
        QCOMPARE(dmZETOrari->xqcSettimane->FieldByName("ISETOROSEQ").toString(), QStringLiteral("3"));
        QCOMPARE(dmZETOrari->xqcSettimane->FieldByName("ISETOROORE").toString(), QStringLiteral("0"));
        selectWeek(100);
        QVERIFY(fs->MoveDown());
        // The key of the week just added is generated and not known here, so only the first seven
        // characters are compared, the length of "102,100".
        QCOMPARE(column("SELECT ISETOROID FROM TSETORO_SETTIMORA WHERE IOROID = 10 ORDER BY ISETOROSEQ").left(7),
                 QStringLiteral("102,100"));
        // The moved week stays current, which lets the MoveUp that follows act on the same week
        // and undo the move.
        QCOMPARE(dmZETOrari->xqcSettimane->FieldByName("ISETOROID").toInt(), 100);
        QVERIFY(fs->MoveUp());
        // The first week has nowhere to go: the call returns false and the order checked next is
        // unchanged.
        QVERIFY(!fs->MoveUp());
        QCOMPARE(column("SELECT ISETOROID FROM TSETORO_SETTIMORA WHERE IOROID = 10 ORDER BY ISETOROSEQ").left(7),
                 QStringLiteral("100,102"));
    }

    // Two day rows of one weekday show as one node; a week without shifts keeps the actions.
    void treeNodes()
    {
        timetable(2);
        place(500, 100, 2, 1);
        place(501, 100, 2, 2);
        place(502, 100, 4, 3);
        selectWeek(100);
        // Rows 500 and 501 are both on weekday 2, so their shifts are gathered under one LUNEDI
        // node.
        QCOMPARE(tree(), QStringList({"LUNEDI:Mattina+Rientro", "MERCOLEDI:Notte"}));
        selectWeek(101);
        QCOMPARE(tree(), QStringList());
        QVERIFY(fs->alAdd->isEnabled());
        QVERIFY(fs->alDelete->isEnabled());
        m_prompter.clear();
        // Nothing is selected in an empty tree, so both actions stop at their message. The
        // prompter is not cleared in between, so the two texts come in the order of the calls.
        fs->alUpdate->trigger();
        fs->alDelete->trigger();
        QCOMPARE(m_prompter.texts(), QStringList({"Per modificare si deve selezionare il turno prescelto",
                                                  "Per eliminare si deve selezionare il turno prescelto"}));
    }

    // Adding through the dialog, with its checks; an unchanged change is accepted.
    void addAndChange()
    {
        timetable(1);
        selectWeek(100);
        m_prompter.clear();
        // Leaves both choices empty and still presses OK, which the dialog refuses because of the
        // missing weekday.
        answerSetGio(QVariant(), QVariant());
        m_prompter.answer(mrYes);   // the cancel after the refusal
        fs->alAdd->trigger();
        // Only the first text is compared, since the cancelling that follows the refusal asks a
        // question of its own.
        QCOMPARE(m_prompter.texts().first(), QStringLiteral("Inserire i giorni"));
        QCOMPARE(count("SELECT COUNT(*) FROM TSETGIO"), 0);

        answerSetGio(2, 1);
        fs->alAdd->trigger();
        QCOMPARE(tree(), QStringList{"LUNEDI:Mattina"});
        // Adding a shift also updates the stored total, with no separate call of the weekly
        // computation.
        QCOMPARE(count("SELECT ISETOROORE FROM TSETORO_SETTIMORA WHERE ISETOROID = 100"), 360);
        QCOMPARE(column("SELECT SG.IGIOID || ':' || TS.ITURID FROM TSETGIO SG JOIN TTURSETGIO TS ON TS.ISETGIOID = SG.ISETGIOID"),
                 QStringLiteral("2:1"));

        // the same shift again on that weekday
        m_prompter.clear();
        // The hook set above still answers with weekday 2 and shift 1, so this asks for the same
        // placement again.
        fs->alAdd->trigger();
        QCOMPARE(m_prompter.texts(), QStringList{"Turno gia' esistente"});
        QCOMPARE(count("SELECT COUNT(*) FROM TTURSETGIO"), 1);

        // confirming a change that keeps weekday and shift
        selectNode("LUNEDI", "Mattina");
        m_prompter.clear();
        // Empty choices keep the weekday and shift that the dialog starts with. The check for an
        // existing shift must not trip over the very placement being changed.
        answerSetGio(QVariant(), QVariant());
        fs->alUpdate->trigger();
        QCOMPARE(m_prompter.texts(), QStringList());
        // moving it to Tuesday with another shift
        selectNode("LUNEDI", "Mattina");
        answerSetGio(3, 2);
        fs->alUpdate->trigger();
        QCOMPARE(tree(), QStringList{"MARTEDI:Rientro"});
        // The total follows the change, from 360 for Mattina to 180 for Rientro. The single
        // placement left shows that the shift was moved and not added next to the old one.
        QCOMPARE(count("SELECT ISETOROORE FROM TSETORO_SETTIMORA WHERE ISETOROID = 100"), 180);
        QCOMPARE(count("SELECT COUNT(*) FROM TTURSETGIO"), 1);
    }

    // Deleting a shift asks first, removes the day row with its placement and rebuilds
    // the real-time table.
    void deleteShift()
    {
        timetable(1);
        place(500, 100, 2, 1);
        place(501, 100, 3, 2);
        selectWeek(100);
        // Stores the starting total, 360 + 180 = 540, as the SQL above did not. The 180 expected
        // at the end then proves that the deletion computed it again.
        fs->acCalcoloOre->trigger();
        // This row is a marker: it is still there after No and gone after Yes, because rebuilding
        // the table clears what it held.
        exec("INSERT INTO TZRT_ZGREALTIME (IZRTID, DZRTDATE) VALUES (9999, DATE '2000-01-01')");
        selectNode("LUNEDI", "Mattina");
        m_prompter.clear();
        m_prompter.answer(mrNo);
        fs->alDelete->trigger();
        QCOMPARE(m_prompter.texts(), QStringList{"Confermi la cancellazione del turno Mattina dal giorno LUNEDI ?"});
        QCOMPARE(count("SELECT COUNT(*) FROM TSETGIO"), 2);
        QCOMPARE(count("SELECT COUNT(*) FROM TZRT_ZGREALTIME WHERE IZRTID = 9999"), 1);

        selectNode("LUNEDI", "Mattina");
        m_prompter.answer(mrYes);
        fs->alDelete->trigger();
        // Both tables must lose row 500 and keep 501, so the day row does not stay behind without
        // its placement.
        QCOMPARE(column("SELECT ISETGIOID FROM TSETGIO"), QStringLiteral("501"));
        QCOMPARE(column("SELECT ITURSETGIOID FROM TTURSETGIO"), QStringLiteral("501"));
        QCOMPARE(count("SELECT COUNT(*) FROM TZRT_ZGREALTIME WHERE IZRTID = 9999"), 0);
        QCOMPARE(tree(), QStringList{"MARTEDI:Rientro"});
        QCOMPARE(count("SELECT ISETOROORE FROM TSETORO_SETTIMORA WHERE ISETOROID = 100"), 180);
    }

    // Duplicating Monday onto Sunday and onto Monday itself.
    void copyDay()
    {
        timetable(1);
        place(500, 100, 2, 1);
        place(501, 100, 2, 2);
        selectWeek(100);
        m_prompter.clear();
        fs->acCopiaGiorno->trigger();
        QCOMPARE(m_prompter.texts(), QStringList{"Selezionare il giorno da duplicare"});
        // A shift node is not enough, since the copy takes a whole day; the message differs from
        // the one for no selection.
        selectNode("LUNEDI", "Mattina");
        m_prompter.clear();
        fs->acCopiaGiorno->trigger();
        QCOMPARE(m_prompter.texts(), QStringList{"Selezionare il giorno da duplicare e non il turno!"});

        selectNode("LUNEDI");
        m_prompter.clear();
        // Answers the notice that asks for the target days, which comes before the dialog.
        m_prompter.answer(mrOk);
        // Monday is ticked although it is the source, to bring out the refusal for shifts already
        // there. Sunday in the same run must still be copied.
        fs->RunDialog = [](QDialog *d) {
            auto *dlg = qobject_cast<TfmZETDuplicaGiorniOro *>(d);
            dlg->SetChecked("DOMENICA", true);
            dlg->SetChecked("LUNEDI", true);
            return int(QDialog::Accepted);
        };
        fs->acCopiaGiorno->trigger();
        QCOMPARE(m_prompter.texts(),
                 QStringList({"Scegliere i giorni in cui duplicare la struttura del giorno selezionato",
                              "Impossibile duplicare il turno: Mattina\nnel giorno LUNEDI :turno già presente.",
                              "Impossibile duplicare il turno: Rientro\nnel giorno LUNEDI :turno già presente."}));
        QCOMPARE(column("SELECT SG.IGIOID || ':' || TS.ITURID FROM TSETGIO SG JOIN TTURSETGIO TS ON TS.ISETGIOID = SG.ISETGIOID "
                        "WHERE SG.IGIOID = 1 ORDER BY TS.ITURID"),
                 QStringLiteral("1:1,1:2"));
        // Two shifts on Monday and two on Sunday; the refused copies onto Monday added none.
        QCOMPARE(count("SELECT COUNT(*) FROM TTURSETGIO"), 4);
        // Both days hold 360 + 180 = 540 minutes, which makes 1080 for the week.
        QCOMPARE(count("SELECT ISETOROORE FROM TSETORO_SETTIMORA WHERE ISETOROID = 100"), 1080);
        // The tree ends with Sunday although its number is 1, so its order is not that of the
        // weekday numbers.
        QCOMPARE(tree(), QStringList({"LUNEDI:Mattina+Rientro", "DOMENICA:Mattina+Rientro"}));
    }

    // The weekday numbers of the copy list.
    void copyWeekdayNumbers()
    {
        timetable(1);
        place(500, 100, 2, 1);
        selectWeek(100);
        // The dialog is not run here; only its list is needed, which CopyDayStructure reads
        // directly.
        TfmZETDuplicaGiorniOro dlg;
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Duplica nei giorni:"));
        QCOMPARE(dlg.chkLBGiorni->count(), 7);
        // The loop starts at 1 because the first item is Monday, the source day. The other six
        // must lead to weekdays 3 to 7 and 1, which with the existing 2 gives the full set checked
        // below.
        for (int i = 1; i < 7; ++i)
            dlg.chkLBGiorni->item(i)->setCheckState(Qt::Checked);
        QCOMPARE(fs->CopyDayStructure("LUNEDI", dlg.chkLBGiorni), 6);
        QCOMPARE(column("SELECT IGIOID FROM TSETGIO ORDER BY IGIOID"), QStringLiteral("1,2,3,4,5,6,7"));
        // Without a source day nothing is copied, even with days ticked.
        QCOMPARE(fs->CopyDayStructure(QString(), dlg.chkLBGiorni), 0);
    }

    // One click on "Abilitato" disables a timetable, a second enables it again.
    void toggleEnabled()
    {
        exec("INSERT INTO TORO_ORARIO (IOROID, SOROCOD, SORODESC, LORODISABLE) VALUES (10, 'A', 'Orario A', 0)");
        exec("INSERT INTO TORO_ORARIO (IOROID, SOROCOD, SORODESC, LORODISABLE) VALUES (11, 'B', 'Orario B', 0)");
        dmZETOrari->xqcOrari->Refresh();
        QVERIFY(dmZETOrari->xqcOrari->Locate("IOROID", 10));
        // Grid rows and dataset records are numbered separately, so the row is found through
        // GridRow; column 0 is the one that shows and toggles the state.
        const QModelIndex cell = fo->grFrame->model()->index(fo->GridRow(dmZETOrari->xqcOrari->RecNo()), 0);
        QCOMPARE(cell.data().toString(), QStringLiteral("Sì"));
        QCOMPARE(cell.data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
        QCOMPARE(cell.data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
        // Calls the click handler directly, with the index that a mouse click would pass.
        fm->frOrari1grFrameCellClick(cell);
        QCOMPARE(count("SELECT LORODISABLE FROM TORO_ORARIO WHERE IOROID = 10"), 1);
        QCOMPARE(dmZETOrari->xqcOrari->Value(1, "IOROID").toInt(), 10);   // after the enabled one
        QCOMPARE(dmZETOrari->xqcOrari->FieldByName("IOROID").toInt(), 10);
        // The index is built again because the disabled timetable has moved down the list, and the
        // old one would point to another row.
        fm->frOrari1grFrameCellClick(fo->grFrame->model()->index(fo->GridRow(dmZETOrari->xqcOrari->RecNo()), 0));
        QCOMPARE(count("SELECT LORODISABLE FROM TORO_ORARIO WHERE IOROID = 10"), 0);
        // another column toggles nothing
        fm->frOrari1grFrameCellClick(fo->grFrame->model()->index(0, 2));
        // A sum of 0 means that both timetables are still enabled.
        QCOMPARE(count("SELECT SUM(LORODISABLE) FROM TORO_ORARIO"), 0);
    }

    // The demo timetable rotates two weeks and is assigned with the profile.
    void demoData()
    {
        // The demo data goes into its own copy of the database, on its own connection, apart from
        // the one opened by init.
        const QzDbConfig cfg = TestDb::freshCopy();
        {
        // The handle and the queries made on it live in this block only. Qt wants them gone before
        // the connection is removed, so the close comes after the block.
        QSqlDatabase demo = TestDb::open(cfg, "demo");
        QzSchema::LoadDemoData(demo);
        auto val = [&](const QString &sql) { return QzQuery(demo, sql).scalar().toString(); };
        // The rows are sorted in the inner query, because LIST joins them in the order they
        // arrive. Both weeks come to 1800 minutes, which is 30 hours.
        QCOMPARE(val("SELECT LIST(ISETOROSEQ || ':' || ISETOROORE, ',') FROM (SELECT ISETOROSEQ, ISETOROORE FROM "
                     "TSETORO_SETTIMORA WHERE IOROID = 1000 ORDER BY ISETOROSEQ)"),
                 QStringLiteral("1:1800,2:1800"));
        QCOMPARE(val("SELECT COUNT(*) FROM VZET_SETGIOTUR V JOIN TSETORO_SETTIMORA S ON S.ISETOROID = V.ISETOROID "
                     "WHERE S.IOROID = 1000"), QStringLiteral("10"));
        QCOMPARE(val("SELECT COUNT(*) FROM TANAORO WHERE IOROID = 1000 AND DSTART = DATE '2025-09-01' AND IANAID BETWEEN 1001 AND 1004"),
                 QStringLiteral("4"));
        QCOMPARE(val("SELECT COUNT(*) FROM TANAPRFQUA WHERE IPRFQUAID = 1000 AND DSTART = DATE '2025-09-01'"),
                 QStringLiteral("4"));
        QCOMPARE(val("SELECT COUNT(*) FROM TFTA_FASCEFLESS WHERE IFLESID = 1000"), QStringLiteral("2"));
        for (const char *t : {"TORO_ORARIO", "TSETORO_SETTIMORA", "TSETGIO", "TTURSETGIO", "TTUR_TURNI", "TFLES_FLESS",
                              "TFTA_FASCEFLESS", "TPRFQUA", "TANAORO", "TANAPRFQUA"}) {
            // The next key handed out for a table must lie above the highest one in use, or the
            // first record added after the demo data would clash with it.
            const int next = QzQuery(demo, QStringLiteral("SELECT L_ICNTID FROM PYSETGETID ('%1',0)").arg(t)).scalar().toInt();
            // Reads the name of the primary key column from the Firebird system tables, so the
            // loop needs only table names. System names are padded with blanks, hence the TRIM
            // before the name goes into the MAX query.
            const int top = QzQuery(demo, QStringLiteral("SELECT MAX(%1) FROM %2")
                                              .arg(QzQuery(demo, QStringLiteral("SELECT TRIM(S.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS C "
                                                                                "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME "
                                                                                "WHERE C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' AND C.RDB$RELATION_NAME = '%1'")
                                                                    .arg(t)).scalar().toString(), t)).scalar().toInt();
            // Passes the table name as the message, as the loop would otherwise not show which
            // table failed.
            QVERIFY2(next > top, t);
        }
        }
        TestDb::close("demo");
    }
};

// Defines a main function, as the other test file does, so the two are built as separate programs.
QTEST_MAIN(TestOrari)
#include "tst_orari.moc"
