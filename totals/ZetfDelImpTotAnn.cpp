/*
 * Takes back, for chosen people, the totals carried into the school year AnsId from the one
 * before. The constructor announces the deletion, sets the labels and fills the list with what
 * UndoCandidates finds for that year. From then on runFor turns a line index into a call of
 * UndoCarryOver, which passes the person's id and the year to the free function of the same name.
 */
#include "totals/ZetfDelImpTotAnn.h"
#include "core/ZETuUtil.h"
#include "suite/QzClassRegistry.h"
#include "suite/QzError.h"
#include "suite/QzMessageDlg.h"
#include <QLabel>
#include <QTreeWidget>

static QzRegisterClass regDelImpTot(QStringLiteral("TfmZetDelImpTotAnn"),
                                    [](QWidget *p) -> QWidget * { return new TfmZetDelImpTotAnn(p); });

TfmZetDelImpTotAnn::TfmZetDelImpTotAnn(QWidget *parent) : TfmZetImpTotBase(parent)
{
    setObjectName(QStringLiteral("fmZetDelImpTotAnn"));
    setWindowTitle(QStringLiteral("Annulla Importazione totali"));
    setColumns(QStringLiteral("Saldo Imp. a.s. precedente"), 400);
    QzMessageDlg(QStringLiteral("Questa procedura cancellerà nell' anno scolastico ") + YearPairText(AnsId)
                     + QStringLiteral(" i dati totali importati dall' a.s. precendete."),
                 mtInformation, mbOK);
    Label2->setText(QStringLiteral("Plus e Saldo verrano aggiornati nell' a.s. ") + YearPairText(AnsId));
    // The previous year is taken as AnsId - 1, so with AnsId 12 the label names year 11; this
    // relies on year ids being consecutive.
    Label1->setText(QStringLiteral("Selezionare i dipendenti di cui cancellare i totali importati dall' anno scolastico ")
                    + YearPairText(AnsId - 1));
    Label3->setText(QStringLiteral("L'elenco sottostante riporta tutti i dipendenti ATTIVI aventi un residuo importanto "
                                   "dall' a.s. precedente"));
    try {
        fill(UndoCandidates(AnsId));
    } catch (const QzError &e) {
        QzMessageDlg(e.message(), mtError, mbOK);
    }
}

// The index must be that of an existing line, since topLevelItem gives null for any other. The
// leading :: in the call is needed because the plain name would find this method, which takes one
// argument.
void TfmZetDelImpTotAnn::UndoCarryOver(int index)
{
    ::UndoCarryOver(lvAnaDip->topLevelItem(index)->data(0, Qt::UserRole).toInt(), AnsId);
}
