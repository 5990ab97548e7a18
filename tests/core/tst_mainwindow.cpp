/*
 * Runs the whole program against a test database and checks its main window from the inside. Each
 * test first calls start(), which builds the program, and cleanup() finalizes it afterwards; in
 * between, the tests call FormActivate() directly and read the global objects fmZetMain,
 * dmZETConn, dmZETAtt and dmZetParams. Two small child windows are registered by class name, so
 * that catalogue entries can open them like any other window. Messages go to one scripted prompter
 * shared by the tests, which start() empties, so a test can compare what was said.
 */
#include <QtTest>
#include <QApplication>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QCloseEvent>
#include "core/ZETfMain.h"
#include "core/ZETmAtt.h"
#include "core/ZETmConn.h"
#include "app/ZetProgram.h"
#include "core/ZetmParams.h"
#include "imports/ZetmImpOtherSource.h"
#include "suite/QzClassRegistry.h"
#include "suite/QzError.h"
#include "suite/QzForms.h"
#include "suite/QzGlobalValues.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzOutlookBar.h"
#include "suite/QzParamsDialog.h"
#include "suite/QzPaths.h"
#include "tests/support/TestDb.h"
#include "tests/support/TestFixtures.h"

// Counts the requests to run the parameter dialog and returns false without opening one, so a test
// can see that the program asked for it and carry on without user input.
class CountingManager : public TQzParamManager
{
public:
    int executed = 0;
    bool Execute() override { ++executed; return false; }
};

// A bare child window with a title. It needs Q_OBJECT so that qobject_cast can tell in
// formsByNameAndSingleInstance() that the entry made this very class.
class TfmZetTestWin : public TfmQzChildDB
{
    Q_OBJECT
public:
    explicit TfmZetTestWin(QWidget *p) : TfmQzChildDB(p) { setWindowTitle(QStringLiteral("Prova")); }
};
// A static object, so the name is registered before main() runs and a catalogue entry can make the
// window from its class name alone.
static QzRegisterClass regTest(QStringLiteral("TfmZetTestWin"), [](QWidget *p) -> QWidget * { return new TfmZetTestWin(p); });

// A window that can refuse to close, as one with unsaved changes answered "Annulla".
class TfmZetTestRefusing : public TfmQzChildDB
{
    Q_OBJECT
public:
    explicit TfmZetTestRefusing(QWidget *p) : TfmQzChildDB(p) { setWindowTitle(QStringLiteral("Prova chiusura")); }
    // Read again at every close request, so a test can switch one open window between refusing and
    // closing.
    bool refuse = false;

protected:
    void closeEvent(QCloseEvent *e) override
    {
        // An ignored close event makes QWidget::close() return false and leaves the window as it
        // is. The other branch hands the event to the base class, so its own closing work still
        // takes place.
        if (refuse)
            e->ignore();
        else
            TfmQzChildDB::closeEvent(e);
    }
};
static QzRegisterClass regRefusing(QStringLiteral("TfmZetTestRefusing"),
                                   [](QWidget *p) -> QWidget * { return new TfmZetTestRefusing(p); });

// The program block, the main window's first activation and the command catalogue.
class TestMainWindow : public QObject
{
    Q_OBJECT
    QzScriptedPrompter prompter;
    // Made in initTestCase() and deleted in cleanupTestCase(), so one scope covers all the tests.
    // It holds the address of prompter, a member that outlives it.
    QzPrompterScope *scope = nullptr;
    // Connections opened since the last start(), counted from the connected signal. A second
    // activation must leave it at 1.
    int opened = 0;

    // The cast relies on QTEST_MAIN creating a QApplication, as it does in a build with widgets.
    QApplication &app() { return *static_cast<QApplication *>(QCoreApplication::instance()); }

    // A program on a fresh database with the given institution and school year.
    void start(const QVariant &dwg, const QVariant &ans)
    {
        // Cleared before the program is built, so a message raised while starting is still there
        // for the test to find.
        prompter.clear();
        StartTestProgram(app(), dwg, ans);
        opened = 0;
        // Has to follow StartTestProgram(), because dmZETConn must exist before its signal can be
        // connected.
        connect(dmZETConn, &TdmQzConnection::connected, this, [this]() { ++opened; });
    }

private slots:
    void initTestCase()
    {
        TestDb::workDir();
        scope = new QzPrompterScope(&prompter);
    }
    void cleanupTestCase() { delete scope; }
    // Qt Test calls this after every test function, also when a failed check has made the function
    // return early, so the next start() finds the previous program finalized.
    void cleanup() { ZetProgram::Finalize(); }

    void creationOrder()
    {
        start(QStringLiteral("7"), QStringLiteral("2024"));
        QStringList order = ZetProgram::CreationOrder();
        // removeAll() does nothing when the name is absent, so the comparison holds whether or not
        // this form was created.
        order.removeAll(QStringLiteral("fmMurGestionePersonale"));
        QCOMPARE(order, (QStringList{QStringLiteral("dmZETConn"), QStringLiteral("dmZetParams"), QStringLiteral("dmZetAna"),
                                     QStringLiteral("dmZETOrari"), QStringLiteral("dmZETOrg"), QStringLiteral("dmZetQuadra"),
                                     QStringLiteral("dmZetTab"), QStringLiteral("dmZETRpt"), QStringLiteral("dmlyqActivations"), QStringLiteral("fmZetMain"),
                                     QStringLiteral("dmZetImpOtherSource")}));
        QVERIFY(!dmZETConn->Connected());  // nothing touches the database before the first activation
        QCOMPARE(QApplication::applicationName(), QStringLiteral("TALMERO"));
        QCOMPARE(fmZetMain->windowTitle(), QStringLiteral("Zarorada Zazivoru Ziredad"));
        // The catalogue is missing from the list above and yet exists before any activation; the
        // second FormCreate() below is refused for that reason.
        QVERIFY(dmZETAtt);
        // With 28 images the valid indexes are 0 to 27, so the name checked at 27 is the last one.
        QCOMPARE(fmZetMain->ilLargeImages.Count(), 28);
        QCOMPARE(fmZetMain->ilLargeImages.Name(25), QStringLiteral("PREPARAZIONE DATI"));
        QCOMPARE(fmZetMain->ilLargeImages.Name(27), QStringLiteral("RES_CALCORARIO"));
        // a second catalogue is refused
        bool threw = false;
        // The message is compared inside the handler, so a QzError raised for another reason
        // leaves threw false and fails the test.
        try { fmZetMain->FormCreate(); } catch (const QzError &e) {
            threw = e.message() == QStringLiteral("Data module dmZETAtt già creato! (AutoCreate?)");
        }
        QVERIFY(threw);
    }

    void firstActivationOnce()
    {
        start(QStringLiteral("7"), QStringLiteral("2024"));
        // Called directly instead of showing the window, so the test does not depend on the
        // desktop delivering an activation event.
        fmZetMain->FormActivate();
        QVERIFY(dmZETConn->Connected());
        QCOMPARE(opened, 1);
        QCOMPARE(dmZETAtt->BuildCount(), 1);
        QCOMPARE(fmZetMain->mxOLBar->HeaderCount(), 11);
        QCOMPARE(fmZetMain->mxOLBar->ActiveHeader(), 0);
        QCOMPARE(fmZetMain->PanelText(1), QStringLiteral("Istituto: 7"));
        // The parameter holds the starting year alone; the panel adds the following one, so 2024
        // reads 2024/2025.
        QCOMPARE(fmZetMain->PanelText(2), QStringLiteral("A.S.: 2024/2025"));
        QVERIFY(prompter.prompts.isEmpty());
        // A window is activated each time the user comes back to it. The repeat must neither
        // reconnect nor build the catalogue again, so the counts stay at 1, 1 and 11.
        fmZetMain->FormActivate();
        QCOMPARE(opened, 1);
        QCOMPARE(dmZETAtt->BuildCount(), 1);
        QCOMPARE(fmZetMain->mxOLBar->HeaderCount(), 11);
        fmZetMain->close();  // closing the window closes the connection
        QVERIFY(!dmZETConn->Connected());
    }

    void failingConnectionEndsProgram()
    {
        start(QStringLiteral("7"), QStringLiteral("2024"));
        QzDbConfig bad;
        bad.location = QStringLiteral("127.0.0.1/1:/nowhere/none.fdb");
        bad.user = QStringLiteral("SYSDBA");
        // Replaces the settings made by start() before the first activation uses them, so the
        // opening itself is what fails.
        dmZETConn->SetConfig(bad);
        // Shown first so that the last check means something: a window that was never shown would
        // already count as not visible.
        fmZetMain->show();
        fmZetMain->FormActivate();
        QCOMPARE(prompter.prompts.size(), 1);
        QCOMPARE(prompter.prompts.first().type, mtError);
        QCOMPARE(dmZETAtt->BuildCount(), 0);
        QCOMPARE(fmZetMain->mxOLBar->HeaderCount(), 0);
        // QTRY_VERIFY keeps the event loop running while it waits, so the window may also close
        // after FormActivate() has returned.
        QTRY_VERIFY(!fmZetMain->isVisible());
    }

    void missingSchoolYearOnly()
    {
        start(QStringLiteral("7"), QVariant());
        CountingManager counting;
        TQzParamManager *real = dmZetParams->xpmQzuParams;
        // The replacement lives on the stack while cleanup() runs after this function, so the real
        // manager is put back right after the activation and before the checks, where a failed
        // QCOMPARE would return at once.
        dmZetParams->xpmQzuParams = &counting;
        fmZetMain->FormActivate();
        dmZetParams->xpmQzuParams = real;
        // Comparing the whole list also proves that nothing is said about the institution, which
        // is set to 7 here.
        QCOMPARE(prompter.texts(), QStringList{QStringLiteral("E' necessario impostare l'anno scolastico.")});
        QCOMPARE(counting.executed, 1);
        QCOMPARE(fmZetMain->PanelText(1), QStringLiteral("Istituto: 7"));
    }

    void ghostMarkerRunsOnce()
    {
        start(QStringLiteral("7"), QStringLiteral("2024"));
        const QString ghost = QzPaths::GetMainDir() + QStringLiteral("DOC/zet/Ghost");
        QDir().mkpath(QFileInfo(ghost).absolutePath());
        QFile f(ghost);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The marker is left empty: its presence is enough to trigger the action. The activation
        // must also remove it, as checked below, so that it does not trigger again.
        f.close();
        fmZetMain->FormActivate();
        QCOMPARE(fmZetMain->GhostActionCount(), 1);
        QVERIFY(!QFile::exists(ghost));
    }

    void catalogueLayout()
    {
        start(QStringLiteral("7"), QStringLiteral("2024"));
        fmZetMain->FormActivate();
        const QStringList pages = {QStringLiteral("Dati Anagrafici"), QStringLiteral("Orari - Turni"), QStringLiteral("Timbrature"),
                                   QStringLiteral("Quadratura"), QStringLiteral("Operazioni annnuali"), QStringLiteral("Tabelle"),
                                   QStringLiteral("Stampe"), QStringLiteral("Import/Export"), QStringLiteral("Importazione dati Sissi"),
                                   QStringLiteral("Importazione dati Argo"), QStringLiteral("Strumenti")};
        // Matched to pages by position, not by caption: "Importazione anagrafica" appears under
        // two pages, and "Quadratura" is both a page and an entry.
        const QList<QStringList> entries = {
            {QStringLiteral("Anagrafica"), QStringLiteral("Attivazioni"), QStringLiteral("Elenco Badge"), QStringLiteral("Elenco Orari"),
             QStringLiteral("Elenco Profili Quadratura"), QStringLiteral("Utilita' di assegnazione")},
            {QStringLiteral("Orari"), QStringLiteral("Turni"), QStringLiteral("Flessibilita'"), QStringLiteral("Profilo Quadratura")},
            {QStringLiteral("Acquisizione Timbrature"), QStringLiteral("Visualizza Timbrature"), QStringLiteral("Elenco Terminali"),
             QStringLiteral("Sedi timbratura")},
            {QStringLiteral("Quadratura"), QStringLiteral("Totali Mensili"), QStringLiteral("Totali Complessivi"),
             QStringLiteral("Inserimento Giustificativi"), QStringLiteral("Visualizzazione Giustificativi"), QStringLiteral("Gestione ferie")},
            {QStringLiteral("Importazione totali"), QStringLiteral("Annullamento importazione")},
            {QStringLiteral("Tipologie di Servizio/Assenza"), QStringLiteral("Fasce di Flessibilita'"), QStringLiteral("Modelli Rilevatori"),
             QStringLiteral("Qualifiche")},
            {QStringLiteral("Stampe")},
            {QStringLiteral("Mapping Assenze Personale"), QStringLiteral("Import Assenze Personale")},
            {QStringLiteral("Importazione anagrafica"), QStringLiteral("Mapping Assenze Sissi"), QStringLiteral("Import Assenze Sissi")},
            {QStringLiteral("Importazione anagrafica"), QStringLiteral("Mapping Assenze Argo"), QStringLiteral("Import Assenze Argo")},
            {QStringLiteral("Calendario"), QStringLiteral("Gestione Festività"), QStringLiteral("Calcolatrice Orario"), QStringLiteral("Parametri"),
             QStringLiteral("Utility Params"), QStringLiteral("Attivazione moduli"), QStringLiteral("Abilitazioni")}};
        TQzOutlookBar *bar = fmZetMain->mxOLBar;
        QCOMPARE(bar->HeaderCount(), pages.size());
        const QList<QMenu *> menus = dmZETAtt->Menus();
        QCOMPARE(menus.size(), pages.size());
        // The two size checks above keep at(i) in range. Bar and menus are compared with the same
        // lists, so they must agree in captions and in order.
        for (int i = 0; i < pages.size(); ++i) {
            QCOMPARE(bar->HeaderCaption(i), pages.at(i));
            QCOMPARE(bar->ItemCaptions(i), entries.at(i));
            QCOMPARE(menus.at(i)->title(), pages.at(i));
            QStringList items;
            for (QAction *a : menus.at(i)->actions())
                items << a->text();
            QCOMPARE(items, entries.at(i));
        }
        // the catalogue menus sit before the help menu
        const QList<QAction *> top = fmZetMain->mmMenu->actions();
        QCOMPARE(top.last(), fmZetMain->miHelp->menuAction());
        // The pages above list 6+4+4+6+2+4+1+2+3+3+7 = 42 entries, so two of the 44 belong to the
        // catalogue without showing on a page.
        QCOMPARE(dmZETAtt->Entries().size(), 44);
        QCOMPARE(dmZETAtt->xarZet->HelpContext, 100230);
        QCOMPARE(dmZETAtt->xacParams->HelpContext, 100240);
        QVERIFY(!dmZETAtt->ReportRunning);
    }

    void formsByNameAndSingleInstance()
    {
        start(QStringLiteral("7"), QStringLiteral("2024"));
        fmZetMain->FormActivate();
        // The class name is in capitals although it was registered as TfmZetTestWin, so the lookup
        // has to ignore case.
        auto *entry = new TQzAttForm(dmZETAtt, QStringLiteral("tstEntry"), QStringLiteral("TFMZETTESTWIN"));
        entry->Caption = QStringLiteral("Prova");
        QWidget *created = nullptr;
        // Tells a new window from one brought forward: the pointer is cleared before the second
        // Execute() and must still be null after it. The lambda refers to a local variable, so the
        // entry must not run once this test has returned.
        entry->OnInizializedForm = [&](TQzAttEntry &, QWidget *w) { created = w; };
        QVERIFY(entry->Execute());
        QVERIFY(qobject_cast<TfmZetTestWin *>(created));
        QCOMPARE(fmZetMain->mdiArea->subWindowList().size(), 1);
        created = nullptr;
        QVERIFY(entry->Execute());
        QVERIFY(!created);  // brought forward, not made again
        QCOMPARE(fmZetMain->mdiArea->subWindowList().size(), 1);

        // a command's database error is shown, not passed to the event loop
        auto *failing = new TQzAttComponent(dmZETAtt, QStringLiteral("tstFailing"));
        // The exception has to be caught inside Execute(), which returns false and shows the text
        // as an error; an exception leaving a slot would reach Qt's event loop, which does not
        // support that.
        failing->OnExecute = [](TQzAttComponent &) { throw QzError(QStringLiteral("errore di prova")); };
        prompter.clear();
        QVERIFY(!failing->Execute());
        QCOMPARE(prompter.texts(), QStringList{QStringLiteral("errore di prova")});
        QCOMPARE(prompter.prompts.first().type, mtError);

        // an entry whose window is not part of the program says so and opens nothing
        auto *missing = new TQzAttForm(dmZETAtt, QStringLiteral("tstMissing"), QStringLiteral("TfmNotThere"));
        missing->Caption = QStringLiteral("Assente");
        prompter.clear();
        QVERIFY(!missing->Execute());
        QCOMPARE(prompter.texts(), QStringList{TdmQzAttivazioni::NotAvailableText(QStringLiteral("Assente"))});
        // Still 1, the window opened by tstEntry: the failed entry has not left an empty frame
        // behind.
        QCOMPARE(fmZetMain->mdiArea->subWindowList().size(), 1);
    }

    // A window closing itself takes its workspace frame with it; one that refuses keeps it.
    void workspaceFramesClosing()
    {
        start(QStringLiteral("7"), QStringLiteral("2024"));
        fmZetMain->FormActivate();
        QMdiArea *area = fmZetMain->mdiArea;
        auto *entry = new TQzAttForm(dmZETAtt, QStringLiteral("tstClosing"), QStringLiteral("TfmZetTestRefusing"));
        entry->Caption = QStringLiteral("Prova chiusura");
        // A QPointer becomes null when its object is destroyed, so the checks below can see a
        // deletion without touching a dead window.
        QPointer<TfmZetTestRefusing> form;
        entry->OnInizializedForm = [&](TQzAttEntry &, QWidget *w) { form = qobject_cast<TfmZetTestRefusing *>(w); };
        auto open = [&]() -> QPointer<QMdiSubWindow> {
            // Cleared first because a window that is merely brought forward does not set it again.
            // In that case open() returns null, so a non-null result means a new window, and its
            // parent is the MDI frame.
            form = nullptr;
            if (!entry->Execute() || !form)
                return nullptr;
            return qobject_cast<QMdiSubWindow *>(form->parentWidget());
        };

        // its own "Esci", time after time: nothing piles up
        for (int round = 0; round < 3; ++round) {
            QPointer<QMdiSubWindow> sub = open();
            QVERIFY(sub);
            QCOMPARE(area->subWindowList().size(), 1);
            QVERIFY(form->close());
            // The frame may be deleted later from the event loop, so this waits for it. The form
            // is its child and must be gone by then too.
            QTRY_VERIFY(sub.isNull());
            QVERIFY(form.isNull());
            QCOMPARE(area->subWindowList().size(), 0);
        }

        // a refused close keeps the window in its frame, whichever way it is asked
        QPointer<QMdiSubWindow> sub = open();
        QVERIFY(sub);
        form->refuse = true;
        QVERIFY(!form->close());
        QVERIFY(!sub->close());
        // closeActiveSubWindow() acts on the active frame, so this one is made active first. It is
        // the third way of asking, after the form's own close() and the frame's.
        area->setActiveSubWindow(sub);
        area->closeActiveSubWindow();
        // Gives pending events time to run, so a frame removed late would be noticed by the checks
        // that follow.
        QTest::qWait(20);
        QVERIFY(sub && form);
        QCOMPARE(sub->widget(), form.data());
        QVERIFY(!sub->isHidden() && !form->isHidden());
        QCOMPARE(area->subWindowList().size(), 1);

        // the user closing the frame (Ctrl+F4, the window menu, its X) still closes both
        form->refuse = false;
        area->setActiveSubWindow(sub);
        area->closeActiveSubWindow();
        QTRY_VERIFY(sub.isNull());
        QVERIFY(form.isNull());
        sub = open();
        QVERIFY(sub);
        QVERIFY(sub->close());
        QTRY_VERIFY(sub.isNull());
        QVERIFY(form.isNull());
        QCOMPARE(area->subWindowList().size(), 0);

        // a window deleted outright leaves no frame either
        sub = open();
        QVERIFY(sub);
        // Destroying a widget sends it no close event, so closeEvent() plays no part here and the
        // frame has to react to the destruction itself.
        delete form.data();
        QTRY_VERIFY(sub.isNull());
        QCOMPARE(area->subWindowList().size(), 0);
    }

    void entryHandlers()
    {
        start(QStringLiteral("7"), QStringLiteral("2024"));
        fmZetMain->FormActivate();
        // The handlers are called directly, without running the entries, so no window opens. The
        // same flag goes through all three and must still be false at the end.
        bool cancel = false;
        // the source kind is set before the window is made
        dmZETAtt->xafMappingArgo->OnBeforeExecute(*dmZETAtt->xafMappingArgo, cancel);
        QCOMPARE(dmZetImpOtherSource->SourceKind, QStringLiteral("argo"));
        dmZETAtt->xafImportAss->OnBeforeExecute(*dmZETAtt->xafImportAss, cancel);
        QCOMPARE(dmZetImpOtherSource->SourceKind, QStringLiteral("pv"));
        dmZETAtt->QzAttImpAnaSissi->OnBeforeExecute(*dmZETAtt->QzAttImpAnaSissi, cancel);
        QCOMPARE(dmZetImpOtherSource->SourceKind, QStringLiteral("sissi"));
        QVERIFY(!cancel);

        // the notes document keeps the folder of its first run
        QStringList openedPaths;
        // auto copies the opener, although Opener() returns a reference that can be assigned. The
        // copy is put back further down, before openedPaths, which the replacement refers to, goes
        // out of scope.
        auto previous = TQzAttShell::Opener();
        TQzAttShell::Opener() = [&](const QString &path, const QStringList &) { openedPaths << path; return true; };
        const QString doc = QzPaths::GetMainDir() + QStringLiteral("DOC/ZET/ImportAssenze.pdf");
        QDir().mkpath(QFileInfo(doc).absolutePath());
        QFile f(doc);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        fmZetMain->acNote->trigger();
        const QString dir = dmZETAtt->xasNote->Directory;
        QVERIFY(!dir.isEmpty());
        // The same folder spelled differently. The file is still found, but a Directory worked out
        // afresh would lose the "/../ZET" ending, and the comparison after the second run would
        // show it.
        dmZETAtt->xasNote->Directory = dir + QStringLiteral("/../ZET");
        fmZetMain->acNote->trigger();
        QCOMPARE(dmZETAtt->xasNote->Directory, dir + QStringLiteral("/../ZET"));
        QCOMPARE(openedPaths.size(), 2);
        // Canonical paths, because the same file may be reached through differently written ones.
        QCOMPARE(QFileInfo(openedPaths.first()).canonicalFilePath(), QFileInfo(doc).canonicalFilePath());
        // no help-desk program installed: nothing happens and nothing is said
        prompter.clear();
        fmZetMain->acHelpDesk->trigger();
        QVERIFY(prompter.prompts.isEmpty());
        TQzAttShell::Opener() = previous;

        // the report flag covers exactly the report run
        bool during = false;
        // Samples the flag from within the run, as it must be true during the report and false
        // again once Execute() has returned.
        dmZETAtt->xarZet->OnRun = [&](TQzAttReport &) { during = dmZETAtt->ReportRunning; return true; };
        dmZETAtt->xarZet->Execute();
        QVERIFY(during);
        QVERIFY(!dmZETAtt->ReportRunning);

        // the staff registry opens once and is brought forward afterwards
        dmZETAtt->QzAttAna->Execute();
        QTRY_COMPARE(fmZetMain->mdiArea->subWindowList().size(), 1);
        QCOMPARE(fmZetMain->mdiArea->subWindowList().first()->widget()->windowTitle(), QStringLiteral("Anagrafica"));
        dmZETAtt->QzAttAna->Execute();
        QCOMPARE(fmZetMain->mdiArea->subWindowList().size(), 1);
        QStringList classes, captions;
        // 2 must add no page classes, while 3 gives the seven captions below in this order. Both
        // calls fill the same lists.
        TdmZETAtt::AddStaffDetailPages(2, classes, captions);
        QVERIFY(classes.isEmpty());
        TdmZETAtt::AddStaffDetailPages(3, classes, captions);
        QCOMPARE(captions, (QStringList{QStringLiteral("Dati professionali"), QStringLiteral("Badge"), QStringLiteral("Orario"),
                                        QStringLiteral("Profilo Quadratura"), QStringLiteral("Telefoni"), QStringLiteral("E-Mail"),
                                        QStringLiteral("Indirizzi")}));
    }

    // The parameter dialog with this module's list editors.
    void parameterDialog()
    {
        start(QStringLiteral("7"), QStringLiteral("2024"));
        fmZetMain->FormActivate();
        // Stored in minutes after midnight: 1320 / 60 = 22, hence the "22.00" expected in the
        // editor. The month is set to null so that the first Save() has something to refuse.
        xgvmGlobalVar()->SetValue(QStringLiteral("ZETP_ORA_IN_NOTTURNO"), QStringLiteral("1320"));
        xgvmGlobalVar()->SetValue(QStringLiteral("ZETP_Mese"), QVariant());
        TQzParamManager *m = dmZetParams->xpmQzuParams;
        int rounds = 0;
        QStringList shown;
        // Plays the user while Execute() below is busy with the dialog. Until CurrentDialog()
        // returns one, it schedules itself again every 20 ms; it is a std::function so that the
        // lambda can name itself.
        std::function<void()> drive = [&]() {
            TfmQzParams *dlg = m->CurrentDialog();
            if (!dlg) {
                QTimer::singleShot(20, drive);
                return;
            }
            // Counted after the wait above, so it gives the number of dialogs driven and not the
            // number of attempts.
            ++rounds;
            // Asked for in small letters although the parameter is ZETP_Mese: editors are found
            // whatever the case.
            auto *month = qobject_cast<QComboBox *>(dlg->Editor(QStringLiteral("zetp_mese")));
            auto *night = qobject_cast<QComboBox *>(dlg->Editor(QStringLiteral("ZETP_ORA_IN_NOTTURNO")));
            QVERIFY(month && night);
            QCOMPARE(month->count(), 12);
            QCOMPARE(month->currentIndex(), -1);
            // 24 * 60 + 1 = 1441, which fits one item per minute with midnight at both ends.
            QCOMPARE(night->count(), 1441);
            QCOMPARE(night->currentText(), QStringLiteral("22.00"));
            // no month chosen: refused, the dialog stays
            QVERIFY(!dlg->Save());
            // Copied between the two calls of Save(), so it holds what the refused one said.
            shown = prompter.texts();
            // Items are found by their data, not by their position: 9 is the month number and 1380
            // is 23 * 60 minutes. Both come back as text in the checks after the dialog.
            month->setCurrentIndex(month->findData(9));
            night->setCurrentIndex(night->findData(1380));
            QVERIFY(dlg->Save());
            dlg->accept();
        };
        // Queued before Execute(), which returns after the dialog has been closed. The timer
        // cannot fire until an event loop runs, so the prompter is cleared in time.
        QTimer::singleShot(0, drive);
        prompter.clear();
        dmZETAtt->xacParams->Execute();
        QCOMPARE(rounds, 1);
        QCOMPARE(shown, QStringList{QStringLiteral("Selezionare il mese di inizio dell'anno lavorativo.")});
        QCOMPARE(GetQzuParamValue(QStringLiteral("ZETP_Mese")).toString(), QStringLiteral("9"));
        QCOMPARE(GetQzuParamValue(QStringLiteral("ZETP_ORA_IN_NOTTURNO")).toString(), QStringLiteral("1380"));
        QCOMPARE(fmZetMain->PanelText(1), QStringLiteral("Istituto: 7"));
        // a stored value that is not a number is reported, not taken as a month
        QWidget probe;
        QComboBox cb;
        // The handlers are called without a dialog, on a combo box and a parameter of the test's
        // own, whose value "x" cannot be read as a number.
        TQzParam p{QStringLiteral("ZETP_Mese"), QStringLiteral("ZET"), QString(), 2, QStringLiteral("x")};
        bool useDefault = true;
        bool threw = false;
        try { dmZetParams->xpmQzuParamsReadParam(&cb, p, useDefault); } catch (const QzError &) { threw = true; }
        QVERIFY(threw);
        // the write handler stores "0" when nothing is chosen
        cb.clear();
        // The emptied combo box has no current item. The result lands in p itself, whose value
        // goes from "x" to "0".
        dmZetParams->xpmQzuParamsWriteParam(&cb, p, useDefault);
        QCOMPARE(p.Value, QStringLiteral("0"));
    }
};

// The Q_OBJECT classes are declared in this source file, so the code moc generates for them has to
// be included below; without it the program would not link.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
