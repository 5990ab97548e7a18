/*
 * Shows the staff list above and the holiday record of its current person below, both for the
 * selected school year. A change of year reopens the list; row and data changes in the list lead
 * to frZEtAnaTotComp1xdsMainDataChange, which loads the record if person or year differs. Changing
 * the year and opening the enabling dialog first go through ConfirmLeaveAll, since both reload the
 * record.
 */
#include "totals/ZetfFerie.h"
#include "suite/QzClassRegistry.h"
#include "suite/QzGlobalValues.h"
#include "suite/QzImages.h"
#include "totals/ZETrFerie.h"
#include "totals/ZEtrAnaTotComp.h"
#include "totals/ZetfAbilitaFerie.h"
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

static QzRegisterClass regFerie(QStringLiteral("TfmZetFerie"), [](QWidget *p) -> QWidget * { return new TfmZetFerie(p); });
static QzRegisterClass regFerieFrame(QStringLiteral("TfrZETFerie"), [](QWidget *p) -> QWidget * { return new TfrZETFerie(p); });

TfmZetFerie::TfmZetFerie(QWidget *parent) : TfmQzuFAnnoScol(parent)
{
    setObjectName(QStringLiteral("fmZetFerie"));
    setWindowTitle(QStringLiteral("Gestione ferie"));

    QzToolBar1 = new QToolBar(this);
    QzToolBar1->setObjectName(QStringLiteral("QzToolBar1"));
    QzToolBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ToolButton1 = new QToolButton(QzToolBar1);
    ToolButton1->setObjectName(QStringLiteral("ToolButton1"));
    ToolButton1->setText(QStringLiteral("Abilitazioni"));
    ToolButton1->setToolTip(QStringLiteral("Abilitazione gestione ferie"));
    ToolButton1->setIcon(QzThemeIcon(QStringLiteral("preferences-system"), QStringLiteral("ABILITA")));
    ToolButton1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QzToolBar1->addWidget(ToolButton1);
    Body()->addWidget(QzToolBar1);

    Splitter1 = new QSplitter(Qt::Vertical, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    frZEtAnaTotComp1 = new TfrZEtAnaTotComp(Splitter1);
    frZEtAnaTotComp1->setObjectName(QStringLiteral("frZEtAnaTotComp1"));
    frZEtAnaTotComp1->setToolTip(QStringLiteral("Gestione ferie - Anagrafe"));
    frZETFerie1 = new TfrZETFerie(Splitter1);
    frZETFerie1->setObjectName(QStringLiteral("frZETFerie1"));
    Splitter1->addWidget(frZEtAnaTotComp1);
    Splitter1->addWidget(frZETFerie1);
    Splitter1->setSizes({292, 400});
    Body()->addWidget(Splitter1, 1);
    frZEtAnaTotComp1->ShowGridPage();

    connect(ToolButton1, &QToolButton::clicked, this, &TfmZetFerie::ToolButton1Click);
    // Both signals lead to the same handler, which may thus run more than once for one row; its
    // comparison of person and year avoids a second load.
    connect(frZEtAnaTotComp1->xdsMain, &TQzDataSource::DataChange, this, &TfmZetFerie::frZEtAnaTotComp1xdsMainDataChange);
    connect(frZEtAnaTotComp1->xdsMain, &TQzDataSource::CurrentChange, this, &TfmZetFerie::frZEtAnaTotComp1xdsMainDataChange);
}

// Qt sends a show event each time a hidden window is shown again. m_shown keeps the first load to
// one, so the list isn't reopened on later shows.
void TfmZetFerie::showEvent(QShowEvent *e)
{
    TfmQzuFAnnoScol::showEvent(e);
    if (m_shown)
        return;
    m_shown = true;
    cbAnniScolasticiChange();
}

void TfmZetFerie::closeEvent(QCloseEvent *e)
{
    TfmQzuFAnnoScol::closeEvent(e);
    // The base class may refuse the close, and the window then stays in use and needs its queries
    // open.
    if (e->isAccepted()) {
        frZEtAnaTotComp1->xqcQselect->Close();
        frZETFerie1->xqcQFerie->Close();
    }
}

void TfmZetFerie::cbAnniScolasticiChange()
{
    if (!TfrQzDBRWGrid::ConfirmLeaveAll(frZETFerie1))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    frZEtAnaTotComp1->OpenForYear(GetSelectediAnsId());
    // Covers an opening that brought no signal from the list. If a signal has already loaded the
    // record, the call returns at once.
    frZEtAnaTotComp1xdsMainDataChange();
    QApplication::restoreOverrideCursor();
}

// If person 12 of year 5 is already open, nothing happens; year 6, another person or a closed
// query loads the record. The Active test matters at the start, when the frame's ids are 0 and an
// empty list gives 0 as well. That 0 is passed to OpenFerie like any other id.
void TfmZetFerie::frZEtAnaTotComp1xdsMainDataChange()
{
    const int ianaid = frZEtAnaTotComp1->CurrentAnaId();
    if (ianaid == frZETFerie1->AnaId && GetSelectediAnsId() == frZETFerie1->AnsId && frZETFerie1->xqcQFerie->Active())
        return;
    frZETFerie1->OpenFerie(ianaid, GetSelectediAnsId());
}

void TfmZetFerie::ToolButton1Click()
{
    if (!TfrQzDBRWGrid::ConfirmLeaveAll(frZETFerie1))
        return;
    // The result is not looked at, because a run that failed midway has already changed some
    // records even if the user then closes with "Chiudi".
    TfmZetAbilitaFerie::ShowAbilitaFerie(GetSelectediAnsId(), GetQzuParamValue(QStringLiteral("QZUP_DwgId")).toInt());
    frZEtAnaTotComp1->xacRefresh->trigger();
    // Calls OpenFerie directly: person and year are often the same as before, and the handler
    // would then return early and leave the old values on screen.
    frZETFerie1->OpenFerie(frZEtAnaTotComp1->CurrentAnaId(), GetSelectediAnsId());
}
