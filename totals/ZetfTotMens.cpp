/*
 * Shows one person's totals for one month in two grids, and lets the user overwrite a total of the
 * summary grid by clicking its row. The person and the period both come from the upper frame, and
 * a change of either reopens the two collections of dmZetQuadra with new parameters. The school
 * year is taken from the global parameter QZUP_AnsId, as this form has no year selector of its
 * own. The question for the new total and its help text are shared with the yearly totals form.
 * Nothing is loaded until the first show.
 */
#include "totals/ZetfTotMens.h"
#include "reconciliation/ZetmQuadra.h"
#include "reconciliation/ZetmQuadraTot.h"
#include "reconciliation/ZetuTotali.h"
#include "suite/QzClassRegistry.h"
#include "suite/QzError.h"
#include "suite/QzGlobalValues.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzParams.h"
#include "suite/QzSql.h"
#include "totals/ZetfTotComp.h"
#include "totals/ZetrAnaTot.h"
#include "totals/ZetrTotMens.h"
#include "totals/ZetuTotMan.h"
#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

static QzRegisterClass regTotMens(QStringLiteral("TfmZetTotMens"), [](QWidget *p) -> QWidget * { return new TfmZetTotMens(p); });

// Creates the widgets, ties each grid to its collection and connects the signals. Without
// dmZetQuadra the grids get no data set, and the handlers below return early.
TfmZetTotMens::TfmZetTotMens(QWidget *parent) : TfmQzChildDB(parent)
{
    setObjectName(QStringLiteral("fmZetTotMens"));
    setWindowTitle(QStringLiteral("Totali Mensili"));
    SetHelpContext(100150);

    auto *layout = new QVBoxLayout(this);
    Splitter1 = new QSplitter(Qt::Vertical, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    frZetAnaTotMens = new TfrZetAnaTot(Splitter1);
    frZetAnaTotMens->setObjectName(QStringLiteral("frZetAnaTotMens"));
    pcTotMen = new QTabWidget(Splitter1);
    pcTotMen->setObjectName(QStringLiteral("pcTotMen"));
    tsOreQuadra = new QWidget;
    tsOreQuadra->setObjectName(QStringLiteral("tsOreQuadra"));
    tsTsa = new QWidget;
    tsTsa->setObjectName(QStringLiteral("tsTsa"));
    tsTsa->setToolTip(QStringLiteral("Tipologie di Servizio/Assenza"));
    pcTotMen->addTab(tsOreQuadra, QStringLiteral("Riepilogo"));
    pcTotMen->addTab(tsTsa, QStringLiteral("Tipologie di Servizio/Assenza"));
    frZetTotMenVqt = new TfrZetTotMens(tsOreQuadra);
    frZetTotMenVqt->setObjectName(QStringLiteral("frZetTotMenVqt"));
    frZetTotMenVqt->setToolTip(QStringLiteral("Totali Mensili"));
    (new QVBoxLayout(tsOreQuadra))->addWidget(frZetTotMenVqt);
    frZetTotMensTsa = new TfrZetTotMens(tsTsa);
    frZetTotMensTsa->setObjectName(QStringLiteral("frZetTotMensTsa"));
    frZetTotMensTsa->setToolTip(QStringLiteral("Tipologie Presenza/Assenza"));
    // Type totals can't be corrected by hand in this form: the action is hidden here, this grid
    // gets no manual columns, and its cell click is left unconnected.
    frZetTotMensTsa->actManModify->setVisible(false);
    (new QVBoxLayout(tsTsa))->addWidget(frZetTotMensTsa);
    Splitter1->addWidget(frZetAnaTotMens);
    Splitter1->addWidget(pcTotMen);
    Splitter1->setSizes({300, 400});
    layout->addWidget(Splitter1);

    if (dmZetQuadra) {
        frZetTotMensTsa->SetDataSet(dmZetQuadra->xqcTotMensTsa);
        frZetTotMenVqt->SetDataSet(dmZetQuadra->xqcTotMensVqt);
    }
    using C = TfrQzDBROGrid::Column;
    frZetTotMenVqt->SetColumns({
        C{QStringLiteral("ITMEID"), QString(), -1, false}, C{QStringLiteral("STMELDESC"), QString(), -1, false},
        C{QStringLiteral("STMESDESC"), QString(), -1, false}, C{QStringLiteral("ITSAID"), QString(), -1, false},
        C{QStringLiteral("IVQTID"), QString(), -1, false}, C{QStringLiteral("SVQTSDESC"), QStringLiteral("Descrizione"), 350},
        C{QStringLiteral("ITMETOT"), QString(), -1, false}, C{QStringLiteral("ITMETOTOLD"), QString(), -1, false},
        C{QStringLiteral("DMODIFIED"), QString(), -1, false}, C{QStringLiteral("DINSERT"), QString(), -1, false},
        C{QStringLiteral("STOTALI"), QStringLiteral("Totali")},
        C{QStringLiteral("ITMEMODMAN"), QStringLiteral("Variazioni manuali"), -1, false},
        C{QStringLiteral("ITMEORIGTOT"), QStringLiteral("Valore Originale"), -1, false},
        C{QStringLiteral("BTMEMODNOTE"), QStringLiteral("Note"), 220, false}});
    // Positions count from 0 in the list above: 11 is ITMEMODMAN, 12 is ITMEORIGTOT and 13 is
    // BTMEMODNOTE. A column added before them shifts these numbers, which must then be changed
    // too.
    frZetTotMenVqt->SetManualColumns({{11, -1}, {12, -1}, {13, 220}});
    frZetTotMensTsa->SetColumns({
        C{QStringLiteral("ITMEID"), QString(), -1, false}, C{QStringLiteral("STMELDESC"), QString(), -1, false},
        C{QStringLiteral("STMESDESC"), QString(), -1, false}, C{QStringLiteral("ITSAID"), QString(), -1, false},
        C{QStringLiteral("STSASDESC"), QStringLiteral("Tipologia Servizio/Assenza"), 350},
        C{QStringLiteral("IVQTID"), QString(), -1, false}, C{QStringLiteral("ITMETOT"), QString(), -1, false},
        C{QStringLiteral("ITMETOTOLD"), QString(), -1, false}, C{QStringLiteral("DMODIFIED"), QString(), -1, false},
        C{QStringLiteral("DINSERT"), QString(), -1, false}, C{QStringLiteral("STOTALI"), QStringLiteral("Totali")},
        C{QStringLiteral("SPRESASSSDESC"), QStringLiteral("Tipo"), 150},
        C{QStringLiteral("STGSSDESC"), QStringLiteral("Gestione"), 100}});
    const QVariant right = int(Qt::AlignRight | Qt::AlignVCenter);
    // The three figures are right-aligned; they and the note take their display text from
    // DisplayText, which is given the row being drawn. Other cells and roles get an empty variant.
    frZetTotMenVqt->SetRowFormatter([right](int row, const QString &field, const QVariant &, int role) -> QVariant {
        const QString f = field.toUpper();
        const bool figure = f == QLatin1String("STOTALI") || f == QLatin1String("ITMEMODMAN") || f == QLatin1String("ITMEORIGTOT");
        if (role == Qt::TextAlignmentRole)
            return figure ? right : QVariant();
        if (role != Qt::DisplayRole || !dmZetQuadra || (!figure && f != QLatin1String("BTMEMODNOTE")))
            return QVariant();
        return dmZetQuadra->Totals()->DisplayText(*dmZetQuadra->xqcTotMensVqt, row, field);
    });
    // Only the alignment of STOTALI is set here; no display text is supplied, unlike in the
    // summary grid.
    frZetTotMensTsa->SetRowFormatter([right](int, const QString &field, const QVariant &, int role) -> QVariant {
        if (role == Qt::TextAlignmentRole && field.compare(QLatin1String("STOTALI"), Qt::CaseInsensitive) == 0)
            return right;
        return QVariant();
    });

    connect(frZetAnaTotMens->xdsMain, &TQzDataSource::DataChange, this, &TfmZetTotMens::xdsMainDataChange);
    connect(frZetAnaTotMens->xdsMain, &TQzDataSource::CurrentChange, this, &TfmZetTotMens::xdsMainDataChange);
    // The period is a third trigger beside the two of the staff list, because the same person has
    // other totals in another month.
    connect(frZetAnaTotMens, &TfrZetAnaTot::dtPeriodoChange, this, &TfmZetTotMens::xdsMainDataChange);
    // The signal is declared in TfrZEtTotComp, the base of this frame's class, hence the different
    // class name.
    connect(frZetTotMenVqt, &TfrZEtTotComp::grFrameCellClick, this, &TfmZetTotMens::frZetTotMenVqtgrFrameCellClick);
}

void TfmZetTotMens::showEvent(QShowEvent *e)
{
    TfmQzChildDB::showEvent(e);
    // Later shows leave the list, the chosen person and the period as they are.
    if (m_shown)
        return;
    m_shown = true;
    if (!dmZetQuadra)
        QzMessageDlg(QStringLiteral("I totali della quadratura non sono disponibili."), mtError, mbOK);
    // The list is opened before the totals, since the slot called next asks it for the current
    // person. Calling the slot directly fills the grids even if opening the list sent no signal.
    frZetAnaTotMens->OpenForYear(GetQzuParamValue(QStringLiteral("QZUP_AnsId")).toInt());
    xdsMainDataChange();
}

void TfmZetTotMens::closeEvent(QCloseEvent *e)
{
    TfmQzChildDB::closeEvent(e);
    // A refused close must leave the data in place, so the collections are closed only after the
    // base class has accepted the event.
    if (!e->isAccepted())
        return;
    if (dmZetQuadra) {
        dmZetQuadra->xqcTotMensTsa->Close();
        dmZetQuadra->xqcTotMensVqt->Close();
    }
    frZetAnaTotMens->xqcQselect->Close();
}

// Reloads both grids on every call. There is no shortcut for an unchanged person, as the month may
// be what changed.
void TfmZetTotMens::xdsMainDataChange()
{
    if (!dmZetQuadra)
        return;
    try {
        const int ianaid = frZetAnaTotMens->CurrentAnaId();
        const int month = GetYearMonthId(frZetAnaTotMens->Period());
        // Both collections are closed and given the new parameters before either is opened, so a
        // failure can't leave one grid on the old month beside the other on the new one.
        for (QzQueryCollection *ds : {dmZetQuadra->xqcTotMensTsa, dmZetQuadra->xqcTotMensVqt}) {
            ds->Close();
            ds->SetParam(QStringLiteral("IANAID"), ianaid);
            // no year-month: both grids stay empty
            ds->SetParam(QStringLiteral("IANNOMESID"), month > 0 ? QVariant(month) : QzTypedNull(QMetaType::Int));
        }
        dmZetQuadra->xqcTotMensTsa->Open();
        dmZetQuadra->xqcTotMensVqt->Open();
    } catch (const QzError &e) {
        QzMessageDlg(e.message(), mtError, mbOK);
    }
}

// Handles a click in the summary grid. It does nothing on the description column, with the manual
// check box off, or without dmZetQuadra; that last test must come before the collection is fetched
// below.
void TfmZetTotMens::frZetTotMenVqtgrFrameCellClick(const QString &field)
{
    if (field.compare(QLatin1String("SVQTSDESC"), Qt::CaseInsensitive) == 0 || !frZetTotMenVqt->chkManModify->isChecked()
        || !dmZetQuadra)
        return;
    QzQueryCollection *ds = dmZetQuadra->xqcTotMensVqt;
    // An empty month has no row to correct, and a negative RecNo means that no row is current.
    if (!ds->Active() || ds->IsEmpty() || ds->RecNo() < 0)
        return;
    // Read before the dialogs open, so that the note query and the correction both act on the row
    // that was clicked.
    const int itmeid = ds->FieldByName(QStringLiteral("ITMEID")).toInt();
    try {
        QzMessageDlg(ZetCorrectionHelp(QStringLiteral("MODIFICA TOTALE MENSILE"),
                                       QStringLiteral("Se verrà inserita una nota quest'ultima comparirà nella stampa del mese di interesse.")),
                     mtInformation, mbOK, 0);
        // The stored note is fetched by key and offered for editing, so confirming without
        // touching it passes the same text on. A missing note becomes an empty string.
        QzQuery q(ds->Connection(), QStringLiteral("SELECT BTMEMODNOTE FROM TTME_TOTALIMENS WHERE ITMEID = :ITMEID"));
        q.bind(QStringLiteral("ITMEID"), itmeid);
        QString note = q.scalar().toString();
        QString typed;
        // The last argument is left at its default, true, so the dialog comes back until the text
        // is a valid time or the user cancels. Only a confirmed value reaches CorrectMonthTotal.
        if (ZetAskNewTotal(this, QStringLiteral("Modifica totale mensile:"), ds->FieldByName(QStringLiteral("STOTALI")).toString(),
                           typed, note))
            CorrectMonthTotal(itmeid, typed, note, GetQzuParamValue(QStringLiteral("QZUP_AnsId")).toInt(), ds->Connection());
    } catch (const QzError &e) {
        QzMessageDlg(e.message(), mtError, mbOK);
    }
    // Reached after a correction, a cancel or a reported error alike, so the grid shows what is
    // stored and not what was typed.
    frZetTotMenVqt->xacRefresh->trigger();
}
