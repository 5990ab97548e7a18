/*
 * Shows the clock models in a child window built around a TfrZetRil frame. The frame displays
 * xqcOrologi, a dataset that belongs to dmZetTab and not to this window: showing the window opens
 * it, closing or destroying the window closes it. Without dmZetTab the frame stays without data.
 */
#include "acquisition/ZetfRil.h"
#include "acquisition/ZetrRil.h"
#include "masterdata/ZETmTab.h"
#include "suite/QzClassRegistry.h"
#include "suite/QzError.h"
#include "suite/QzMessageDlg.h"
#include <QCloseEvent>
#include <QShowEvent>
#include <QVBoxLayout>

static QzRegisterClass regRil(QStringLiteral("TfmZetRil"), [](QWidget *p) -> QWidget * { return new TfmZetRil(p); });

TfmZetRil::TfmZetRil(QWidget *parent) : TfmQzChildDB(parent)
{
    setObjectName(QStringLiteral("fmZetRil"));
    setWindowTitle(QStringLiteral("Rilevatori"));
    SetOpenMaximized(true);
    SetHelpContext(100210);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    frZetRil1 = new TfrZetRil(this);
    frZetRil1->setObjectName(QStringLiteral("frZetRil1"));
    layout->addWidget(frZetRil1);
    if (dmZetTab)
        frZetRil1->SetDataSet(dmZetTab->xqcOrologi);
    frZetRil1->ShowGridPage();
}

TfmZetRil::~TfmZetRil()
{
    FormClose();
}

void TfmZetRil::showEvent(QShowEvent *e)
{
    TfmQzChildDB::showEvent(e);
    // Spontaneous show events come from the window system, for instance on restoring a minimized
    // window, and need no loading.
    if (!e->spontaneous())
        FormShow();
}

void TfmZetRil::closeEvent(QCloseEvent *e)
{
    TfmQzChildDB::closeEvent(e);
    if (e->isAccepted())
        FormClose();
}

void TfmZetRil::FormShow()
{
    if (!dmZetTab || dmZetTab->xqcOrologi->Active())
        return;
    try {
        dmZetTab->xqcOrologi->Open();
    } catch (const QzError &e) {
        QzMessageDlg(e.message(), mtError, mbOK);
    }
}

void TfmZetRil::FormClose()
{
    // Reached from closeEvent and again from the destructor. The dataset is closed only if the
    // frame is really attached to it.
    if (dmZetTab && frZetRil1->DataSet() == dmZetTab->xqcOrologi)
        dmZetTab->xqcOrologi->Close();
}
