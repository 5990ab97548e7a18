#pragma once
#include <functional>
#include "suite/QzMDIMain.h"

class QAction;
class QMenu;

// The program's MDI main window.
class TfmZetMain : public TfmQzMDIMain
{
    Q_OBJECT
public:
    explicit TfmZetMain(QWidget *parent = nullptr);

    QMenu *miNote = nullptr;   // menu items under the help menu
    QAction *miNews = nullptr;
    QAction *acNote = nullptr;
    QAction *acNews = nullptr;

    void FormCreate() override;
    void FormActivate() override;
    void FormClose() override;

    void LoadMainImages();
    QString StatusPanelText(int panel, const QString &text) const;
    void acNoteExecute();
    void acNewsExecute();
    void acHelpDeskExecute();
    bool FirstActivation() const { return m_firstActivation; }
    // The first activation could not open the database.
    bool ConnectionFailed() const { return m_connectionFailed; }

    // The report engine's hooks, filled by the report layer; called once at first activation.
    static std::function<void(TfmZetMain &)> &ReportHookInstaller();
    // Binds the report data module to the engine of the report entry and adds the data
    // modules whose datasets the templates may use.
    void HookReportEngine();

private:
    bool m_firstActivation = false;
    bool m_connectionFailed = false;
};

extern TfmZetMain *fmZetMain;
