/*
 * Runs the application's main window from creation to closing. Creation loads the images, adds the
 * status panels and builds the command catalogue dmZETAtt, which gets the window's navigation bar,
 * menu, MDI area and image list. The first activation opens the database, and only if that works
 * does it run the catalogue, check the parameters and install the report hooks. FormCreate must
 * come before FormActivate, which uses dmZETAtt with no null check. The help commands run through
 * shell entries that the catalogue holds.
 */
#include "core/ZETfMain.h"
#include "core/ZETmAtt.h"
#include "core/ZETmConn.h"
#include "core/ZETuUtil.h"
#include "core/ZetmParams.h"
#include "suite/QzReportEngine.h"
#include "suite/QzReportRunner.h"
#include "suite/QzError.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzGlobalValues.h"
#include "suite/QzOutlookBar.h"
#include "suite/QzPaths.h"
#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMenu>
#include <QTimer>

TfmZetMain *fmZetMain = nullptr;

// Each help item only triggers its action, and the action calls the slot, so both routes end in
// the same place: noteItem, then acNote, then acNoteExecute.
TfmZetMain::TfmZetMain(QWidget *parent) : TfmQzMDIMain(parent)
{
    setObjectName(QStringLiteral("fmZetMain"));
    setWindowTitle(QStringLiteral("Zarorada Zazivoru Ziredad"));
    acNote = AddMenuAction(QStringLiteral("acNote"), QStringLiteral("Note Import Assenze Personale"), nullptr);
    acNews = AddMenuAction(QStringLiteral("acNews"), QStringLiteral("Novità"), nullptr);
    miNote = nullptr;
    // the menu item carries its own caption, not the action's
    auto *noteItem = miHelp->addAction(acNote->text());
    noteItem->setObjectName(QStringLiteral("miNote"));
    connect(noteItem, &QAction::triggered, acNote, &QAction::trigger);
    miNews = miHelp->addAction(QStringLiteral("Flessibilità"));
    miNews->setObjectName(QStringLiteral("miNews"));
    connect(miNews, &QAction::triggered, acNews, &QAction::trigger);
    connect(acNote, &QAction::triggered, this, &TfmZetMain::acNoteExecute);
    connect(acNews, &QAction::triggered, this, &TfmZetMain::acNewsExecute);
    connect(acHelpDesk, &QAction::triggered, this, &TfmZetMain::acHelpDeskExecute);
}

std::function<void(TfmZetMain &)> &TfmZetMain::ReportHookInstaller()
{
    // Built at the first call, so the report layer can assign it before a main window exists. The
    // caller gets a reference: ReportHookInstaller() = f stores f until the first activation runs
    // it.
    static std::function<void(TfmZetMain &)> installer;
    return installer;
}

void TfmZetMain::LoadMainImages()
{
    // The position here is the image number the catalogue's entries use, counted from 0: ZETORARI
    // is 3, the ImageIndex of QzAttOrari, and TIPOSEDI is 24, that of QzAttSediTmb. Inserting or
    // moving a name shifts the pictures of the entries after it, so new names belong at the end.
    const QStringList names = {
        QStringLiteral("DATIANAGRAFICI"), QStringLiteral("ABILITA"),      QStringLiteral("ZETBADGE"),
        QStringLiteral("ZETORARI"),       QStringLiteral("ZETTRN"),       QStringLiteral("ZETPRFQUA"),
        QStringLiteral("REPLACE"),        QStringLiteral("ZETFLES"),      QStringLiteral("ZETTMB"),
        QStringLiteral("ZETTRM"),         QStringLiteral("ZETQUADRA"),    QStringLiteral("ZETTOTMENSILI"),
        QStringLiteral("ZETTOTCMP"),      QStringLiteral("ZETTSA"),       QStringLiteral("SERVIZI"),
        QStringLiteral("QUALIFICA"),      QStringLiteral("PARAMETRI"),    QStringLiteral("IMPORTQZ"),
        QStringLiteral("CONSUNTIVO"),     QStringLiteral("NEWYEAR"),      QStringLiteral("INIZIOANNOFERIE"),
        QStringLiteral("INIZIOANNO"),     QStringLiteral("FERIE"),        QStringLiteral("IMPORT"),
        QStringLiteral("TIPOSEDI"),       QStringLiteral("PREPARAZIONE DATI"), QStringLiteral("UPDNRALU")};
    // the icon theme's picture that matches each entry; the drawn tile where it has none
    static const QHash<QString, QString> themed = {
        {QStringLiteral("DATIANAGRAFICI"), QStringLiteral("x-office-address-book")},
        {QStringLiteral("ABILITA"), QStringLiteral("preferences-desktop-user")},
        {QStringLiteral("ZETBADGE"), QStringLiteral("preferences-desktop-user-password")},
        {QStringLiteral("ZETORARI"), QStringLiteral("x-office-calendar")},
        {QStringLiteral("ZETTRN"), QStringLiteral("preferences-system-time")},
        {QStringLiteral("ZETPRFQUA"), QStringLiteral("document-properties")},
        {QStringLiteral("REPLACE"), QStringLiteral("media-playlist-repeat")},
        {QStringLiteral("ZETFLES"), QStringLiteral("appointment-new")},
        {QStringLiteral("ZETTMB"), QStringLiteral("kalarm")},
        {QStringLiteral("ZETTRM"), QStringLiteral("network-server")},
        {QStringLiteral("ZETQUADRA"), QStringLiteral("office-calendar")},
        {QStringLiteral("ZETTOTMENSILI"), QStringLiteral("x-office-spreadsheet")},
        {QStringLiteral("ZETTOTCMP"), QStringLiteral("view-list-details")},
        {QStringLiteral("ZETTSA"), QStringLiteral("view-list-tree")},
        {QStringLiteral("SERVIZI"), QStringLiteral("system-users")},
        {QStringLiteral("QUALIFICA"), QStringLiteral("preferences-system-users")},
        {QStringLiteral("PARAMETRI"), QStringLiteral("configure")},
        {QStringLiteral("IMPORTQZ"), QStringLiteral("document-import")},
        {QStringLiteral("CONSUNTIVO"), QStringLiteral("folder-documents")},
        {QStringLiteral("NEWYEAR"), QStringLiteral("view-refresh")},
        {QStringLiteral("INIZIOANNOFERIE"), QStringLiteral("view-calendar-holiday")},
        {QStringLiteral("INIZIOANNO"), QStringLiteral("go-first")},
        {QStringLiteral("FERIE"), QStringLiteral("view-calendar-holiday")},
        {QStringLiteral("IMPORT"), QStringLiteral("document-import")},
        {QStringLiteral("TIPOSEDI"), QStringLiteral("go-home")},
        {QStringLiteral("PREPARAZIONE DATI"), QStringLiteral("system-run")},
        {QStringLiteral("UPDNRALU"), QStringLiteral("network-workgroup")},
        {QStringLiteral("RES_CALCORARIO"), QStringLiteral("accessories-calculator")},
    };

    // Without the clearing, a second call would add the pictures behind the old ones instead of
    // numbering them from 0 again.
    ilLargeImages.Clear();
    for (const QString &n : names)
        ilLargeImages.AddThemeImage(n, themed.value(n));
    // Follows UPDNRALU, number 26, and so becomes 27, the number the catalogue's calculator entry
    // asks for.
    ilLargeImages.AddThemeImage(QStringLiteral("RES_CALCORARIO"), themed.value(QStringLiteral("RES_CALCORARIO")));
}

void TfmZetMain::FormCreate()
{
    // Done first so that the list is filled when SetImages hands it to the catalogue below.
    LoadMainImages();
    lkMain->NewsFile = QzPaths::Resolve(QStringLiteral("ETC\\zet\\Zet_notizie.pdf"));
    TfmQzMDIMain::FormCreate();
    m_firstActivation = true;
    // The catalogue is a single global object. A second one would replace the pointer while the
    // first still had its entries, so creation stops with an error instead.
    if (dmZETAtt)
        throw QzError(QStringLiteral("Data module dmZETAtt già creato! (AutoCreate?)"));
    // It has no parent, so destroying this window does not delete it.
    dmZETAtt = new TdmZETAtt(nullptr);
    dmZETAtt->DataModuleCreate();
    dmZETAtt->SetContainer(mxOLBar);
    dmZETAtt->SetMenu(mmMenu, miHelp->menuAction());
    dmZETAtt->SetMdiArea(mdiArea);
    // Passed as a pointer to this window's own member, so the catalogue depends on the window
    // staying alive.
    dmZETAtt->SetImages(&ilLargeImages);
    if (dmZetParams)
        lkMain->SetParametri(dmZetParams->xpmQzuParams);
    AddPanel(300);
    AddPanel(100);
    // The two panels added above get their text from StatusPanelText, which knows panels 1 and 2.
    OnPanelText = [this](int panel, const QString &text) { return StatusPanelText(panel, text); };
    HelpFile = QStringLiteral("Talmero.chm");
}

void TfmZetMain::FormActivate()
{
    TfmQzMDIMain::FormActivate();
    if (!m_firstActivation)
        return;
    // Cleared before the work starts, because a message box shown by the steps below can activate
    // the window again when it closes, and that must not start them twice.
    m_firstActivation = false;
    // A missing connection module counts as a failed opening. The flag lets the caller tell this
    // ending from a normal one through ConnectionFailed.
    if (!dmZETConn || !dmZETConn->OpenConnection()) {
        m_connectionFailed = true;
        // the program ends: closing the last window quits the message loop
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    dmZETAtt->Execute();
    if (mxOLBar->HeaderCount() > 0)
        mxOLBar->SetActiveHeader(0);
    // a database error in the remaining steps is shown; the program goes on
    try {
        // The steps share one try block, so a QzError in one skips those after it: if this check
        // fails, the report hooks are not installed either.
        CheckInstitutionAndYear(dmZetParams ? dmZetParams->xpmQzuParams : nullptr);
        RefreshPanels();
        const QString ghost = QzPaths::Resolve(QStringLiteral("DOC\\zet\\Ghost"));
        // The file is a one-time request. It is removed only after GhostAction returns, so a
        // QzError there leaves it in place for the next start.
        if (QFileInfo::exists(ghost)) {
            GhostAction();
            QFile::remove(ghost);
        }
        HookReportEngine();
        // Calling an empty std::function throws std::bad_function_call, which the handler below
        // does not catch, hence the test.
        if (ReportHookInstaller())
            ReportHookInstaller()(*this);
    } catch (const QzError &e) {
        QzMessageDlg(e.message(), mtError, mbOK);
    }
}

void TfmZetMain::HookReportEngine()
{
    // The cast gives null when the entry's tree view is unset or of another class, and then there
    // is no engine to extend.
    auto *runner = dmZETAtt ? qobject_cast<TQzReportRunner *>(dmZETAtt->xarZet->GetRptTreeView()) : nullptr;
    if (!runner)
        return;
    TQzReportEngine *engine = runner->Engine();
    engine->DataModuleNames << QStringLiteral("dmZetAna*") << QStringLiteral("dmZETQuadra*") << QStringLiteral("dmZETOrg*")
                            << QStringLiteral("dmZETOrari*") << QStringLiteral("dmZETTab*");
    // the report module's variables, functions and datasets are bound by the program block,
    // through the installer, since the reports sit above this folder
}

QString TfmZetMain::StatusPanelText(int panel, const QString &text) const
{
    if (panel == 1)
        return QStringLiteral("Istituto: ") + GetQzuParamValue(QStringLiteral("QZUP_DwgId")).toString();
    // Text that is not a whole number, an empty one included, turns into 0, and YearPairText gets
    // that 0.
    if (panel == 2)
        return QStringLiteral("A.S.: ") + YearPairText(GetQzuParamValue(QStringLiteral("QZUP_AnsId")).toString().trimmed().toInt());
    return text;
}

void TfmZetMain::FormClose()
{
    // The base class closes first, so that whatever it does still finds the connection open.
    TfmQzMDIMain::FormClose();
    if (dmZETConn)
        dmZETConn->Close();
}

void TfmZetMain::acNoteExecute()
{
    // The entry is hidden in the catalogue; its OnBeforeExecute handler supplies the file name and
    // folder.
    if (dmZETAtt)
        dmZETAtt->xasNote->Execute();
}

void TfmZetMain::acNewsExecute()
{
    if (dmZETAtt)
        dmZETAtt->xasFless->Execute();
}

void TfmZetMain::acHelpDeskExecute()
{
    const QString dir = QzPaths::Resolve(QStringLiteral("BIN\\"));
    const QString exe = QzPaths::ResolveUnder(dir, QStringLiteral("ZI-Doradode.exe"));
    // If the program is not installed, the command does nothing and shows no message.
    if (!QFileInfo::exists(exe) || !dmZETAtt)
        return;
    dmZETAtt->xasHelpDesk->Directory = dir;
    // Only the last part of the path goes here, as Directory already carries the folder.
    dmZETAtt->xasHelpDesk->FileName = QFileInfo(exe).fileName();
    dmZETAtt->xasHelpDesk->Execute();
}
