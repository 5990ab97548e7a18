/*
 * Exercises the shifts window from opening to saving, with times held as minutes after midnight.
 * The setup stores the night limits as global values, creates the timetable data module and then
 * opens the window, in that order. Cases start an insert, set keys or texts in the frame's
 * controls, and compare the derived duration, the prompts, the dataset's state and the rows in
 * TTUR_TURNI. The search cases either type into a lookup or apply the frame's set-up to a dialog
 * built by hand.
 */
#include <QtTest>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>
#include "core/ZETmConn.h"
#include "masterdata/ZETmOrari.h"
#include "masterdata/ZetfTurni.h"
#include "masterdata/ZetrTurni.h"
#include "suite/QzClassRegistry.h"
#include "suite/QzConnection.h"
#include "suite/QzDBEdits.h"
#include "suite/QzGlobalValues.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzSearchForm.h"
#include "suite/QzSql.h"
#include "tests/support/TestDb.h"
#include "tests/support/TestFixtures.h"

// The shifts window: duration from the chosen times, validations, search set-up and saving.
class TestTurni : public QObject, TMasterDataFixture
{
    Q_OBJECT
    TfrZETTurni *fr = nullptr;

    // A missing action fails the test and ends this helper, but the calling case still runs its
    // next statement.
    void trigger(const char *action)
    {
        auto *a = fr->findChild<QAction *>(QString::fromLatin1(action));
        QVERIFY2(a, action);
        a->trigger();
    }
    void openWindow()
    {
        QVERIFY(qobject_cast<TfmZetTurni *>(TMasterDataFixture::openWindow(QStringLiteral("tfmzetturni"))));
        // The frame belongs to the window held by the fixture, so fr must not be used once that
        // window is gone.
        fr = m_window->findChild<TfrZETTurni *>(QStringLiteral("frZETTurni1"));
        QVERIFY(fr);
    }
    // Gives a shift that can be saved, from 480 (08.00) to 840 (14.00). The duration is left out
    // on purpose, because it follows from the two times. The dataset must already be in insert,
    // and a case then spoils just the field it is about.
    void fillValid()
    {
        fr->xdeTurCod->setText(QStringLiteral("M"));
        fr->xdeTurSDesc->setText(QStringLiteral("Mattina"));
        fr->xdlTsa->SetKeyValue(1);
        fr->xdlIn->SetKeyValue(480);
        fr->xdlOut->SetKeyValue(840);
    }

private slots:
    void init()
    {
        QString error;
        QVERIFY2(openConnection(&error), qPrintable(error));
        // 1320 and 360 are minutes, that is 22 * 60 and 6 * 60. They must be set before the window
        // opens, as the text of its night check box quotes them as 22.00 and 06.00.
        xgvmGlobalVar()->SetValue(QStringLiteral("ZETP_ORA_IN_NOTTURNO"), QStringLiteral("1320"));
        xgvmGlobalVar()->SetValue(QStringLiteral("ZETP_ORA_FINE_NOTTURNO"), QStringLiteral("360"));
        // The window works on dmZETOrari, so the module has to be there before openWindow().
        createOrari();
        scriptPrompts();
        openWindow();
    }
    void cleanup()
    {
        fr = nullptr;
        tearDown();
    }

    void window()
    {
        auto *fm = qobject_cast<TfmZetTurni *>(m_window.get());
        QCOMPARE(fm->windowTitle(), QStringLiteral("Turni di Servizio"));
        QCOMPARE(fm->HelpContext(), 100080);
        QVERIFY(fm->OpenMaximized());
        QVERIFY(dmZETOrari->xqcTurni->Active());
        QCOMPARE(fr->pcMain->currentWidget(), fr->tsGrid);
        // The hours in this text come from the two global values set in init(), so changing those
        // means changing this text too.
        QCOMPARE(fr->xdbckControlSerale->text(),
                 QStringLiteral("Abilita il controllo del lavoro notturno : se il dipendente timbra l'uscita oltre le ore "
                                "22.00 o l'entrata prima delle ore 06.00"));
        // the pause edit holds 120, the bonus edits two digits
        QCOMPARE(fr->xneMinPausa->maxLength(), 3);
        QCOMPARE(fr->xneMingiftHowMany->maxLength(), 2);
        QCOMPARE(fr->xneGiftAfterMin->maxLength(), 2);
        QCOMPARE(fr->xdeTurCod->maxLength(), 5);
        QCOMPARE(fr->xdeTurSDesc->maxLength(), 100);
        m_window->close();
        QVERIFY(!dmZETOrari->xqcTurni->Active());
    }

    void shiftDuration_data()
    {
        QTest::addColumn<QVariant>("in");
        QTest::addColumn<QVariant>("out");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<int>("duration");
        QTest::addColumn<bool>("night");
        QTest::newRow("day 08.00-14.00") << QVariant(480) << QVariant(840) << true << 360 << false;
        // The exit is earlier than the entry, so a day is added: 360 - 1320 + 1440 = 480 minutes.
        QTest::newRow("night 22.00-06.00") << QVariant(1320) << QVariant(360) << true << 480 << true;
        // Equal times count as a full day of 1440 minutes, not as zero, and therefore as a night
        // shift.
        QTest::newRow("entry equals exit") << QVariant(600) << QVariant(600) << true << 1440 << true;
        // An entry of 0 is treated like a missing one, so nothing is calculated and the duration
        // keeps the -1 set beforehand.
        QTest::newRow("entry 00.00") << QVariant(0) << QVariant(840) << false << -1 << false;
        // A null of type int stands for a lookup in which no time was chosen.
        QTest::newRow("no exit") << QVariant(480) << QVariant(QMetaType(QMetaType::Int)) << false << -1 << false;
    }
    // The duration lookup follows the times; a night shift is told.
    void shiftDuration()
    {
        QFETCH(QVariant, in);
        QFETCH(QVariant, out);
        QFETCH(bool, changed);
        QFETCH(int, duration);
        QFETCH(bool, night);
        trigger("xacInsert");
        // A value no shift can have, so a duration that is still -1 shows that the calculation
        // left it alone.
        fr->xdlDurata->SetKeyValue(-1);
        fr->xdlIn->SetKeyValue(in);
        // Cleared between the two times, so the list holds just what the exit's change and the
        // direct call bring up.
        m_prompter.clear();
        fr->xdlOut->SetKeyValue(out);
        QCOMPARE(fr->CalcShiftDuration(), changed);
        QCOMPARE(fr->xdlDurata->KeyValue().toInt(), duration);
        if (changed) {
            // Builds the same two-digit form as the lookup: 480 gives "08.00" and 1440 gives
            // "24.00".
            QCOMPARE(fr->xdlDurata->DisplayText(), QStringLiteral("%1.%2").arg(duration / 60, 2, 10, QLatin1Char('0'))
                                                      .arg(duration % 60, 2, 10, QLatin1Char('0')));
        }
        // once from the exit's change, once from the direct call
        const QStringList expected = night ? QStringList({"Turno notturno", "Turno notturno"}) : QStringList();
        QCOMPARE(m_prompter.texts(), expected);
        if (night)
            QCOMPARE(m_prompter.prompts.first().type, mtInformation);
    }

    // The pause limits are inclusive, so 120 and 0 pass and 121 fails. An empty pause is accepted,
    // whereas an empty bonus counts as 0 and is refused while the night check is on. With the
    // check off, a bonus of 0 passes.
    void validations_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("nightCheck");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        const QString pause = QStringLiteral("Pausa non compresa tra 0 e 120 minuti");
        const QString howMany = QStringLiteral("Controllo lavoro notturno: i minuti da \"regalare\" devono essere superiori a 0");
        const QString after = QStringLiteral("Controllo lavoro notturno: il numero di minuti dopo cui \"regalare\" servizio "
                                             "non può essere uguale a 0");
        QTest::newRow("pause 121") << "pausa" << false << "121" << pause;
        QTest::newRow("pause 120") << "pausa" << false << "120" << QString();
        QTest::newRow("pause 0") << "pausa" << false << "0" << QString();
        QTest::newRow("pause empty") << "pausa" << false << "" << QString();
        QTest::newRow("bonus 0 checked") << "howmany" << true << "0" << howMany;
        QTest::newRow("bonus empty checked") << "howmany" << true << "" << howMany;
        QTest::newRow("bonus 5 checked") << "howmany" << true << "5" << QString();
        QTest::newRow("bonus 0 unchecked") << "howmany" << false << "0" << QString();
        QTest::newRow("every 0 checked") << "after" << true << "0" << after;
        QTest::newRow("every 30 checked") << "after" << true << "30" << QString();
        QTest::newRow("every 0 unchecked") << "after" << false << "0" << QString();
    }
    // Each validation, and a failing one stops the save with its text.
    void validations()
    {
        QFETCH(QString, field);
        QFETCH(bool, nightCheck);
        QFETCH(QString, text);
        QFETCH(QString, message);
        trigger("xacInsert");
        fillValid();
        fr->xdbckControlSerale->setChecked(nightCheck);
        // Both bonus fields get an acceptable 1 first. Otherwise, with the night check on, the
        // field that is not being tested could stop the save.
        fr->xneMingiftHowMany->setText(QStringLiteral("1"));
        fr->xneGiftAfterMin->setText(QStringLiteral("1"));
        TQzDBEdit *edit = field == QLatin1String("pausa") ? fr->xneMinPausa
                          : field == QLatin1String("howmany") ? fr->xneMingiftHowMany : fr->xneGiftAfterMin;
        edit->setText(text);
        // The text is first asked for directly, then the same one is expected from the save, which
        // ties the control's check to the post.
        QCOMPARE(edit->Validate(), message);
        m_prompter.clear();
        trigger("xacPost");
        if (message.isEmpty()) {
            QCOMPARE(dmZETOrari->xqcTurni->state(), QzQueryCollection::dsBrowse);
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM TTUR_TURNI")), 1);
        } else {
            QCOMPARE(m_prompter.texts(), QStringList{message});
            QCOMPARE(m_prompter.prompts.first().type, mtError);
            // After a refusal the record stays in insert, so the user can correct it, and the
            // table stays empty.
            QCOMPARE(dmZETOrari->xqcTurni->state(), QzQueryCollection::dsInsert);
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM TTUR_TURNI")), 0);
        }
    }

    // Saving through the window: the list shows the joined texts; without a type nothing is written.
    void saving()
    {
        trigger("xacInsert");
        fillValid();
        // Takes the type out of an otherwise valid shift, so it is the sole reason for the
        // refusal.
        fr->xdlTsa->SetKeyValue(QVariant());
        m_prompter.clear();
        trigger("xacPost");
        QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("Bisogna inserire il Tipo Turno")});
        QCOMPARE(dmZETOrari->xqcTurni->state(), QzQueryCollection::dsInsert);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM TTUR_TURNI")), 0);
        // The refused record is still open, so adding the type is enough for the second attempt to
        // succeed.
        fr->xdlTsa->SetKeyValue(1);
        QCOMPARE(fr->xdlTsa->DisplayText(), QStringLiteral("PRESENZA"));
        trigger("xacPost");
        QCOMPARE(dmZETOrari->xqcTurni->state(), QzQueryCollection::dsBrowse);
        // Neither value was entered. The long description repeats the short one, and the duration
        // is 840 - 480 = 360.
        QCOMPARE(QzQuery(db(), QStringLiteral("SELECT STURLDESC || '|' || ITURDURATA FROM TTUR_TURNI")).scalar().toString(),
                 QStringLiteral("Mattina|360"));
        // This joined column holds the text of the exit time, 840 minutes, that is 14.00.
        QCOMPARE(dmZETOrari->xqcTurni->FieldByName(QStringLiteral("SOREMINSDESC_1")).toString(), QStringLiteral("14.00"));
    }

    // The description column sorts by description, then entry and exit.
    void sortByDescription()
    {
        exec(QStringLiteral("INSERT INTO TTUR_TURNI (ITURID, STURCOD, STURSDESC, IOREMININ, IOREMINOUT, ITSAID) VALUES (1, 'A', 'Turno', 600, 700, 1)"));
        exec(QStringLiteral("INSERT INTO TTUR_TURNI (ITURID, STURCOD, STURSDESC, IOREMININ, IOREMINOUT, ITSAID) VALUES (2, 'B', 'Turno', 480, 900, 1)"));
        exec(QStringLiteral("INSERT INTO TTUR_TURNI (ITURID, STURCOD, STURSDESC, IOREMININ, IOREMINOUT, ITSAID) VALUES (3, 'C', 'Turno', 480, 840, 1)"));
        exec(QStringLiteral("INSERT INTO TTUR_TURNI (ITURID, STURCOD, STURSDESC, IOREMININ, IOREMINOUT, ITSAID) VALUES (4, 'D', 'Alba', 900, 960, 1)"));
        // The rows were written directly to the table, so the dataset has to read them before it
        // can be sorted.
        dmZETOrari->xqcTurni->Refresh();
        fr->SortByColumn(3, Qt::AscendingOrder);
        QStringList codes;
        // Sorting changes the order in the grid, so each grid row is translated back to its
        // dataset row before its code is read.
        for (int r = 0; r < dmZETOrari->xqcTurni->RecordCount(); ++r)
            codes << dmZETOrari->xqcTurni->Value(fr->DatasetRow(r), QStringLiteral("STURCOD")).toString();
        QCOMPARE(codes, QStringList({"D", "C", "B", "A"}));
    }

    // Typing a letter or digit in a time lookup opens its search, set up for minutes.
    void typingOpensSearch_data()
    {
        QTest::addColumn<QString>("lookup");
        QTest::addColumn<int>("key");
        QTest::newRow("8 in the entry") << "xdlIn" << int(Qt::Key_8);
        QTest::newRow("a in the exit") << "xdlOut" << int(Qt::Key_A);
        QTest::newRow("Z in the duration") << "xdlDurata" << int(Qt::Key_Z);
        QTest::newRow("1 in the pause threshold") << "xdlPausaDopoOre" << int(Qt::Key_1);
    }
    void typingOpensSearch()
    {
        QFETCH(QString, lookup);
        QFETCH(int, key);
        // The mapping turns a letter or digit into F8, the key that opens the search, and hands
        // other keys such as the period back unchanged.
        QCOMPARE(TfrZETTurni::SearchKeyDown(key), int(Qt::Key_F8));
        QCOMPARE(TfrZETTurni::SearchKeyDown(Qt::Key_Period), int(Qt::Key_Period));
        trigger("xacInsert");
        auto *l = fr->findChild<TQzDBLookupEdit *>(lookup);
        QVERIFY(l);
        int opened = 0;
        QString title, typed;
        bool keyHidden = false;
        // The signal is emitted with the dialog already set up, so its columns can be read here.
        // The rejection is queued so that it takes effect once the dialog is running, since nobody
        // else would close it.
        connect(l, &TQzDBLookupEdit::ShowSearchForm, this, [&](TQzDBLookupEdit *, TfmQzSearch *dlg) {
            ++opened;
            title = dlg->ColumnAt(1).title;
            // The key column is out of sight but still takes part in the search, so a shift time
            // can also be found by its number of minutes.
            keyHidden = !dlg->ColumnAt(0).visible && dlg->ColumnAt(0).searchable;
            typed = dlg->SearchText();
            QTimer::singleShot(0, dlg, &QDialog::reject);
        });
        QTest::keyClick(l->edText, Qt::Key(key), Qt::NoModifier);
        QCOMPARE(opened, 1);
        QCOMPARE(title, QStringLiteral("Ore Minuti"));
        QVERIFY(keyHidden);
        // The pressed key just opens the search. It is neither carried into the dialog nor left
        // behind in the edit.
        QVERIFY(typed.isEmpty());
        QVERIFY(l->edText->text().isEmpty());
        // other keys stay keys
        QTest::keyClick(l->edText, Qt::Key_Period, Qt::NoModifier);
        QCOMPARE(opened, 1);
    }

    // The flexibility and type lookups: captions, titles and the live presence types only.
    void otherSearches()
    {
        exec(QStringLiteral("INSERT INTO TFLES_FLESS (IFLESID, SFLESCOD, SFLESLDESC) VALUES (1, 'F1', 'Uno')"));
        // This flexibility has ended, so the expected keys hold just the first one.
        exec(QStringLiteral("INSERT INTO TFLES_FLESS (IFLESID, SFLESCOD, SFLESLDESC, DEND) VALUES (2, 'F2', 'Due', DATE '2020-01-01')"));
        exec(QStringLiteral("INSERT INTO TTSA_TIPOSERASS (ITSAID, ITSACOD, STSALDESC, STSASDESC, ITGSID, IPREASSID) "
                            "VALUES (50, 7, 'Assenza', 'Assenza', 1, 2)"));
        // Type 51 is of class 1 and has to be listed, while type 50 above is of class 2, an
        // absence, and has to be left out.
        exec(QStringLiteral("INSERT INTO TTSA_TIPOSERASS (ITSAID, ITSACOD, STSALDESC, STSASDESC, ITGSID, IPREASSID) "
                            "VALUES (51, 3, 'Servizio', 'Servizio', 1, 1)"));
        struct Case { TQzDBLookupEdit *lookup; QString caption; QStringList titles; QStringList keys; };
        const QList<Case> cases = {
            {fr->xdlFlesIn, QStringLiteral("Flessibilita'"), {QStringLiteral("Codice"), QStringLiteral("Flessibilità Ingresso")}, {"1"}},
            {fr->xdlFlesOut, QStringLiteral("Flessibilita'"), {QStringLiteral("Codice"), QStringLiteral("Flessibilità Ingresso")}, {"1"}},
            {fr->xdlTsa, QStringLiteral("Tipo Turno"), {QStringLiteral("Codice"), QStringLiteral("Tipo")}, {"1", "12", "51"}},
        };
        trigger("xacInsert");
        for (const Case &c : cases) {
            // The dialog is built by hand from the lookup's own key field and SQL, so it can be
            // examined without a modal loop and without typing.
            TfmQzSearch dlg(nullptr, db());
            dlg.SetKeyField(c.lookup->KeyField());
            dlg.SetSql(c.lookup->LookupSql());
            fr->SetupTurniSearch(c.lookup, &dlg);
            QCOMPARE(dlg.windowTitle(), c.caption);
            QVERIFY(!dlg.ColumnAt(0).visible);
            QCOMPARE(dlg.ColumnAt(1).title, c.titles.at(0));
            QCOMPARE(dlg.ColumnAt(2).title, c.titles.at(1));
            QVERIFY(dlg.ColumnAt(1).visible && dlg.ColumnAt(2).visible);
            // The lookup's SQL may return further columns, and those must be neither shown nor
            // searched.
            for (int i = 3; i < dlg.ColumnCount(); ++i)
                QVERIFY(!dlg.ColumnAt(i).visible && !dlg.ColumnAt(i).searchable);
            dlg.Search();
            QStringList keys;
            for (int r = 0; r < dlg.RowCount(); ++r) {
                dlg.SelectRow(r);
                keys << dlg.SelectedKey().toString();
            }
            // Keys are sorted as text, so "12" comes before "2" and the expected lists have to be
            // written in that order.
            keys.sort();
            QCOMPARE(keys, c.keys);
        }
    }
};

QTEST_MAIN(TestTurni)
#include "tst_turni.moc"
