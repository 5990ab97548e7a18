/*
 * Provides the base windows of the forms: a child window that asks about unsaved rows before it
 * closes, and a dialog with a body above its OK and Cancel buttons.
 */
#include "suite/QzForms.h"
#include "suite/QzDBGrid.h"
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TfmQzChildDB::TfmQzChildDB(QWidget *parent) : QWidget(parent) {}

void TfmQzChildDB::closeEvent(QCloseEvent *e)
{
    // One refusal is enough to keep the window open: the event is ignored and the base class never
    // sees it.
    if (!TfrQzDBRWGrid::ConfirmLeaveAll(this)) {
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}

TfmQzDialog::TfmQzDialog(QWidget *parent) : QDialog(parent) {}

TfmQzOkCancDlg::TfmQzOkCancDlg(QWidget *parent) : TfmQzDialog(parent)
{
    auto *layout = new QVBoxLayout(this);
    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("pnBody"));
    layout->addWidget(m_body, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buOk = new QPushButton(QStringLiteral("OK"), this);
    buOk->setObjectName(QStringLiteral("buOk"));
    buOk->setDefault(true);
    buCancel = new QPushButton(QStringLiteral("Annulla"), this);
    buCancel->setObjectName(QStringLiteral("buCancel"));
    buttons->addWidget(buOk);
    buttons->addWidget(buCancel);
    layout->addLayout(buttons);
    // CanClose is looked up at the click, so a derived dialog's override decides. Cancel does not
    // ask it.
    connect(buOk, &QPushButton::clicked, this, [this]() {
        if (CanClose())
            accept();
    });
    connect(buCancel, &QPushButton::clicked, this, &QDialog::reject);
}
