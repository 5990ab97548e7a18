/*
 * Shows the flexibility bands in a grid frame, over a dataset that belongs to the shared module
 * dmZetTab. The constructor links frame and dataset, showing the window opens the dataset if it is
 * closed, and an accepted close or the destructor closes it again.
 */
#include "masterdata/zetfTfl.h"
#include "masterdata/ZETmTab.h"
#include "masterdata/ZEtrTfl.h"
#include "suite/QzClassRegistry.h"
#include "suite/QzError.h"
#include "suite/QzMessageDlg.h"
#include <QCloseEvent>
#include <QShowEvent>
#include <QVBoxLayout>

static QzRegisterClass regTfl(QStringLiteral("TfmZetTfl"), [](QWidget *p) -> QWidget * { return new TfmZetTfl(p); });

TfmZetTfl::TfmZetTfl(QWidget *parent) : TfmQzChildDB(parent)
{
    setObjectName(QStringLiteral("fmZetTfl"));
    setWindowTitle(QStringLiteral("Fasce di Flessibilita'"));
    SetOpenMaximized(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    frZeTTfl1 = new TfrZeTTfl(this);
    frZeTTfl1->setObjectName(QStringLiteral("frZeTTfl1"));
    layout->addWidget(frZeTTfl1);
    FormCreate();
}

TfmZetTfl::~TfmZetTfl()
{
    FormClose();
}

void TfmZetTfl::FormCreate()
{
    if (dmZetTab)
        frZeTTfl1->SetDataSet(dmZetTab->xqcTfl);
    SetHelpContext(100200);
}

void TfmZetTfl::showEvent(QShowEvent *e)
{
    TfmQzChildDB::showEvent(e);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored; they must not switch the page back or reopen the data.
    if (!e->spontaneous())
        FormShow();
}

void TfmZetTfl::closeEvent(QCloseEvent *e)
{
    TfmQzChildDB::closeEvent(e);
    if (e->isAccepted())
        FormClose();
}

void TfmZetTfl::FormShow()
{
    frZeTTfl1->ShowGridPage();
    if (!dmZetTab || dmZetTab->xqcTfl->Active())
        return;
    try {
        dmZetTab->xqcTfl->Open();
    } catch (const QzError &e) {
        QzMessageDlg(e.message(), mtError, mbOK);
    }
}

void TfmZetTfl::FormClose()
{
    // Runs on close and again on destruction. The dataset is closed only while the frame is still
    // linked to it.
    if (dmZetTab && frZeTTfl1->DataSet() == dmZetTab->xqcTfl)
        dmZetTab->xqcTfl->Close();
}
