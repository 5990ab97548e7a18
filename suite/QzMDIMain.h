#pragma once
#include <QMainWindow>
#include <QList>
#include <QPointer>
#include <functional>
#include "suite/QzImages.h"

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QSplitter;
class TQzOutlookBar;
#include "suite/QzParamManager.h"

// Link component of the main window: the news document and the parameter manager.
class TQzLink : public QObject
{
    Q_OBJECT
public:
    explicit TQzLink(QObject *parent = nullptr) : QObject(parent) {}
    QString NewsFile;
    void SetParametri(TQzParamManager *manager) { m_params = manager; }
    TQzParamManager *Parametri() const { return m_params; }

private:
    QPointer<TQzParamManager> m_params;
};

// The suite's MDI main window: menu, action list, navigation bar beside the MDI area,
// large image list, link component and a status bar of panels.
class TfmQzMDIMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfmQzMDIMain(QWidget *parent = nullptr);

    QMenuBar *mmMenu = nullptr;
    QMenu *miHelp = nullptr;
    QObject *alMenu = nullptr;            // holds the window's actions
    TQzOutlookBar *mxOLBar = nullptr;
    QSplitter *spOLBar = nullptr;
    QMdiArea *mdiArea = nullptr;
    TQzImageList ilLargeImages;
    TQzLink *lkMain = nullptr;
    QAction *acHelpDesk = nullptr;
    QString HelpFile;

    // Status bar: panel 0 is the base's; AddPanel returns the new panel's index.
    int AddPanel(int width);
    int PanelCount() const { return m_panels.size(); }
    QString PanelText(int panel) const;
    void RefreshPanels();
    std::function<QString(int panel, const QString &text)> OnPanelText;

    // Creation and activation steps, called by the program in two phases so that the
    // global pointer is set before creation runs.
    virtual void FormCreate();
    virtual void FormActivate();
    virtual void FormClose();

    // The base action run once when the installation leaves the marker file behind:
    // it puts the window layout back to its defaults.
    virtual void GhostAction();
    int GhostActionCount() const { return m_ghostRuns; }

    QAction *AddMenuAction(const QString &name, const QString &caption, QMenu *menu);

    // The file that keeps the window's size, position and navigation bar width.
    static QString LayoutFile();
    void SaveLayout();
    // The layout kept from the last session, or maximised when there is none; false then.
    bool RestoreLayout();

protected:
    bool event(QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    // Every MDI window is closed first; one that stays open (its changes not settled) keeps
    // the program running.
    void closeEvent(QCloseEvent *e) override;

private:
    QList<QLabel *> m_panels;
    int m_ghostRuns = 0;
    bool m_layoutRestored = false;
};
