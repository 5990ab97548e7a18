/*
 * Builds the catalogue of commands: pages, the entries on them, and the handlers that run before,
 * during or after an entry. The constructor creates everything that depends on this class alone;
 * DataModuleCreate then connects the staff module and takes over entries from the activations
 * module. Windows are named by class name as text, so this code needs no header of theirs.
 * Handlers pass results on through shared state: ReportRunning, the fmZetQuad pointer and the
 * SourceKind property of the import data module.
 */
#include "core/ZETmAtt.h"
#include "core/ZETmConn.h"
#include "core/ZetmParams.h"
#include "core/ZetuRealTime.h"
#include "suite/LyqActivations.h"
#include "suite/ModAna.h"
#include "suite/QzError.h"
#include "suite/QzForms.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzMDIMain.h"
#include "suite/QzPaths.h"
#include "suite/QzReportRunner.h"
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

// Assigned by the main window's FormCreate, not by the constructor, so it is still null while the
// constructor and its helpers run.
TdmZETAtt *dmZETAtt = nullptr;
// A QPointer turns null by itself when the window is destroyed, so users must test it but cannot
// be left with a dangling pointer.
QPointer<QWidget> fmZetQuad;

namespace {
// Fills one window entry in a single call. The name and class are plain ASCII and pass through
// Latin-1, while captions and hints come as QString because some carry accents. An entry given no
// hint gets an empty one.
TQzAttForm *form(TdmZETAtt *o, TQzApgPage *page, int order, const char *name, const QString &caption,
                 int image, const char *cls, bool modal, const QString &hint = QString())
{
    auto *e = new TQzAttForm(o, QString::fromLatin1(name), QString::fromLatin1(cls));
    e->Page = page;
    e->Order = order;
    e->Caption = caption;
    e->Hint = hint;
    e->ImageIndex = image;
    e->Modal = modal;
    return e;
}

void setHelpContext(QWidget *w, int ctx)
{
    // Database child windows and dialogs have separate setters with no common base used here, so
    // each type is tried in turn. The property is written in every case, and for any other widget
    // it is the only record of the number.
    if (auto *c = qobject_cast<TfmQzChildDB *>(w))
        c->SetHelpContext(ctx);
    else if (auto *d = qobject_cast<TfmQzDialog *>(w))
        d->SetHelpContext(ctx);
    w->setProperty("HelpContext", ctx);
}
}

// Pages come first because each entry stores a pointer to its page. Handlers are attached last,
// when the entries they refer to exist.
TdmZETAtt::TdmZETAtt(QObject *parent) : TdmQzAttivazioni(parent)
{
    setObjectName(QStringLiteral("dmZETAtt"));
    xpgAna = new TQzApgPage(this, QStringLiteral("xpgAna"), QStringLiteral("Dati Anagrafici"), 0, true, 0, 0);
    xpgOrari = new TQzApgPage(this, QStringLiteral("xpgOrari"), QStringLiteral("Orari - Turni"), 1, false, 0, 3);
    xpgTimbrature = new TQzApgPage(this, QStringLiteral("xpgTimbrature"), QStringLiteral("Timbrature"), 2, true, 0, 3);
    xpgQuadratura = new TQzApgPage(this, QStringLiteral("xpgQuadratura"), QStringLiteral("Quadratura"), 3, false, 0, 3);
    xpqOpeAnn = new TQzApgPage(this, QStringLiteral("xpqOpeAnn"), QStringLiteral("Operazioni annnuali"), 4, false, 0, 3);
    xpgTabelle = new TQzApgPage(this, QStringLiteral("xpgTabelle"), QStringLiteral("Tabelle"), 5, false, 4, 0);
    xqpReport = new TQzApgPage(this, QStringLiteral("xqpReport"), QStringLiteral("Stampe"), 6, false, 0, 3);
    xpgImportExport = new TQzApgPage(this, QStringLiteral("xpgImportExport"), QStringLiteral("Import/Export"), 10, false, 0, 3);
    xpqImportSissi = new TQzApgPage(this, QStringLiteral("xpqImportSissi"), QStringLiteral("Importazione dati Sissi"), 11, false, 0, 3);
    xpqImportArgo = new TQzApgPage(this, QStringLiteral("xpqImportArgo"), QStringLiteral("Importazione dati Argo"), 12, false, 0, 3);
    xpqStrumenti = new TQzApgPage(this, QStringLiteral("xpqStrumenti"), QStringLiteral("Strumenti"), 30, true, 0, 3);

    // The class named here is not what opens: QzAttAnaBeforeExecute cancels this entry and runs
    // the staff module's own entry in its place.
    QzAttAna = form(this, xpgAna, 0, "QzAttAna", QStringLiteral("Anagrafica"), 0, "TfmModAnaGestione", false);
    QzAttAbilita = form(this, xpgAna, 1, "QzAttAbilita", QStringLiteral("Attivazioni"), 1, "TfmMurGestionePersonale", true);
    QzAttGBadge = form(this, xpgAna, 2, "QzAttGBadge", QStringLiteral("Elenco Badge"), 2, "TfmZetGBadge", false);
    QzAttAnaOro = form(this, xpgAna, 3, "QzAttAnaOro", QStringLiteral("Elenco Orari"), 3, "TfmZetAnaOro", false);
    QzAttAnaPrfQua = form(this, xpgAna, 4, "QzAttAnaPrfQua", QStringLiteral("Elenco Profili Quadratura"), 5, "TfmZEtAnaprfQua", false);
    QzAttAssegnaWiz = form(this, xpgAna, 5, "QzAttAssegnaWiz", QStringLiteral("Utilita' di assegnazione"), 6, "TfmZetAssegnaWiz", true);

    QzAttOrari = form(this, xpgOrari, 0, "QzAttOrari", QStringLiteral("Orari"), 3, "TfmZETOrari", false);
    QzAttTurni = form(this, xpgOrari, 1, "QzAttTurni", QStringLiteral("Turni"), 4, "TfmZetTurni", false);
    QzAttFless = form(this, xpgOrari, 2, "QzAttFless", QStringLiteral("Flessibilita'"), 7, "TfmZetFles", false);
    QzAttPrfQua = form(this, xpgOrari, 3, "QzAttPrfQua", QStringLiteral("Profilo Quadratura"), 5, "TfmZetPrfQua", false);

    QzAttAcqTmb = form(this, xpgTimbrature, 0, "QzAttAcqTmb", QStringLiteral("Acquisizione Timbrature"), 8, "TfmZEtAcqTmb", true);
    QzAttViewTmb = form(this, xpgTimbrature, 1, "QzAttViewTmb", QStringLiteral("Visualizza Timbrature"), 8, "TfmZetViewTmb", true,
                        QStringLiteral("Visuliazza Timbrature"));
    QzAttOrologi = form(this, xpgTimbrature, 2, "QzAttOrologi", QStringLiteral("Elenco Terminali"), 9, "TfmZetTerminali", false);
    QzAttSediTmb = form(this, xpgTimbrature, 3, "QzAttSediTmb", QStringLiteral("Sedi timbratura"), 24, "TfmZetSediTmb", false,
                        QStringLiteral("Sedi Timbratura"));

    // The six entries of this page all have order 0, so Order does not tell them apart; the
    // sequence of creation is the only one given here.
    QzAttQuadratura = form(this, xpgQuadratura, 0, "QzAttQuadratura", QStringLiteral("Quadratura"), 10, "TfmZetQuad", false);
    QzAttTotMens = form(this, xpgQuadratura, 0, "QzAttTotMens", QStringLiteral("Totali Mensili"), 11, "TfmZetTotMens", true,
                        QStringLiteral("Totali"));
    QzAttTotComp = form(this, xpgQuadratura, 0, "QzAttTotComp", QStringLiteral("Totali Complessivi"), 12, "TfmZetTotComp", true,
                        QStringLiteral("Totali"));
    xafInsertGiu = form(this, xpgQuadratura, 0, "xafInsertGiu", QStringLiteral("Inserimento Giustificativi"), 18, "TfmZetAgendaTsa", true,
                        QStringLiteral("Agenda Tsa"));
    xafElencoGiu = form(this, xpgQuadratura, 0, "xafElencoGiu", QStringLiteral("Visualizzazione Giustificativi"), 13, "TfmZetElencoAnaTSa", true,
                        QStringLiteral("Agenda Tsa"));
    QzAttFerieTalmero = form(this, xpgQuadratura, 0, "QzAttFerieTalmero", QStringLiteral("Gestione ferie"), 22, "TfmZetFerie", true,
                             QStringLiteral("Ferie"));

    QzAttImpTot = form(this, xpqOpeAnn, 0, "QzAttImpTot", QStringLiteral("Importazione totali"), 23, "TfmZetImpTot", false,
                       QStringLiteral("Importazione residui"));
    QzAttDelTotImp = form(this, xpqOpeAnn, 0, "QzAttDelTotImp", QStringLiteral("Annullamento importazione"), 26, "TfmZetDelImpTotAnn", false);

    QzAttTsa = form(this, xpgTabelle, 2, "QzAttTsa", QStringLiteral("Tipologie di Servizio/Assenza"), 14, "TfmZETSrvAss", false);
    QzAttTfl = form(this, xpgTabelle, 2, "QzAttTfl", QStringLiteral("Fasce di Flessibilita'"), 7, "TfmZetTfl", false,
                    QStringLiteral("Fasce di flessibilita'"));
    QzAttRil = form(this, xpgTabelle, 2, "QzAttRil", QStringLiteral("Modelli Rilevatori"), 9, "TfmZetRil", false);
    QzAttQualif = form(this, xpgTabelle, 5, "QzAttQualif", QStringLiteral("Qualifiche"), 15, "TfmMurQualif", false);

    xarZet = new TQzAttReport(this, QStringLiteral("xarZet"), QStringLiteral("ZET"));
    xarZet->Page = xqpReport;
    xarZet->Caption = QStringLiteral("Stampe");
    xarZet->ImageIndex = 18;
    // The runner is stored twice: as the entry's tree view, where the main window's
    // HookReportEngine finds it again by cast, and as a raw pointer in OnRun. It must therefore
    // live as long as the entry can be run.
    auto *runner = new TQzReportRunner(xarZet);
    xarZet->SetRptTreeView(runner);
    xarZet->OnRun = [runner](TQzAttReport &entry) { return runner->Execute(entry); };

    QzAttImportBadge = form(this, xpgImportExport, 6, "QzAttImportBadge", QStringLiteral("Import Badge"), 17, "TfmZetImportBadge", true);
    // Kept in the catalogue but not shown to the user.
    QzAttImportBadge->Visible = false;
    // The mapping and import windows are each used by three entries, here and on the Sissi and
    // Argo pages. The class is the same; what differs is the source kind that the handlers below
    // set before the window opens.
    xafMapping = form(this, xpgImportExport, 6, "xafMapping", QStringLiteral("Mapping Assenze Personale"), 17, "TfmZetMapping", true);
    xafImportAss = form(this, xpgImportExport, 6, "xafImportAss", QStringLiteral("Import Assenze Personale"), 17, "TfmZetImportAss", true);

    QzAttImpAnaSissi = form(this, xpqImportSissi, 0, "QzAttImpAnaSissi", QStringLiteral("Importazione anagrafica"), 23,
                            "TfmZetImpAnaSissiArgo", true, QStringLiteral("Importazione anagrafiche da Sissi"));
    QzAttMappingSissi = form(this, xpqImportSissi, 6, "QzAttMappingSissi", QStringLiteral("Mapping Assenze Sissi"), 17, "TfmZetMapping", true,
                             QStringLiteral("Mapping Assenze Personale Sissi"));
    xafImportAssSissi = form(this, xpqImportSissi, 6, "xafImportAssSissi", QStringLiteral("Import Assenze Sissi"), 17, "TfmZetImportAss", true,
                             QStringLiteral("Import Assenze Personale Sissi"));

    QzAttImpAnaArgo = form(this, xpqImportArgo, 0, "QzAttImpAnaArgo", QStringLiteral("Importazione anagrafica"), 23,
                           "TfmZetImpAnaSissiArgo", true);
    xafMappingArgo = form(this, xpqImportArgo, 6, "xafMappingArgo", QStringLiteral("Mapping Assenze Argo"), 17, "TfmZetMapping", true,
                          QStringLiteral("Mapping Assenze Personale Argo"));
    xafImportAssArgo = form(this, xpqImportArgo, 6, "xafImportAssArgo", QStringLiteral("Import Assenze Argo"), 17, "TfmZetImportAss", true,
                            QStringLiteral("Import Assenze Personale Argo"));

    QzAttCalendar = form(this, xpqStrumenti, 0, "QzAttCalendar", QStringLiteral("Calendario"), 19, "TfmCalendar", false);
    QzAttFeste = form(this, xpqStrumenti, 1, "QzAttFeste", QStringLiteral("Gestione Festività"), 20, "TfmTabFeste", false,
                      QStringLiteral("Elenco Festività"));
    // Image 27 is the picture that LoadMainImages adds separately, after its list of names.
    QzAttCalcolatrice = form(this, xpqStrumenti, 2, "QzAttCalcolatrice", QStringLiteral("Calcolatrice Orario"), 27,
                             "TZetfmCalcolatrice", true);
    // This entry opens no window class of its own; OnExecute below does its work. Order 3 places
    // it between the calculator, 2, and the utility parameters, 4.
    xacParams = new TQzAttComponent(this, QStringLiteral("xacParams"));
    xacParams->Page = xpqStrumenti;
    xacParams->Order = 3;
    xacParams->Caption = QStringLiteral("Parametri");
    xacParams->ImageIndex = 16;
    QzAttUtilityParams = form(this, xpqStrumenti, 4, "QzAttUtilityParams", QStringLiteral("Utility Params"), 25,
                              "TfmZetUtilityParams", true);

    // The shell entries have no page. The main window's help commands start them.
    xasNote = new TQzAttShell(this, QStringLiteral("xasNote"));
    xasNote->Caption = QStringLiteral("Note Import Assenze Personale");
    xasNote->Visible = false;
    xasNote->Enabled = false;
    xasFless = new TQzAttShell(this, QStringLiteral("xasFless"));
    xasFless->Caption = QStringLiteral("Configurazione flessibilità");
    xasFless->Visible = false;
    xasFless->Enabled = false;
    // Directory and FileName stay unset here, because the main window fills them in just before
    // each run, once it has found the program on disk.
    xasHelpDesk = new TQzAttShell(this, QStringLiteral("xasHelpDesk"));

    // handlers
    QzAttAna->OnBeforeExecute = [this](TQzAttEntry &e, bool &cancel) { QzAttAnaBeforeExecute(e, cancel); };
    // The real-time table is rebuilt after the activations window has run, so that it follows the
    // changes made there.
    QzAttAbilita->OnAfterExecute = [](TQzAttEntry &) { RebuildRealTimeTableAndTell(qqoQzGlobConn()); };
    // Remembers the window so that other code can reach the open reconciliation through the global
    // pointer. Opening another one replaces it.
    QzAttQuadratura->OnInizializedForm = [](TQzAttEntry &, QWidget *w) { fmZetQuad = w; };
    xafInsertGiu->OnInizializedForm = [](TQzAttEntry &, QWidget *w) {
        // The object name is checked first, so a window of another name keeps the help number it
        // has.
        if (w->objectName() == QLatin1String("fmZetAgendaTsa"))
            setHelpContext(w, 100260);
    };
    // One handler serves two entries. Unlike the neighbouring checks, this comparison ignores
    // case, so fmZetElencoAnaTsa would match too.
    auto elencoGiu = [](TQzAttEntry &, QWidget *w) {
        if (w->objectName().compare(QLatin1String("fmZetElencoAnaTSa"), Qt::CaseInsensitive) == 0)
            setHelpContext(w, 100270);
    };
    xafElencoGiu->OnInizializedForm = elencoGiu;
    QzAttFerieTalmero->OnInizializedForm = elencoGiu;
    QzAttQualif->OnInizializedForm = [](TQzAttEntry &, QWidget *w) {
        if (w->objectName() == QLatin1String("fmMurQualif"))
            setHelpContext(w, 100220);
    };
    // The two handlers bracket the run: the flag goes up before the report starts and down after
    // it ends.
    xarZet->OnBeforeExecute = [this](TQzAttEntry &, bool &) { ReportRunning = true; };
    xarZet->OnAfterExecute = [this](TQzAttEntry &) { ReportRunning = false; };
    xacParams->OnExecute = [](TQzAttComponent &) {
        // Tested when the command runs, not when the catalogue is built, so the parameters module
        // may be created later than this object.
        if (dmZetParams)
            dmZetParams->xpmQzuParams->Execute();
    };
    xacParams->OnAfterExecute = [](TQzAttEntry &) {
        // The status bar shows the institution and the year, both read from the parameters just
        // edited, so the main window has to draw its panels again.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *main = qobject_cast<TfmQzMDIMain *>(w))
                main->RefreshPanels();
    };
    // The cast is unchecked, so this may be attached to TQzAttShell entries only. The file name is
    // set at each run, but the folder only when empty: a folder set beforehand stays, otherwise
    // DOC\ZET is used.
    auto documents = [](TQzAttEntry &e, const QString &file) {
        auto &shell = static_cast<TQzAttShell &>(e);
        shell.FileName = file;
        if (shell.Directory.isEmpty())
            shell.Directory = QzPaths::Resolve(QStringLiteral("DOC\\ZET"));
    };
    xasNote->OnBeforeExecute = [documents](TQzAttEntry &e, bool &) { documents(e, QStringLiteral("ImportAssenze.pdf")); };
    xasFless->OnBeforeExecute = [documents](TQzAttEntry &e, bool &) { documents(e, QStringLiteral("Flessibilita.pdf")); };
    // Makes a handler for one source: kind("sissi") returns a function that holds its own copy of
    // "sissi" and passes it to setSourceKind at each run.
    auto kind = [this](const QString &k) {
        return [this, k](TQzAttEntry &, bool &) { setSourceKind(k); };
    };
    // Each entry that shares a window with another source must set its kind, or the import module
    // would keep the one left by the entry run before.
    xafMapping->OnBeforeExecute = kind(QStringLiteral("pv"));
    xafImportAss->OnBeforeExecute = kind(QStringLiteral("pv"));
    QzAttImpAnaSissi->OnBeforeExecute = kind(QStringLiteral("sissi"));
    QzAttMappingSissi->OnBeforeExecute = kind(QStringLiteral("sissi"));
    xafImportAssSissi->OnBeforeExecute = kind(QStringLiteral("sissi"));
    QzAttImpAnaArgo->OnBeforeExecute = kind(QStringLiteral("argo"));
    xafMappingArgo->OnBeforeExecute = kind(QStringLiteral("argo"));
    xafImportAssArgo->OnBeforeExecute = kind(QStringLiteral("argo"));
}

void TdmZETAtt::DataModuleCreate()
{
    // The staff module may already have been created elsewhere, so it is made only when missing.
    // The application becomes its parent and deletes it at the end.
    if (!dmModAnaAtt)
        dmModAnaAtt = new TdmModAnaAtt(qApp);
    // Only the connection's name is handed over. The main window calls this from FormCreate,
    // before it opens the database at first activation.
    if (dmZETConn)
        dmModAnaAtt->SetConnection(dmZETConn->connectionName());
    // The activations module is optional; without it the tools page simply lacks these two
    // entries. With orders 21 and 22 they stand behind the page's own entries, which run from 0 to
    // 4.
    if (dmlyqActivations) {
        TQzAttForm *sibling = dmlyqActivations->lyqAttActivations;
        AdoptEntry(sibling, xpqStrumenti);
        // the suite's integer setting of an entry is its order on the page
        sibling->Order = 21;
        sibling->Modal = true;
        AdoptEntry(dmlyqActivations->lyqAttAbilita, xpqStrumenti);
        dmlyqActivations->lyqAttAbilita->Order = 22;
        // Image 1 is ABILITA, the same picture as the Attivazioni entry on the first page.
        dmlyqActivations->lyqAttAbilita->ImageIndex = 1;
    }
    xarZet->HelpContext = 100230;
    xacParams->HelpContext = 100240;
    ReportRunning = false;
}

// Nothing is stored here: if the import module does not exist at this moment, the kind is dropped.
// The module must therefore be created, with this object name and directly under the application,
// before an import entry runs.
void TdmZETAtt::setSourceKind(const QString &kind)
{
    // the import data module, a child of the application, found by its name
    if (QCoreApplication::instance())
        if (QObject *m = QCoreApplication::instance()->findChild<QObject *>(QStringLiteral("dmZetImpOtherSource"),
                                                                            Qt::FindDirectChildrenOnly))
            m->setProperty("SourceKind", kind);
}

void TdmZETAtt::AddStaffDetailPages(int category, QStringList &frameClasses, QStringList &captions)
{
    // The staff module asks for any category, and the lists are left as they are for all but 3.
    if (category != 3)
        return;
    const char *pages[][2] = {{"TfrzetDtProfes", "Dati professionali"}, {"TfrZETBadge", "Badge"},
                              {"TfrZetAnaOro", "Orario"},               {"TfrZetAnaPrfQua", "Profilo Quadratura"},
                              {"TfrAnaTel", "Telefoni"},                {"TfrAnaEMail", "E-Mail"},
                              {"TfrAnaAbt", "Indirizzi"}};
    // The lists run in parallel: a class and its caption are added together, so they keep the same
    // index. Starting from empty lists, TfrZETBadge and "Badge" both land at index 1, and seven
    // pairs are added in all.
    for (const auto &p : pages) {
        frameClasses << QString::fromLatin1(p[0]);
        captions << QString::fromLatin1(p[1]);
    }
}

QWidget *TdmZETAtt::FindOpenFormByCaption(const QString &caption)
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *main = qobject_cast<TfmQzMDIMain *>(w)) {
            // Windows inside the MDI area are not top-level widgets, so they are reached through
            // the main window. A hidden one also matches, and the caller shows it again; a
            // subwindow without content is passed over.
            for (QMdiSubWindow *sub : main->mdiArea->subWindowList())
                if (sub->widget() && sub->widget()->windowTitle() == caption)
                    return sub->widget();
        } else if (w->windowTitle() == caption && w->isVisible()) {
            // A separate window counts only while visible, so one that was closed but not
            // destroyed is not taken for an open one.
            return w;
        }
    }
    return nullptr;
}

// Hands the command over to the staff module. That module is set up anew at each run, then an open
// window is brought forward or, if there is none, a new one is started.
void TdmZETAtt::QzAttAnaBeforeExecute(TQzAttEntry &entry, bool &cancel)
{
    if (!dmModAnaAtt)
        dmModAnaAtt = new TdmModAnaAtt(qApp);
    dmModAnaAtt->OnAddDetailPages = &TdmZETAtt::AddStaffDetailPages;
    // The three settings belong together: category 3 is the one AddStaffDetailPages answers to,
    // and the filter list is stored under the same key.
    dmModAnaAtt->Category = 3;
    dmModAnaAtt->SpecificFilters[3] = {1, 13, 14, 17, 18};
    TQzAttForm *staff = dmModAnaAtt->QzAttAnaPersonale;
    // Caption and order are copied so that the staff entry matches this one. The search below
    // relies on it, since it looks for a window titled with this entry's caption.
    staff->Caption = entry.Caption;
    staff->Order = entry.Order;
    staff->HelpContext = 100010;
    dmModAnaAtt->SetMdiArea(MdiArea());
    // Set before either way out, so this entry's own window class is not opened as well.
    cancel = true;
    if (QWidget *open = FindOpenFormByCaption(entry.Caption)) {
        // The parent of a widget in the MDI area is its QMdiSubWindow, so the cast tells a docked
        // window from a separate one. The frame has to be activated, not the content.
        if (auto *sub = qobject_cast<QMdiSubWindow *>(open->parentWidget())) {
            sub->show();
            if (MdiArea())
                MdiArea()->setActiveSubWindow(sub);
        } else {
            open->show();
            open->raise();
        }
        return;
    }
    staff->Execute();
}
