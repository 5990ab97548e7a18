/*
 * Starts the program for a test, sets the main window to a fixed size and measures what is really
 * on screen; parameter limits and the saved layout are tested as well. Two static helpers walk a
 * widget tree and list the grid headers and tool bar commands that fail, so an empty list means
 * success. Tests that need the program call start() themselves, while cleanup() shuts it down
 * after each one. Window tests measure after showing the window and letting events run, because Qt
 * postpones layout work until then.
 */
#include <QtTest>
#include <QApplication>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolBar>
#include "core/ZETfMain.h"
#include "masterdata/ZEtfOrari.h"
#include "masterdata/ZETrOrari.h"
#include "masterdata/ZetRSettO.h"
#include "suite/QzConnection.h"
#include "suite/QzSql.h"
#include "core/ZETmAtt.h"
#include "core/ZETmConn.h"
#include "app/ZetProgram.h"
#include "core/ZetmParams.h"
#include "suite/QzApplication.h"
#include "suite/QzCaptions.h"
#include "suite/QzClassRegistry.h"
#include "suite/QzGlobalValues.h"
#include "suite/QzItemModel.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzPaths.h"
#include "suite/QzToolBarFit.h"
#include "tests/support/TestDb.h"
#include "tests/support/TestFixtures.h"

// The built windows as a clerk sees them at 1280 x 800: every command in sight, every
// column with a real caption, the main window's layout kept between sessions, Qt's texts
// in Italian.
class TestWindowLayout : public QObject
{
    Q_OBJECT
    QzScriptedPrompter prompter;
    QzPrompterScope *scope = nullptr;

    QApplication &app() { return *static_cast<QApplication *>(QCoreApplication::instance()); }

    // Not a slot, so Qt Test does not run it by itself. The prompter is shared by the whole class
    // and is cleared before the program starts, so that nothing left by an earlier test reaches
    // this one.
    void start()
    {
        prompter.clear();
        StartTestProgram(app(), QStringLiteral("1"), QStringLiteral("2024"));
    }

    // The captions of the visible columns of every grid under root that are bare column names.
    static QStringList rawHeaders(QWidget *root)
    {
        QStringList bad;
        for (QTableView *grid : root->findChildren<QTableView *>()) {
            QAbstractItemModel *m = grid->model();
            if (!m)
                continue;
            // A sorted grid has a proxy between view and data, so the field names are looked for
            // one level down. With another kind of model, or no data set, fields stays empty and
            // only the other checks apply.
            auto *proxy = qobject_cast<QSortFilterProxyModel *>(m);
            auto *items = qobject_cast<QzItemModel *>(proxy ? proxy->sourceModel() : m);
            const QStringList fields = items && items->DataSet() ? items->DataSet()->FieldNames() : QStringList();
            for (int c = 0; c < m->columnCount(); ++c) {
                if (grid->isColumnHidden(c))
                    continue;
                const QString text = m->headerData(c, Qt::Horizontal).toString();
                const bool isField = fields.contains(text.trimmed(), Qt::CaseInsensitive);
                // sectionSizeHint() is the width the header needs for its caption; a narrower
                // column shows it shortened.
                const bool cut = grid->columnWidth(c) < grid->horizontalHeader()->sectionSizeHint(c);
                // An entry reads like grProva/2: "Descrizione molto lunga del campo" (cut). The
                // last two values go in with one arg() call, so a %4 inside a caption is not taken
                // for a place marker.
                if (text.trimmed().isEmpty() || QzLooksLikeFieldName(text) || isField || cut)
                    bad << QStringLiteral("%1/%2: \"%3\"%4").arg(grid->objectName()).arg(c).arg(text,
                                                                                                cut ? QStringLiteral(" (cut)") : QString());
            }
        }
        return bad;
    }

    // Tool bar actions that do not have their own button on screen.
    static QStringList hiddenCommands(QWidget *root)
    {
        QStringList hidden;
        for (QToolBar *bar : root->findChildren<QToolBar *>()) {
            if (!bar->isVisible() || QzToolBarShowsAll(bar))
                continue;
            for (QAction *a : bar->actions()) {
                QWidget *w = bar->widgetForAction(a);
                // A button that QToolBar moves to its overflow menu is hidden, and a partly
                // clipped one fails contains(). Both rectangles are in the bar's coordinates,
                // since the buttons are its children.
                if (!a->isSeparator() && a->isVisible() && (!w || !w->isVisible() || !bar->rect().contains(w->geometry())))
                    hidden << bar->objectName() + QLatin1Char('/') + a->text();
            }
        }
        return hidden;
    }

private slots:
    void initTestCase()
    {
        TestDb::workDir();
        scope = new QzPrompterScope(&prompter);
    }
    void cleanupTestCase() { delete scope; }
    // Runs after each test and data row, also when a failed check has made the test return early,
    // and also after tests that did not call start().
    void cleanup() { ZetProgram::Finalize(); }

    void qtTextsInItalian()
    {
        QVERIFY(QzLoadQtTranslations(app()));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Annulla"));
    }

    // Each built window opened maximised in the main window at 1280 x 800.
    void builtWindows_data()
    {
        QTest::addColumn<QString>("className");
        for (const char *n : {"TfmZetOrari", "TfmZetTurni", "TfmZETFles", "TfmZETPrfQua", "TfmZETSrvAss",
                              "TfmZetTfl", "TfmZetRil", "TfmZetTotComp", "TfmZetTotMens", "TfmZetFerie"})
            QTest::newRow(n) << QString::fromLatin1(n);
    }
    void builtWindows()
    {
        QFETCH(QString, className);
        start();
        fmZetMain->FormActivate();
        fmZetMain->show();
        // Showing the window can leave it maximised, as layoutRemembered() checks, so the state is
        // reset before the size is set.
        fmZetMain->setWindowState(Qt::WindowNoState);
        fmZetMain->setGeometry(0, 0, 1280, 800);
        QWidget *form = QzClassRegistry::instance().Create(className, nullptr);
        QVERIFY(form);
        QMdiSubWindow *sub = fmZetMain->mdiArea->addSubWindow(form);
        sub->showMaximized();
        QCoreApplication::processEvents();
        // Layout work can post further events or wait on timers, hence a pass, a short pause and
        // another pass before measuring.
        QTest::qWait(50);
        QCoreApplication::processEvents();
        QCOMPARE(hiddenCommands(fmZetMain), QStringList());
        QCOMPARE(rawHeaders(form), QStringList());
        // every menu of the bar in sight too
        QMenuBar *bar = fmZetMain->menuBar();
        for (QAction *a : bar->actions())
            if (a->isVisible())
                QVERIFY2(bar->rect().contains(bar->actionGeometry(a)), qPrintable(a->text()));
        sub->close();
    }

    // Side by side, the timetables show every column of a long-described timetable and both
    // tool bars keep their commands in sight, the left one with its captions.
    void timetablesShowTheirColumns()
    {
        start();
        fmZetMain->FormActivate();
        QzExecSql(qqoQzGlobConn(), QStringLiteral("INSERT INTO TORO_ORARIO (IOROID, SOROCOD, SORODESC, DSTART, LORODISABLE) "
                                                  "VALUES (900, 'ALT', 'Mattina e pomeriggio a settimane alterne', "
                                                  "'2025-09-01', 0)"));
        fmZetMain->show();
        fmZetMain->setWindowState(Qt::WindowNoState);
        fmZetMain->setGeometry(0, 0, 1280, 800);
        auto *form = qobject_cast<TfmZetOrari *>(QzClassRegistry::instance().Create(QStringLiteral("TfmZetOrari"), nullptr));
        QVERIFY(form);
        QMdiSubWindow *sub = fmZetMain->mdiArea->addSubWindow(form);
        sub->showMaximized();
        QTest::qWait(50);
        QCoreApplication::processEvents();
        QTableView *grid = form->frOrari1->grFrame;
        QVERIFY(grid->model()->rowCount() > 0);
        int columns = 0;
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (!grid->isColumnHidden(c))
                columns += grid->columnWidth(c);
        // The viewport is the room left for columns, without row header and vertical scroll bar; a
        // larger sum would mean scrolling sideways.
        QVERIFY2(columns <= grid->viewport()->width(), qPrintable(QStringLiteral("%1 > %2").arg(columns).arg(grid->viewport()->width())));
        QCOMPARE(hiddenCommands(fmZetMain), QStringList());
        // hiddenCommands() would also accept a bar reduced to icons, so the captions need a check
        // of their own.
        QVERIFY(form->frOrari1->tbMain->toolButtonStyle() != Qt::ToolButtonIconOnly);
        sub->close();
    }

    // The check itself: a bare column name or a cut caption is caught.
    void headerCheckCatchesRawNames()
    {
        QWidget root;
        auto *grid = new QTableView(&root);
        grid->setObjectName(QStringLiteral("grProva"));
        // Not a QzItemModel, so rawHeaders() has no field names to compare with and must catch
        // ITGSID without them.
        QStandardItemModel model(1, 3);
        model.setHorizontalHeaderLabels({QStringLiteral("ITGSID"), QStringLiteral("Inizio validità"),
                                         QStringLiteral("Descrizione molto lunga del campo")});
        grid->setModel(&model);
        grid->setColumnWidth(1, 200);
        grid->setColumnWidth(2, 10);
        // Column 0 has a bare name and column 2 is only 10 pixels wide, while column 1 has 200
        // pixels for a short caption and passes. Entries come in column order, so the first is
        // ITGSID.
        QCOMPARE(rawHeaders(&root).size(), 2);
        QVERIFY(rawHeaders(&root).first().contains(QStringLiteral("ITGSID")));
    }

    // The parameters typed as numbers are refused outside their range, naming the parameter.
    void parameterRanges_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        // An empty message means that the value is accepted.
        QTest::addColumn<QString>("message");
        const QString hours = QStringLiteral("Saldo massimo annuo (ore): inserire un numero intero da 0 a 9999.");
        const QString minutes = QStringLiteral("Saldo massimo annuo (minuti): inserire un numero intero da 0 a 59.");
        QTest::newRow("hours ok") << "ZETP_SALDO_TCM_MAX_ORE" << "120" << "";
        QTest::newRow("hours empty") << "ZETP_SALDO_TCM_MAX_ORE" << "" << "";
        QTest::newRow("hours negative") << "ZETP_SALDO_TCM_MAX_ORE" << "-1" << hours;
        QTest::newRow("hours letters") << "ZETP_SALDO_TCM_MAX_ORE" << "12a" << hours;
        QTest::newRow("minutes 59") << "ZETP_SALDO_TCM_MAX_MIN" << "59" << "";
        QTest::newRow("minutes 60") << "ZETP_SALDO_TCM_MAX_MIN" << "60" << minutes;
        QTest::newRow("institution 0") << "QZUP_DwgId" << "0"
            << "Istituto di lavoro: inserire un numero intero da 1 a 999999.";
        // no staff records yet: any institution number is taken
        QTest::newRow("institution 7") << "QZUP_DwgId" << "7" << "";
    }
    void parameterRanges()
    {
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(QString, message);
        start();
        fmZetMain->FormActivate();
        TQzParamManager *m = dmZetParams->xpmQzuParams;
        TQzParam param;
        for (const TQzParam &p : m->LoadParams())
            if (p.Name.compare(name, Qt::CaseInsensitive) == 0)
                param = p;
        // If no parameter has the name, param keeps its empty name and this comparison fails,
        // before anything is validated.
        QCOMPARE(param.Name.toUpper(), name.toUpper());
        param.Value = value;
        QCOMPARE(m->OnValidateParam(param), message);
    }

    // Maximised the first time; then the size and the navigation bar's width come back.
    void layoutRemembered()
    {
        start();
        // A file from an earlier run could bring its own layout back, so it goes before the window
        // is activated and shown.
        QFile::remove(TfmQzMDIMain::LayoutFile());
        fmZetMain->FormActivate();
        fmZetMain->show();
        QVERIFY(fmZetMain->windowState() & Qt::WindowMaximized);
        fmZetMain->setWindowState(Qt::WindowNoState);
        fmZetMain->setGeometry(40, 40, 900, 640);
        fmZetMain->spOLBar->setSizes({300, 600});
        QCoreApplication::processEvents();
        // QSplitter scales the requested 300 and 600 to the room it has and respects minimum
        // widths, so the sizes it really took are the ones to compare with.
        const QList<int> sizes = fmZetMain->spOLBar->sizes();
        QVERIFY(fmZetMain->close());
        QVERIFY(QFileInfo::exists(TfmQzMDIMain::LayoutFile()));

        // A second instance, so its size cannot be left over from the first window. The splitter
        // is compared after show(), when its panes have been laid out.
        TfmQzMDIMain again;
        again.setObjectName(fmZetMain->objectName());
        QVERIFY(again.RestoreLayout());
        QCOMPARE(again.size(), QSize(900, 640));
        again.show();
        QCoreApplication::processEvents();
        QCOMPARE(again.spOLBar->sizes().value(0), sizes.value(0));
    }

    // At 1024 x 768 windows cascaded past the workspace's edge can be scrolled to.
    void workspaceScrollsToCascadedWindows()
    {
        start();
        fmZetMain->show();
        fmZetMain->setWindowState(Qt::WindowNoState);
        fmZetMain->setGeometry(0, 0, 1024, 768);
        QMdiArea *area = fmZetMain->mdiArea;
        for (int i = 0; i < 8; ++i) {
            QMdiSubWindow *sub = area->addSubWindow(new QWidget);
            // The last window, i = 7, starts at 210 and ends at 210 + 760 - 1 = 969: inside the
            // main window's 1024, but past the edge of a workspace narrower than that.
            sub->setGeometry(i * 30, i * 30, 760, 520);
            sub->show();
        }
        QCoreApplication::processEvents();
        QRect reach;
        for (QMdiSubWindow *sub : area->subWindowList())
            reach |= sub->geometry();
        // Checks the premise first: if the cascade fitted, no scroll bar would be needed and the
        // next checks would mean nothing.
        QVERIFY2(reach.right() > area->viewport()->width(), "the cascade should run past the edge");
        QVERIFY(area->horizontalScrollBar()->isVisible());
        QVERIFY(area->horizontalScrollBar()->maximum() >= reach.right() - area->viewport()->width());
        area->closeAllSubWindows();
    }
};

QTEST_MAIN(TestWindowLayout)
#include "tst_windowlayout.moc"
