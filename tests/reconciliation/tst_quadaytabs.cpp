/*
 * Checks the day tabs by driving their actions, lookups and fields as a user would, then comparing
 * the grid text, the prompts, the database rows and the recomputed day. A test goes to a prepared
 * day, creates the tab, triggers edit or insert, sets values and posts; the tabs share the data
 * module dm, whose xqcQuadra row holds the day being recomputed. Dialogs run modally, so whatever
 * answers them must be queued before the action that opens them: a zero timer for searches,
 * prompter.answer() for questions. QuadModified is a shared flag that tests reset before checking
 * that an action raises it.
 */
#include <QtTest>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include "reconciliation/ZEtrQuaTur.h"
#include "reconciliation/ZetRViewTmbOrg.h"
#include "reconciliation/ZetfTmbNew.h"
#include "reconciliation/ZetrQuaGiu.h"
#include "reconciliation/ZetrQuaPrfQua.h"
#include "reconciliation/ZetrQuaTmb.h"
#include "suite/QzDBEdits.h"
#include "suite/QzSearchForm.h"
#include "tests/reconciliation/PreparedMonth.h"

// The day tabs under the reconciliation grid, driven offscreen on a prepared month: each
// edits its rows and the day is recomputed with the new values.
class TestQuaDayTabs : public QObject, public TPreparedMonth
{
    Q_OBJECT

    // Text (or another role) of a column of the dataset's current row as the grid shows it.
    static QVariant cell(TfrQzDBROGrid &f, const QString &field, int role = Qt::DisplayRole)
    {
        // The column is found by field name without regard to case, and RecNo() serves directly as
        // the model row, so it counts from 0. A field that has no column gives an invalid
        // QVariant, whose text is empty.
        const auto cols = f.Columns();
        for (int i = 0; i < cols.size(); ++i)
            if (cols.at(i).field.compare(field, Qt::CaseInsensitive) == 0)
                return f.Model()->data(f.Model()->index(f.DataSet()->RecNo(), i), role);
        return QVariant();
    }
    // An invalid variant converts to a default brush, which is black, so a cell without a colour
    // of its own does not count as red.
    static bool isRed(const QVariant &brush) { return brush.value<QBrush>().color() == QColor(Qt::red); }

    // Closes the next modal dialog, telling whether it was a search.
    static void closeNextSearch(bool *opened)
    {
        // The timer must be started before the search opens: the dialog blocks its caller, and the
        // zero timer fires inside the dialog's own event loop. The bool behind the pointer has to
        // live until then.
        QTimer::singleShot(0, qApp, [opened]() {
            if (auto *d = qobject_cast<TfmQzSearch *>(QApplication::activeModalWidget())) {
                *opened = true;
                // Rejecting ends the dialog's loop, so control returns to the caller and nothing
                // is chosen.
                d->reject();
            }
        });
    }

    // Opens the lookup's search, runs it with the typed text and answers the visible
    // titles (caption first) and the number of rows found.
    static QString searched(TQzDBLookupEdit *lookup, const QString &typed = QString())
    {
        QString out;
        QObject scope;   // the answer is dropped when no search opened
        // Queued before OpenSearch(), which returns only once the dialog is closed. The lambda
        // therefore runs in the middle of that call and has filled the answer by the time it is
        // returned.
        QTimer::singleShot(0, &scope, [&out]() {
            auto *d = qobject_cast<TfmQzSearch *>(QApplication::activeModalWidget());
            if (!d)
                return;
            // The search has to run before the rows are counted, since RowCount() tells what it
            // found.
            d->Search();
            QStringList titles{d->windowTitle()};
            for (int i = 0; i < d->ColumnCount(); ++i)
                if (d->ColumnAt(i).visible)
                    titles << d->ColumnAt(i).title;
            // The answer reads like "Ora Ingresso|Ora Ingresso:10": the window title, one visible
            // column, ten rows. If no search opened, it stays empty and the comparison fails.
            out = titles.join(QLatin1Char('|')) + QStringLiteral(":%1").arg(d->RowCount());
            d->reject();
        });
        lookup->OpenSearch(typed);
        return out;
    }

private slots:
    // QtTest calls init() before each test function and again for each data row, so a change made
    // to the month by one case does not reach the next.
    void init() { setUpMonth(); }
    void cleanup() { tearDownMonth(); }

    // Minutes since midnight. 480 to 840 is 360; 1320 to 360 crosses midnight, so 360 - 1320 +
    // 1440 = 480; equal times mean a full 1440. An entry of 0 is not taken as midnight: the result
    // is 360, the length of the prepared shift, and not 840.
    void shiftDurations_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<int>("exit");
        QTest::addColumn<int>("duration");
        QTest::newRow("day") << 480 << 840 << 360;
        QTest::newRow("across midnight") << 1320 << 360 << 480;
        QTest::newRow("equal") << 480 << 480 << 1440;
        QTest::newRow("entry 00.00 is not set") << 0 << 840 << 360;
    }
    void shiftDurations()
    {
        QFETCH(int, entry);
        QFETCH(int, exit);
        QFETCH(int, duration);
        gotoDay(4);
        TfrZetQuaTur f;
        f.xacEdit->trigger();
        // Entry first, exit second: after the first call the row briefly pairs the new entry with
        // the old exit, so the duration is read only when both are set.
        QVERIFY(f.xdblIn->SetKeyValue(entry));
        QVERIFY(f.xdblOut->SetKeyValue(exit));
        QCOMPARE(f.DataSet()->FieldByName(QStringLiteral("IQTUDURATA")).toInt(), duration);
        // Cancelled without a post, so only the calculation done while editing is tested.
        f.xacCancel->trigger();
    }

    void shiftsTabRecomputesTheDay()
    {
        gotoDay(4);
        TfrZetQuaTur f;
        // With this set, the post itself recomputes the day and reports it; the test calls no
        // recompute until after the deletion.
        f.SetRecalcOnPost(true);
        QCOMPARE(f.DataSet()->RecordCount(), 1);
        QCOMPARE(cell(f, QStringLiteral("OMIN")).toString(), QStringLiteral("08.00"));
        QCOMPARE(cell(f, QStringLiteral("DMODIFIED")).toString(), QStringLiteral("No"));
        QVERIFY(f.lbManualMod->text().isEmpty());
        QCOMPARE(dayFigures(), QStringLiteral("360/0/0"));

        // only live presence types and live bands to choose from
        QVERIFY(f.xdblTsaTs->ListText(20).isEmpty());
        QVERIFY(f.xdblTsaTs->ListText(22).isEmpty());
        // Key 5 has a text while 20 and 22 came back empty, which shows that the lookup works and
        // that the two blanks above come from its filter.
        QCOMPARE(f.xdblTsaTs->ListText(5), QStringLiteral("SERVIZIO"));
        QVERIFY(f.xdblFlesIn->ListText(2).isEmpty());

        // a shift to 15.00
        f.xacEdit->trigger();
        // The flag is expected as soon as the edit starts, before anything is posted.
        QVERIFY(QuadModified);
        // "14.5" matches the ten minutes from 14.50 to 14.59. The search is closed without a
        // choice, so the entry stays at 08.00 for the figures below.
        QCOMPARE(searched(f.xdblIn, QStringLiteral("14.5")), QStringLiteral("Ora Ingresso|Ora Ingresso:10"));
        QCOMPARE(searched(f.xdblTsaTs), QStringLiteral("Tipo Turno|Codice|Tipo:3"));
        QCOMPARE(searched(f.xdblFlesIn), QStringLiteral("Flessibilita'|Codice|Flessibilità Ingresso:1"));
        // 900 is 15.00, and 900 - 480 = 420 minutes, shown as 07.00 before the post.
        QVERIFY(f.xdblOut->SetKeyValue(900));
        QCOMPARE(f.xdblDurata->DisplayText(), QStringLiteral("07.00"));
        f.xacPost->trigger();
        QCOMPARE(f.DataSet()->state(), QzQueryCollection::dsBrowse);
        // The list holds this one message, so the post asked and reported nothing else.
        QCOMPARE(prompter.texts(), QStringList{QStringLiteral("Turno modificato: eseguito ricalcolo quadratura giornaliera")});
        // The new schedule of 420 minutes is read from the day row, so the recompute has already
        // taken place within the post.
        QCOMPARE(dm->xqcQuadra->FieldByName(QStringLiteral("IQUGOREORARIO")).toInt(), 420);
        // 14.05 is now outside the exit's band: worked until then
        QCOMPARE(dayFigures(), QStringLiteral("365/-55/-55"));
        // From 08.00 to 14.05 is 845 - 480 = 365 minutes, and 365 - 420 = -55. Reading the table
        // directly shows that the result was written to the database too.
        QCOMPARE(scalar("SELECT IQUGPLUS FROM TQUG_QUADGIORN WHERE IANAID = 1 AND DQUGDATE = DATE '2024-03-04'"), -55);
        QCOMPARE(cell(f, QStringLiteral("OMOUT")).toString(), QStringLiteral("15.00"));
        QCOMPARE(cell(f, QStringLiteral("DMODIFIED")).toString(), QStringLiteral("Sì"));
        QVERIFY(isRed(cell(f, QStringLiteral("DMODIFIED"), Qt::ForegroundRole)));
        QCOMPARE(cell(f, QStringLiteral("DMODIFIED"), Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
        // Only the part up to " ore " is compared, because the time that follows depends on when
        // the test runs.
        QVERIFY2(f.lbManualMod->text().startsWith(QStringLiteral("Data intervento manuale di inserimento o modifica turno: ")
                                                  + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")) + " ore "),
                 qPrintable(f.lbManualMod->text()));

        // a deleted shift is archived and leaves the day without schedule
        QuadModified = false;
        // The deletion asks for confirmation, so the answer is queued before the action is
        // triggered.
        prompter.answer(mrYes);
        f.xacDelete->trigger();
        QVERIFY(QuadModified);
        QCOMPARE(f.DataSet()->RecordCount(), 0);
        // The dataset no longer shows the shift, yet its row is still in the table with DDELETE
        // filled in.
        QCOMPARE(scalar("SELECT COUNT(*) FROM TQTU_QUADTURNI WHERE DQTUDATE = DATE '2024-03-04' AND DDELETE IS NOT NULL"), 1);
        // Here the test recomputes by itself; with no shift left, the scheduled minutes drop from
        // 420 to 0.
        dm->RicalcolaGiorno(dm->xqcQuadra);
        QCOMPARE(dm->xqcQuadra->FieldByName(QStringLiteral("IQUGOREORARIO")).toInt(), 0);
    }

    void clockInsTabMarksManualChanges()
    {
        gotoDay(4);
        TfrZetQuaTmb f;
        QzQueryCollection *ds = f.DataSet();
        QCOMPARE(ds->RecordCount(), 2);
        // the terminal clock-ins beside them
        QzQueryCollection *orig = f.frZetViewTmbOrg1->xqcTmbOrig;
        // The tab carries a second list, read from the terminal's own records. The manual mark
        // depends on how an edited row compares with these.
        QCOMPARE(orig->RecordCount(), 2);
        QCOMPARE(orig->Value(0, QStringLiteral("ITMBORA")).toString(), QStringLiteral("07.58"));
        QCOMPARE(orig->Value(1, QStringLiteral("VERSO")).toString(), QStringLiteral("Uscita"));
        QCOMPARE(cell(f, QStringLiteral("DMODIFIED")).toString(), QStringLiteral("No"));
        QCOMPARE(f.cbVerso->currentText(), QStringLiteral("ENTRATA"));

        // An archived copy with the same five values must keep its own stamp.
        exec("INSERT INTO TTMBIUQ (ITMBIUQID, IANABDGID, DTMBQDATA, ITMBQORA, STMBQVERSO, STMBQCASUALCODE, DMODIFIED, DDELETE) "
             "VALUES (900, 40, DATE '2024-03-04', 845, '1', '20', TIMESTAMP '2024-03-01 10:00:00', CURRENT_TIMESTAMP)");

        // Only the cause of the exit changes: a manual intervention.
        ds->Last();
        // The combo follows the current row: ENTRATA on the first one, USCITA after the move to
        // the last.
        QCOMPARE(f.cbVerso->currentText(), QStringLiteral("USCITA"));
        f.xacEdit->trigger();
        // The blanks around the code are deliberate: the post must trim them, or the comparison
        // with "20" below would fail.
        f.xdeCausalCode->setText(QStringLiteral(" 20 "));
        f.xacPost->trigger();
        QCOMPARE(ds->state(), QzQueryCollection::dsBrowse);
        QVERIFY(QuadModified);
        QCOMPARE(ds->FieldByName(QStringLiteral("STMBQCASUALCODE")).toString(), QStringLiteral("20"));
        // The post also takes the direction from the combo, so an edit of the cause alone has to
        // leave the exit's "1" as it was.
        QCOMPARE(ds->FieldByName(QStringLiteral("STMBQVERSO")).toString(), QStringLiteral("1"));
        QCOMPARE(cell(f, QStringLiteral("DMODIFIED")).toString(), QStringLiteral("Sì"));
        QVERIFY(isRed(cell(f, QStringLiteral("DMODIFIED"), Qt::ForegroundRole)));
        // Row 900 now has the same date, time, direction and cause as the edited exit. Its stamp
        // of 1 March survives only if the update picks the row by more than those values.
        QCOMPARE(value("SELECT DMODIFIED FROM TTMBIUQ WHERE ITMBIUQID = 900").toDateTime(),
                 QDateTime(QDate(2024, 3, 1), QTime(10, 0)));
        // back to the terminal's cause: no longer manual
        f.xacEdit->trigger();
        // An empty cause equals the terminal's record again, so the mark goes back to "No": it
        // reflects the present difference and not the fact that someone once edited the row.
        f.xdeCausalCode->setText(QString());
        f.xacPost->trigger();
        QCOMPARE(cell(f, QStringLiteral("DMODIFIED")).toString(), QStringLiteral("No"));

        // A cause no type has is refused, so is a clock-in without time.
        f.xacEdit->trigger();
        f.xdeCausalCode->setText(QStringLiteral("99"));
        // Cleared just before the post, so that the list compared below holds this post's message
        // alone.
        prompter.clear();
        f.xacPost->trigger();
        QCOMPARE(prompter.texts(), QStringList{QStringLiteral("CODICE CAUSALE NON ESISTENTE NELLE TIPOLOGIE SERV.-ASS.")});
        // A refused post leaves the row in edit with its wrong value. The test has to cancel
        // before it can insert.
        QCOMPARE(ds->state(), QzQueryCollection::dsEdit);
        f.xacCancel->trigger();
        f.xacInsert->trigger();
        QCOMPARE(f.cbVerso->currentText(), QStringLiteral("ENTRATA"));
        prompter.clear();
        // Nothing has been typed yet, so the post is refused. The new row stays open, and the
        // lines below fill in that same row without a second insert.
        f.xacPost->trigger();
        QCOMPARE(prompter.texts(), QStringList{QStringLiteral("Impossibile inserire una timbratura vuota!")});

        // A new exit at 12.00 was never clocked: manual; the direction comes from the combo.
        QVERIFY(f.xdblTmb->SetKeyValue(720));
        // setCurrentIndex() does not emit activated(), so the post itself has to read the
        // direction from the combo.
        f.cbVerso->setCurrentIndex(1);
        f.xacPost->trigger();
        QCOMPARE(ds->state(), QzQueryCollection::dsBrowse);
        QCOMPARE(ds->RecordCount(), 3);
        // The row is looked up by its time, 720 for 12.00, instead of relying on where the post
        // leaves the cursor.
        QVERIFY(ds->Locate(QStringLiteral("ITMBQORA"), 720));
        // The stored code and the shown word are two fields: "1" in STMBQVERSO appears as USCITA
        // in SVERSO.
        QCOMPARE(ds->FieldByName(QStringLiteral("STMBQVERSO")).toString(), QStringLiteral("1"));
        QCOMPARE(ds->FieldByName(QStringLiteral("SVERSO")).toString(), QStringLiteral("USCITA"));
        QCOMPARE(cell(f, QStringLiteral("DMODIFIED")).toString(), QStringLiteral("Sì"));
        // The id is kept because the time, by which the row was found, changes below.
        const int id = ds->FieldByName(QStringLiteral("ITMBIUQID")).toInt();
        const QDateTime stamp = value(QStringLiteral("SELECT DMODIFIED FROM TTMBIUQ WHERE ITMBIUQID = %1").arg(id)).toDateTime();
        QVERIFY(stamp.isValid());
        // a later change of a manual clock-in keeps the stamp of its insertion
        exec(QStringLiteral("UPDATE TTMBIUQ SET DMODIFIED = TIMESTAMP '2024-03-04 12:00:00' WHERE ITMBIUQID = %1").arg(id));
        // The stamp was set to a fixed noon directly in the table, so the dataset must read it
        // again. A post that stamped the row anew would then show up as a different time.
        ds->Refresh();
        f.xacEdit->trigger();
        // 725 is 12.05, still a time the terminal does not have, so the row remains manual and
        // keeps its noon stamp.
        QVERIFY(f.xdblTmb->SetKeyValue(725));
        f.xacPost->trigger();
        QCOMPARE(value(QStringLiteral("SELECT DMODIFIED FROM TTMBIUQ WHERE ITMBIUQID = %1").arg(id)).toDateTime(),
                 QDateTime(QDate(2024, 3, 4), QTime(12, 0)));

        // A deleted terminal exit typed in again is no manual intervention.
        QVERIFY(ds->Locate(QStringLiteral("ITMBQORA"), 845));
        prompter.answer(mrYes);
        f.xacDelete->trigger();
        // Left are the entry at 07.58 and the manual exit at 12.05.
        QCOMPARE(ds->RecordCount(), 2);
        f.xacInsert->trigger();
        QVERIFY(f.xdblTmb->SetKeyValue(845));
        f.cbVerso->setCurrentIndex(1);
        // The retyped row has the time, direction and empty cause of the terminal's exit, so the
        // comparison by values finds its match although the row itself is new.
        f.xacPost->trigger();
        QVERIFY(ds->Locate(QStringLiteral("ITMBQORA"), 845));
        QCOMPARE(cell(f, QStringLiteral("DMODIFIED")).toString(), QStringLiteral("No"));

        // The day follows: without the 12.05 exit's pair the entry 07.58 - 12.05 is an anomaly.
        dm->RicalcolaGiorno(dm->xqcQuadra);
        // The day now holds an entry at 07.58 and exits at 12.05 and 14.05. The second exit has no
        // entry to pair with, which sets the anomaly.
        QCOMPARE(dm->xqcQuadra->FieldByName(QStringLiteral("IQUGANOMALIA")).toInt(), 1);
    }

    void clockInsTabDirectionAndTyping()
    {
        gotoDay(4);
        TfrZetQuaTmb f;
        QzQueryCollection *ds = f.DataSet();
        // choosing another direction puts the row into edit; a cancel shows the row's own again
        ds->First();
        f.cbVerso->setCurrentIndex(1);
        // Qt sends activated() only when a user chooses an item, so the test emits it by hand
        // after setting the index.
        emit f.cbVerso->activated(1);
        QCOMPARE(ds->state(), QzQueryCollection::dsEdit);
        QCOMPARE(f.cbVerso->currentText(), QStringLiteral("USCITA"));
        f.xacCancel->trigger();
        // The cancel must also reset the combo; otherwise it would go on showing a direction that
        // the row does not have.
        QCOMPARE(f.cbVerso->currentText(), QStringLiteral("ENTRATA"));

        // a digit typed into the time opens the search and leaves the text
        f.xacEdit->trigger();
        bool opened = false;
        // Armed before the key press, because keyClick() returns only after the search it opens
        // has been closed.
        closeNextSearch(&opened);
        QTest::keyClick(f.xdblTmb->edText, Qt::Key_9);
        QVERIFY(opened);
        // The 9 went to the search and not into the field, and the rejected search changed
        // nothing, so the old time is still shown.
        QCOMPARE(f.xdblTmb->DisplayText(), QStringLiteral("07.58"));
        f.xacCancel->trigger();

        // another day reloads both lists
        gotoDay(6);
        // The pointer taken for day 4 is still valid: moving to another day reloads the same
        // dataset. Wednesday has two entries and two exits.
        QCOMPARE(ds->RecordCount(), 4);
        QCOMPARE(f.frZetViewTmbOrg1->xqcTmbOrig->RecordCount(), 4);
    }

    // The second argument decides the colour of the "Verso" column and the third that of
    // "Causale". An invalid result means that the cell gets no colour of its own.
    void terminalClockInColours()
    {
        const QVariant red = TfrZetViewTmbOrg::CellColour(QStringLiteral("Verso"), QStringLiteral("Uscita"), QString(),
                                                          Qt::ForegroundRole);
        QCOMPARE(red.value<QBrush>().color(), QColor(Qt::red));
        QVERIFY(TfrZetViewTmbOrg::CellColour(QStringLiteral("Verso"), QStringLiteral("Entrata"), QString(),
                                             Qt::ForegroundRole).isValid());
        QVERIFY(!TfrZetViewTmbOrg::CellColour(QStringLiteral("Verso"), QStringLiteral("Nessun verso"), QString(),
                                              Qt::ForegroundRole).isValid());
        // an empty cause is not "00"
        QCOMPARE(TfrZetViewTmbOrg::CellColour(QStringLiteral("Causale"), QString(), QString(), Qt::ForegroundRole)
                     .value<QBrush>().color(), QColor(Qt::blue));
        // "00 " with a trailing blank counts as "00" and stays uncoloured, whereas an empty cause
        // is blue.
        QVERIFY(!TfrZetViewTmbOrg::CellColour(QStringLiteral("Causale"), QString(), QStringLiteral("00 "),
                                              Qt::ForegroundRole).isValid());

        // Inserted out of order on purpose: 65 is 01.05 and 0 is 00.00, so the list has to sort by
        // time. Minute 0 is a real clock-in here, and an empty direction reads "Nessun verso".
        rawClockIn(7, 65, "");
        rawClockIn(7, 0, "1");
        TfrZetViewTmbOrg v;
        v.LoadTerminalClockIns(1, m(7));
        QCOMPARE(v.xqcTmbOrig->RecordCount(), 2);
        QCOMPARE(v.xqcTmbOrig->Value(0, QStringLiteral("ITMBORA")).toString(), QStringLiteral("00.00"));
        QCOMPARE(v.xqcTmbOrig->Value(1, QStringLiteral("ITMBORA")).toString(), QStringLiteral("01.05"));
        QCOMPARE(v.xqcTmbOrig->Value(1, QStringLiteral("VERSO")).toString(), QStringLiteral("Nessun verso"));
        // Loading a day without clock-ins must empty the list and not leave the previous day's
        // rows.
        v.LoadTerminalClockIns(1, m(8));
        QCOMPARE(v.xqcTmbOrig->RecordCount(), 0);
    }

    void justificationsFromCauses()
    {
        // Wednesday 6: out at 10.00 and back at 11.00 with cause 20 make an hour of leave.
        gotoDay(6);
        // 08.00 to 10.00 and 11.00 to 14.00 make 120 + 180 = 300 minutes, 60 short of the
        // scheduled 360.
        QCOMPARE(dayFigures(), QStringLiteral("300/-60/-60"));
        TfrZetQuaTmb t;
        int signalled = 0;
        // The counter checks that one run sends the signal once, which tells listeners to reload.
        connect(&t, &TfrZetQuaTmb::JustificationsInserted, [&signalled]() { ++signalled; });
        QVERIFY(t.xacInsertGiuExecute(false).isEmpty());
        QCOMPARE(signalled, 1);
        // The details are opened again after the insertion and before the recompute. The hour of
        // leave then lifts 300 to 360 and the shortfall disappears.
        dm->OpenDayDetails();
        dm->RicalcolaGiorno(dm->xqcQuadra);
        QCOMPARE(dayFigures(), QStringLiteral("360/0/0"));
        TfrZetQuaGiu g;
        QCOMPARE(g.DataSet()->RecordCount(), 1);
        QCOMPARE(cell(g, QStringLiteral("STSASDESC")).toString(), QStringLiteral("PERMESSO"));
        QCOMPARE(cell(g, QStringLiteral("GIUIN")).toString(), QStringLiteral("10.00"));
        QCOMPARE(cell(g, QStringLiteral("LGIUFROMCAU")).toString(), QStringLiteral("Sì"));
        // A justification made from a cause is marked like a manual change, in red.
        QVERIFY(isRed(cell(g, QStringLiteral("LGIUFROMCAU"), Qt::ForegroundRole)));
        QCOMPARE(cell(g, QStringLiteral("GIUIMPORT")).toString(), QString());
        // the second run finds the justification already there
        t.xacInsertGiuExecute(false);
        // Running it again must not insert a duplicate, so the count for the day stays at 1.
        QCOMPARE(scalar("SELECT COUNT(*) FROM TGIU_GIUSTIFIC WHERE DGIUDATE = DATE '2024-03-06'"), 1);
    }

    void justificationsTab()
    {
        // Tuesday 12 without clock-ins: the whole schedule is missing.
        gotoDay(12);
        QCOMPARE(dayFigures(), QStringLiteral("0/-360/-360"));
        TfrZetQuaGiu f;
        QCOMPARE(f.DataSet()->RecordCount(), 0);
        // The frame is never shown, so isVisible() would be false for its fields anyway;
        // isHidden() tells whether a field was hidden explicitly.
        QVERIFY(!f.xdblGin->isHidden());

        // A leave from 00.00 to 02.00: the range starts at minute 0, not at none.
        f.xacInsert->trigger();
        QCOMPARE(searched(f.xdblTsa, QStringLiteral("PERM")),
                 QStringLiteral("Tipologia di Servizio/Assenza|Codice|Tipologia di Servizio/Assenza|Tipologia|"
                                "Gestione in|Fittizia:1"));
        // "00.0" matches the ten minutes from 00.00 to 00.09, so minute 0 is offered as a start.
        QCOMPARE(searched(f.xdblGin, QStringLiteral("00.0")), QStringLiteral("Ore Minuti|Ore Minuti:10"));
        QVERIFY(f.xdblTsa->SetKeyValue(20));
        // Unlike the entry of a shift, a start of 0 is a value here: 0 to 120 gives 02.00.
        QVERIFY(f.xdblGin->SetKeyValue(0));
        QVERIFY(f.xdblGOut->SetKeyValue(120));
        QCOMPARE(f.xdblAllDay->DisplayText(), QStringLiteral("02.00"));
        f.xacPost->trigger();
        QCOMPARE(f.DataSet()->state(), QzQueryCollection::dsBrowse);
        QVERIFY(QuadModified);
        // The row is read as text joined by bars: start 0, end 120, duration 120, not a whole day.
        // A start stored as null would show as "-".
        QCOMPARE(TestDb::rows(db, "SELECT IOREMININ, IOREMINOUT, IGIUDURATA, LALLGIORNO FROM TGIU_GIUSTIFIC "
                                  "WHERE DGIUDATE = DATE '2024-03-12'"),
                 QStringList{QStringLiteral("0|120|120|0")});
        QCOMPARE(cell(f, QStringLiteral("GIUIN")).toString(), QStringLiteral("00.00"));
        QCOMPARE(cell(f, QStringLiteral("LGIUFROMCAU")).toString(), QStringLiteral("No"));
        dm->RicalcolaGiorno(dm->xqcQuadra);
        // The leave adds 120 minutes to a day without clock-ins, and 120 - 360 = -240.
        QCOMPARE(dayFigures(), QStringLiteral("120/-240/-240"));

        // Longer than the type's 04.00: asked first; No keeps the duration it had.
        f.xacEdit->trigger();
        prompter.clear();
        // Queued now but used only when the end is set: the new start of 08.00 against the old end
        // of 02.00 makes no range and asks nothing.
        prompter.answer(mrNo);
        QVERIFY(f.xdblGin->SetKeyValue(480));   // 08.00 to 02.00 is no range
        QVERIFY(prompter.prompts.isEmpty());
        // 480 to 840 is 06.00, above the type's 04.00, so the question comes up while the field is
        // being set. No leaves the duration at 02.00 although both times have changed.
        QVERIFY(f.xdblGOut->SetKeyValue(840));
        QCOMPARE(prompter.prompts.size(), 1);
        QCOMPARE(prompter.prompts.at(0).text, QStringLiteral("La durata del giustificativo è superiore alla massima "
                                                             "consentita \npari a 04.00 ore.Vuoi salvare ugualmente?"));
        QCOMPARE(f.xdblAllDay->DisplayText(), QStringLiteral("02.00"));
        // end before start: no change either
        QVERIFY(f.xdblGOut->SetKeyValue(400));
        QCOMPARE(f.xdblAllDay->DisplayText(), QStringLiteral("02.00"));
        // Yes keeps it, and the post does not ask again
        prompter.answer(mrYes);
        // 780 - 480 = 300 minutes, again above the maximum; Yes accepts 05.00.
        QVERIFY(f.xdblGOut->SetKeyValue(780));
        QCOMPARE(f.xdblAllDay->DisplayText(), QStringLiteral("05.00"));
        // Cleared so that a question asked by the post would be noticed; the Yes given in the
        // field has to be enough.
        prompter.clear();
        f.xacPost->trigger();
        QVERIFY(prompter.prompts.isEmpty());
        QCOMPARE(scalar("SELECT IGIUDURATA FROM TGIU_GIUSTIFIC WHERE DGIUDATE = DATE '2024-03-12'"), 300);
        dm->RicalcolaGiorno(dm->xqcQuadra);
        QCOMPARE(dayFigures(), QStringLiteral("300/-60/-60"));

        // Whole day: the day's shift minutes, no range; cleared again: 0 and the range back.
        f.xacEdit->trigger();
        // The day's shift lasts 06.00, which also exceeds 04.00, so ticking the whole day needs a
        // Yes first.
        prompter.answer(mrYes);
        f.xdbAllDay->click();
        QVERIFY(f.xdblGin->isHidden());
        QCOMPARE(f.xdblAllDay->DisplayText(), QStringLiteral("06.00"));
        QVERIFY(f.xdblGin->DisplayText().isEmpty());
        // Clearing the box sets the duration to 0, which is under the maximum, so no answer is
        // queued for this click.
        f.xdbAllDay->click();
        QVERIFY(!f.xdblGin->isHidden());
        QCOMPARE(f.xdblAllDay->DisplayText(), QStringLiteral("00.00"));
        prompter.answer(mrYes);
        f.xdbAllDay->click();
        f.xacPost->trigger();
        // A whole day is stored with a null start and end, shown as "-", and with the shift's 360
        // minutes.
        QCOMPARE(TestDb::rows(db, "SELECT IOREMININ, IOREMINOUT, IGIUDURATA, LALLGIORNO FROM TGIU_GIUSTIFIC "
                                  "WHERE DGIUDATE = DATE '2024-03-12'"),
                 QStringList{QStringLiteral("-|-|360|1")});
        dm->RicalcolaGiorno(dm->xqcQuadra);
        QCOMPARE(dayFigures(), QStringLiteral("360/0/0"));

        // A type without maximum never asks.
        f.xacEdit->trigger();
        prompter.clear();
        // The duration is still 360 minutes; only the type has changed, and without a maximum
        // there is nothing to exceed.
        QVERIFY(f.xdblTsa->SetKeyValue(21));
        f.xacPost->trigger();
        QVERIFY(prompter.prompts.isEmpty());

        // a letter typed into a time opens its search
        f.xacEdit->trigger();
        // The box is cleared first, because a whole day hides the start field that the key is sent
        // to.
        f.xdbAllDay->click();
        bool opened = false;
        closeNextSearch(&opened);
        QTest::keyClick(f.xdblGin->edText, Qt::Key_A);
        QVERIFY(opened);
        f.xacCancel->trigger();

        // deleted: gone from the day
        QuadModified = false;
        prompter.answer(mrYes);
        f.xacDelete->trigger();
        QVERIFY(QuadModified);
        // The count has no condition on DDELETE: unlike a shift, a deleted justification leaves no
        // archived row for the date.
        QCOMPARE(scalar("SELECT COUNT(*) FROM TGIU_GIUSTIFIC WHERE DGIUDATE = DATE '2024-03-12'"), 0);
    }

    void profileTab()
    {
        gotoDay(4);
        TfrZetQuaPrfQua f;
        QCOMPARE(f.DataSet()->RecordCount(), 1);
        QCOMPARE(f.pcMain->currentWidget(), f.tsDetail);
        // The profile is there to be read, so the actions for inserting and editing must not be
        // offered.
        QVERIFY(!f.xacInsert->isVisible() && !f.xacEdit->isVisible());
        QCOMPARE(f.lbstra->text(), QStringLiteral("Sì"));
        QVERIFY(!f.chkNocontDNMin->isHidden());
        QVERIFY(f.pnSaldoAdd->isHidden());
        QVERIFY(!f.chkStraordinario->isEnabled());

        // Day 5 is changed in the table before the move to it, so the open tab must take the new
        // flags from the reload. The two flags are set opposite to day 4, which turns over both
        // labels and the two hidden parts.
        exec("UPDATE TQPF_QUADPRFQUA SET LPRFQUASTRA = 0, LPRFSALDOADDGIU = 1 WHERE DQPFDATE = DATE '2024-03-05'");
        gotoDay(5);
        QCOMPARE(f.lbstra->text(), QStringLiteral("No"));
        QVERIFY(f.chkNocontDNMin->isHidden());
        QVERIFY(!f.pnSaldoAdd->isHidden());
        QCOMPARE(f.lbSaldoAdd->text(), QStringLiteral("Sì"));
    }

    void usedClockIns()
    {
        // 07.58 and 14.05 are moved onto the shift's edges by its flexibility
        QCOMPARE(UsedClockInLines(1, m(4), db), QStringList{QStringLiteral("Entrata: 08.00  Uscita: 14.00")});
        QCOMPARE(UsedClockInLines(1, m(6), db),
                 (QStringList{QStringLiteral("Entrata: 08.00  Uscita: 10.00"), QStringLiteral("Entrata: 11.00  Uscita: 14.00")}));
        // 500, 600 and 700 are 08.20, 10.00 and 11.40. The last entry has no exit, so its line
        // ends after the two blanks.
        rawClockIn(12, 500, "0");
        rawClockIn(12, 600, "1");
        rawClockIn(12, 700, "0");
        // The raw clock-ins must be copied to the day first; the lines are built from that copy.
        CopyClockInsOfDay(1, m(12), db);
        QCOMPARE(UsedClockInLines(1, m(12), db),
                 (QStringList{QStringLiteral("Entrata: 08.20  Uscita: 10.00"), QStringLiteral("Entrata: 11.40  ")}));
        QVERIFY(UsedClockInLines(1, m(13), db).isEmpty());

        TfmZetTmbNew d;
        // The dialog shows the same lines joined by line breaks, as text to read, and so has no
        // cancel button.
        FillTmbUsate(d, 1, m(6), db);
        d.show();
        QCOMPARE(d.meTmb->toPlainText(), QStringLiteral("Entrata: 08.00  Uscita: 10.00\nEntrata: 11.00  Uscita: 14.00"));
        QVERIFY(d.buCancel->isHidden());
        d.close();

        // as the comment editor: 255 characters and no more
        TfmZetTmbNew c;
        // The same dialog class also serves to write comments. The test sets it up for that:
        // another title, a cancel button and text that can be changed.
        c.setWindowTitle(QStringLiteral("INSERIRE O MODIFICARE UN COMMENTO:"));
        c.buCancel->show();
        c.meTmb->setReadOnly(false);
        c.meTmb->setPlainText(QString(256, QLatin1Char('x')));
        c.show();
        prompter.clear();
        c.buOk->click();
        // At 256 characters OK is refused with a message and the dialog stays open, so the text is
        // not lost. One character fewer is accepted, which fixes the limit at exactly 255.
        QVERIFY(c.isVisible());
        QCOMPARE(prompter.texts(), QStringList{QStringLiteral("ATTENZIONE! Il commento può essere lungo al massimo 255 "
                                                              "caratteri, impossibile salvare.")});
        c.meTmb->setPlainText(QString(255, QLatin1Char('x')));
        c.buOk->click();
        QCOMPARE(c.result(), int(QDialog::Accepted));
    }
};

// The test class is defined in a .cpp file, so its moc output has to be included after it; without
// that, the meta-object that QtTest uses to find the slots is not linked.
QTEST_MAIN(TestQuaDayTabs)
#include "tst_quadaytabs.moc"
