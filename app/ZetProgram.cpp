#include "app/ZetProgram.h"
#include "suite/QzApplication.h"
#include "acquisition/ZETmOrg.h"
#include "core/ZETfMain.h"
#include "core/ZETmAtt.h"
#include "core/ZETmConn.h"
#include "core/ZetmParams.h"
#include "imports/ZetmImpOtherSource.h"
#include "masterdata/ZETmOrari.h"
#include "masterdata/ZetMAna.h"
#include "reconciliation/ZetmQuadra.h"
#include "reports/ZetMReport.h"
#include "reports/ZetuReportHook.h"
#include "suite/LyqActivations.h"
#include "suite/ModAna.h"
#include "suite/QzClassRegistry.h"
#include "suite/QzTermination.h"
#include "masterdata/ZETmTab.h"
#include <QApplication>
#include <QPointer>

namespace {
QStringList g_order;

template <typename T>
void make(T *&global, QObject *owner)
{
    // the global is set before the creation step runs, as the modules rely on it
    global = new T(owner);
    g_order << global->objectName();
    global->DataModuleCreate();
}
}

namespace ZetProgram {

QStringList CreationOrder()
{
    return g_order;
}

void Initialize(QApplication &app)
{
    g_order.clear();
    app.setApplicationName(QStringLiteral("TALMERO"));
    app.setApplicationDisplayName(QStringLiteral("TALMERO"));
    app.setQuitOnLastWindowClosed(true);
    QzLoadQtTranslations(app);

    dmZETConn = new TdmZETConn(&app);
    dmZETConn->setObjectName(QStringLiteral("dmZETConn"));
    g_order << dmZETConn->objectName();
    make(dmZetParams, &app);
    make(dmZetAna, &app);
    make(dmZETOrari, &app);
    make(dmZETOrg, &app);
    make(dmZetQuadra, &app);
    make(dmZetTab, &app);
    make(dmZETRpt, &app);
    dmlyqActivations = new TdmlyqActivations(&app);
    g_order << dmlyqActivations->objectName();

    TfmZetMain::ReportHookInstaller() = HookZetReportModule;
    fmZetMain = new TfmZetMain(nullptr);
    g_order << fmZetMain->objectName();
    fmZetMain->FormCreate();

    // the staff activation dialog is made once, hidden, when its window is part of the program
    if (QWidget *w = QzClassRegistry::instance().Create(QStringLiteral("TfmMurGestionePersonale"), nullptr)) {
        w->setObjectName(QStringLiteral("fmMurGestionePersonale"));
        w->hide();
        g_order << w->objectName();
    }
    make(dmZetImpOtherSource, &app);
}

int Run(QApplication &app)
{
    fmZetMain->show();
    fmZetMain->activateWindow();
    // the window system may not report the first activation (no desktop): do it ourselves
    fmZetMain->FormActivate();
    const int rc = app.exec();
    // a termination signal ends the loop without the window's close: its layout is kept here,
    // nothing else of the session
    if (QzTerminationSignal() != 0 && fmZetMain)
        fmZetMain->SaveLayout();
    return fmZetMain->ConnectionFailed() ? 1 : rc;
}

void Finalize()
{
    delete fmZetMain;
    fmZetMain = nullptr;
    delete dmZETAtt;
    dmZETAtt = nullptr;
    // deleting one window can take other top-level windows with it: only those still alive
    QList<QPointer<QWidget>> tops;
    for (QWidget *w : QApplication::topLevelWidgets())
        tops << w;
    for (const QPointer<QWidget> &w : tops)
        if (w && w->objectName() == QLatin1String("fmMurGestionePersonale"))
            delete w.data();
    delete dmZetImpOtherSource;
    dmZetImpOtherSource = nullptr;
    delete dmlyqActivations;
    dmlyqActivations = nullptr;
    delete dmModAnaAtt;
    dmModAnaAtt = nullptr;
    delete dmZETRpt;
    dmZETRpt = nullptr;
    delete dmZetTab;
    dmZetTab = nullptr;
    delete dmZetQuadra;
    dmZetQuadra = nullptr;
    delete dmZETOrg;
    dmZETOrg = nullptr;
    delete dmZETOrari;
    dmZETOrari = nullptr;
    delete dmZetAna;
    dmZetAna = nullptr;
    delete dmZetParams;
    dmZetParams = nullptr;
    if (dmZETConn)
        dmZETConn->Close();
    delete dmZETConn;
    dmZETConn = nullptr;
    g_order.clear();
}

}
