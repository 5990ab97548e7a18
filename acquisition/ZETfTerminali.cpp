/*
 * Hosts the terminal list in a child window and ties the terminals dataset to the window's life.
 * Construction shows a warning and wires the list to the data module, showing the window opens the
 * dataset, and an accepted close or destruction closes it. The dataset belongs to the global data
 * module, not to this window, so the steps that use it first check that the module exists.
 */
#include "acquisition/ZETfTerminali.h"
#include "acquisition/ZETmOrg.h"
#include "acquisition/ZETrTerminali.h"
#include "suite/QzClassRegistry.h"
#include "suite/QzError.h"
#include "suite/QzMessageDlg.h"
#include <QCloseEvent>
#include <QShowEvent>
#include <QVBoxLayout>

static QzRegisterClass regTerminali(QStringLiteral("TfmZETTerminali"),
                                    [](QWidget *p) -> QWidget * { return new TfmZETTerminali(p); });

QString TfmZETTerminali::WarningText()
{
    return QStringLiteral("ATTENZIONE!!!Inserire solo UN MODELLO TERMINALE per ogni TIPOLOGIA di RILEVATORE.\r\n"
                          "Esempio: Nel caso ci siano 2 rilevatori GongP4 Zucchetti, uno in sede centrale ed uno in "
                          "sede staccata, bisogna inserire un unico modello terminale.");
}

TfmZETTerminali::TfmZETTerminali(QWidget *parent) : TfmQzChildDB(parent)
{
    setObjectName(QStringLiteral("fmZETTerminali"));
    setWindowTitle(QStringLiteral("Terminali"));
    SetOpenMaximized(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    frZETOrologi = new TfrZETTerminali(this);
    frZETOrologi->setObjectName(QStringLiteral("frZETOrologi"));
    frZETOrologi->setToolTip(QStringLiteral("Elenco Terminali"));
    layout->addWidget(frZETOrologi);
    FormCreate();
}

TfmZETTerminali::~TfmZETTerminali()
{
    // The grid is still alive here, because QWidget deletes its children after this body, so
    // FormClose can ask it for its dataset.
    FormClose();
}

void TfmZETTerminali::FormCreate()
{
    QzMessageDlg(WarningText(), mtWarning, mbOK);
    if (dmZETOrg) {
        frZETOrologi->SetDataSet(dmZETOrg->xqcTerminali);
        frZETOrologi->SetOrderStatement(dmZETOrg->quOrderTrm.SQL, QStringLiteral("ITRMCOD"), QStringLiteral("ITRMID"));
    }
    frZETOrologi->ShowGridPage();
    SetHelpContext(100130);
}

void TfmZETTerminali::showEvent(QShowEvent *e)
{
    TfmQzChildDB::showEvent(e);
    // A spontaneous show comes from the window system, for example on restoring a minimized
    // window, and is no reason to open the data.
    if (!e->spontaneous())
        FormShow();
}

void TfmZETTerminali::closeEvent(QCloseEvent *e)
{
    TfmQzChildDB::closeEvent(e);
    // A refused close leaves the window in use, so its data must stay open.
    if (e->isAccepted())
        FormClose();
}

void TfmZETTerminali::FormShow()
{
    if (!dmZETOrg || dmZETOrg->xqcTerminali->Active())
        return;
    try {
        dmZETOrg->xqcTerminali->Open();
    } catch (const QzError &e) {
        QzMessageDlg(e.message(), mtError, mbOK);
    }
}

void TfmZETTerminali::FormClose()
{
    if (dmZETOrg && frZETOrologi->DataSet() == dmZETOrg->xqcTerminali)
        dmZETOrg->xqcTerminali->Close();
}
