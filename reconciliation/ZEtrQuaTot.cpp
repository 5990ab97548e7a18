/*
 * Turns the day rows of a period into hour totals the user can correct, and hands the corrected
 * figures back for saving. ComputePeriodTotals fills the six sums and LoadTsaTotals the list of
 * types. Hours are minutes in the code and "h.mm" text on the page, and StoreTotals reads the
 * texts, so CheckTotals should pass before it runs. Row i of the list stands for entry i of
 * TsaTotals when loading, checking and saving. Plus and balance are written by showCaps alone,
 * which also keeps them uncut, so that buRicalcolaClick does not calculate from capped values.
 */
#include "reconciliation/ZEtrQuaTot.h"
#include "core/ZETmAtt.h"
#include "core/ZETuUtil.h"
#include "reconciliation/ZetmQuadra.h"
#include "reconciliation/ZetuQuaTabs.h"
#include "reconciliation/ZetuQuaTot.h"
#include "suite/QzClassRegistry.h"
#include "suite/QzMessageDlg.h"
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

// Runs while static objects are set up, so the page can be created from its class name without the
// caller including its header.
static QzRegisterClass regQuaTot(QStringLiteral("TfrZetQuaTot"),
                                 [](QWidget *p) -> QWidget * { return new TfrZetQuaTot(p); });

namespace {
// Shared by the warnings under the totals and by the field that was cut, so the two are seen to
// belong together.
const char *const kTeal = "color: #008080;";
}

TfrZetQuaTot::TfrZetQuaTot(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frZetQuaTot"));
    setToolTip(QStringLiteral("Totali"));
    auto *outer = new QVBoxLayout(this);
    // whose totals these are, as above the grid
    laPerson = new QLabel(this);
    laPerson->setObjectName(QStringLiteral("laPerson"));
    QFont bold = laPerson->font();
    bold.setBold(true);
    laPerson->setFont(bold);
    outer->addWidget(laPerson);
    auto *main = new QHBoxLayout;
    outer->addLayout(main, 1);
    auto *left = new QVBoxLayout;
    auto *grid = new QGridLayout;
    main->addLayout(left, 0);
    // The label and edit parameters are references to the member pointers, so each call also sets
    // the members the other methods use. The row number is taken before either widget is added,
    // which puts both on the same new row.
    auto row = [this, grid](const char *labelName, const char *editName, const QString &caption, QLabel *&label,
                            QLineEdit *&edit) {
        label = new QLabel(caption, this);
        label->setObjectName(QString::fromLatin1(labelName));
        edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(editName));
        edit->setMaximumWidth(110);
        edit->setAlignment(Qt::AlignRight);
        const int r = grid->rowCount();
        grid->addWidget(label, r, 0);
        grid->addWidget(edit, r, 1);
    };
    row("laOreTurni", "edOreTurni", QStringLiteral("Ore Orario \n(Ore teoriche programmate)"), laOreTurni, edOreTurni);
    row("laPresenza", "edPresenza", QStringLiteral("Ore Presenza"), laPresenza, edPresenza);
    row("OreLavorate", "edOreLavorate", QStringLiteral("Ore Lavorate\n(Ore Presenza + Flessibilità)"), OreLavorate,
        edOreLavorate);
    row("OreUtili", "edOreUtili", QStringLiteral("Ore Utili\n(Ore Lavorate + Giustificativi Assenza)"), OreUtili,
        edOreUtili);
    row("laPlus", "edPlus", QStringLiteral("Plus\n(Ore Utili - Ore Orario)"), laPlus, edPlus);
    row("laSaldo", "edSaldo", QStringLiteral("Saldo\n(Plus + Profilo Quadratura)"), laSaldo, edSaldo);
    left->addLayout(grid);
    // Cap warnings start hidden and without text; showCaps fills and shows them only when a
    // maximum has cut the figure.
    auto capLabel = [this](const char *name) {
        auto *l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setStyleSheet(QString::fromLatin1(kTeal) + QStringLiteral(" font-weight: bold;"));
        l->setWordWrap(true);
        l->hide();
        return l;
    };
    lbPlusMax = capLabel("lbPlusMax");
    lbSaldoMax = capLabel("lbSaldoMax");
    left->addWidget(lbPlusMax);
    left->addWidget(lbSaldoMax);
    auto *buttons = new QHBoxLayout;
    buRicalcola = new QPushButton(QStringLiteral("&Ricalcola Plus/Saldo"), this);
    buRicalcola->setObjectName(QStringLiteral("buRicalcola"));
    buCalc = new QPushButton(QStringLiteral("Calcolatrice Orario"), this);
    buCalc->setObjectName(QStringLiteral("buCalc"));
    buttons->addWidget(buRicalcola);
    buttons->addWidget(buCalc);
    buttons->addStretch(1);
    left->addLayout(buttons);
    laAlert = new QLabel(QStringLiteral("ATTENZIONE!\nBISOGNA PREMERE IL BOTTONE CONFERMA QUADRATURA PER SALVARE I DATI "
                                        "ELABORATI"), this);
    laAlert->setObjectName(QStringLiteral("laAlert"));
    laAlert->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    laAlert->setWordWrap(true);
    left->addWidget(laAlert);
    left->addStretch(1);

    vleTsa = new QTableWidget(0, 2, this);
    vleTsa->setObjectName(QStringLiteral("vleTsa"));
    vleTsa->setHorizontalHeaderLabels({QStringLiteral("Descrizione"), QStringLiteral("Valore")});
    vleTsa->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    vleTsa->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Fixed);
    vleTsa->setColumnWidth(1, 110);
    vleTsa->verticalHeader()->hide();
    vleTsa->setSelectionBehavior(QAbstractItemView::SelectRows);
    // These triggers cover the whole table; what keeps the descriptions read-only is the flag
    // LoadTsaTotals clears on each item of column 0.
    vleTsa->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::AnyKeyPressed);
    main->addWidget(vleTsa, 1);

    // textChanged also fires when the program sets the text, not just when the user types. Filling
    // the page therefore enables the button, and ComputePeriodTotals has to disable it again
    // afterwards.
    connect(edOreTurni, &QLineEdit::textChanged, this, [this]() { buRicalcola->setEnabled(true); });
    connect(buRicalcola, &QPushButton::clicked, this, &TfrZetQuaTot::buRicalcolaClick);
    connect(buCalc, &QPushButton::clicked, this, &TfrZetQuaTot::buCalcClick);
    buRicalcola->setEnabled(false);
}

void TfrZetQuaTot::SetPersonCaption(const QString &text)
{
    laPerson->setText(text);
    laPerson->setToolTip(text);
}

// Works on m_first and m_last, not on dates passed in, so ComputePeriodTotals must set both before
// calling it.
void TfrZetQuaTot::GetMonthlyMaxima(int ianaid, int &maxSaldo, int &maxPlus)
{
    MonthlyMaxima(ianaid, m_first, m_last, maxSaldo, maxPlus, dmZetQuadra ? dmZetQuadra->Connection() : qqoQzGlobConn());
}

// Takes plus and balance before any cap. The fields get the cut values, while the full sums and
// the exact texts shown are kept side by side: as long as a field still holds its shown text, the
// user has not touched it and the full sum counts. If a cap cuts 700 minutes to 600, the field
// reads as 600 and m_sumPlus stays 700.
void TfrZetQuaTot::showCaps(int plus, int saldo)
{
    const TZetCapped s = CapToMonthlyMaximum(saldo, m_maxSaldo);
    lbSaldoMax->setText(s.capped ? CapWarningText(QStringLiteral("SALDO"), saldo, s.excess) : QString());
    lbSaldoMax->setVisible(s.capped);
    edSaldo->setStyleSheet(s.capped ? QString::fromLatin1(kTeal) : QString());
    const TZetCapped p = CapToMonthlyMaximum(plus, m_maxPlus);
    lbPlusMax->setText(p.capped ? CapWarningText(QStringLiteral("PLUS"), plus, p.excess) : QString());
    lbPlusMax->setVisible(p.capped);
    edPlus->setStyleSheet(p.capped ? QString::fromLatin1(kTeal) : QString());
    // The sums and the shown texts must change together; a new text beside an old sum would make
    // buRicalcolaClick take a stale figure for the current one.
    m_sumPlus = plus;
    m_sumSaldo = saldo;
    m_shownPlus = MinutesToText(p.value);
    m_shownSaldo = MinutesToText(s.value);
    edPlus->setText(m_shownPlus);
    edSaldo->setText(m_shownSaldo);
}

void TfrZetQuaTot::ComputePeriodTotals()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TZetPeriodSums s;
    int ianaid = 0;
    // Cleared first, so that an empty or closed data set does not leave the dates of the period
    // shown before.
    m_first = m_last = QDate();
    if (dmZetQuadra) {
        QzQueryCollection *ds = dmZetQuadra->xqcQuadra;
        s = SumPeriodRows(*ds);
        if (ds->Active() && !ds->IsEmpty()) {
            ianaid = ds->FieldByName(QStringLiteral("IANAID")).toInt();
            // The bounds come from the first and last row by index, without moving the current
            // row. This relies on the rows being in date order; the person is read from the
            // current row, so all rows must be the same person's.
            m_first = ds->Value(0, QStringLiteral("DQUGDATE")).toDate();
            m_last = ds->Value(ds->RecordCount() - 1, QStringLiteral("DQUGDATE")).toDate();
        }
    }
    // Override cursors stack up, so each one set needs its own restore, on failure too; otherwise
    // the wait cursor would stay for the whole application. The fields are written only after this
    // call, so an error leaves the old figures on the page.
    try {
        GetMonthlyMaxima(ianaid, m_maxSaldo, m_maxPlus);
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    edOreTurni->setText(MinutesToText(s.orario));
    edOreLavorate->setText(MinutesToText(s.lavorate));
    edOreUtili->setText(MinutesToText(s.utili));
    edPresenza->setText(MinutesToText(s.presenza));
    showCaps(s.plus, s.saldo);
    // Has to follow the setText on edOreTurni above, whose signal has just enabled the button.
    buRicalcola->setEnabled(false);
    QApplication::restoreOverrideCursor();
}

void TfrZetQuaTot::LoadTsaTotals(int ianaid, const QDate &dateIn, const QDate &dateOut)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QList<TZetTsaLine> lines;
    try {
        // Loaded into a local list before anything is cleared, so a failed query leaves both the
        // table and TsaTotals as they were.
        lines = LoadPeriodTypeTotals(ianaid, dateIn, dateOut, dmZetQuadra ? dmZetQuadra->Connection() : qqoQzGlobConn());
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    vleTsa->setRowCount(0);
    if (dmZetQuadra)
        dmZetQuadra->TsaTotals.clear();
    // Each line is appended to TsaTotals and to the table in the same pass, which is what keeps
    // their indexes equal. Sorting the table or skipping a line in just one of them would save
    // values under the wrong type.
    for (const TZetTsaLine &l : lines) {
        if (dmZetQuadra)
            dmZetQuadra->TsaTotals.append(TsaTotalRec{l.itsaid, l.itgsid, l.numrec});
        const int r = vleTsa->rowCount();
        vleTsa->insertRow(r);
        auto *key = new QTableWidgetItem(l.description);
        key->setFlags(key->flags() & ~Qt::ItemIsEditable);
        vleTsa->setItem(r, 0, key);
        auto *value = new QTableWidgetItem(TsaTotalText(l.itgsid, l.numrec));
        value->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        vleTsa->setItem(r, 1, value);
    }
    QApplication::restoreOverrideCursor();
}

// Stops at the first text that does not read as hours, so the user gets one message and the cursor
// in the field concerned. The minutes parsed here are dropped; only the verdict matters.
bool TfrZetQuaTot::checkHours(const QList<QLineEdit *> &edits)
{
    int v = 0;
    for (QLineEdit *e : edits) {
        if (HoursTextToMinutes(e->text(), v))
            continue;
        QzMessageDlg(HoursTextRefusedMessage(), mtWarning, mbOK);
        e->setFocus();
        e->selectAll();
        return false;
    }
    return true;
}

bool TfrZetQuaTot::CheckTotals(const TZetQuadTotals &totals)
{
    // a text that is not a time would be saved as 0
    if (!checkHours({edOreTurni, edPresenza, edOreLavorate, edOreUtili, edPlus, edSaldo}))
        return false;
    int v = 0;
    for (int i = 0; i < totals.TsaTotals.size(); ++i) {
        const QTableWidgetItem *item = vleTsa->item(i, 1);
        // Only lines with ITGSID 1 are held to the hours format, and for them a missing cell
        // counts as refused. Other lines pass unchecked here.
        if (totals.TsaTotals.at(i).ITGSID != 1 || (item && HoursTextToMinutes(item->text(), v)))
            continue;
        QzMessageDlg(HoursTextRefusedMessage(), mtWarning, mbOK);
        vleTsa->setFocus();
        vleTsa->setCurrentCell(i, 1);
        return false;
    }
    return true;
}

void TfrZetQuaTot::buRicalcolaClick()
{
    // A whole number of hours may be typed without minutes: "150" becomes "150.00" before the
    // check.
    if (!edOreTurni->text().contains(QLatin1Char('.')))
        edOreTurni->setText(edOreTurni->text() + QStringLiteral(".00"));
    if (!checkHours({edOreUtili, edOreTurni, edSaldo, edPlus}))
        return;
    const int useful = SignedTextToMinutes(edOreUtili->text());
    const int scheduled = SignedTextToMinutes(edOreTurni->text());
    // a figure still as the page showed it counts before its cap
    const int saldo = edSaldo->text() == m_shownSaldo ? m_sumSaldo : SignedTextToMinutes(edSaldo->text());
    const int plus = edPlus->text() == m_shownPlus ? m_sumPlus : SignedTextToMinutes(edPlus->text());
    // The gap between balance and plus is carried over unchanged. With useful hours 160.00 (9600
    // minutes) and scheduled 150.00 (9000), the new plus is 600; if plus was 480 and balance 500,
    // the gap of 20 gives a balance of 620. Had the balance been cut to 300 and read from its
    // field, the gap would have come out as -180.
    const int newPlus = useful - scheduled;
    showCaps(newPlus, newPlus + (saldo - plus));
}

void TfrZetQuaTot::buCalcClick()
{
    // The calculator is an action owned elsewhere and may not exist, in which case the click does
    // nothing.
    if (dmZETAtt && dmZETAtt->QzAttCalcolatrice)
        dmZETAtt->QzAttCalcolatrice->Execute();
}

// Overwrites the six totals and the NUMREC of the entries already in t. It adds no entries, so t
// must come with TsaTotals in the order the table was loaded.
void TfrZetQuaTot::StoreTotals(TZetQuadTotals &t) const
{
    // read by the rule CheckTotals applied, so what passed the check is what is saved
    auto minutes = [](const QLineEdit *ed) {
        int v = 0;
        return HoursTextToMinutes(ed->text(), v) ? v : TextToMinutes(ed->text());
    };
    t.TotOreOrario = minutes(edOreTurni);
    t.TotOreLavorate = minutes(edOreLavorate);
    t.TotOrePresenza = minutes(edPresenza);
    t.TotOreUtili = minutes(edOreUtili);
    // Taken from the field, so a plus or balance that was cut is stored as cut; the sums before
    // the caps stay on the page.
    t.TotPlus = SignedTextToMinutes(edPlus->text());
    t.TotSaldo = SignedTextToMinutes(edSaldo->text());
    for (int i = 0; i < t.TsaTotals.size(); ++i) {
        const QTableWidgetItem *v = vleTsa->item(i, 1);
        t.TsaTotals[i].NUMREC = TsaTotalValue(t.TsaTotals[i].ITGSID, v ? v->text() : QString());
    }
}
