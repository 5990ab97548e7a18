/*
 * Shows the list and detail of the shifts in one window and keeps the shared dataset
 * dmZETOrari->xqcTurni open while the window is in use. The constructor builds the frame and calls
 * FormCreate, which binds the dataset and writes the night hours into the frame's caption. A show
 * asked for by the program opens the dataset if needed; an accepted close or the destructor closes
 * it.
 */
#include "masterdata/ZetfTurni.h"
#include "masterdata/ZETmOrari.h"
#include "masterdata/ZetrTurni.h"
#include "suite/QzClassRegistry.h"
#include "suite/QzError.h"
#include "suite/QzGlobalValues.h"
#include "suite/QzMessageDlg.h"
#include <QCloseEvent>
#include <QShowEvent>
#include <QVBoxLayout>

static QzRegisterClass regTurni(QStringLiteral("TfmZetTurni"),
                                [](QWidget *p) -> QWidget * { return new TfmZetTurni(p); });

TfmZetTurni::TfmZetTurni(QWidget *parent) : TfmQzChildDB(parent)
{
    setObjectName(QStringLiteral("fmZetTurni"));
    setWindowTitle(QStringLiteral("Turni di Servizio"));
    SetOpenMaximized(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    frZETTurni1 = new TfrZETTurni(this);
    frZETTurni1->setObjectName(QStringLiteral("frZETTurni1"));
    layout->addWidget(frZETTurni1);
    FormCreate();
}

TfmZetTurni::~TfmZetTurni()
{
    // A window can be destroyed without a closeEvent, so the close is repeated here. frZETTurni1
    // still exists, as Qt deletes the children only after this body.
    FormClose();
}

void TfmZetTurni::FormCreate()
{
    if (dmZETOrari)
        frZETTurni1->SetDataSet(dmZETOrari->xqcTurni);
    frZETTurni1->ShowGridPage();
    SetHelpContext(100080);
    // the night window as it is now; a later change shows in windows opened afterwards
    int start = 0, end = 0;
    if (TQzGlobalValues *gv = xgvmGlobalVar()) {
        try {
            start = gv->GetValues(QStringLiteral("ZETP_ORA_IN_NOTTURNO")).toString().trimmed().toInt();
            end = gv->GetValues(QStringLiteral("ZETP_ORA_FINE_NOTTURNO")).toString().trimmed().toInt();
        } catch (const QzError &) {
            start = end = 0;   // no connection yet: the caption shows 00.00
        }
    }
    frZETTurni1->SetNightWindow(start, end);
}

void TfmZetTurni::showEvent(QShowEvent *e)
{
    TfmQzChildDB::showEvent(e);
    // Spontaneous shows come from the window system, such as restoring a minimised window, and
    // need no opening.
    if (!e->spontaneous())
        FormShow();
}

void TfmZetTurni::closeEvent(QCloseEvent *e)
{
    TfmQzChildDB::closeEvent(e);
    if (e->isAccepted())
        FormClose();
}

void TfmZetTurni::FormShow()
{
    if (!dmZETOrari || dmZETOrari->xqcTurni->Active())
        return;
    try {
        dmZETOrari->xqcTurni->Open();
    } catch (const QzError &e) {
        QzMessageDlg(e.message(), mtError, mbOK);
    }
}

void TfmZetTurni::FormClose()
{
    // A frame bound to another dataset leaves xqcTurni untouched.
    if (dmZETOrari && frZETTurni1->DataSet() == dmZETOrari->xqcTurni)
        dmZETOrari->xqcTurni->Close();
}
