/*
 * Builds the frame of the main window and keeps its layout between sessions. The constructor sets
 * up the menu, the navigation bar beside the MDI area and the first status panel. The layout is
 * read at the first show and written at close, after the MDI windows have gone. Derived windows
 * add their own steps through the form hooks, and the program supplies the status texts through
 * OnPanelText.
 */
#include "suite/QzMDIMain.h"
#include "suite/QzOutlookBar.h"
#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QSettings>
#include <QShowEvent>
#include "suite/QzPaths.h"
#include <QSplitter>
#include <QStatusBar>

TfmQzMDIMain::TfmQzMDIMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("fmQzMDIMain"));
    mmMenu = menuBar();
    mmMenu->setObjectName(QStringLiteral("mmMenu"));
    miHelp = new QMenu(QStringLiteral("&?"), this);
    miHelp->setObjectName(QStringLiteral("miHelp"));
    mmMenu->addMenu(miHelp);
    alMenu = new QObject(this);
    alMenu->setObjectName(QStringLiteral("alMenu"));
    lkMain = new TQzLink(this);
    lkMain->setObjectName(QStringLiteral("lkMain"));

    spOLBar = new QSplitter(Qt::Horizontal, this);
    spOLBar->setObjectName(QStringLiteral("spOLBar"));
    mxOLBar = new TQzOutlookBar(spOLBar);
    mxOLBar->setObjectName(QStringLiteral("mxOLBar"));
    mdiArea = new QMdiArea(spOLBar);
    mdiArea->setObjectName(QStringLiteral("mdiArea"));
    mdiArea->setViewMode(QMdiArea::SubWindowView);
    // on a small screen cascaded windows run past the edge: their title bars stay reachable
    mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    spOLBar->addWidget(mxOLBar);
    spOLBar->addWidget(mdiArea);
    // Only the MDI area takes up extra width, so the navigation bar keeps its size when the window
    // grows.
    spOLBar->setStretchFactor(1, 1);
    // The two widths add up to the 1100 pixels the window gets below.
    spOLBar->setSizes({215, 885});
    setCentralWidget(spOLBar);

    acHelpDesk = AddMenuAction(QStringLiteral("acHelpDesk"), QStringLiteral("Assistenza remota"), miHelp);

    auto *panel0 = new QLabel(this);
    panel0->setObjectName(QStringLiteral("stPanel0"));
    statusBar()->addWidget(panel0, 1);
    m_panels << panel0;
    resize(1100, 720);
}

QAction *TfmQzMDIMain::AddMenuAction(const QString &name, const QString &caption, QMenu *menu)
{
    auto *a = new QAction(caption, alMenu);
    a->setObjectName(name);
    // An action made without a menu would have no widget to act in; added to the window, its
    // shortcut works all the same.
    addAction(a);
    if (menu)
        menu->addAction(a);
    return a;
}

// Panels count up from the constructor's panel 0, so the first call names its label stPanel1 and
// returns 1.
int TfmQzMDIMain::AddPanel(int width)
{
    auto *label = new QLabel(this);
    label->setObjectName(QStringLiteral("stPanel%1").arg(m_panels.size()));
    label->setMinimumWidth(width);
    label->setFrameShape(QFrame::StyledPanel);
    statusBar()->addPermanentWidget(label);
    m_panels << label;
    return m_panels.size() - 1;
}

QString TfmQzMDIMain::PanelText(int panel) const
{
    return panel >= 0 && panel < m_panels.size() ? m_panels.at(panel)->text() : QString();
}

void TfmQzMDIMain::RefreshPanels()
{
    for (int i = 0; i < m_panels.size(); ++i) {
        const QString text = m_panels.at(i)->text();
        // The callback gets the present text and can return it to leave a panel as it is.
        m_panels.at(i)->setText(OnPanelText ? OnPanelText(i, text) : text);
    }
}

void TfmQzMDIMain::FormCreate() {}

void TfmQzMDIMain::FormActivate() {}

void TfmQzMDIMain::FormClose()
{
    if (mdiArea)
        mdiArea->closeAllSubWindows();
}

void TfmQzMDIMain::GhostAction()
{
    ++m_ghostRuns;
    setWindowState(windowState() | Qt::WindowMaximized);
    // The MDI area gets at least 400: a width of 1100 gives 885, while 500 gives 400 and not 285.
    spOLBar->setSizes({215, qMax(400, width() - 215)});
    if (mxOLBar->count() > 0)
        mxOLBar->SetActiveHeader(0);
}

bool TfmQzMDIMain::event(QEvent *e)
{
    // This happens each time the window becomes active, not just once, so an override of
    // FormActivate must bear repeated calls.
    if (e->type() == QEvent::WindowActivate)
        FormActivate();
    return QMainWindow::event(e);
}

void TfmQzMDIMain::closeEvent(QCloseEvent *e)
{
    if (mdiArea) {
        mdiArea->closeAllSubWindows();
        const auto subs = mdiArea->subWindowList();
        // A window that refused to close is still visible here. Leaving at this point keeps the
        // program running with its layout not yet written; a hidden window does not hold up the
        // exit.
        for (QMdiSubWindow *sub : subs)
            if (sub->isVisible()) {
                e->ignore();
                return;
            }
    }
    SaveLayout();
    FormClose();
    QMainWindow::closeEvent(e);
}

QString TfmQzMDIMain::LayoutFile()
{
    return QzPaths::ConfigDir() + QStringLiteral("talmero-finestra.ini");
}

void TfmQzMDIMain::SaveLayout()
{
    if (!m_layoutRestored)
        return;   // never shown: nothing worth keeping
    QzPaths::EnsureDir(QzPaths::ConfigDir());
    QSettings s(LayoutFile(), QSettings::IniFormat);
    // The object name is the group, so windows with different names can share the file.
    s.beginGroup(objectName());
    s.setValue(QStringLiteral("Geometry"), saveGeometry());
    s.setValue(QStringLiteral("Splitter"), spOLBar->saveState());
    s.endGroup();
}

bool TfmQzMDIMain::RestoreLayout()
{
    // Set before anything is read: from here on SaveLayout may write, and the first show does not
    // restore again if the program called this earlier.
    m_layoutRestored = true;
    QSettings s(LayoutFile(), QSettings::IniFormat);
    s.beginGroup(objectName());
    const QByteArray geometry = s.value(QStringLiteral("Geometry")).toByteArray();
    const QByteArray splitter = s.value(QStringLiteral("Splitter")).toByteArray();
    s.endGroup();
    // Restored apart from the geometry, so the bar's width comes back even when the geometry is
    // missing or refused.
    if (!splitter.isEmpty())
        spOLBar->restoreState(splitter);
    if (!geometry.isEmpty() && restoreGeometry(geometry))
        return true;
    // the whole screen also where no window manager maximises
    if (QScreen *screen = this->screen())
        setGeometry(screen->availableGeometry());
    setWindowState(windowState() | Qt::WindowMaximized);
    return false;
}

void TfmQzMDIMain::showEvent(QShowEvent *e)
{
    // Spontaneous show events come from the window system, as when a minimised window returns;
    // they must not move the window.
    if (!m_layoutRestored && !e->spontaneous())
        RestoreLayout();
    QMainWindow::showEvent(e);
}
