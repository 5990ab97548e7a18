/*
 * Hosts the profile frame in a child window and ties the data set xqcPrfQua of dmZETOrari to the
 * window's life. Construction connects the frame, the first show opens the data, and an accepted
 * close or the destructor closes it.
 */
#include "masterdata/ZETfPrfQua.h"
#include "masterdata/ZETmOrari.h"
#include "masterdata/ZETrPrfQua.h"
#include "suite/QzClassRegistry.h"
#include "suite/QzError.h"
#include "suite/QzMessageDlg.h"
#include <QCloseEvent>
#include <QShowEvent>
#include <QVBoxLayout>

// Runs at program start, so the window can be created from its class name.
static QzRegisterClass regPrfQua(QStringLiteral("TfmZETPrfQua"),
                                 [](QWidget *p) -> QWidget * { return new TfmZETPrfQua(p); });

TfmZETPrfQua::TfmZETPrfQua(QWidget *parent) : TfmQzChildDB(parent)
{
    setObjectName(QStringLiteral("fmZETPrfQua"));
    setWindowTitle(QStringLiteral("Profilo Quadratura"));
    SetOpenMaximized(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    frZETPrfQua1 = new TfrZETPrfQua(this);
    frZETPrfQua1->setObjectName(QStringLiteral("frZETPrfQua1"));
    layout->addWidget(frZETPrfQua1);
    FormCreate();
}

TfmZETPrfQua::~TfmZETPrfQua()
{
    FormClose();
}

void TfmZETPrfQua::FormCreate()
{
    if (dmZETOrari)
        frZETPrfQua1->SetDataSet(dmZETOrari->xqcPrfQua);
    frZETPrfQua1->ShowGridPage();
    // the calculated overtime text and the minute texts come from a new read
    frZETPrfQua1->SetRefreshAfterPost(true);
    SetHelpContext(100100);
}

void TfmZETPrfQua::showEvent(QShowEvent *e)
{
    TfmQzChildDB::showEvent(e);
    // Spontaneous events come from the window system, for example on restoring a minimised window,
    // and need no opening.
    if (!e->spontaneous())
        FormShow();
}

void TfmZETPrfQua::closeEvent(QCloseEvent *e)
{
    TfmQzChildDB::closeEvent(e);
    // The base class may refuse the close; the window then stays and still needs its data.
    if (e->isAccepted())
        FormClose();
}

void TfmZETPrfQua::FormShow()
{
    if (!dmZETOrari || dmZETOrari->xqcPrfQua->Active())
        return;
    try {
        dmZETOrari->xqcPrfQua->Open();
    } catch (const QzError &e) {
        QzMessageDlg(e.message(), mtError, mbOK);
    }
}

void TfmZETPrfQua::FormClose()
{
    // Can run twice, on close and on destruction, and leaves the data set alone if the frame shows
    // another.
    if (dmZETOrari && frZETPrfQua1->DataSet() == dmZETOrari->xqcPrfQua)
        dmZETOrari->xqcPrfQua->Close();
}
