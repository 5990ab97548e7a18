/*
 * Hosts the clock-in site frame in a child window and ties the frame's dataset to the window's
 * life: opened on first show, closed when the window closes or is destroyed. Closing also passes
 * through a question when the site's photo has unsaved changes. The button for the clocks in use
 * is forwarded to the frame.
 */
#include "acquisition/ZetfSediTmb.h"
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include "acquisition/ZetrSediTmb.h"
#include "masterdata/zetRPhotoSede.h"
#include "suite/QzClassRegistry.h"
#include "suite/QzError.h"
#include "suite/QzMessageDlg.h"

static QzRegisterClass regSediTmb(QStringLiteral("TfmZetSediTmb"),
                                  [](QWidget *p) -> QWidget * { return new TfmZetSediTmb(p); });

TfmZetSediTmb::TfmZetSediTmb(QWidget *parent) : TfmQzChildDB(parent)
{
    setObjectName(QStringLiteral("fmZetSediTmb"));
    setWindowTitle(QStringLiteral("Sedi timbratura"));
    SetOpenMaximized(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    frZetSediTmb1 = new TfrZetSediTmb(this);
    frZetSediTmb1->setObjectName(QStringLiteral("frZetSediTmb1"));
    layout->addWidget(frZetSediTmb1);
    connect(frZetSediTmb1->buVediOrg, &QPushButton::clicked, this, &TfmZetSediTmb::frZetSediTmb1buVediOrgClick);
    FormCreate();
}

TfmZetSediTmb::~TfmZetSediTmb()
{
    FormClose();
}

void TfmZetSediTmb::FormCreate()
{
    frZetSediTmb1->ShowGridPage();
}

void TfmZetSediTmb::showEvent(QShowEvent *e)
{
    TfmQzChildDB::showEvent(e);
    if (!e->spontaneous())
        FormShow();
}

void TfmZetSediTmb::FormShow()
{
    // An open dataset is left alone, so showing the window again keeps the current row.
    if (frZetSediTmb1->xqcSediTmb->Active())
        return;
    try {
        frZetSediTmb1->xqcSediTmb->Open();
    } catch (const QzError &e) {
        QzMessageDlg(e.message(), mtError, mbOK);
    }
}

// Either sign of an unsaved photo, the visible label or the frame's own flag, brings up the
// question. The default answer is No, which keeps the window open.
bool TfmZetSediTmb::FormCloseQuery()
{
    if (!frZetSediTmb1->frPhotoSede1->laModificata->isVisible()
        && !frZetSediTmb1->frPhotoSede1->Modified())
        return true;
    return QzMessageDlg(QStringLiteral("La foto della sede non è stata salvata!Procedere ugualmente alla chiusura?"),
                        mtConfirmation, mbYesNo, 0, mbNo) == mrYes;
}

void TfmZetSediTmb::closeEvent(QCloseEvent *e)
{
    TfmQzChildDB::closeEvent(e);
    if (!e->isAccepted())
        return;
    // The base class has its say first; the photo question is put only if it accepted, and a No
    // turns the accepted event back into a refused one.
    if (!FormCloseQuery()) {
        e->ignore();
        return;
    }
    FormClose();
}

void TfmZetSediTmb::FormClose()
{
    frZetSediTmb1->xqcSediTmb->Close();
}

void TfmZetSediTmb::frZetSediTmb1buVediOrgClick()
{
    frZetSediTmb1->buVediOrgClick();
}
