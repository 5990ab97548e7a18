/*
 * Builds a checkable list of the seven weekdays and lets callers preset ticks by day name. The
 * constructor publishes the dialog in a global pointer, which the destructor clears.
 */
#include "masterdata/ZETfDuplicaGiorniOro.h"
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TfmZETDuplicaGiorniOro *fmZETDuplicaGiorniOro = nullptr;

TfmZETDuplicaGiorniOro::TfmZETDuplicaGiorniOro(QWidget *parent) : TfmQzOkCancDlg(parent)
{
    setObjectName(QStringLiteral("fmZETDuplicaGiorniOro"));
    setWindowTitle(QStringLiteral("Duplica nei giorni:"));
    fmZETDuplicaGiorniOro = this;
    buOk->setText(QStringLiteral("Conferma"));
    auto *layout = new QVBoxLayout(Body());
    layout->setContentsMargins(0, 0, 0, 0);
    chkLBGiorni = new QListWidget(Body());
    chkLBGiorni->setObjectName(QStringLiteral("chkLBGiorni"));
    // The row number gives the weekday, 0 for LUNEDI to 6 for DOMENICA, so the order matters to
    // code that reads by row.
    for (const char *day : {"LUNEDI", "MARTEDI", "MERCOLEDI", "GIOVEDI", "VENERDI", "SABATO", "DOMENICA"}) {
        auto *item = new QListWidgetItem(QString::fromLatin1(day), chkLBGiorni);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    layout->addWidget(chkLBGiorni);
}

TfmZETDuplicaGiorniOro::~TfmZETDuplicaGiorniOro()
{
    // A dialog created later may have taken over the pointer, which must then stay.
    if (fmZETDuplicaGiorniOro == this)
        fmZETDuplicaGiorniOro = nullptr;
}

bool TfmZETDuplicaGiorniOro::SetChecked(const QString &day, bool on)
{
    // Letter case is ignored but accents are not: "lunedi" matches, "Lunedì" returns false.
    for (int i = 0; i < chkLBGiorni->count(); ++i)
        if (chkLBGiorni->item(i)->text().compare(day, Qt::CaseInsensitive) == 0) {
            chkLBGiorni->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
            return true;
        }
    return false;
}
