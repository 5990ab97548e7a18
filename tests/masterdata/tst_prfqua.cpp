/*
 * Operates the reconciliation profile window through its actions and edits, then checks the
 * prompts, the stored row and the list texts. The fixture opens the window and fr points to the
 * frame inside it. Most tests call fill to start a new row, change the overtime options and
 * trigger xacPost, which either stores the row or refuses it with a message. Prompts are scripted
 * and collected in m_prompter, so no dialog has to be answered by hand.
 */
#include <QtTest>
#include <QAction>
#include <QLabel>
#include "core/ZETmConn.h"
#include "masterdata/ZETfPrfQua.h"
#include "masterdata/ZETmOrari.h"
#include "masterdata/ZETrPrfQua.h"
#include "suite/QzClassRegistry.h"
#include "suite/QzConnection.h"
#include "suite/QzDBEdits.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzSearchForm.h"
#include "suite/QzSql.h"
#include "tests/support/TestDb.h"
#include "tests/support/TestFixtures.h"

// The reconciliation profiles window: ranges, dependent options and list texts.
class TestPrfQua : public QObject, TMasterDataFixture
{
    Q_OBJECT
    TfrZETPrfQua *fr = nullptr;

    // Starts a new row and fills in code, description and threshold without posting, so the caller
    // can still change options. An empty threshold is accepted here because any check comes with
    // the post.
    void fill(const QString &threshold)
    {
        fr->xacInsert->trigger();
        fr->xdeCod->setText("P1");
        fr->xdeDesc->setText("Profilo");
        fr->xneMinStra->setText(threshold);
    }

private slots:
    // The connection and the schedule data module are prepared before the window opens on them.
    // The window owns the frame, so fr is only borrowed and is looked up again for each test.
    void init()
    {
        QString error;
        QVERIFY2(openConnection(&error), qPrintable(error));
        createOrari();
        scriptPrompts();
        QVERIFY(qobject_cast<TfmZETPrfQua *>(openWindow(QStringLiteral("TfmZetPrfQua"))));
        fr = m_window->findChild<TfrZETPrfQua *>("frZETPrfQua1");
        QVERIFY(fr);
    }
    void cleanup()
    {
        tearDown();
    }

    void window()
    {
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Profilo Quadratura"));
        QCOMPARE(qobject_cast<TfmZETPrfQua *>(m_window.get())->HelpContext(), 100100);
        QVERIFY(dmZETOrari->xqcPrfQua->Active());
        QCOMPARE(fr->xdeCod->maxLength(), 4);
        // Closing the window must also close the profile query, although the data module itself
        // lives on.
        m_window->close();
        QVERIFY(!dmZETOrari->xqcPrfQua->Active());
    }

    // Qt Test runs threshold once for each row, with init and cleanup around each run. The rows
    // cover both ends of the range and their nearest neighbours outside it (720 passes, 721 and -1
    // do not), then text that is no number at all.
    void threshold_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("0") << "0" << true;
        QTest::newRow("720") << "720" << true;
        QTest::newRow("721") << "721" << false;
        QTest::newRow("-1") << "-1" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("not a number") << "1a" << false;
    }
    // The overtime threshold is 0..720 minutes; a refused one keeps the row in edit.
    // Without overtime no threshold is asked for, and the list says the overtime is off.
    void withoutOvertime()
    {
        // The same empty text is refused by the threshold test, where overtime is enabled; here it
        // must post without a prompt.
        fill("");
        QVERIFY(!fr->chkStraordinario->isChecked());
        m_prompter.clear();
        fr->xacPost->trigger();
        QCOMPARE(m_prompter.texts(), QStringList());
        QCOMPARE(count("SELECT COUNT(*) FROM TPRFQUA WHERE LPRFQUASTRA = 0"), 1);
        // The column is looked up by name. A missing name gives -1, hence an invalid index with
        // empty data, and the comparison below fails.
        const int col = fr->Model()->Columns().indexOf(QStringLiteral("sSTRAORDINARIO"));
        QCOMPARE(fr->Model()->index(0, col).data().toString(), QStringLiteral("DISABILITATO"));
    }

    // Checks the rule twice: directly through the static validator, which returns an empty string
    // for valid text, and then through a real post.
    void threshold()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        const QString msg = QStringLiteral("Straordinario non compreso tra 0 e 720 minuti(12 ore)");
        QCOMPARE(TfrZETPrfQua::xneMinStraValidate(text), valid ? QString() : msg);
        fill("0");
        // the threshold is asked for only with overtime enabled
        fr->chkStraordinario->setChecked(true);
        // the edit's own validator keeps letters out; the check still runs on the field's text
        fr->xneMinStra->setValidator(nullptr);
        fr->xneMinStra->setText(text);
        // Earlier prompts are dropped so that the list holds only what the post itself raises.
        m_prompter.clear();
        fr->xacPost->trigger();
        if (valid) {
            QCOMPARE(m_prompter.texts(), QStringList());
            QCOMPARE(count("SELECT IPRFQUAMINSTRA FROM TPRFQUA"), text.toInt());
        } else {
            QCOMPARE(m_prompter.texts(), QStringList{msg});
            QCOMPARE(m_prompter.prompts.first().type, mtError);
            // A refused post leaves the query in insert state, so the typed values can be
            // corrected, and nothing has reached the table.
            QCOMPARE(dmZETOrari->xqcPrfQua->state(), QzQueryCollection::dsInsert);
            QCOMPARE(count("SELECT COUNT(*) FROM TPRFQUA"), 0);
        }
    }

    // Overtime disabled stores no rounding block and lists "DISABILITATO".
    void overtimeDisabled()
    {
        fill("30");
        fr->chkStraordinario->setChecked(true);
        fr->xdblMinStra->SetKeyValue(15);
        QCOMPARE(fr->xdblMinStra->DisplayText(), QStringLiteral("15"));
        // The rounding block of 15 is already chosen when overtime is switched off, so the post
        // has to discard it.
        fr->chkStraordinario->setChecked(false);
        fr->xacPost->trigger();
        QCOMPARE(dmZETOrari->xqcPrfQua->state(), QzQueryCollection::dsBrowse);
        // The column must be NULL and not zero, which an integer count could not tell apart, so
        // the raw scalar is tested.
        QVERIFY(QzQuery(db(), "SELECT IPRFQUACSMIN FROM TPRFQUA").scalar().isNull());
        QCOMPARE(dmZETOrari->xqcPrfQua->FieldByName("sSTRAORDINARIO").toString(), QStringLiteral("DISABILITATO"));
        fr->xacEdit->trigger();
        fr->chkStraordinario->setChecked(true);
        // The block is chosen again because the previous post stored none.
        fr->xdblMinStra->SetKeyValue(15);
        fr->xacPost->trigger();
        QCOMPARE(count("SELECT IPRFQUACSMIN FROM TPRFQUA"), 15);
        QCOMPARE(dmZETOrari->xqcPrfQua->FieldByName("sSTRAORDINARIO").toString(), QStringLiteral("ABILITATO"));
    }

    // Overtime shows the threshold option and hides the justification balance; clearing swaps them.
    void dependentOptions()
    {
        fill("0");
        fr->chkStraordinario->setChecked(true);
        QCOMPARE(fr->lbStraordinario->text(), QStringLiteral("Sì"));
        // isVisibleTo asks whether the option would show if the detail page were visible, so the
        // result does not depend on which page is in front.
        QVERIFY(fr->chkNoDnMin->isVisibleTo(fr->tsDetail));
        QVERIFY(fr->pnSaldoGiu->isHidden());
        fr->chkStraordinario->setChecked(false);
        QCOMPARE(fr->lbStraordinario->text(), QStringLiteral("No"));
        QVERIFY(!fr->chkNoDnMin->isVisibleTo(fr->tsDetail));
        QVERIFY(!fr->pnSaldoGiu->isHidden());
        fr->chk36ora->setChecked(true);
        QCOMPARE(fr->lb36ora->text(), QStringLiteral("Sì"));
        fr->chkSaldosommagiu->setChecked(true);
        QCOMPARE(fr->lbSaldosommagiu->text(), QStringLiteral("Sì"));
        fr->chkSaldosommagiu->setChecked(false);
        QCOMPARE(fr->lbSaldosommagiu->text(), QStringLiteral("No"));
    }

    // The 36th-hour column: "Sì" centred in red, "No" centred.
    void column36()
    {
        // The two rows are opposites: the first has overtime and the 36th hour enabled, the second
        // neither, so each text can be traced to its own row.
        QzExecSql(db(), "INSERT INTO TPRFQUA (IPRFQUAID, SPRFCOD, SPRFQUADESC, LPRFQUASTRA, IPRFQUAMINSTRA, LPRFTRENTASEIORA) "
                        "VALUES (1, 'A', 'Con', 1, 0, 1)");
        QzExecSql(db(), "INSERT INTO TPRFQUA (IPRFQUAID, SPRFCOD, SPRFQUADESC, LPRFQUASTRA, IPRFQUAMINSTRA, LPRFTRENTASEIORA) "
                        "VALUES (2, 'B', 'Senza', 0, 0, 0)");
        // The rows were inserted by plain SQL behind the open query, which has to read again
        // before the model can show them.
        dmZETOrari->xqcPrfQua->Refresh();
        QAbstractItemModel *m = fr->Model();
        // Columns 15 and 13 are fixed positions in the model; reordering the list means changing
        // these numbers. The header check exposes a shift before the cell checks do.
        QCOMPARE(m->headerData(15, Qt::Horizontal).toString(), QStringLiteral("36a ora automatica"));
        QCOMPARE(m->index(0, 15).data().toString(), QStringLiteral("Sì"));
        QCOMPARE(m->index(0, 15).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
        QCOMPARE(m->index(1, 15).data().toString(), QStringLiteral("No"));
        QCOMPARE(m->index(1, 15).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
        QCOMPARE(m->index(0, 13).data().toString(), QStringLiteral("ABILITATO"));
    }

    // The minute lookups open the minute list set up as "Minuti".
    void minutesSearch()
    {
        fill("0");
        fr->chkStraordinario->setChecked(true);
        // The dialog is filled and queried in code but never executed, so the test does not block
        // in a modal loop.
        TfmQzSearch dlg(nullptr, db());
        dlg.SetSql(fr->xdblMinStra->LookupSql());
        // Called once the dialog has the lookup's SQL and before the search runs; the title and
        // column settings checked next are the result.
        fr->SetupMinutesSearch(fr->xdblMinStra, &dlg);
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Minuti"));
        QCOMPARE(dlg.ColumnAt(1).title, QStringLiteral("Minuti"));
        QVERIFY(dlg.ColumnAt(1).visible && dlg.ColumnAt(1).searchable);
        QVERIFY(!dlg.ColumnAt(0).visible);
        dlg.Search();
        // The test inserts no minutes itself, so the 60 rows come from what the lookup's own SQL
        // delivers.
        QCOMPARE(dlg.RowCount(), 60);
    }
};

QTEST_MAIN(TestPrfQua)
#include "tst_prfqua.moc"
