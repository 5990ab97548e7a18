/*
 * Builds the dialog in which staff are ticked and one operation is then run for each of them, here
 * the carry of the previous school year's totals into the current one. The base class owns the
 * list, the tick buttons and the OK loop; the derived class supplies texts, rows and the operation
 * through runFor. A row's position in the tree is the index handed to runFor, and the row itself
 * carries the person's IANAID. Closing with OK goes through buOkClick, whose result decides
 * whether the dialog may close.
 */
#include "totals/ZetfImpTot.h"
#include "core/ZETuUtil.h"
#include "suite/QzClassRegistry.h"
#include "suite/QzError.h"
#include "suite/QzGlobalValues.h"
#include "suite/QzMessageDlg.h"
#include <QAction>
#include <QApplication>
#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

static QzRegisterClass regImpTot(QStringLiteral("TfmZetImpTot"), [](QWidget *p) -> QWidget * { return new TfmZetImpTot(p); });

// AnsId is read here, once, because the derived constructor already needs it for its texts and for
// the list query. A later change of QZUP_AnsId doesn't reach an open dialog.
TfmZetImpTotBase::TfmZetImpTotBase(QWidget *parent) : TfmQzOkCancDlg(parent)
{
    resize(640, 560);
    AnsId = GetQzuParamValue(QStringLiteral("QZUP_AnsId")).toInt();
    auto *layout = new QVBoxLayout(Body());
    QFont big = font();
    big.setPixelSize(13);
    Label1 = new QLabel(Body());
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    Label1->setFont(big);
    Label2 = new QLabel(Body());
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setWordWrap(true);
    Label2->setFont(big);
    Label3 = new QLabel(Body());
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setWordWrap(true);
    tbSelect = new QToolBar(Body());
    tbSelect->setObjectName(QStringLiteral("tbSelect"));
    tbSelect->setToolButtonStyle(Qt::ToolButtonTextOnly);
    xacSelectAll = tbSelect->addAction(QStringLiteral("Tutti"));
    xacSelectAll->setObjectName(QStringLiteral("xacSelectAll"));
    xacNessuno = tbSelect->addAction(QStringLiteral("Nessuno"));
    xacNessuno->setObjectName(QStringLiteral("xacNessuno"));
    xacInverti = tbSelect->addAction(QStringLiteral("Inverti selezione"));
    xacInverti->setObjectName(QStringLiteral("xacInverti"));
    lvAnaDip = new QTreeWidget(Body());
    lvAnaDip->setObjectName(QStringLiteral("lvAnaDip"));
    lvAnaDip->setRootIsDecorated(false);
    lvAnaDip->setColumnCount(2);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addWidget(tbSelect);
    layout->addWidget(Label3);
    layout->addWidget(lvAnaDip, 1);
    connect(xacSelectAll, &QAction::triggered, this, &TfmZetImpTotBase::xacSelectAllExecute);
    connect(xacNessuno, &QAction::triggered, this, &TfmZetImpTotBase::xacNessunoExecute);
    connect(xacInverti, &QAction::triggered, this, &TfmZetImpTotBase::xacInvertiExecute);
}

void TfmZetImpTotBase::setColumns(const QString &amount, int nameWidth)
{
    lvAnaDip->setHeaderLabels({QStringLiteral("Dipendente"), amount});
    lvAnaDip->setColumnWidth(0, nameWidth);
    lvAnaDip->setColumnWidth(1, 160);
    lvAnaDip->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
}

// Replaces the whole list, every row unticked. The IANAID goes into the UserRole data of column 0,
// where CarryOverTotals reads it back. Each item is owned by the tree, so clear() also deletes the
// old ones.
void TfmZetImpTotBase::fill(const QList<TZetCarryRow> &rows)
{
    lvAnaDip->clear();
    for (const TZetCarryRow &r : rows) {
        auto *it = new QTreeWidgetItem(lvAnaDip, {r.Name, CarryAmountText(r.Minutes)});
        it->setData(0, Qt::UserRole, r.IANAID);
        it->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        it->setCheckState(0, Qt::Unchecked);
    }
}

void TfmZetImpTotBase::setChecks(int how)
{
    for (int i = 0; i < lvAnaDip->topLevelItemCount(); ++i) {
        QTreeWidgetItem *it = lvAnaDip->topLevelItem(i);
        // A negative how inverts, 1 ticks and 0 unticks: with -1 a ticked row gives false and is
        // cleared, with 1 it gives true whatever it was.
        const bool on = how < 0 ? it->checkState(0) != Qt::Checked : how == 1;
        it->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    }
}

bool TfmZetImpTotBase::buOkClick()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString failure;
    // The first failure ends the loop through this condition, so rows before it are done and rows
    // after it are untouched, as the error message tells the user.
    for (int i = 0; i < lvAnaDip->topLevelItemCount() && failure.isEmpty(); ++i) {
        if (lvAnaDip->topLevelItem(i)->checkState(0) != Qt::Checked)
            continue;
        try {
            runFor(i);
        } catch (const QzError &e) {
            // The added colon keeps this text from being empty, even without a name or message, so
            // the loop is sure to stop.
            failure = lvAnaDip->topLevelItem(i)->text(0) + QStringLiteral(": ") + e.message();
        }
    }
    // Override cursors stack, so this pairs with the one set above; it comes before the messages
    // so that they show a normal pointer.
    QApplication::restoreOverrideCursor();
    if (!failure.isEmpty()) {
        QzMessageDlg(QStringLiteral("Operazione non riuscita per ") + failure
                         + QStringLiteral("\r\nQuesto dipendente è rimasto com'era; i precedenti sono stati aggiornati, i successivi no."),
                     mtError, mbOK);
        return false;
    }
    QzMessageDlg(QStringLiteral("Operazione conclusa"), mtInformation, mbOK);
    return true;
}

TfmZetImpTot::TfmZetImpTot(QWidget *parent) : TfmZetImpTotBase(parent)
{
    setObjectName(QStringLiteral("fmZetImpTot"));
    setWindowTitle(QStringLiteral("Importazione totali"));
    setColumns(QStringLiteral("Saldo a.s. precedente"), 395);
    QzMessageDlg(QStringLiteral("Questa procedura importerà nell' anno scolastico ") + YearPairText(AnsId)
                     + QStringLiteral(" i dati totali di Plus e Saldo relativi all' a.s. precendete.\r\r\n")
                     + QStringLiteral("L' operazione è ripetibile nel tempo: in caso di modifiche ai totali complessivi nel ")
                     + YearPairText(AnsId - 1)
                     + QStringLiteral(" basterà eseguire nuovamente questa procedura per i dipendenti di interesse."),
                 mtInformation, mbOK);
    Label2->setText(QStringLiteral("Plus e Saldo verrano importati/aggiornati nell' a.s. ") + YearPairText(AnsId));
    Label1->setText(QStringLiteral("Selezionare i dipendenti di cui importare i totali dall' anno scolastico ")
                    + YearPairText(AnsId - 1));
    Label3->setText(QStringLiteral("L'elenco sottostante riporta tutti i dipendenti ATTIVI aventi almeno una quadratura "
                                   "nell' a.s. precedente"));
    // If the query fails, the dialog still opens, with an empty list.
    try {
        fill(CarryCandidates(AnsId));
    } catch (const QzError &e) {
        QzMessageDlg(e.message(), mtError, mbOK);
    }
}

// The global function of the same name does the work; the leading :: is needed because this member
// hides it, and without it the call would look for a member taking two arguments.
void TfmZetImpTot::CarryOverTotals(int index)
{
    ::CarryOverTotals(lvAnaDip->topLevelItem(index)->data(0, Qt::UserRole).toInt(), AnsId);
}
