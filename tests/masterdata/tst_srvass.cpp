/*
 * Checks service and absence types at three levels: the free functions that test codes and
 * descriptions, the tables data module, and the window that edits through that module. The setup
 * builds the shared module dmZetTab and adds one ended and one archived type, and the cases then
 * tell live rows from those two. Window cases call openWindow() first, which also sets the frame
 * pointer fr, then fill the controls and trigger actions by name. Outcomes are compared with the
 * prompts, the dataset's state and values read directly from TTSA_TIPOSERASS.
 */
#include <QtTest>
#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include "core/ZETmConn.h"
#include "masterdata/ZETfSrvAss.h"
#include "masterdata/ZETmTab.h"
#include "masterdata/ZETrSrvAss.h"
#include "suite/QzClassRegistry.h"
#include "suite/QzConnection.h"
#include "suite/QzDBEdits.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzSearchForm.h"
#include "suite/QzSql.h"
#include "tests/support/TestDb.h"
#include "tests/support/TestFixtures.h"

// Service and absence types: the tables data module, the checks and the window.
class TestSrvAss : public QObject, TMasterDataFixture
{
    Q_OBJECT
    TfrZETSrvAss *fr = nullptr;

    // Reads a single value with a query of its own, so a check sees what is stored and not the
    // copy held by the dataset.
    QVariant value(const QString &sql) { return QzQuery(db(), sql).scalar(); }
    // Finds the action by its object name. A failed QVERIFY2 returns from this helper and not from
    // the calling test, which then carries on although it is already marked as failed.
    void trigger(const char *action)
    {
        auto *a = fr->findChild<QAction *>(QString::fromLatin1(action));
        QVERIFY2(a, action);
        a->trigger();
    }
    // The fixture keeps the window in m_window. The frame is a child found inside it, so fr is a
    // borrowed pointer that is valid just as long as that window lives.
    void openWindow()
    {
        QVERIFY(qobject_cast<TfmZETSrvAss *>(TMasterDataFixture::openWindow(QStringLiteral("tfmzetsrvass"))));
        fr = m_window->findChild<TfrZETSrvAss *>(QStringLiteral("frZETSrvAss1"));
        QVERIFY(fr);
    }
    // Fills a new type in the detail page.
    void fill(const QString &code, const QString &desc, const QVariant &preass, const QVariant &tgs)
    {
        fr->xdiTsaCod->setText(code);
        fr->xdeTsaLDesc->setText(desc);
        // The lookups take keys, not display texts. An invalid QVariant leaves the lookup without
        // a choice, which is how the refusal cases leave out the class or the management kind.
        fr->xdblPreAss->SetKeyValue(preass);
        fr->xdblTgs->SetKeyValue(tgs);
    }

private slots:
    void init()
    {
        QString error;
        QVERIFY2(openConnection(&error), qPrintable(error));
        // The window shows this module's dataset, so the module has to exist before openWindow()
        // is called.
        dmZetTab = new TdmZetTab(nullptr);
        dmZetTab->DataModuleCreate();
        scriptPrompts();
        // an ended type and an archived one
        exec(QStringLiteral("INSERT INTO TTSA_TIPOSERASS (ITSAID, ITSACOD, STSALDESC, STSASDESC, ITGSID, IPREASSID, DEND) "
                            "VALUES (100, 50, 'Vecchio', 'Vecchio', 1, 2, DATE '2020-01-01')"));
        exec(QStringLiteral("INSERT INTO TTSA_TIPOSERASS (ITSAID, ITSACOD, STSALDESC, STSASDESC, ITGSID, IPREASSID, DDELETE) "
                            "VALUES (101, 51, 'Ferie', 'Ferie', 2, 2, CURRENT_TIMESTAMP)"));
    }
    // The window goes first because its controls work on the module's dataset. The module is
    // deleted next, before the fixture's own teardown, and both raw pointers are set back to null
    // so that the next case starts clean.
    void cleanup()
    {
        m_window.reset();
        fr = nullptr;
        delete dmZetTab;
        dmZetTab = nullptr;
        tearDown();
    }

    void codeIsFree_data()
    {
        QTest::addColumn<int>("code");
        // The key is that of the row being edited. On insert there is none, and 0 is passed.
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("edit");
        QTest::addColumn<bool>("free");
        QTest::newRow("live code on insert") << 12 << 0 << false << false;
        QTest::newRow("ended type's code") << 50 << 0 << false << true;
        QTest::newRow("archived type's code") << 51 << 0 << false << true;
        // Code 12 belongs to type 12. Editing that type may keep it, while editing type 13 may not
        // take it, so the two rows differ in the key alone.
        QTest::newRow("own code on edit") << 12 << 12 << true << true;
        QTest::newRow("another's code on edit") << 12 << 13 << true << false;
        QTest::newRow("unused code") << 999 << 0 << false << true;
        QTest::newRow("negative code") << -1 << 0 << false << true;
    }
    void codeIsFree()
    {
        QFETCH(int, code);
        QFETCH(int, key);
        QFETCH(bool, edit);
        QFETCH(bool, free);
        QCOMPARE(IsTsaCodFree(code, key, edit), free);
    }

    // Descriptions are compared against every row, ended and archived ones included, unlike codes:
    // 51 is free again, yet the description "Ferie" of the same archived row still counts as
    // taken. The whole text has to match, so "Ferie 2" is not found.
    void descriptionExistsIgnoringCase()
    {
        QVERIFY(TsaDescriptionExists(QStringLiteral("FERIE")));   // archived row
        QVERIFY(TsaDescriptionExists(QStringLiteral("ferie")));
        QVERIFY(TsaDescriptionExists(QStringLiteral("vecchio")));  // ended row
        QVERIFY(TsaDescriptionExists(QStringLiteral("presenza")));
        QVERIFY(!TsaDescriptionExists(QStringLiteral("Ferie 2")));
    }

    void flagText_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("handled");
        QTest::addColumn<QString>("text");
        QTest::newRow("fittizia 1") << "LTSAFITTIZIA" << QVariant(1) << true << "Si";
        QTest::newRow("ignora 0") << "LTSAIGNORPRFQUA" << QVariant(0) << true << "No";
        QTest::newRow("ferie lower case") << "ltsaisferie" << QVariant(1) << true << "Si";
        QTest::newRow("ferie null") << "LTSAISFERIE" << QVariant() << true << "No";
        // A flag outside the handled set returns false and leaves the text as it was, here the
        // empty string the test starts with.
        QTest::newRow("other flag") << "LTSAISFESTB" << QVariant(1) << false << "";
    }
    void flagText()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(bool, handled);
        QFETCH(QString, text);
        // Starts empty, so for an unhandled field the comparison below shows that nothing was
        // written to it.
        QString t;
        QCOMPARE(TdmZetTab::FlagText(field, value, t), handled);
        QCOMPARE(t, text);
    }

    void moduleListsLiveTypesAndWritesBothDescriptions()
    {
        TdmZetTab offline(nullptr);   // creating it reads nothing
        QVERIFY(!offline.xqcTsa->Active());
        QzQueryCollection *ds = dmZetTab->xqcTsa;
        ds->Open();
        // Rows 100 and 101 from the setup are in the table but not in this count, as one is ended
        // and the other archived.
        QCOMPARE(ds->RecordCount(), 3);
        QVERIFY(!ds->Locate(QStringLiteral("ITSAID"), 100));
        QVERIFY(ds->Locate(QStringLiteral("ITSAID"), 13));
        QCOMPARE(ds->FieldByName(QStringLiteral("SPRESASSSDESC")).toString(), QStringLiteral("Assenza"));
        QCOMPARE(ds->FieldByName(QStringLiteral("STGSSDESC")).toString(), QStringLiteral("Ore e minuti"));
        // Just the long description is set here. The short one is what gets read back, because
        // posting writes the same text into both columns.
        ds->Edit();
        ds->SetFieldByName(QStringLiteral("STSALDESC"), QStringLiteral("RECUPERO ORA"));
        ds->Post();
        QCOMPARE(value(QStringLiteral("SELECT STSASDESC FROM TTSA_TIPOSERASS WHERE ITSAID = 13")).toString(), QStringLiteral("RECUPERO ORA"));
        // The cursor is still on row 13. The count that follows has no filter on DDELETE, so a
        // result of 0 means the row is really gone and not merely stamped as archived.
        ds->Delete();   // through the table's key
        QVERIFY(value(QStringLiteral("SELECT COUNT(*) FROM TTSA_TIPOSERASS WHERE ITSAID = 13")).toInt() == 0);
        dmZetTab->xqcTfl->Open();
        QCOMPARE(dmZetTab->xqcTfl->RecordCount(), 5);
    }

    // One continuous walk in which each stage needs what the former left: the insert creates the
    // type with code 77, its key is then used to find it in the list, the edit changes it and the
    // deletion removes it.
    void windowInsertEditDelete()
    {
        openWindow();
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Tipologie di Servizio/Assenza"));
        QVERIFY(dmZetTab->xqcTsa->Active());
        QCOMPARE(fr->pcMain->currentWidget(), fr->tsGrid);
        QVERIFY(!fr->xdiTsaCod->isEnabled());   // browsing

        trigger("xacInsert");
        QCOMPARE(fr->pcMain->currentWidget(), fr->tsDetail);
        QVERIFY(fr->xdiTsaCod->isEnabled() && fr->xdblTgs->isEnabled() && fr->xdbckFerie->isEnabled());
        fill(QStringLiteral("77"), QStringLiteral("Permesso studio"), 2, 1);
        QCOMPARE(fr->xdblPreAss->DisplayText(), QStringLiteral("Assenza"));
        // The duration is stored in minutes and shown as hours and minutes: 90 is 1 * 60 + 30,
        // hence "01.30".
        fr->xdblMaxDurata->SetKeyValue(90);
        QCOMPARE(fr->xdblMaxDurata->DisplayText(), QStringLiteral("01.30"));
        // Ignoring the profile is clicked ahead of the balance option, because the frame shows
        // that option just while the profile is ignored.
        fr->xdbckFerie->click();
        fr->xdbckIgnPrf->click();
        fr->xdbckPlusMinSaldo->click();
        fr->xdbckFestBImp->click();
        trigger("xacPost");
        // A refusal would have left its text here, so an empty list means the record passed the
        // checks, and the message prints whatever was prompted.
        QVERIFY2(m_prompter.texts().isEmpty(), qPrintable(m_prompter.texts().join('|')));
        QCOMPARE(dmZetTab->xqcTsa->state(), QzQueryCollection::dsBrowse);
        QVERIFY(!fr->xdiTsaCod->isEnabled());

        QzQuery q(db(), QStringLiteral("SELECT ITSAID, STSALDESC, STSASDESC, IPREASSID, ITGSID, ITSAMAXDURATA, LTSAISFERIE, "
                                       "LTSAIGNORPRFQUA, LTSAPLUSMINSALDO, LTSAISFETBIMP, LTSAFITTIZIA, LTSAISFESTB, "
                                       "LTSAISFERIEIMP, DINSERT FROM TTSA_TIPOSERASS WHERE ITSACOD = 77"));
        q.open();
        QVERIFY(q.next());
        const int id = q.value(0).toInt();
        QCOMPARE(q.value(2).toString(), QStringLiteral("Permesso studio"));
        QCOMPARE(q.value(3).toInt(), 2);
        QCOMPARE(q.value(4).toInt(), 1);
        QCOMPARE(q.value(5).toInt(), 90);
        QCOMPARE(q.value(6).toInt(), 1);
        QCOMPARE(q.value(7).toInt(), 1);
        QCOMPARE(q.value(8).toInt(), 1);
        QCOMPARE(q.value(9).toInt(), 1);
        // These three flags were not clicked. toInt() gives 0 for null as well, so the checks
        // accept either a stored 0 or no value.
        QCOMPARE(q.value(10).toInt(), 0);
        QCOMPARE(q.value(11).toInt(), 0);
        QCOMPARE(q.value(12).toInt(), 0);
        // The form was never given an insertion time, so it has to be filled in on the way to the
        // table.
        QVERIFY(!q.value(13).isNull());

        // the list after the post: joined texts and "Si"/"No" flags
        QzQueryCollection *ds = dmZetTab->xqcTsa;
        // The post leaves the dataset on the new row, and the checks below rely on that position.
        QCOMPARE(ds->FieldByName(QStringLiteral("ITSAID")).toInt(), id);
        QCOMPARE(ds->FieldByName(QStringLiteral("SPRESASSSDESC")).toString(), QStringLiteral("Assenza"));
        auto *model = fr->grFrame->model();
        // The grid can order rows differently from the dataset, so the record number is translated
        // into a grid row first.
        const int row = fr->GridRow(ds->RecNo());
        // Looks the column up by its title, so these checks don't depend on column order. An
        // unknown title yields a marker text that names it in the failed comparison.
        auto cell = [&](const QString &title) {
            for (int c = 0; c < model->columnCount(); ++c)
                if (model->headerData(c, Qt::Horizontal).toString() == title)
                    return model->index(row, c).data().toString();
            return QStringLiteral("<no column %1>").arg(title);
        };
        QCOMPARE(cell(QStringLiteral("Ferie")), QStringLiteral("Si"));
        QCOMPARE(cell(QStringLiteral("Ignora profilo quadratura")), QStringLiteral("Si"));
        QCOMPARE(cell(QStringLiteral("Fittizia")), QStringLiteral("No"));
        QCOMPARE(cell(QStringLiteral("Modalita' gestione")), QStringLiteral("Ore e minuti"));
        // keys and validity stamps stay out of sight
        QStringList shown;
        for (int c = 0; c < model->columnCount(); ++c)
            if (!fr->grFrame->isColumnHidden(c))
                shown << model->headerData(c, Qt::Horizontal).toString();
        // The list is compared whole and in order, so adding, hiding, renaming or moving a visible
        // column means changing this line as well.
        QCOMPARE(shown, (QStringList{"Cod", "Descrizione", "Modalita' gestione", "Tipo", "Fittizia",
                                     "Ignora profilo quadratura", "Ferie"}));

        // flags come back into the detail form
        QVERIFY(ds->Locate(QStringLiteral("ITSAID"), 1));
        QVERIFY(!fr->xdbckFerie->isChecked());
        QVERIFY(ds->Locate(QStringLiteral("ITSAID"), id));
        QVERIFY(fr->xdbckFerie->isChecked() && fr->xdbckIgnPrf->isChecked() && fr->xdbckFestBImp->isChecked());
        QVERIFY(!fr->xdbckFestB->isChecked());

        // edit: keeping its own code is accepted, a new description is not compared
        trigger("xacEdit");
        QCOMPARE(ds->state(), QzQueryCollection::dsEdit);
        // This text already exists apart from its case, and an insert with it would be refused.
        fr->xdeTsaLDesc->setText(QStringLiteral("presenza"));
        // The box came back checked, so this click clears it and the stored flag goes from 1 to 0.
        fr->xdbckFerie->click();
        trigger("xacPost");
        QVERIFY2(m_prompter.texts().isEmpty(), qPrintable(m_prompter.texts().join('|')));
        QCOMPARE(value(QStringLiteral("SELECT STSASDESC FROM TTSA_TIPOSERASS WHERE ITSACOD = 77")).toString(), QStringLiteral("presenza"));
        QCOMPARE(value(QStringLiteral("SELECT LTSAISFERIE FROM TTSA_TIPOSERASS WHERE ITSACOD = 77")).toInt(), 0);

        // delete: refused, then confirmed
        m_prompter.answer(mrNo);
        trigger("xacDelete");
        QCOMPARE(m_prompter.prompts.last().type, mtConfirmation);
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM TTSA_TIPOSERASS WHERE ITSACOD = 77")).toInt(), 1);
        m_prompter.answer(mrYes);
        trigger("xacDelete");
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM TTSA_TIPOSERASS WHERE ITSACOD = 77")).toInt(), 0);
        QVERIFY(!ds->Locate(QStringLiteral("ITSAID"), id));

        m_window->close();
        // Closing the window closes the dataset too, although the module itself lives on until
        // cleanup().
        QVERIFY(!dmZetTab->xqcTsa->Active());
    }

    // Each row breaks one rule and keeps the other values acceptable, so the expected message can
    // come from that rule alone. For example, "60" is a free code wherever the code is not the
    // point.
    void windowRefusals_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("desc");
        QTest::addColumn<QVariant>("preass");
        QTest::addColumn<QVariant>("tgs");
        QTest::addColumn<bool>("ferieAndFestB");
        QTest::addColumn<QString>("message");
        const QVariant none;
        QTest::newRow("live code") << "12" << "Nuovo" << QVariant(1) << QVariant(1) << false << "Codice Tipologia assegnato";
        QTest::newRow("no class") << "60" << "Nuovo" << none << QVariant(1) << false << "Inserire la tipologia";
        QTest::newRow("no management kind") << "60" << "Nuovo" << QVariant(2) << none << false << "Inserire la modalita' di gestione";
        // The archived "Ferie" is written in capitals, so this row covers both the archived match
        // and the ignored case.
        QTest::newRow("archived description") << "60" << "FERIE" << QVariant(2) << QVariant(2) << false
                                              << QStringLiteral("Non è possibile inserire una descrizione giustificativo già esistente. Riprovare.");
        QTest::newRow("holiday and festivita") << "60" << "Nuovo" << QVariant(2) << QVariant(2) << true
                                               << QStringLiteral("Impossibile salvare: il giustificativo non può essere contemporaneamente di tipo ferie e festività(b)");
    }
    void windowRefusals()
    {
        QFETCH(QString, code);
        QFETCH(QString, desc);
        QFETCH(QVariant, preass);
        QFETCH(QVariant, tgs);
        QFETCH(bool, ferieAndFestB);
        QFETCH(QString, message);
        openWindow();
        // Counted beforehand because the table already holds the fixture's types and the two from
        // init().
        const int before = value(QStringLiteral("SELECT COUNT(*) FROM TTSA_TIPOSERASS")).toInt();
        trigger("xacInsert");
        fill(code, desc, preass, tgs);
        if (ferieAndFestB) {
            fr->xdbckFerie->click();
            fr->xdbckFestB->click();
        }
        trigger("xacPost");
        // The list must hold exactly this one message, so a save that reported further problems
        // after the first would fail here.
        QCOMPARE(m_prompter.texts(), QStringList{message});
        QCOMPARE(dmZetTab->xqcTsa->state(), QzQueryCollection::dsInsert);   // still being typed
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM TTSA_TIPOSERASS")).toInt(), before);
        trigger("xacCancel");
        QCOMPARE(dmZetTab->xqcTsa->state(), QzQueryCollection::dsBrowse);
    }

    void codeOfAnEndedTypeIsAccepted()
    {
        openWindow();
        trigger("xacInsert");
        fill(QStringLiteral("50"), QStringLiteral("Nuovo cinquanta"), 2, 1);
        trigger("xacPost");
        QVERIFY2(m_prompter.texts().isEmpty(), qPrintable(m_prompter.texts().join('|')));
        // The ended type 100 keeps its code 50 and the new type gets the same one, which makes two
        // rows.
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM TTSA_TIPOSERASS WHERE ITSACOD = 50")).toInt(), 2);
    }

    void ignoreProfileShowsTheBalanceOption()
    {
        openWindow();
        QzQueryCollection *ds = dmZetTab->xqcTsa;
        QVERIFY(ds->Locate(QStringLiteral("ITSAID"), 1));
        // isHidden() tells whether the control itself was hidden. isVisible() would also be false
        // when the page around it is not the current one.
        QVERIFY(fr->xdbckPlusMinSaldo->isHidden());
        trigger("xacEdit");
        // The option is set while hidden, so the save at the end can show that hiding doesn't
        // reset it.
        fr->xdbckPlusMinSaldo->setChecked(true);
        fr->xdbckIgnPrf->click();
        QVERIFY(!fr->xdbckPlusMinSaldo->isHidden());
        QVERIFY(!fr->findChild<QWidget *>(QStringLiteral("lbPlusMinSaldoNote"))->isHidden());
        // The second click turns the flag off again, so the profile flag is stored as 0 while the
        // balance option stays 1.
        fr->xdbckIgnPrf->click();
        QVERIFY(fr->xdbckPlusMinSaldo->isHidden());
        trigger("xacPost");
        // hidden, the option keeps its value
        QCOMPARE(value(QStringLiteral("SELECT LTSAPLUSMINSALDO FROM TTSA_TIPOSERASS WHERE ITSAID = 1")).toInt(), 1);
        QCOMPARE(value(QStringLiteral("SELECT LTSAIGNORPRFQUA FROM TTSA_TIPOSERASS WHERE ITSAID = 1")).toInt(), 0);
        // moving to a row that ignores the profile shows it again
        exec(QStringLiteral("UPDATE TTSA_TIPOSERASS SET LTSAIGNORPRFQUA = 1 WHERE ITSAID = 12"));
        // The update bypassed the dataset, whose loaded row 12 still has the old flag until it is
        // refreshed.
        trigger("xacRefresh");
        QVERIFY(ds->Locate(QStringLiteral("ITSAID"), 12));
        QVERIFY(!fr->xdbckPlusMinSaldo->isHidden());
    }

    void lookupSearchDialog()
    {
        openWindow();
        trigger("xacInsert");
        QString caption, title;
        int rows = -1, visible = 0;
        // OpenSearch() blocks until its dialog closes, so the code that reads and closes the
        // dialog has to be queued first. It then runs inside the dialog's own event loop.
        QTimer::singleShot(0, this, [&]() {
            auto *dlg = qobject_cast<TfmQzSearch *>(QApplication::activeModalWidget());
            if (!dlg) return;
            caption = dlg->windowTitle();
            title = dlg->ColumnAt(1).title;
            for (int i = 0; i < dlg->ColumnCount(); ++i)
                visible += dlg->ColumnAt(i).visible ? 1 : 0;
            rows = dlg->RowCount();
            dlg->buOk->click();
        });
        QVERIFY(fr->xdblPreAss->OpenSearch(QStringLiteral("ass")));   // typed text, bound
        QCOMPARE(caption, QStringLiteral("Tipologia"));
        QCOMPARE(title, QStringLiteral("Tipologia"));
        // The dialog shows a single column, the description, while the key column stays hidden.
        QCOMPARE(visible, 1);
        // "ass" matches one class, "Assenza", so pressing OK takes its key, 2.
        QCOMPARE(rows, 1);
        QCOMPARE(fr->xdblPreAss->KeyValue().toInt(), 2);

        QTimer::singleShot(0, this, [&]() {
            auto *dlg = qobject_cast<TfmQzSearch *>(QApplication::activeModalWidget());
            if (!dlg) return;
            caption = dlg->windowTitle();
            rows = dlg->RowCount();
            dlg->buOk->click();
        });
        QVERIFY(fr->xdblMaxDurata->OpenSearch(QStringLiteral("08.3")));
        QCOMPARE(caption, QStringLiteral("Ore Minuti"));
        QCOMPARE(rows, 10);   // 08.30 .. 08.39
        // OK takes the first match, "08.30", whose key is 8 * 60 + 30 = 510 minutes.
        QCOMPARE(fr->xdblMaxDurata->KeyValue().toInt(), 510);

        // a quote in the typed text is only a value
        QTimer::singleShot(0, this, [&]() {
            auto *dlg = qobject_cast<TfmQzSearch *>(QApplication::activeModalWidget());
            if (!dlg) return;
            rows = dlg->RowCount();
            dlg->buCancel->click();
        });
        // Cancelling makes the call return false. Pasted into the SQL, the typed condition would
        // be true for each row, but as a bound value it matches none.
        QVERIFY(!fr->xdblTgs->OpenSearch(QStringLiteral("x' OR '1'='1")));
        QCOMPARE(rows, 0);
        QVERIFY(m_prompter.texts().isEmpty());
    }
};

QTEST_MAIN(TestSrvAss)
#include "tst_srvass.moc"
