/*
 * Shows the day's copy of a profile as a form, with the grid page and the editing actions hidden.
 * The constructor makes bound check boxes and minute lookups through small lambdas, strips the
 * base frame down to its detail page and then binds the dataset. chkStraordinario steers the
 * layout, deciding which of two options is visible. The two click methods run on toggles, on each
 * DataChange and once at the end of construction, so flag labels and visibility match the row even
 * when no box changes state.
 */
#include "reconciliation/ZetrQuaPrfQua.h"
#include "masterdata/ZETrPrfQua.h"
#include "masterdata/ZetuFormParts.h"
#include "reconciliation/ZetmQuadra.h"
#include "suite/QzDBEdits.h"
#include "suite/QzSearchForm.h"
#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>

namespace {
// Shared by the lookups made with the minutes lambda: IMINID is the key kept in the row, SMINLDESC
// the text shown, and IMINSEQ gives the order of the list.
const char *const kMinutes = "SELECT IMINID, SMINLDESC,IMINSEQ FROM TMIN_MINUTI WHERE ##WHERE## ORDER BY IMINSEQ";
}

TfrZetQuaPrfQua::TfrZetQuaPrfQua(QWidget *parent) : TfrQzDBRWGrid(parent)
{
    setObjectName(QStringLiteral("frZetQuaPrfQua"));
    setToolTip(QStringLiteral("Profilo quadratura - gestione straordinario automatico"));
    QWidget *d = tsDetail;
    QFormLayout *form = DetailForm();
    // Ties each box to its field as it is created; the detail page is its Qt parent and deletes
    // it.
    auto check = [this, d](const char *name, const QString &text, const QString &field) {
        auto *c = new TQzDBCheckBox(text, d);
        c->setObjectName(QString::fromLatin1(name));
        c->SetDataSource(xdsMain, field);
        return c;
    };
    auto minutes = [this, d](const char *name, const QString &field) {
        auto *l = new TQzDBLookupEdit(d);
        l->setObjectName(QString::fromLatin1(name));
        l->SetDataSource(xdsMain, field);
        l->SetLookup(QString::fromLatin1(kMinutes), QStringLiteral("IMINID"), QStringLiteral("SMINLDESC"),
                     QStringLiteral("SMINLDESC"));
        // The handler filters by field name, so a lookup added here for a new field needs its name
        // in SetupPrfQuaSearchColumns as well.
        connect(l, &TQzDBLookupEdit::ShowSearchForm, this, &TfrZetQuaPrfQua::SetupPrfQuaSearchColumns);
        return l;
    };
    auto text = [d](const QString &t) { return new QLabel(t, d); };

    auto *caption = new QLabel(QStringLiteral("Profilo quadratura - gestione straordinario automatico"), d);
    caption->setObjectName(QStringLiteral("lbCaption"));
    caption->setStyleSheet(QStringLiteral("font-weight: bold;"));
    form->addRow(caption);

    chkStraordinario = check("chkStraordinario", QStringLiteral("Straordinario abilitato?"), QStringLiteral("LPRFQUASTRA"));
    lbstra = ZetFlagLabel("lbstra", d);
    form->addRow(ZetFormRow(d, {chkStraordinario, lbstra}));

    xneMinStra = new TQzDBEdit(d);
    xneMinStra->setObjectName(QStringLiteral("xneMinStra"));
    xneMinStra->SetKind(TQzDBEdit::ekInteger);
    xneMinStra->setMaximumWidth(60);
    xneMinStra->SetDataSource(xdsMain, QStringLiteral("IPRFQUAMINSTRA"));
    xdblQuaCSmin = minutes("xdblQuaCSmin", QStringLiteral("IPRFQUACSMIN"));
    form->addRow(ZetFormRow(d, {text(QStringLiteral("Dopo n. min (compreso tra 0 e 720):")), xneMinStra,
                                text(QStringLiteral("Per frazioni di min :")), xdblQuaCSmin}));

    chkNocontDNMin = check("chkNocontDNMin", QStringLiteral("Non contare i minuti di \"Dopo n. min\" nel saldo"),
                           QStringLiteral("LPRFQUANODNMIN"));
    form->addRow(chkNocontDNMin);

    // A container of its own, so that the caption, the box and its flag label appear and disappear
    // with one setVisible call.
    pnSaldoAdd = new QWidget(d);
    pnSaldoAdd->setObjectName(QStringLiteral("pnSaldoAdd"));
    {
        auto *h = new QHBoxLayout(pnSaldoAdd);
        h->setContentsMargins(0, 0, 0, 0);
        lbsaldoAddDesc = new QLabel(QStringLiteral("Considera il saldo nei giustificativi che\n"
                                                   "ignorano il profilo di quadratura"), pnSaldoAdd);
        lbsaldoAddDesc->setObjectName(QStringLiteral("lbsaldoAddDesc"));
        chkSaldosommagiu = new TQzDBCheckBox(QString(), pnSaldoAdd);
        chkSaldosommagiu->setObjectName(QStringLiteral("chkSaldosommagiu"));
        chkSaldosommagiu->SetDataSource(xdsMain, QStringLiteral("LPRFSALDOADDGIU"));
        lbSaldoAdd = ZetFlagLabel("lbSaldoAdd", pnSaldoAdd);
        h->addWidget(lbsaldoAddDesc);
        h->addWidget(chkSaldosommagiu);
        h->addWidget(lbSaldoAdd);
        h->addStretch(1);
    }
    form->addRow(pnSaldoAdd);

    xdlPlusNeg = minutes("xdlPlusNeg", QStringLiteral("IPRFQUAPLUSNEG"));
    form->addRow(ZetFormRow(d, {text(QStringLiteral("Plus Negativo concesso :")), text(QStringLiteral("per min:")),
                                xdlPlusNeg}));

    // follows the values loaded from the row as well as clicks
    connect(chkStraordinario, &QCheckBox::toggled, this, &TfrZetQuaPrfQua::chkStraordinarioClick);
    connect(chkNocontDNMin, &QCheckBox::toggled, this, &TfrZetQuaPrfQua::chkStraordinarioClick);
    connect(chkSaldosommagiu, &QCheckBox::toggled, this, &TfrZetQuaPrfQua::chkSaldosommagiuClick);

    // a display of the day's copy: the form alone, nothing to insert, change or delete here
    pcMain->setTabVisible(pcMain->indexOf(tsGrid), false);
    pcMain->tabBar()->hide();
    // Needed because the grid page is hidden above: the form has to be the current page to be
    // seen.
    ShowDetailPage();
    // These actions come from the base class, so they are hidden and not deleted.
    for (QAction *a : {xacInsert, xacEdit, xacDelete, xacPost, xacCancel})
        a->setVisible(false);
    if (dmZetQuadra)
        SetDataSet(dmZetQuadra->xqcQuaPrfQua);
    // toggled fires only on a change. A box that starts unticked and loads an unticked value sends
    // nothing, so without these two calls the flag texts and the visible option would not be set
    // for it.
    chkStraordinarioClick();
    chkSaldosommagiuClick();
}

void TfrZetQuaPrfQua::SetupPrfQuaSearchColumns(TQzDBLookupEdit *sender, TfmQzSearch *dialog)
{
    if (!sender || !dialog)
        return;
    // Upper case makes the comparison independent of how the field name was written; other fields
    // leave the dialog as it is.
    const QString f = sender->DataField().toUpper();
    if (f != QLatin1String("IPRFQUAMINSTRA") && f != QLatin1String("IPRFQUACSMIN") && f != QLatin1String("IPRFQUAPLUSNEG"))
        return;
    ZetMinutesSearchColumns(dialog);
}

void TfrZetQuaPrfQua::chkStraordinarioClick()
{
    // The two options exclude each other: ticked shows chkNocontDNMin and hides pnSaldoAdd,
    // unticked does the reverse. This changes the display and not the values in the row.
    const bool on = chkStraordinario->isChecked();
    lbstra->setText(on ? QStringLiteral("Sì") : QStringLiteral("No"));
    pnSaldoAdd->setVisible(!on);
    chkNocontDNMin->setVisible(on);
}

void TfrZetQuaPrfQua::chkSaldosommagiuClick()
{
    lbSaldoAdd->setText(chkSaldosommagiu->isChecked() ? QStringLiteral("Sì") : QStringLiteral("No"));
}

void TfrZetQuaPrfQua::DataChange()
{
    // Repeated on each data change, since moving between rows with equal flags emits no toggled
    // signal.
    chkStraordinarioClick();
    chkSaldosommagiuClick();
}
