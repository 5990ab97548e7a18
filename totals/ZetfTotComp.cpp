/*
 * Shows the school-year totals of the person selected in the upper list, in two grids fed by query
 * collections that live in dmZetQuadra, and lets the user overwrite a total by clicking its row. A
 * change of year reopens the staff list, a change of person reopens both collections with new
 * IANAID and IANSID parameters, and the grids format their cells through callbacks set in the
 * constructor. A click goes through correct, which asks for the new total, stores it and refreshes
 * the grid. dmZetQuadra may be null, so the code that uses it tests it first. The two free
 * functions at the top also serve the monthly totals form.
 */
#include "totals/ZetfTotComp.h"
#include "core/ZETuUtil.h"
#include "reconciliation/ZetfNewValue.h"
#include "reconciliation/ZetmQuadra.h"
#include "reconciliation/ZetmQuadraTot.h"
#include "reconciliation/ZetuTotali.h"
#include "suite/QzClassRegistry.h"
#include "suite/QzError.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzSql.h"
#include "totals/ZEtrAnaTotComp.h"
#include "totals/ZEtrTotComp.h"
#include "totals/ZetuTotMan.h"
#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

static QzRegisterClass regTotComp(QStringLiteral("TfmZetTotComp"), [](QWidget *p) -> QWidget * { return new TfmZetTotComp(p); });

namespace {
// A null field counts as 0, so a row without a type id is looked up under key 0.
int intOf(const QVariant &v) { return v.isNull() ? 0 : v.toInt(); }
const QVariant kRight = QVariant(int(Qt::AlignRight | Qt::AlignVCenter));
}

// The user enters the resulting total, not the difference: with 01.22 present and 02.10 to add,
// the text to type is 03.32.
QString ZetCorrectionHelp(const QString &field, const QString &noteLine)
{
    return QStringLiteral("Inserire nel campo \"") + field + QStringLiteral("\" la somma di totale attuale e modifica manuale.\r\n")
           + QStringLiteral("Es: Totale attuale=01.22, modifica manuale da eseguire=02.10\r\n")
           + QStringLiteral("Valore da inserire nel campo modifica totale= 03.32\r\r\n") + noteLine;
}

// Runs the dialog until it is cancelled or its text is acceptable. The parsed minutes are dropped,
// since the check only decides whether to ask again; callers get the raw text and convert it
// later.
bool ZetAskNewTotal(QWidget *owner, const QString &title, const QString &current, QString &typed, QString &note,
                    bool minutes)
{
    TfmZetNewValue dlg(owner);
    // The global points at a local dialog, so it is valid only during this call and is reset
    // before returning.
    fmZetNewValue = &dlg;
    dlg.TotalMode = !title.isEmpty();
    if (dlg.TotalMode)
        dlg.lTotComp->setText(title);
    dlg.ValueText = current;
    dlg.meNote->setPlainText(note);
    bool ok = false;
    for (;;) {
        ok = dlg.exec() == QDialog::Accepted;
        int v = 0;
        // The order of the tests matters: a cancel leaves at once, whatever was typed, and a total
        // not in minutes leaves without being parsed as a time.
        if (!ok || !minutes || CorrectionMinutes(dlg.edValue->text(), v))
            break;
        QzMessageDlg(HoursTextRefusedMessage(), mtWarning, mbOK);
        // The refused text becomes the starting value of the next round, so the user can mend it
        // instead of starting again from the old total.
        dlg.ValueText = dlg.edValue->text();
    }
    // Both outputs are written after a cancel too, so a caller must look at the returned bool
    // before using them.
    typed = dlg.edValue->text();
    note = dlg.meNote->toPlainText();
    fmZetNewValue = nullptr;
    return ok;
}

// Builds the widgets, binds the grids to the shared collections and connects the signals. No data
// is loaded here; that waits for the first showEvent.
TfmZetTotComp::TfmZetTotComp(QWidget *parent) : TfmQzuFAnnoScol(parent)
{
    setObjectName(QStringLiteral("fmZetTotComp"));
    setWindowTitle(QStringLiteral("Totali Complessivi"));
    SetHelpContext(100160);

    Splitter1 = new QSplitter(Qt::Vertical, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    frZEtAnaTotComp1 = new TfrZEtAnaTotComp(Splitter1);
    frZEtAnaTotComp1->setObjectName(QStringLiteral("frZEtAnaTotComp1"));
    pcTotComp = new QTabWidget(Splitter1);
    pcTotComp->setObjectName(QStringLiteral("pcTotComp"));
    tsTotCompVqt = new QWidget;
    tsTotCompVqt->setObjectName(QStringLiteral("tsTotCompVqt"));
    tsTotCompTSa = new QWidget;
    tsTotCompTSa->setObjectName(QStringLiteral("tsTotCompTSa"));
    tsTotCompTSa->setToolTip(QStringLiteral("Tipologie di Servizio/Assenza"));
    pcTotComp->addTab(tsTotCompVqt, QStringLiteral("Riepilogo"));
    pcTotComp->addTab(tsTotCompTSa, QStringLiteral("Tipologie di Servizio/Assenza"));
    frZEtTotCompVqt = new TfrZEtTotComp(tsTotCompVqt);
    frZEtTotCompVqt->setObjectName(QStringLiteral("frZEtTotCompVqt"));
    frZEtTotCompVqt->setToolTip(QStringLiteral("Totali Complessivi"));
    (new QVBoxLayout(tsTotCompVqt))->addWidget(frZEtTotCompVqt);
    frZEtTotCompTsa = new TfrZEtTotComp(tsTotCompTSa);
    frZEtTotCompTsa->setObjectName(QStringLiteral("frZEtTotCompTsa"));
    frZEtTotCompTsa->setToolTip(QStringLiteral("Tipologie di Servizio/Assenza"));
    (new QVBoxLayout(tsTotCompTSa))->addWidget(frZEtTotCompTsa);
    Splitter1->addWidget(frZEtAnaTotComp1);
    Splitter1->addWidget(pcTotComp);
    Splitter1->setSizes({311, 400});
    Body()->addWidget(Splitter1);

    if (dmZetQuadra) {
        frZEtTotCompVqt->SetDataSet(dmZetQuadra->xqcTotCompVqt);
        frZEtTotCompTsa->SetDataSet(dmZetQuadra->xqcTotCompTsa);
    }
    using C = TfrQzDBROGrid::Column;
    frZEtTotCompVqt->SetColumns({
        C{QStringLiteral("ITCMID"), QString(), -1, false}, C{QStringLiteral("STMCLDESC"), QString(), -1, false},
        C{QStringLiteral("STCMSDESC"), QString(), -1, false}, C{QStringLiteral("ITSAID"), QString(), -1, false},
        C{QStringLiteral("IVQTID"), QString(), -1, false}, C{QStringLiteral("SVQTSDESC"), QStringLiteral("Descrizione"), 125},
        C{QStringLiteral("ITCMTOT"), QStringLiteral("Totali"), -1, false}, C{QStringLiteral("DINSERT"), QString(), -1, false},
        C{QStringLiteral("DMODIFIED"), QString(), -1, false}, C{QStringLiteral("STOTALI"), QStringLiteral("Totali"), 60},
        C{QStringLiteral("ITCMMODMAN"), QStringLiteral("Variazioni manuali"), 92, false},
        C{QStringLiteral("STOTCALCULATED"), QStringLiteral("Somma totali mensili"), 100, false},
        C{QStringLiteral("ITCMTOTANNPRE"), QStringLiteral("Residuo a.s. Prec."), 93, false},
        C{QStringLiteral("STOTMENSADDANNPRE"), QStringLiteral("Tot. Mens. + Anno prec."), 120, false},
        C{QStringLiteral("BTCMMODNOTE"), QStringLiteral("Note"), 220, false}});
    // The first number of each pair is a position in the column list above, counted from 0: 10 is
    // ITCMMODMAN and 14 is BTCMMODNOTE. Inserting or moving a column there means renumbering here.
    // The second number repeats that column's width.
    frZEtTotCompVqt->SetManualColumns({{10, 92}, {11, 100}, {12, 93}, {13, 120}, {14, 220}});
    frZEtTotCompTsa->SetColumns({
        C{QStringLiteral("ITCMID"), QString(), -1, false}, C{QStringLiteral("STMCLDESC"), QString(), -1, false},
        C{QStringLiteral("STCMSDESC"), QString(), -1, false}, C{QStringLiteral("ITSAID"), QString(), -1, false},
        C{QStringLiteral("STSASDESC"), QStringLiteral("Tipologia di Servizio"), 250},
        C{QStringLiteral("IVQTID"), QString(), -1, false}, C{QStringLiteral("ITCMTOT"), QStringLiteral("Totali"), -1, false},
        C{QStringLiteral("DINSERT"), QString(), -1, false}, C{QStringLiteral("DMODIFIED"), QString(), -1, false},
        C{QStringLiteral("STOTALI"), QStringLiteral("Totali")},
        C{QStringLiteral("ITCMMODMAN"), QStringLiteral("Variazioni manuali"), -1, false},
        C{QStringLiteral("STOTCALCULATED"), QStringLiteral("Somma totali mensili"), -1, false},
        C{QStringLiteral("SPRESASSSDESC"), QStringLiteral("Tipo"), 150},
        C{QStringLiteral("STGSSDESC"), QStringLiteral("Gestione"), 100}});
    // Positions again count from 0 in this grid's own list, where 10 is ITCMMODMAN and 11 is
    // STOTCALCULATED.
    frZEtTotCompTsa->SetManualColumns({{10, -1}, {11, -1}});

    // Figures are right-aligned, and figures and the note take their text from DisplayText. The
    // note passes the display test but not the alignment one, so it keeps the default alignment.
    // An empty variant means this callback has nothing to add for that cell and role.
    frZEtTotCompVqt->SetRowFormatter([this](int row, const QString &field, const QVariant &, int role) -> QVariant {
        const QString f = field.toUpper();
        const bool figure = f == QLatin1String("STOTALI") || f == QLatin1String("ITCMMODMAN") || f == QLatin1String("STOTCALCULATED")
                            || f == QLatin1String("ITCMTOTANNPRE") || f == QLatin1String("STOTMENSADDANNPRE");
        if (role == Qt::TextAlignmentRole)
            return figure ? kRight : QVariant();
        if (role != Qt::DisplayRole || !dmZetQuadra || (!figure && f != QLatin1String("BTCMMODNOTE")))
            return QVariant();
        return dmZetQuadra->Totals()->DisplayText(*dmZetQuadra->xqcTotCompVqt, row, field);
    });
    frZEtTotCompTsa->SetRowFormatter([this](int row, const QString &field, const QVariant &v, int role) -> QVariant {
        const QString f = field.toUpper();
        const bool manual = f == QLatin1String("ITCMMODMAN") || f == QLatin1String("STOTCALCULATED");
        if (role == Qt::TextAlignmentRole)
            return manual || f == QLatin1String("STOTALI") ? kRight : QVariant();
        if (role != Qt::DisplayRole || !manual || !dmZetQuadra)
            return QVariant();
        // The type is read from the row being drawn, not from the current record, because one grid
        // can mix types managed in different ways. A type absent from m_kinds yields kind 0.
        const int itsaid = intOf(dmZetQuadra->xqcTotCompTsa->Value(row, QStringLiteral("ITSAID")));
        return TdmZetQuadraTot::TypeTotalText(v, m_kinds.value(itsaid));
    });

    // Both signals lead to the same slot, which may therefore run twice for one move; its check on
    // the last person makes the second run cheap.
    connect(frZEtAnaTotComp1->xdsMain, &TQzDataSource::DataChange, this, &TfmZetTotComp::frZEtAnaTotComp1xdsMainDataChange);
    connect(frZEtAnaTotComp1->xdsMain, &TQzDataSource::CurrentChange, this, &TfmZetTotComp::frZEtAnaTotComp1xdsMainDataChange);
    connect(frZEtTotCompVqt, &TfrZEtTotComp::grFrameCellClick, this, &TfmZetTotComp::frZEtTotCompVqtgrFrameCellClick);
    connect(frZEtTotCompTsa, &TfrZEtTotComp::grFrameCellClick, this, &TfmZetTotComp::frZEtTotCompTsagrFrameCellClick);
    // Rebuilds the cache of management kinds whenever the type rows change, so that drawing a cell
    // needs no lookup of its own.
    connect(frZEtTotCompTsa->xdsMain, &TQzDataSource::DataChange, this, [this]() {
        m_kinds.clear();
        if (!dmZetQuadra)
            return;
        QzQueryCollection *ds = dmZetQuadra->xqcTotCompTsa;
        try {
            for (int r = 0; r < ds->RecordCount(); ++r) {
                const int id = intOf(ds->Value(r, QStringLiteral("ITSAID")));
                // Each type is looked up once: rows with types 4, 4 and 7 cause two calls. If one
                // throws, the kinds already found stay in the cache.
                if (!m_kinds.contains(id))
                    m_kinds.insert(id, TsaManagementKind(id, ds->Connection()));
            }
        } catch (const QzError &) {
            // the figures show as counts
        }
    });
}

void TfmZetTotComp::showEvent(QShowEvent *e)
{
    TfmQzuFAnnoScol::showEvent(e);
    // Showing the form again, for instance after hiding it, must not reload the list and lose the
    // user's place, so only the first show goes on.
    if (m_shown)
        return;
    m_shown = true;
    if (!dmZetQuadra)
        QzMessageDlg(QStringLiteral("I totali della quadratura non sono disponibili."), mtError, mbOK);
    cbAnniScolasticiChange();
}

void TfmZetTotComp::closeEvent(QCloseEvent *e)
{
    TfmQzuFAnnoScol::closeEvent(e);
    // The base class may refuse the close. The collections are closed only once it has accepted,
    // otherwise a form that stays open would lose its data.
    if (!e->isAccepted())
        return;
    if (dmZetQuadra) {
        dmZetQuadra->xqcTotCompTsa->Close();
        dmZetQuadra->xqcTotCompVqt->Close();
    }
    frZEtAnaTotComp1->xqcQselect->Close();
}

void TfmZetTotComp::cbAnniScolasticiChange()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Forgetting the last person forces a reload. If person 12 is selected both before and after
    // the change of year, the check in the slot would otherwise find the same id and keep the old
    // year's totals.
    m_lastAnaId = -1;
    frZEtAnaTotComp1->OpenForYear(GetSelectediAnsId());
    // Called directly so that the totals follow the new year even if reopening the list sent no
    // signal; if one already loaded them, this call returns early.
    frZEtAnaTotComp1xdsMainDataChange();
    QApplication::restoreOverrideCursor();
}

void TfmZetTotComp::frZEtAnaTotComp1xdsMainDataChange()
{
    if (!dmZetQuadra)
        return;
    const int ianaid = frZEtAnaTotComp1->CurrentAnaId();
    const int iansid = GetSelectediAnsId();
    // the same person on another of his rows shows the same totals
    if (ianaid == m_lastAnaId && dmZetQuadra->xqcTotCompVqt->Active())
        return;
    m_lastAnaId = ianaid;
    try {
        // Both collections are closed and given their parameters before either is opened, so the
        // two grids never mix persons or years.
        for (QzQueryCollection *ds : {dmZetQuadra->xqcTotCompTsa, dmZetQuadra->xqcTotCompVqt}) {
            ds->Close();
            ds->SetParam(QStringLiteral("IANAID"), ianaid);
            ds->SetParam(QStringLiteral("IANSID"), iansid);
        }
        dmZetQuadra->xqcTotCompTsa->Open();
        // Opened last on purpose: the early return above tests only this collection. If opening
        // the type totals throws, this one is still closed, and the next call for the same person
        // tries again.
        dmZetQuadra->xqcTotCompVqt->Open();
    } catch (const QzError &e) {
        QzMessageDlg(e.message(), mtError, mbOK);
    }
}

// Corrects the total on the current row of ds. With item true it shows the help, loads the stored
// note and insists on a time; with item false the title and note start empty and any text is
// accepted by the dialog. A null, closed or empty collection, or one with no current row, ends the
// call silently.
void TfmZetTotComp::correct(QzQueryCollection *ds, TfrZEtTotComp *frame, bool item)
{
    if (!ds || !ds->Active() || ds->IsEmpty() || ds->RecNo() < 0)
        return;
    // The key is taken before any dialog opens, so the correction stays tied to the row that was
    // clicked.
    const int itcmid = intOf(ds->FieldByName(QStringLiteral("ITCMID")));
    QString note;
    try {
        if (item) {
            QzMessageDlg(ZetCorrectionHelp(QStringLiteral("MODIFICA TOTALE COMPLESSIVO"),
                                           QStringLiteral("Se verrà inserita una nota quest'ultima comparirà nelle stampe.")),
                         mtInformation, mbOK, 0);
            QzQuery q(ds->Connection(), QStringLiteral("SELECT BTCMMODNOTE FROM TTCM_TOTCOMPLESS WHERE ITCMID = :ITCMID"));
            q.bind(QStringLiteral("ITCMID"), itcmid);
            note = q.scalar().toString();
        }
        QString typed;
        const QString title = item ? QStringLiteral("Modifica totale complessivo:") : QString();
        // a type row's kind (hours or a count) is checked by the correction itself
        if (ZetAskNewTotal(this, title, ds->FieldByName(QStringLiteral("STOTALI")).toString(), typed, note, item))
            CorrectCumulativeTotal(itcmid, typed, note, ds->Connection());
    } catch (const QzError &e) {
        QzMessageDlg(e.message(), mtError, mbOK);
    }
    // Runs after a cancel or an error as well, so the grid is brought back in line with the
    // database in every case.
    frame->xacRefresh->trigger();
}

// A click corrects only while the manual check box is on, and never from the description column,
// which leaves a place to select a row without opening the dialog.
void TfmZetTotComp::frZEtTotCompVqtgrFrameCellClick(const QString &field)
{
    if (field.compare(QLatin1String("SVQTSDESC"), Qt::CaseInsensitive) == 0 || !frZEtTotCompVqt->chkManModify->isChecked())
        return;
    correct(dmZetQuadra ? dmZetQuadra->xqcTotCompVqt : nullptr, frZEtTotCompVqt, true);
}

// Same rule as for the summary grid, with this grid's own description column and check box; false
// marks the row as a type total.
void TfmZetTotComp::frZEtTotCompTsagrFrameCellClick(const QString &field)
{
    if (field.compare(QLatin1String("STSASDESC"), Qt::CaseInsensitive) == 0 || !frZEtTotCompTsa->chkManModify->isChecked())
        return;
    correct(dmZetQuadra ? dmZetQuadra->xqcTotCompTsa : nullptr, frZEtTotCompTsa, false);
}
