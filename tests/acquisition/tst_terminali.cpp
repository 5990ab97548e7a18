/*
 * Tests the record layout of clock-in terminals, an XML text kept per terminal and inherited from
 * its clock model. The first tests work on the layout tree alone, with a document and no database
 * rows: loading, checking and editing values. The window tests then go through the whole path,
 * from a tree edit, a restore, a change of model or a file to the stored column, which is read
 * back by a separate query. Connection, data module and temporary folder are shared by the whole
 * run, so what one test stores is still there for the next.
 */
#include <QtTest>
#include <QSignalSpy>
#include <QTreeWidget>
#include "acquisition/ZETfTerminali.h"
#include "acquisition/ZETmOrg.h"
#include "acquisition/ZETrTerminali.h"
#include "acquisition/ZETrTrc.h"
#include "core/ZETmConn.h"
#include "suite/QzClassRegistry.h"
#include "suite/QzDBEdits.h"
#include "suite/QzError.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzSql.h"
#include "tests/acquisition/AcqTestTerminal.h"
#include "tests/support/TestDb.h"

namespace
{
// The section holds two Badge elements on purpose, with different values, so that edits by element
// name can be told apart by position. Stored layouts are compared with this text in full, XML
// declaration included.
const char *kLayout =
    "<?xml version=\"1.0\"?><Tracciato Data=\"01/01/2023\" Author=\"test\" LRiga=\"32\">"
    "<Description>d</Description><Annotation>a</Annotation><Section>"
    "<Badge><Abilita>1</Abilita><Inizio>12</Inizio><Lunghezza>10</Lunghezza></Badge>"
    "<Verso Entrata=\"E\" Uscita=\"U\"><Abilita>1</Abilita><Inizio>22</Inizio><Lunghezza>1</Lunghezza></Verso>"
    "<Badge><Abilita>0</Abilita><Inizio>40</Inizio><Lunghezza>3</Lunghezza></Badge>"
    "<CR>13</CR><LF>10</LF></Section></Tracciato>";

// Walks the tree from the top down. The && evaluates nth-- only on a matching label, so nth counts
// matches and not nodes: with nth = 1 the first match lowers it to 0 and the second is returned.
// Without enough matches the result is null.
QTreeWidgetItem *find(QTreeWidget *tv, const QString &text, int nth = 0)
{
    for (QTreeWidgetItemIterator it(tv); *it; ++it)
        if ((*it)->text(0) == text && nth-- == 0)
            return *it;
    return nullptr;
}

// Reads the column with its own query instead of through the dataset, so the checks see what
// reached the database. A null column becomes an empty string, which the isEmpty() checks rely on.
QString storedLayout(int id)
{
    QzQuery q(qqoQzGlobConn(), "SELECT BTRMTRC FROM TTRM_TERMINALI WHERE ITRMID = :I");
    q.bind("I", id);
    return QString::fromUtf8(q.scalar().toByteArray());
}

// Turns a braced list of name and value pairs into bound parameters. The names are written without
// the colon they have in the SQL.
QzParams P(std::initializer_list<std::pair<const char *, QVariant>> l)
{
    QzParams p;
    for (const auto &e : l)
        p.set(QString::fromLatin1(e.first), e.second);
    return p;
}
}

class TestTerminali : public QObject
{
    Q_OBJECT
    TdmZETConn *conn = nullptr;
    QTemporaryDir dir;


private slots:
    void initTestCase()
    {
        // The connection has to be open before the data module is created and set up, and the
        // inserts use the same global connection.
        conn = new TdmZETConn;
        QVERIFY(TestDb::openConnection(*conn));
        dmZETOrg = new TdmZETOrg;
        dmZETOrg->DataModuleCreate();
        const QSqlDatabase db = qqoQzGlobConn();
        // Three models cover the cases needed later: 100 has a layout, 101 has none and 102 is
        // marked deleted, so it must not be offered.
        QzExecSql(db, "INSERT INTO TORG_OROLOGI (IORGID, SORGMOD, SORGMARCA, BORGTRC, DSTART) "
                      "VALUES (100, 'PROVA', 'Ditta prova', :B, DATE '2000-01-01')", P({{"B", QString::fromLatin1(kLayout)}}));
        QzExecSql(db, "INSERT INTO TORG_OROLOGI (IORGID, SORGMOD, SORGMARCA, DSTART) "
                      "VALUES (101, 'SENZA', 'Ditta', DATE '2000-01-01')");
        QzExecSql(db, "INSERT INTO TORG_OROLOGI (IORGID, SORGMOD, SORGMARCA, DSTART, DDELETE) "
                      "VALUES (102, 'ARCHIVIATO', 'Ditta', DATE '2000-01-01', CURRENT_TIMESTAMP)");
    }
    void cleanupTestCase()
    {
        // Torn down in reverse order of creation, with the data module going before the
        // connection. The global pointer is cleared so that it does not dangle.
        delete dmZETOrg;
        dmZETOrg = nullptr;
        delete conn;
    }

    // ---- the layout tree ----
    void treeNodes()
    {
        // The frame is handed a pointer to the document, so doc is declared first and outlives fr.
        QDomDocument doc;
        TfrZETTrc fr;
        fr.SetDocument(&doc);
        fr.LoadTrcXml(QString::fromLatin1(kLayout));
        QTreeWidget *tv = fr.tvTrc;
        QCOMPARE(tv->topLevelItemCount(), 1);
        QTreeWidgetItem *root = tv->topLevelItem(0);
        QCOMPARE(root->text(0), QString("Tracciato"));
        QCOMPARE(tv->currentItem(), root);
        QStringList level1;
        for (int i = 0; i < root->childCount(); ++i)
            level1 << root->child(i)->text(0);
        // attributes first, in the order written
        QCOMPARE(level1, QStringList({"[Data = \"01/01/2023\"]", "[Author = \"test\"]", "[LRiga = \"32\"]",
                                      "Description = d", "Annotation = a", "Section"}));
        QTreeWidgetItem *verso = find(tv, "Verso");
        QVERIFY(verso);
        // Levels count from 0 at the root: Tracciato is 0, Section 1, Verso 2 and the values
        // inside Verso 3. The level decides later whether a node can be edited.
        QCOMPARE(TfrZETTrc::Level(verso), 2);
        QCOMPARE(verso->child(0)->text(0), QString("[Entrata = \"E\"]"));
        QCOMPARE(verso->child(1)->text(0), QString("[Uscita = \"U\"]"));
        QCOMPARE(verso->child(2)->text(0), QString("Abilita = 1"));
        QCOMPARE(TfrZETTrc::Level(verso->child(2)), 3);
        // CR is a value, yet it sits directly under Section and so has level 2, one less than the
        // values inside Badge or Verso.
        QCOMPARE(TfrZETTrc::Level(find(tv, "CR = 13")), 2);
        QVERIFY(verso->isExpanded());

        fr.LoadTrcXml("<Tracciato><Section>");  // not well-formed: empty tree, no message
        QCOMPARE(tv->topLevelItemCount(), 0);
        QVERIFY(!tv->isHidden());
    }

    // Names match whatever their case. Abilita takes 0 or 1, while Inizio and Lunghezza refuse
    // negative numbers and letters; zero passes as a length. A name outside these three is refused
    // even with a number, as CR with 13 shows.
    void validValues_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("ok");
        QTest::newRow("abilita 0") << "Abilita" << "0" << true;
        QTest::newRow("abilita 1") << "ABILITA" << "1" << true;
        QTest::newRow("abilita 2") << "Abilita" << "2" << false;
        QTest::newRow("inizio -1") << "Inizio" << "-1" << false;
        QTest::newRow("inizio 15") << "inizio" << "15" << true;
        QTest::newRow("lunghezza letters") << "Lunghezza" << "ab" << false;
        QTest::newRow("lunghezza 0") << "Lunghezza" << "0" << true;
        QTest::newRow("other name") << "CR" << "13" << false;
    }
    void validValues()
    {
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(bool, ok);
        QCOMPARE(TfrZETTrc::IsValidTrcAttr(name, value), ok);
    }

    // The result is 0 when a value is accepted or when the node opens no dialog, and -100000 when
    // the value is refused. The column asked tells the two zero cases apart, and fragment is the
    // piece of XML expected afterwards, which after a refusal is the old one.
    void editValue_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<int>("nth");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("fragment");  // in the document afterwards
        // The blanks do not make the value invalid and they are stored as typed, not trimmed.
        QTest::newRow("inizio with blanks") << "Inizio = 12" << 0 << " 15 " << true << 0
                                            << "<Inizio> 15 </Inizio><Lunghezza>10";
        QTest::newRow("abilita 2") << "Abilita = 1" << 0 << "2" << true << -100000 << "<Abilita>1</Abilita><Inizio>12";
        QTest::newRow("inizio -1") << "Inizio = 12" << 0 << "-1" << true << -100000 << "<Inizio>12</Inizio>";
        QTest::newRow("lunghezza letters") << "Lunghezza = 10" << 0 << "ab" << true << -100000 << "<Lunghezza>10<";
        QTest::newRow("lunghezza 0") << "Lunghezza = 1" << 0 << "0" << true << 0
                                     << "<Inizio>22</Inizio><Lunghezza>0</Lunghezza>";
        // An attribute node is also at level 3, but its label in square brackets stands for an
        // attribute and not an element, so no dialog opens and the document stays as it was.
        QTest::newRow("attribute") << "[Entrata = \"E\"]" << 0 << "X" << false << 0 << "Entrata=\"E\"";
        // the second Badge's node edits the first Badge of the section
        QTest::newRow("same name twice") << "Inizio = 40" << 0 << "7" << true << 0 << "<Inizio>7</Inizio><Lunghezza>10";
    }
    void editValue()
    {
        QFETCH(QString, node);
        QFETCH(int, nth);
        QFETCH(QString, typed);
        QFETCH(bool, asked);
        QFETCH(int, result);
        QFETCH(QString, fragment);
        QDomDocument doc;
        TfrZETTrc fr;
        fr.SetDocument(&doc);
        fr.LoadTrcXml(QString::fromLatin1(kLayout));
        bool wasAsked = false;
        // Stands in for the input dialog: the third argument is both the current value and the way
        // back for the new one, and returning true means the user confirmed.
        fr.PromptValue = [&](const QString &, const QString &, QString &value) {
            wasAsked = true;
            value = typed;
            return true;
        };
        QTreeWidgetItem *item = find(fr.tvTrc, node, nth);
        QVERIFY(item);
        fr.tvTrc->setCurrentItem(item);
        QCOMPARE(fr.EditTrcValue(), result);
        QCOMPARE(wasAsked, asked);
        QVERIFY2(fr.DocumentXml().contains(fragment), qPrintable(fr.DocumentXml()));
        // no declaration; the attributes stay in their order
        QVERIFY(fr.DocumentXml().startsWith("<Tracciato Data=\"01/01/2023\" Author=\"test\" LRiga=\"32\">"));
        // The tree label must follow the document. Typed text is looked for under Inizio, blanks
        // included, and the second search serves the one accepted case that edits a length, where
        // 0 is typed.
        if (result == 0 && asked)
            QVERIFY(find(fr.tvTrc, QStringLiteral("Inizio = ") + typed) || find(fr.tvTrc, "Lunghezza = 0"));
    }

    void cancelledDialogChangesNothing()
    {
        QDomDocument doc;
        TfrZETTrc fr;
        fr.SetDocument(&doc);
        fr.LoadTrcXml(QString::fromLatin1(kLayout));
        // Returning false plays the user cancelling the dialog.
        fr.PromptValue = [](const QString &p, const QString &c, QString &v) {
            return p == "Badge" && c == "Inizio" && v == "12" && false;
        };
        fr.tvTrc->setCurrentItem(find(fr.tvTrc, "Inizio = 12"));
        // Zero is also the result of an accepted value, so the return value cannot show that
        // nothing was altered; Changed() has to confirm it.
        QCOMPARE(fr.EditTrcValue(), 0);
        QVERIFY(!fr.Changed());
    }

    // ---- the window ----
    void windowFlows()
    {
        // The scope holds a pointer to the prompter, so the prompter is declared first and is
        // still alive when the scope ends.
        QzScriptedPrompter prompter;
        QzPrompterScope scope(&prompter);
        const int t1 = AddTestTerminal(100, "PRIMO");
        const int t2 = AddTestTerminal(101, "SECONDO");
        QCOMPARE(storedLayout(t1), QString::fromLatin1(kLayout));  // the model's layout on insert
        QVERIFY(storedLayout(t2).isEmpty());

        // The registry finds the class although the case of the name differs from that of the C++
        // class. The window gets no parent, so this test deletes it at the end.
        QWidget *w = QzClassRegistry::instance().Create("TfmZetTerminali", nullptr);  // the catalogue's spelling
        auto *fm = qobject_cast<TfmZETTerminali *>(w);
        QVERIFY(fm);
        // the warning comes before the list is open
        QCOMPARE(prompter.texts(), QStringList{TfmZETTerminali::WarningText()});
        QCOMPARE(prompter.prompts.first().buttons, mbOK);
        // Creating the window leaves the terminal list closed; show() opens it.
        QVERIFY(!dmZETOrg->xqcTerminali->Active());
        QCOMPARE(fm->HelpContext(), 100130);
        fm->show();
        QVERIFY(dmZETOrg->xqcTerminali->Active());
        TfrZETTerminali *fr = fm->frZETOrologi;
        QzQueryCollection *ds = dmZETOrg->xqcTerminali;
        // Moving to another row is enough to load that row's layout into the tree.
        QVERIFY(ds->Locate("ITRMID", t1));
        QVERIFY(fr->frZETTrc1->tvTrc->topLevelItemCount() == 1);

        // models offered: live ones only
        QCOMPARE(fr->xdlModello->ListText(100), QString("PROVA"));
        QVERIFY(fr->xdlModello->ListText(102).isEmpty());

        // description: letters to capitals, other characters as typed
        QString typed = "sede è 2";
        int pos = 0;
        // QValidator::validate takes the text by reference and may rewrite it, which is how the
        // capitals get in. The accented letter is left in lower case.
        fr->xdeDesc->validator()->validate(typed, pos);
        QCOMPARE(typed, QString("SEDE è 2"));

        // a non-administrator changes nothing
        bool admin = false;
        // The lambda captures admin by reference, so setting the variable later changes the answer
        // without installing a new function.
        fr->IsAdministrator = [&admin]() { return admin; };
        prompter.clear();
        fr->frZETTrc1->tvTrc->setCurrentItem(find(fr->frZETTrc1->tvTrc, "Inizio = 12"));
        fr->frZETTrc1->acTrc->trigger();
        fr->acLoadDefaultTrc->trigger();
        QCOMPARE(prompter.texts(), QStringList({"Questa operazione è consentita al solo amministratore",
                                                "Questa operazione è consentita al solo amministratore"}));

        // an accepted value is stored and stays through a later update of the terminal
        admin = true;
        // From here the edit goes beyond the tree: the trigger changes the document and writes the
        // layout to the terminal's row, with no separate save.
        fr->frZETTrc1->PromptValue = [](const QString &, const QString &, QString &v) { v = "15"; return true; };
        fr->frZETTrc1->tvTrc->setCurrentItem(find(fr->frZETTrc1->tvTrc, "Inizio = 12"));
        fr->frZETTrc1->acTrc->trigger();
        QVERIFY(storedLayout(t1).contains("<Inizio>15</Inizio>"));
        QVERIFY(find(fr->frZETTrc1->tvTrc, "Inizio = 15"));
        QVERIFY(ds->Locate("ITRMID", t1));
        ds->Edit();
        // Posting an unrelated field must not write back a layout read before the edit; the check
        // after Post() would then find 12 again.
        ds->SetFieldByName("STRMDESC", "PRIMO BIS");
        ds->Post();
        QVERIFY(storedLayout(t1).contains("<Inizio>15</Inizio>"));

        // a refused value: message, nothing stored, the row's edit cancelled
        prompter.clear();
        QVERIFY(ds->Locate("ITRMID", t1));
        // The value 2 is out of range for Abilita, so the edit ends in the refusal path.
        fr->frZETTrc1->PromptValue = [](const QString &, const QString &, QString &v) { v = "2"; return true; };
        fr->frZETTrc1->tvTrc->setCurrentItem(find(fr->frZETTrc1->tvTrc, "Abilita = 1"));
        fr->frZETTrc1->acTrc->trigger();
        QCOMPARE(prompter.texts(), QStringList{"Valore non corretto"});
        QCOMPARE(ds->state(), QzQueryCollection::dsBrowse);
        // The expected text still has Inizio 15 from the earlier edit, so the refusal drops its
        // own change and not the previous one.
        QVERIFY(storedLayout(t1).contains("<Inizio>15</Inizio><Lunghezza>10</Lunghezza></Badge><Verso"));

        // nodes of level 2 or less open no dialog
        bool asked = false;
        // The assignment is also the return value: the lambda records the call and answers as if
        // confirmed.
        fr->frZETTrc1->PromptValue = [&asked](const QString &, const QString &, QString &) { return asked = true; };
        fr->frZETTrc1->tvTrc->setCurrentItem(find(fr->frZETTrc1->tvTrc, "CR = 13"));
        fr->frZETTrc1->acTrc->trigger();
        QVERIFY(!asked);

        // restore: only after Yes; the model's layout comes back
        prompter.clear();
        // With No the edited value 15 must survive; the Yes queued next brings back 12.
        prompter.answer(mrNo);
        fr->acLoadDefaultTrc->trigger();
        QVERIFY(storedLayout(t1).contains("<Inizio>15</Inizio>"));
        prompter.answer(mrYes);
        fr->acLoadDefaultTrc->trigger();
        QCOMPARE(prompter.texts().last(), QString("Vuoi ripristinare il tracciato record originale?"));
        // Equality with the whole text, declaration included, shows that the model's layout is
        // stored as it is and not as the frame's document writes it, which has no declaration.
        QCOMPARE(storedLayout(t1), QString::fromLatin1(kLayout));
        QVERIFY(find(fr->frZETTrc1->tvTrc, "Inizio = 12"));

        // a model without a layout: empty tree, stored layout kept
        QzExecSql(qqoQzGlobConn(), "UPDATE TTRM_TERMINALI SET BTRMTRC = :B WHERE ITRMID = :I",
                  P({{"B", QByteArray(kLayout)}, {"I", t2}}));
        ds->Refresh();
        QVERIFY(ds->Locate("ITRMID", t2));
        prompter.answer(mrYes);
        fr->acLoadDefaultTrc->trigger();
        QCOMPARE(fr->frZETTrc1->tvTrc->topLevelItemCount(), 0);
        QCOMPARE(storedLayout(t2), QString::fromLatin1(kLayout));

        // a change of model takes the new model's layout
        QVERIFY(ds->Locate("ITRMID", t2));
        ds->Edit();
        ds->SetFieldByName("IORGID", 100);
        ds->Post();
        QCOMPARE(storedLayout(t2), QString::fromLatin1(kLayout));
        // Emptied directly, again with a refresh, before the terminal goes back from model 100 to
        // 101. A model without a layout then leaves the column empty.
        QzExecSql(qqoQzGlobConn(), "UPDATE TTRM_TERMINALI SET BTRMTRC = NULL WHERE ITRMID = :I", P({{"I", t2}}));
        ds->Refresh();
        QVERIFY(ds->Locate("ITRMID", t2));
        ds->Edit();
        ds->SetFieldByName("IORGID", 101);
        ds->Post();
        QVERIFY(storedLayout(t2).isEmpty());

        // load from a file: No is the default; no file, a file that is not XML
        ds->Refresh();
        QVERIFY(ds->Locate("ITRMID", t1));
        prompter.clear();
        // An empty path means that no file was chosen. On the first trigger the answer is No, so
        // this function's result does not matter yet.
        fr->PromptLayoutFile = []() { return QString(); };
        fr->acGetTracciato->trigger();  // the scripted default answer: No
        QCOMPARE(prompter.prompts.first().defaultButton, int(mbNo));
        QCOMPARE(prompter.texts(), QStringList{"Vuoi sovrascrivere il tracciato record?"});
        prompter.answer(mrYes);
        fr->acGetTracciato->trigger();
        QCOMPARE(prompter.texts().last(), QString("Scegliere il file xml contenente il tracciato"));
        QFile f(dir.filePath("nonxml.xml"));
        // The file has to be closed before it is loaded, so that its buffered text is on disk.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("questo non e' xml");
        f.close();
        fr->PromptLayoutFile = [this]() { return dir.filePath("nonxml.xml"); };
        prompter.answer(mrYes);
        fr->acGetTracciato->trigger();
        // The content is stored without being parsed first. Text that is not XML therefore reaches
        // the column and shows as an empty tree.
        QCOMPARE(storedLayout(t1), QString("questo non e' xml"));
        QCOMPARE(ds->FieldByName("ITRMID").toInt(), t1);
        QCOMPARE(fr->frZETTrc1->tvTrc->topLevelItemCount(), 0);

        // moving a row renumbers the codes
        ds->Refresh();
        QVERIFY(ds->Locate("ITRMID", t1));
        // The row is located again after the move because the check is about this terminal,
        // wherever it now stands. Its code rises by one, so a row below it is needed.
        const int before = ds->FieldByName("ITRMCOD").toInt();
        QVERIFY(fr->MoveDown());
        QVERIFY(ds->Locate("ITRMID", t1));
        QCOMPARE(ds->FieldByName("ITRMCOD").toInt(), before + 1);

        // Closing the window closes the list as well; deleting it is left to this test.
        fm->close();
        delete fm;
        QVERIFY(!dmZETOrg->xqcTerminali->Active());
    }

    // Declared last because Qt Test runs the slots in order of declaration, and the update below
    // marks all terminals deleted for good. The file path is that of windowFlows, in the folder
    // both tests share.
    void loadWithEmptyList()
    {
        QzScriptedPrompter prompter;
        QzPrompterScope scope(&prompter);
        QzExecSql(qqoQzGlobConn(), "UPDATE TTRM_TERMINALI SET DDELETE = CURRENT_TIMESTAMP");
        TfmZETTerminali fm;
        fm.show();
        // Removes the warning shown on creation, so that the texts that follow come from the load.
        prompter.clear();
        prompter.answer(mrYes);
        fm.frZETOrologi->PromptLayoutFile = [this]() { return dir.filePath("nonxml.xml"); };
        fm.frZETOrologi->acGetTracciato->trigger();
        QCOMPARE(prompter.texts().last(), QString("Selezionare un terminale per acquisire tracciato"));
    }
};

QTEST_MAIN(TestTerminali)
#include "tst_terminali.moc"
