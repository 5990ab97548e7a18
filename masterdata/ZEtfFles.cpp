/*
 * Shows the flexibilities above their bands in a vertical splitter, both bound to datasets of the
 * shared module dmZETOrari. FormCreate binds, FormShow opens the data and FormClose closes it;
 * without the module the form stays empty.
 */
#include "masterdata/ZEtfFles.h"
#include "masterdata/ZETmOrari.h"
#include "masterdata/ZETrFasceFless.h"
#include "masterdata/ZetrFles.h"
#include "suite/QzClassRegistry.h"
#include "suite/QzError.h"
#include "suite/QzMessageDlg.h"
#include <QCloseEvent>
#include <QShowEvent>
#include <QSplitter>
#include <QVBoxLayout>

// Registers the form under its class name during static initialisation, with a function that
// creates it.
static QzRegisterClass regFles(QStringLiteral("TfmZETFles"),
                               [](QWidget *p) -> QWidget * { return new TfmZETFles(p); });

TfmZETFles::TfmZETFles(QWidget *parent) : TfmQzChildDB(parent)
{
    setObjectName(QStringLiteral("fmZETFles"));
    setWindowTitle(QStringLiteral("Flessibilità"));
    SetOpenMaximized(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Splitter1 = new QSplitter(Qt::Vertical, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    frZETFles1 = new TfrZETFles(Splitter1);
    frZETFles1->setObjectName(QStringLiteral("frZETFles1"));
    frZETFasceFless1 = new TfrZETFasceFless(Splitter1);
    frZETFasceFless1->setObjectName(QStringLiteral("frZETFasceFless1"));
    Splitter1->addWidget(frZETFles1);
    Splitter1->addWidget(frZETFasceFless1);
    layout->addWidget(Splitter1);
    FormCreate();
}

TfmZETFles::~TfmZETFles()
{
    // Covers a form destroyed without an accepted close event.
    FormClose();
}

void TfmZETFles::FormCreate()
{
    if (dmZETOrari) {
        // the bands first: the flexibility list reopens them as soon as it is bound
        frZETFasceFless1->SetDataSet(dmZETOrari->xqcFasceFless);
        frZETFles1->SetDataSet(dmZETOrari->xqcFles);
    }
    frZETFles1->ShowGridPage();
    frZETFasceFless1->ShowGridPage();
    SetHelpContext(100090);
}

void TfmZETFles::showEvent(QShowEvent *e)
{
    TfmQzChildDB::showEvent(e);
    // Spontaneous show events come from the window system, such as a restore after minimising, and
    // must not reopen the data.
    if (!e->spontaneous())
        FormShow();
}

void TfmZETFles::closeEvent(QCloseEvent *e)
{
    TfmQzChildDB::closeEvent(e);
    // A refused close leaves the form in use, so its data stays open.
    if (e->isAccepted())
        FormClose();
}

void TfmZETFles::FormShow()
{
    if (!dmZETOrari || dmZETOrari->xqcFles->Active())
        return;
    try {
        // opening the flexibilities opens the bands of the first one
        dmZETOrari->xqcFles->Open();
        if (!dmZETOrari->xqcFasceFless->Active())
            dmZETOrari->xqcFasceFless->Open();
    } catch (const QzError &e) {
        QzMessageDlg(e.message(), mtError, mbOK);
    }
}

void TfmZETFles::FormClose()
{
    // Closes the shared datasets only if this form's list is bound to them. It can run twice, from
    // closeEvent and the destructor.
    if (!dmZETOrari || frZETFles1->DataSet() != dmZETOrari->xqcFles)
        return;
    dmZETOrari->xqcFles->Close();
    dmZETOrari->xqcFasceFless->Close();
}
