/*
 * Applies two holiday switches to the ticked people of one school year. ShowAbilitaFerie builds
 * the dialog and has LoadStaff fill the list and store the year in AnsId; buAbilitaClick then
 * calls ApplyFerieToStaff for one ticked line after another. Each line carries its person's id in
 * Qt::UserRole, which links the name on screen to the record. LoadStaff therefore has to run
 * before anything is applied.
 */
#include "totals/ZetfAbilitaFerie.h"
#include "suite/QzConnection.h"
#include "suite/QzError.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzSql.h"
#include "suite/QzToolBarFit.h"
#include "totals/ZEtrAnaTotComp.h"
#include "totals/ZetuFerie.h"
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

TfmZetAbilitaFerie::TfmZetAbilitaFerie(QWidget *parent) : TfmQzDialog(parent)
{
    setObjectName(QStringLiteral("fmZetAbilitaFerie"));
    setWindowTitle(QStringLiteral("Abilitazione gestione ferie"));
    resize(560, 520);
    auto *layout = new QVBoxLayout(this);
    chkUseFerie = new QCheckBox(QStringLiteral("Abilita gestione ferie"), this);
    chkUseFerie->setObjectName(QStringLiteral("chkUseFerie"));
    chkAggPer = new QCheckBox(QStringLiteral("Abilita aggiornamento automatico ferie dal programma Personale Pratoverde"), this);
    chkAggPer->setObjectName(QStringLiteral("chkAggPer"));
    layout->addWidget(chkUseFerie);
    layout->addWidget(chkAggPer);
    layout->addWidget(new QLabel(QStringLiteral("Selezionare i dipendenti :"), this));
    QzToolBar1 = new QToolBar(this);
    QzToolBar1->setObjectName(QStringLiteral("QzToolBar1"));
    QzToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    xacSelectall = QzToolBar1->addAction(QStringLiteral("Tutti"));
    xacSelectall->setObjectName(QStringLiteral("xacSelectall"));
    xacSelectall->setToolTip(QStringLiteral("Seleziona tutti"));
    xacNessuno = QzToolBar1->addAction(QStringLiteral("Nessuno"));
    xacNessuno->setObjectName(QStringLiteral("xacNessuno"));
    xacNessuno->setToolTip(QStringLiteral("Non selezionare nessuno"));
    xacInverti = QzToolBar1->addAction(QStringLiteral("Inverti selezione"));
    xacInverti->setObjectName(QStringLiteral("xacInverti"));
    xacInverti->setToolTip(QStringLiteral("Inverti selezione"));
    layout->addWidget(QzToolBar1);
    chklbAnaFerie = new QListWidget(this);
    chklbAnaFerie->setObjectName(QStringLiteral("chklbAnaFerie"));
    layout->addWidget(chklbAnaFerie, 1);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setMinimum(0);
    ProgressBar->setValue(0);
    layout->addWidget(ProgressBar);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buAbilita = new QPushButton(QStringLiteral("Applica"), this);
    buAbilita->setObjectName(QStringLiteral("buAbilita"));
    buOk = new QPushButton(QStringLiteral("Chiudi"), this);
    buOk->setObjectName(QStringLiteral("buOk"));
    buttons->addWidget(buAbilita);
    buttons->addWidget(buOk);
    layout->addLayout(buttons);

    connect(xacSelectall, &QAction::triggered, this, [this]() { SetAllChecks(1); });
    connect(xacNessuno, &QAction::triggered, this, [this]() { SetAllChecks(0); });
    connect(xacInverti, &QAction::triggered, this, [this]() { SetAllChecks(-1); });
    // After a failure the dialog stays open with its ticks as they were; a run without one closes
    // it as accepted.
    connect(buAbilita, &QPushButton::clicked, this, [this]() {
        if (buAbilitaClick())
            accept();
    });
    connect(buOk, &QPushButton::clicked, this, &QDialog::reject);
}

int TfmZetAbilitaFerie::ShowAbilitaFerie(int iansid, int idwgid)
{
    TfmZetAbilitaFerie dlg(QApplication::activeWindow());
    // The list is filled before exec, so a loading error shows its message before the dialog
    // appears.
    dlg.LoadStaff(iansid, idwgid);
    return dlg.exec();
}

// Makes one line per row of StaffSql, so a person with two badges valid in the year gets two lines
// with the same id. If reading fails midway, the lines already added stay in the list.
void TfmZetAbilitaFerie::LoadStaff(int iansid, int idwgid)
{
    AnsId = iansid;
    chklbAnaFerie->clear();
    try {
        QzQuery q(qqoQzGlobConn(), TfrZEtAnaTotComp::StaffSql());
        q.bind(QStringLiteral("IANSID"), iansid).bind(QStringLiteral("IDWGID"), idwgid);
        q.open();
        while (q.next()) {
            // Giving the list as parent appends the item and makes the list its owner, so nothing
            // here deletes it.
            auto *item = new QListWidgetItem(q.value(QStringLiteral("SANACOGNOME")).toString().trimmed() + QLatin1Char(' ')
                                             + q.value(QStringLiteral("SANANOME")).toString().trimmed(), chklbAnaFerie);
            item->setData(Qt::UserRole, q.value(QStringLiteral("IANAID")).toInt());
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // Qt draws a check box only once the item has a check state; the checkable flag alone
            // would show none.
            item->setCheckState(Qt::Unchecked);
        }
    } catch (const QzError &e) {
        QzMessageDlg(e.message(), mtError, mbOK);
    }
}

// With lines ticked, unticked, ticked, a value of -1 leaves them unticked, ticked, unticked.
void TfmZetAbilitaFerie::SetAllChecks(int how)
{
    for (int i = 0; i < chklbAnaFerie->count(); ++i) {
        QListWidgetItem *it = chklbAnaFerie->item(i);
        const bool on = how < 0 ? it->checkState() != Qt::Checked : how == 1;
        it->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
}

// Works through the list in order and stops at the first QzError. People handled before it keep
// their new settings, which is what the closing message tells the user. The switches are read once
// at the start, so all the ticked people get the same values.
bool TfmZetAbilitaFerie::buAbilitaClick()
{
    const bool use = chkUseFerie->isChecked(), agg = chkAggPer->isChecked();
    // The bar counts from 0 by line index: five lines give a maximum of 4, reached at the last
    // line. An empty list gives 0 instead of -1.
    ProgressBar->setMaximum(qMax(0, chklbAnaFerie->count() - 1));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Doubles as the stop flag: the loop goes on while it is empty.
    QString failure;
    for (int i = 0; i < chklbAnaFerie->count() && failure.isEmpty(); ++i) {
        QListWidgetItem *it = chklbAnaFerie->item(i);
        if (it->checkState() == Qt::Checked) {
            try {
                ApplyFerieToStaff(it->data(Qt::UserRole).toInt(), AnsId, use, agg);
            } catch (const QzError &e) {
                // Caught inside the loop, so the message can name the person and the wait cursor
                // is still restored below.
                failure = it->text() + QStringLiteral(": ") + e.message();
            }
        }
        // Unticked lines move the bar too, as it shows the place in the list and not the number of
        // people updated.
        ProgressBar->setValue(i);
    }
    // Restored before the message boxes, which would otherwise open under the wait cursor.
    QApplication::restoreOverrideCursor();
    if (!failure.isEmpty()) {
        QzMessageDlg(QStringLiteral("Abilitazione non riuscita per ") + failure
                         + QStringLiteral("\r\nI dipendenti precedenti sono stati aggiornati, i successivi no."),
                     mtError, mbOK);
        return false;
    }
    QzMessageDlg(QStringLiteral("Operazione conclusa"), mtInformation, mbOK);
    return true;
}
