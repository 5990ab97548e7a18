#include "masterdata/ZEtfOrari.h"
#include "masterdata/ZETmOrari.h"
#include "masterdata/ZETrOrari.h"
#include "masterdata/ZetRSettO.h"
#include "suite/QzClassRegistry.h"
#include "suite/QzError.h"
#include "suite/QzMessageDlg.h"
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QSplitter>
#include <QTableView>

static QzRegisterClass regOrari(QStringLiteral("TfmZetOrari"),
                                [](QWidget *p) -> QWidget * { return new TfmZetOrari(p); });

TfmZetOrari::TfmZetOrari(QWidget *parent) : TfmQzChildDB(parent)
{
    setObjectName(QStringLiteral("fmZetOrari"));
    setWindowTitle(QStringLiteral("Orari"));
    SetOpenMaximized(true);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    frOrari1 = new TfrZetOrari(Splitter1);
    frOrari1->setObjectName(QStringLiteral("frOrari1"));
    frZetSett1 = new TfrZetSett(Splitter1);
    frZetSett1->setObjectName(QStringLiteral("frZetSett1"));
    Splitter1->addWidget(frOrari1);
    Splitter1->addWidget(frZetSett1);
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({460, 600});
    layout->addWidget(Splitter1);
    connect(frOrari1->grFrame, &QTableView::clicked, this, &TfmZetOrari::frOrari1grFrameCellClick);
    FormCreate();
}

TfmZetOrari::~TfmZetOrari()
{
    FormClose();
}

void TfmZetOrari::FormCreate()
{
    if (dmZETOrari) {
        frZetSett1->SetDataSet(dmZETOrari->xqcSettimane);
        frZetSett1->SetOrderStatement(dmZETOrari->quOrderSett, QStringLiteral("ISETOROSEQ"), QStringLiteral("ISETOROID"));
        frOrari1->SetDataSet(dmZETOrari->xqcOrari);
    }
    frOrari1->ShowGridPage();
    frZetSett1->ShowGridPage();
    SetHelpContext(100070);
}

void TfmZetOrari::frOrari1acCloneOrarioExecute()
{
    frOrari1->acCloneOrarioExecute();
}

void TfmZetOrari::frOrari1grFrameCellClick(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    const auto columns = frOrari1->Columns();
    if (index.column() < columns.size() && columns.at(index.column()).title == QLatin1String("Abilitato"))
        frOrari1->ToggleOroDisable();
}

void TfmZetOrari::showEvent(QShowEvent *e)
{
    TfmQzChildDB::showEvent(e);
    if (!e->spontaneous())
        FormShow();
}

void TfmZetOrari::closeEvent(QCloseEvent *e)
{
    TfmQzChildDB::closeEvent(e);
    if (e->isAccepted())
        FormClose();
}

void TfmZetOrari::FormShow()
{
    if (!dmZETOrari || dmZETOrari->xqcOrari->Active())
        return;
    try {
        // the timetables open their weeks, the weeks their weekdays
        dmZETOrari->xqcOrari->Open();
        if (!dmZETOrari->xqcSettimane->Active())
            dmZETOrari->xqcSettimane->Open();
    } catch (const QzError &e) {
        QzMessageDlg(e.message(), mtError, mbOK);
    }
}

void TfmZetOrari::FormClose()
{
    if (!dmZETOrari || frOrari1->DataSet() != dmZETOrari->xqcOrari)
        return;
    dmZETOrari->xqcOrari->Close();
    dmZETOrari->xqcSettimane->Close();
    dmZETOrari->xqcTurSetGio->Close();
    dmZETOrari->xqcSetGio->Close();
}
