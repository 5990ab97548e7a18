/*
 * Hosts one frame in a window and ties the opening and closing of a shared dataset to that window.
 * The constructor hands the dataset of dmZetTab to the frame, the first show opens it if nobody
 * has yet, and an accepted close or the destructor closes it. dmZetTab may be null, in which case
 * the window comes up without data.
 */
#include "masterdata/ZETfSrvAss.h"
#include "masterdata/ZETmTab.h"
#include "masterdata/ZETrSrvAss.h"
#include "suite/QzClassRegistry.h"
#include "suite/QzDBEdits.h"
#include "suite/QzError.h"
#include "suite/QzMessageDlg.h"
#include <QAction>
#include <QCloseEvent>
#include <QShowEvent>
#include <QVBoxLayout>

static QzRegisterClass regSrvAss(QStringLiteral("TfmZETSrvAss"),
                                 [](QWidget *p) -> QWidget * { return new TfmZETSrvAss(p); });

TfmZETSrvAss::TfmZETSrvAss(QWidget *parent) : TfmQzChildDB(parent)
{
    setObjectName(QStringLiteral("fmZETSrvAss"));
    setWindowTitle(QStringLiteral("Tipologie di Servizio/Assenza"));
    SetOpenMaximized(true);
    SetHelpContext(100180);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    frZETSrvAss1 = new TfrZETSrvAss(this);
    frZETSrvAss1->setObjectName(QStringLiteral("frZETSrvAss1"));
    layout->addWidget(frZETSrvAss1);
    connect(frZETSrvAss1->xdbckIgnPrf, &QCheckBox::clicked, frZETSrvAss1->acIgnPrfClick, &QAction::trigger);
    if (dmZetTab)
        frZETSrvAss1->SetDataSet(dmZetTab->xqcTsa);
    frZETSrvAss1->ShowGridPage();
}

TfmZETSrvAss::~TfmZETSrvAss()
{
    // Covers a window destroyed without a close event. The frame is a child widget, so it still
    // exists while this body runs.
    FormClose();
}

void TfmZETSrvAss::showEvent(QShowEvent *e)
{
    TfmQzChildDB::showEvent(e);
    // Spontaneous show events come from the window system, such as a restore after minimizing, and
    // must not reopen the dataset.
    if (!e->spontaneous())
        FormShow();
}

void TfmZETSrvAss::closeEvent(QCloseEvent *e)
{
    TfmQzChildDB::closeEvent(e);
    // A refused close leaves the window in use, so its data stays open.
    if (e->isAccepted())
        FormClose();
}

void TfmZETSrvAss::FormShow()
{
    if (!dmZetTab || dmZetTab->xqcTsa->Active())
        return;
    try {
        dmZetTab->xqcTsa->Open();
    } catch (const QzError &e) {
        QzMessageDlg(e.message(), mtError, mbOK);
    }
}

void TfmZETSrvAss::FormClose()
{
    if (dmZetTab && frZETSrvAss1->DataSet() == dmZetTab->xqcTsa)
        dmZetTab->xqcTsa->Close();
}
