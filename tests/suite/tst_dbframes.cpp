/*
 * Drives real widgets through their actions, signals and key strokes, then checks both what they
 * show and what the table holds. Before each test a connection is opened, two rows are added and
 * one shared dataset is opened; tests then bind frames and editors to it, or to a dataset of their
 * own, through data sources. Messages go to a scripted prompter, so a refused save can be checked
 * without a box on screen. Row numbers, keys and counts rest on the three rows with keys 1, 2 and
 * 3 that are there after the set-up.
 */
#include <QtTest>
#include <QAction>
#include <QApplication>
#include <QFormLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include "core/ZETmConn.h"
#include "suite/QzConnection.h"
#include "suite/QzDBDateEdit.h"
#include "suite/QzDBEdits.h"
#include "suite/QzDBGrid.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzSearchForm.h"
#include "suite/QzSql.h"
#include "tests/support/TestDb.h"

// Counts how often a frame or an editor shows its row again.
class CountingEdit : public TQzDBEdit
{
public:
    using TQzDBEdit::TQzDBEdit;
    // Loads made while the widget is being bound count as well, so a test sets this to zero just
    // before the step it measures.
    int loads = 0;
protected:
    // The base call has to stay: it puts the field into the editor, and the tests check the text
    // next to the count.
    void LoadFromField() override { ++loads; TQzDBEdit::LoadFromField(); }
};

class CountingFrame : public TfrQzDBRWGrid
{
public:
    int changes = 0;
protected:
    // The base version is not called, so the grid row and the editor texts checked with this frame
    // must come right without it.
    void DataChange() override { ++changes; }
};

// The list-and-detail frames, the data-aware editors and the search dialog, over TSED_SEDI.
class TestDbFrames : public QObject
{
    Q_OBJECT
    TdmZETConn *m_conn = nullptr;
    // Declared ahead of m_scope, which holds its address: members go in reverse order, so the
    // scope ends first.
    QzScriptedPrompter m_prompter;
    std::unique_ptr<QzPrompterScope> m_scope;
    std::unique_ptr<QzQueryCollection> m_ds;

    QSqlDatabase db() const { return qqoQzGlobConn(); }
    // Asks the database through a query of its own, past the dataset and the editors, so it tells
    // what is stored and not what the form shows.
    QVariant value(const QString &sql) { return QzQuery(db(), sql).scalar(); }

    struct RW
    {
        // Owns both editors as children of its detail page; the two pointers below are good only
        // as long as this struct lives.
        TfrQzDBRWGrid frame;
        TQzDBEdit *edDesc = nullptr;
        TQzDBEdit *edId = nullptr;
    };
    // Gives back a pointer because widgets can be neither copied nor moved. The caller keeps it in
    // a local, so the frame is gone before cleanup drops the dataset it shows.
    std::unique_ptr<RW> makeFrame()
    {
        auto rw = std::make_unique<RW>();
        rw->edId = new TQzDBEdit(rw->frame.tsDetail);
        rw->edId->SetKind(TQzDBEdit::ekInteger);
        rw->edId->SetReadOnlyAlways(true);
        rw->edId->SetDataSource(rw->frame.xdsMain, QStringLiteral("ISEDID"));
        rw->edDesc = new TQzDBEdit(rw->frame.tsDetail);
        rw->edDesc->setObjectName(QStringLiteral("edDesc"));
        rw->edDesc->SetDataSource(rw->frame.xdsMain, QStringLiteral("SSEDDESC"));
        // The returned text is the message to show; an empty one lets the value through. The
        // comparison is exact, so "Vietato" with a capital would pass.
        rw->edDesc->OnValidate = [](TQzDBEdit *, const QString &t) {
            return t == QLatin1String("vietato") ? QStringLiteral("Testo non ammesso") : QString();
        };
        rw->frame.DetailForm()->addRow(QStringLiteral("Id"), rw->edId);
        rw->frame.DetailForm()->addRow(QStringLiteral("Descrizione"), rw->edDesc);
        // The place of each column matters: tests address the description as column 1 and expect
        // DDELETE, column 2, to be hidden.
        rw->frame.SetColumns({{QStringLiteral("ISEDID"), QStringLiteral("Id"), 40, true, QStringLiteral("ISEDID")},
                              {QStringLiteral("SSEDDESC"), QStringLiteral("Sede"), 200, true, QStringLiteral("SSEDDESC")},
                              {QStringLiteral("DDELETE"), QString(), -1, false, QString()}});
        // Bound last, when editors, layout and columns are in place. The editors hang on xdsMain,
        // so this one call brings the data to them and to the grid.
        rw->frame.SetDataSet(m_ds.get());
        rw->frame.show();
        return rw;
    }

private slots:
    // Qt Test runs this before each test function and before each row of a data-driven one. The
    // inserts use fixed keys, so they count on openConnection giving a table that does not hold 2
    // and 3 yet.
    void init()
    {
        m_conn = new TdmZETConn;
        QVERIFY2(TestDb::openConnection(*m_conn), qPrintable(m_conn->LastError()));
        QzExecSql(db(), QStringLiteral("INSERT INTO TSED_SEDI (ISEDID, SSEDDESC) VALUES (2, 'Alfa')"));
        // The percent sign is there for the search test, which must tell a typed % from a
        // wildcard.
        QzExecSql(db(), QStringLiteral("INSERT INTO TSED_SEDI (ISEDID, SSEDDESC) VALUES (3, 'Zeta 100%')"));
        m_ds = std::make_unique<QzQueryCollection>();
        // The order fixes the row numbers used below: RecNo 0 is key 1 (Sede principale), 1 is key
        // 2 (Alfa) and 2 is key 3 (Zeta 100%). By name the order differs, which the sorting checks
        // rely on.
        m_ds->SelectSQL = QStringLiteral("SELECT ISEDID, SSEDDESC, DDELETE FROM TSED_SEDI ORDER BY ISEDID");
        m_ds->Open();
        m_prompter.clear();
        m_scope = std::make_unique<QzPrompterScope>(&m_prompter);
    }
    void cleanup()
    {
        // Takes things down in the reverse order of init: the dataset reads through the
        // connection, so it has to go before m_conn is deleted.
        m_scope.reset();
        m_ds.reset();
        delete m_conn;
        m_conn = nullptr;
    }

    void actionsFollowTheMode()
    {
        auto rw = makeFrame();
        TfrQzDBRWGrid &f = rw->frame;
        // The objects are looked up by object name, so renaming one breaks this test even if the
        // member stays. The name passed as message tells which one is missing.
        for (const char *n : {"pcMain", "tsGrid", "grFrame", "tsDetail", "xdsMain"})
            QVERIFY2(f.findChild<QObject *>(QString::fromLatin1(n)), n);
        QVERIFY(f.xacInsert->isEnabled() && f.xacEdit->isEnabled() && f.xacDelete->isEnabled());
        QVERIFY(!f.xacPost->isEnabled() && !f.xacCancel->isEnabled());
        QVERIFY(!rw->edDesc->isEnabled());
        // One trigger has to bring the detail page forward, put the dataset in edit mode and swap
        // the actions: Post comes on while Insert and Refresh go off.
        f.xacEdit->trigger();
        QCOMPARE(f.pcMain->currentWidget(), f.tsDetail);
        QVERIFY(rw->edDesc->isEnabled());
        QVERIFY(!rw->edId->isEnabled());   // read only whatever the mode
        QVERIFY(f.xacPost->isEnabled() && !f.xacInsert->isEnabled() && !f.xacRefresh->isEnabled());
        // setText changes only the widget. Cancel has to load the row again, and the query that
        // follows shows that the typed text did not reach the table.
        rw->edDesc->setText(QStringLiteral("cambiato"));
        f.xacCancel->trigger();
        QCOMPARE(rw->edDesc->text(), QStringLiteral("Sede principale"));   // the stored value is back
        QCOMPARE(value(QStringLiteral("SELECT SSEDDESC FROM TSED_SEDI WHERE ISEDID = 1")).toString(), QStringLiteral("Sede principale"));
    }

    void gridAndDatasetShareTheCurrentRow()
    {
        auto rw = makeFrame();
        TfrQzDBRWGrid &f = rw->frame;
        QVERIFY(f.grFrame->isColumnHidden(2));
        // From grid to dataset first: with no sorting yet, grid row 2 is dataset row 2, key 3.
        // Then SetRecNo goes the other way, and the grid has to follow.
        f.grFrame->setCurrentIndex(f.grFrame->model()->index(2, 1));
        QCOMPARE(m_ds->RecNo(), 2);
        QCOMPARE(rw->edDesc->text(), QStringLiteral("Zeta 100%"));
        m_ds->SetRecNo(1);
        QCOMPARE(f.grFrame->currentIndex().row(), f.GridRow(1));
        // a click on a sortable title sorts, a second one reverses
        f.grFrame->horizontalHeader()->sectionClicked(1);
        // Sorted by name the grid reads Alfa, Sede principale, Zeta 100%. Reversed, grid row 0 is
        // dataset row 2, while Alfa, still dataset row 1, sits in grid row 2. That is why rows are
        // compared through GridRow and DatasetRow and not as bare numbers.
        QCOMPARE(f.grFrame->model()->index(0, 1).data().toString(), QStringLiteral("Alfa"));
        f.grFrame->horizontalHeader()->sectionClicked(1);
        QCOMPARE(f.grFrame->model()->index(0, 1).data().toString(), QStringLiteral("Zeta 100%"));
        QCOMPARE(f.DatasetRow(0), 2);
        QCOMPARE(m_ds->RecNo(), 1);   // sorting does not move the current row
        QCOMPARE(f.grFrame->currentIndex().row(), f.GridRow(1));
    }

    void postValidatesAndReportsFailures()
    {
        auto rw = makeFrame();
        TfrQzDBRWGrid &f = rw->frame;
        f.xacInsert->trigger();
        QCOMPARE(m_ds->state(), QzQueryCollection::dsInsert);
        rw->edDesc->setText(QStringLiteral("vietato"));
        // OnValidate refuses the text, so its message is the one shown and the dataset stays in
        // insert mode, with the new row still open for another try.
        f.xacPost->trigger();
        QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("Testo non ammesso")});
        QCOMPARE(m_ds->state(), QzQueryCollection::dsInsert);
        // a server refusal is shown and the row stays in the form
        m_prompter.clear();
        // The 101 characters get past OnValidate, which knows only one word, so the refusal has to
        // come from the save itself. Only the type of the message is checked, not its words.
        rw->edDesc->setText(QString(101, QLatin1Char('x')));
        f.xacPost->trigger();
        QCOMPARE(m_prompter.prompts.size(), 1);
        QCOMPARE(m_prompter.prompts.first().type, mtError);
        QCOMPARE(m_ds->state(), QzQueryCollection::dsInsert);
        m_prompter.clear();
        rw->edDesc->setText(QStringLiteral("Nuova sede"));
        f.xacPost->trigger();
        QVERIFY(m_prompter.texts().isEmpty());
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM TSED_SEDI WHERE SSEDDESC = 'Nuova sede'")).toInt(), 1);
        // Keys 1 to 3 are taken. An editor left empty would give 0 here and fail, so the check
        // proves that the row was filled in after the insert.
        QVERIFY(rw->edId->text().toInt() > 3);   // the new key came back into the row

        // an emptied text is stored as null
        f.xacEdit->trigger();
        rw->edDesc->clear();
        f.xacPost->trigger();
        // Asked of the variant itself, because toString gives an empty text for a null and for an
        // empty string alike.
        QVERIFY(value(QStringLiteral("SELECT SSEDDESC FROM TSED_SEDI WHERE ISEDID = %1").arg(rw->edId->text())).isNull());
        // Changes the table behind the open dataset, which goes on holding Alfa until Refresh
        // reads the rows again.
        QzExecSql(db(), QStringLiteral("UPDATE TSED_SEDI SET SSEDDESC = 'da fuori' WHERE ISEDID = 2"));
        f.xacRefresh->trigger();
        QVERIFY(m_ds->Locate(QStringLiteral("ISEDID"), 2));
        QCOMPARE(rw->edDesc->text(), QStringLiteral("da fuori"));
    }

    void readOnlyFrameHasNoWriteActions()
    {
        TfrQzDBROGrid f;
        auto *ed = new TQzDBEdit(f.tsDetail);
        ed->SetDataSource(f.xdsMain, QStringLiteral("SSEDDESC"));
        f.SetDataSet(m_ds.get());
        // Here the write actions must not exist at all, which is more than being disabled:
        // findChild gives null for a name it does not find.
        for (const char *n : {"xacInsert", "xacEdit", "xacDelete", "xacPost", "xacCancel"})
            QVERIFY2(!f.findChild<QAction *>(QString::fromLatin1(n)), n);
        QVERIFY(f.findChild<QAction *>(QStringLiteral("xacRefresh")));
        QCOMPARE(ed->text(), QStringLiteral("Sede principale"));
        QVERIFY(!ed->isEnabled());
    }

    void searchDialogBindsTheTypedText()
    {
        TfmQzSearch dlg(nullptr, db());
        dlg.SetKeyField(QStringLiteral("ISEDID"));
        dlg.SetSql(QStringLiteral("SELECT ISEDID, SSEDDESC FROM TSED_SEDI WHERE ##WHERE## ##ORDERBY##"));
        // The columns are known as soon as the SQL is set, before the first Search.
        QCOMPARE(dlg.ColumnCount(), 2);
        dlg.SetSearchField(QStringLiteral("SSEDDESC"));
        // Typed in lower case while the row holds "Zeta 100%", so the match must ignore case.
        dlg.SetSearchText(QStringLiteral("zeta 100%"));
        dlg.Search();
        QCOMPARE(dlg.RowCount(), 1);
        QCOMPARE(dlg.SelectedKey().toInt(), 3);
        dlg.SetSearchText(QStringLiteral("%"));   // a wildcard is a plain character
        dlg.Search();
        // "Zeta 100%" does hold a percent sign, but at its end. No row found therefore shows also
        // that the text is not looked for in the middle of the values.
        QCOMPARE(dlg.RowCount(), 0);
        // Pasted into the SQL, the quote would end the literal and OR 1=1 would bring back rows.
        // Bound as a value it is only a text that no row has.
        dlg.SetSearchText(QStringLiteral("' OR 1=1 --"));
        dlg.Search();
        QCOMPARE(dlg.RowCount(), 0);
        dlg.SetSearchText(QString());
        dlg.Search();
        // An empty text puts no limit on the rows. The selection starts on row 0, by name Alfa
        // with key 2, and row 2 is then Zeta 100% with key 3.
        QCOMPARE(dlg.RowCount(), 3);
        QCOMPARE(dlg.SelectedValue(QStringLiteral("SSEDDESC")).toString(), QStringLiteral("Alfa"));   // ordered by the searched column
        dlg.SelectRow(2);
        QCOMPARE(dlg.SelectedKey().toInt(), 3);
        dlg.SetSearchText(QString(2000, QLatin1Char('a')));   // a pasted text: nothing found, no error
        dlg.Search();
        QCOMPARE(dlg.RowCount(), 0);
    }

    // A search opened by a typed key shows it, and the keys typed next carry it on.
    void searchDialogGoesOnWithTheTypedText()
    {
        TfmQzSearch dlg(nullptr, db());
        dlg.SetKeyField(QStringLiteral("ISEDID"));
        dlg.SetSql(QStringLiteral("SELECT ISEDID, SSEDDESC FROM TSED_SEDI WHERE ##WHERE## ##ORDERBY##"));
        dlg.SetSearchField(QStringLiteral("SSEDDESC"));
        dlg.SetSearchText(QStringLiteral("z"));
        dlg.show();
        QCOMPARE(dlg.focusWidget(), dlg.edSearch);
        // The caret has to stand after the z with nothing selected: were the z selected, the first
        // key would replace it and the box would end up with "eta".
        QTest::keyClicks(dlg.edSearch, QStringLiteral("eta"));
        QCOMPARE(dlg.edSearch->text(), QStringLiteral("zeta"));
        // Enter searches the whole text and takes the row found
        QTest::keyClick(dlg.edSearch, Qt::Key_Return);
        QCOMPARE(dlg.RowCount(), 1);
        // The dialog was opened with show and not exec, so the outcome is read from result() once
        // the key has been handled.
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(dlg.SelectedKey().toInt(), 3);
    }

    // The first rows read size the columns that have no width of their own.
    void searchDialogFitsItsTexts()
    {
        QzExecSql(db(), QStringLiteral("UPDATE TSED_SEDI SET SSEDDESC = 'Sede staccata di via Garibaldi numero 12' WHERE ISEDID = 2"));
        TfmQzSearch dlg(nullptr, db());
        dlg.SetKeyField(QStringLiteral("ISEDID"));
        dlg.SetSql(QStringLiteral("SELECT ISEDID, SSEDDESC FROM TSED_SEDI WHERE ##WHERE## ##ORDERBY##"));
        dlg.SetColumnWidth(0, 40);
        // The dialog is not shown in this test, so the widths must come from Search alone. Column
        // 0 has a width set by the host and has to keep it.
        dlg.Search();
        // Measured with the grid's own font, so the check does not depend on the fonts of the
        // machine.
        const int needed = dlg.grSearch->fontMetrics().horizontalAdvance(QStringLiteral("Sede staccata di via Garibaldi numero 12"));
        QVERIFY(dlg.grSearch->columnWidth(1) >= needed);
        QCOMPARE(dlg.grSearch->columnWidth(0), 40);
    }

    void openShowsTheNewRowsOnce()
    {
        // Each reload of a lookup reads the database: an open refreshes a frame, its detail
        // controls and a control of its own data source once, on the row that ends current.
        CountingFrame f;
        auto *edDetail = new CountingEdit(f.tsDetail);
        edDetail->SetDataSource(f.xdsMain, QStringLiteral("SSEDDESC"));
        f.DetailForm()->addRow(QStringLiteral("Descrizione"), edDetail);
        f.SetColumns({{QStringLiteral("ISEDID"), QStringLiteral("Id"), 40, true, QStringLiteral("ISEDID")},
                      {QStringLiteral("SSEDDESC"), QStringLiteral("Sede"), 200, true, QStringLiteral("SSEDDESC")}});
        f.SetDataSet(m_ds.get());
        // A second data source on the same dataset, outside the frame. It is declared before
        // edOwn, which points to it and is destroyed first.
        TQzDataSource src(m_ds.get());
        CountingEdit edOwn;
        edOwn.SetDataSource(&src, QStringLiteral("SSEDDESC"));
        f.show();
        struct Case { const char *name; int moveTo; const char *text; };
        // With -1 the cursor is left alone and the open ends on row 0. With 2 a slot moves it to
        // the third row while Open is still running.
        const Case cases[] = {{"first row", -1, "Sede principale"}, {"row moved on DataChanged", 2, "Zeta 100%"}};
        for (const Case &c : cases) {
            QMetaObject::Connection move;
            if (c.moveTo >= 0)
                move = connect(m_ds.get(), &QzQueryCollection::DataChanged, this, [this, c] { m_ds->SetRecNo(c.moveTo); });
            m_ds->Close();
            // Set to zero after Close, so that refreshes caused by closing are not counted with
            // those of the open.
            f.changes = edDetail->loads = edOwn.loads = 0;
            m_ds->Open();
            // Without a move the connection is a default one, and disconnecting it does nothing.
            // With a move it has to go, or the slot would act on later signals too.
            disconnect(move);
            const int row = qMax(c.moveTo, 0);
            // A plain open counts one change; the one with a move in the slot counts two. The
            // editors must load exactly as often as the frame changes.
            QVERIFY2(f.changes == (c.moveTo >= 0 ? 2 : 1), c.name);
            QVERIFY2(edDetail->loads == f.changes && edOwn.loads == f.changes, c.name);
            QCOMPARE(edDetail->text(), QString::fromUtf8(c.text));
            QCOMPARE(edOwn.text(), QString::fromUtf8(c.text));
            QCOMPARE(f.grFrame->currentIndex().row(), f.GridRow(row));
            QVERIFY(!m_ds->CurrentFromOpen());
        }
        // moving on still refreshes each of them once
        f.changes = edDetail->loads = edOwn.loads = 0;
        // The last case left the cursor on row 2, so this is a real move and each counter has to
        // go from 0 to 1.
        m_ds->SetRecNo(1);
        QCOMPARE(f.changes, 1);
        QCOMPARE(edDetail->loads, 1);
        QCOMPARE(edOwn.loads, 1);
        QCOMPARE(edDetail->text(), QStringLiteral("Alfa"));
    }

    void lookupShowsTheListTextAndClears()
    {
        QzQueryCollection ds;
        // The same key is read under two names, so ISEL can be edited as a lookup field while IKEY
        // keeps the key of the row.
        ds.SelectSQL = QStringLiteral("SELECT ISEDID AS IKEY, ISEDID AS ISEL FROM TSED_SEDI WHERE ISEDID = 1");
        ds.SetTableName(QStringLiteral("TSED_SEDI"));
        ds.Open();
        TQzDataSource src(&ds);
        TQzDBLookupEdit lk;
        lk.SetDataSource(&src, QStringLiteral("ISEL"));
        lk.SetLookup(QStringLiteral("SELECT ISEDID, SSEDDESC FROM TSED_SEDI WHERE ##WHERE##"), QStringLiteral("ISEDID"),
                     QStringLiteral("SSEDDESC"));
        QCOMPARE(lk.DisplayText(), QStringLiteral("Sede principale"));
        QVERIFY(!lk.isEnabled());
        QVERIFY(!lk.SetKeyValue(2));   // browsing: nothing written
        ds.Edit();
        QVERIFY(lk.isEnabled());
        QVERIFY(lk.SetKeyValue(3));
        QCOMPARE(lk.DisplayText(), QStringLiteral("Zeta 100%"));
        QCOMPARE(ds.FieldByName(QStringLiteral("ISEL")).toInt(), 3);
        lk.edText->setText(QString());
        // setText clears the modified flag of a line edit, so it is set by hand to make the change
        // look typed. The signal then stands for leaving the field.
        lk.edText->setModified(true);
        emit lk.edText->editingFinished();
        QVERIFY(ds.FieldByName(QStringLiteral("ISEL")).isNull());
        // Nothing was posted: the field went from 1 to 3 to null, and Cancel has to bring back
        // both key 1 and its text.
        ds.Cancel();
        QCOMPARE(lk.DisplayText(), QStringLiteral("Sede principale"));
    }

    // On a page out of view in a shown window the list text is not read on each change of
    // row, only when the page is shown or the text asked for.
    void hiddenLookupReadsWhenShown()
    {
        QzQueryCollection ds;
        ds.SelectSQL = QStringLiteral("SELECT ISEDID AS IKEY, ISEDID AS ISEL FROM TSED_SEDI WHERE ISEDID IN (1, 3) "
                                      "ORDER BY ISEDID");
        ds.SetTableName(QStringLiteral("TSED_SEDI"));
        ds.Open();
        TQzDataSource src(&ds);
        // Declared after ds and src, so the window and the lookup inside it are destroyed before
        // the data they point to.
        QWidget window;
        auto *page = new QWidget(&window);
        auto *lk = new TQzDBLookupEdit(page);
        lk->SetDataSource(&src, QStringLiteral("ISEL"));
        lk->SetLookup(QStringLiteral("SELECT ISEDID, SSEDDESC FROM TSED_SEDI WHERE ##WHERE##"),
                      QStringLiteral("ISEDID"), QStringLiteral("SSEDDESC"));
        window.show();
        // Hidden only after the window is shown, because show brings up the page with it; any read
        // this causes comes before counting starts.
        page->hide();
        // Static so that the lambda can reach it without a capture. It is set to zero in a
        // statement of its own, since an initialiser would run only once.
        static int reads;
        reads = 0;
        const QzStatementObserver before = QzSetStatementObserver([](const QString &sql, QzStatementPhase phase, qint64) {
            // The lookup's SQL names SSEDDESC and the dataset's does not, so only lookup reads
            // count. Taking the Execute phase alone keeps one statement from counting several
            // times.
            reads += phase == QzStatementPhase::Execute && sql.contains(QLatin1String("SSEDDESC"));
        });
        ds.SetRecNo(1);
        ds.SetRecNo(0);
        ds.SetRecNo(1);
        QCOMPARE(reads, 0);
        page->show();
        // Three moves cost a single read, made for the row that is current when the page appears:
        // row 1, key 3.
        QCOMPARE(reads, 1);
        QCOMPARE(lk->edText->text(), QStringLiteral("Zeta 100%"));
        page->hide();
        ds.SetRecNo(0);
        // The last text read was that of key 3, but row 0 has key 1, so DisplayText must read
        // again before it answers, although the page is hidden.
        QCOMPARE(lk->DisplayText(), QStringLiteral("Sede principale"));
        QCOMPARE(reads, 2);
        // Puts the former observer back; this one would otherwise stay in place for the tests that
        // follow.
        QzSetStatementObserver(before);
    }

    // Shown, the dialog grows to its columns and to a search box that holds a time, keeps a
    // width the host gives and never folds a text onto a second line.
    void searchDialogGrowsToItsColumns()
    {
        QzExecSql(db(), QStringLiteral("INSERT INTO TSED_SEDI (ISEDID, SSEDDESC) VALUES (4, "
                                       "'Sede staccata di via Garibaldi, secondo piano')"));
        TfmQzSearch dlg(nullptr, db());
        dlg.SetKeyField(QStringLiteral("ISEDID"));
        // The same long text fills two columns: column 1 has no width and must grow to it, while
        // column 2 is held at 80, where the text would fold if word wrap were on.
        dlg.SetSql(QStringLiteral("SELECT ISEDID, SSEDDESC, SSEDDESC AS SCOPY FROM TSED_SEDI WHERE ##WHERE## ##ORDERBY##"));
        dlg.SetColumnVisible(0, false);
        dlg.SetColumnTitle(1, QStringLiteral("Sede"));
        dlg.SetColumnWidth(2, 80);
        dlg.SetFormWidth(200);
        dlg.show();
        const int textWidth = dlg.grSearch->fontMetrics().horizontalAdvance(
            QStringLiteral("Sede staccata di via Garibaldi, secondo piano"));
        QVERIFY(dlg.grSearch->columnWidth(1) >= textWidth);
        QCOMPARE(dlg.grSearch->columnWidth(2), 80);
        QVERIFY(!dlg.grSearch->wordWrap());
        QVERIFY(dlg.width() >= dlg.grSearch->columnWidth(1) + 80);
        QVERIFY(dlg.edSearch->minimumWidth() >= dlg.edSearch->fontMetrics().horizontalAdvance(QStringLiteral("22.00")));
    }

    void dateEditTakesDigitsOnly_data()
    {
        // Qt Test fills the table from the function with the _data suffix and runs the test once
        // per row. An invalid QDate() marks a text that is not taken as a date and must stay as
        // typed.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("shown");   // after leaving the field
        QTest::newRow("slashes") << "31/08/2025" << QDate(2025, 8, 31) << "31/08/2025";
        QTest::newRow("short slashes") << "1/9/2025" << QDate(2025, 9, 1) << "01/09/2025";
        QTest::newRow("eight digits") << "31082025" << QDate(2025, 8, 31) << "31/08/2025";
        QTest::newRow("eight digits, no such day") << "31022025" << QDate() << "31022025";
        QTest::newRow("six digits") << "310825" << QDate() << "310825";
    }
    void dateEditTakesDigitsOnly()
    {
        QFETCH(QString, typed);
        QFETCH(QDate, date);
        QFETCH(QString, shown);
        TQzDBDateEdit ed;
        ed.setEnabled(true);
        ed.setText(typed);
        QCOMPARE(ed.Date(), date);
        // Validate gives an empty text when all is well, so it has to be empty exactly when the
        // date is valid.
        QCOMPARE(ed.Validate().isEmpty(), date.isValid());
        emit ed.editingFinished();
        QCOMPARE(ed.text(), shown);
    }
};

QTEST_MAIN(TestDbFrames)
#include "tst_dbframes.moc"
