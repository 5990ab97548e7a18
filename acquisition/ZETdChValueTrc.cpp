/*
 * Lays out a dialog that shows the element and field being changed in two read-only boxes and
 * takes the new value in a third. It neither fills the boxes nor stores the result: both are left
 * to the caller, who reaches the widgets through the public pointers. OK ends the dialog with
 * accept and Annulla with reject, so the dialog result tells whether edValue is to be used.
 */
#include "acquisition/ZETdChValueTrc.h"
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfmZETChValueTrc::TfmZETChValueTrc(QWidget *parent) : TfmQzDialog(parent)
{
    setObjectName(QStringLiteral("fmZETChValueTrc"));
    setWindowTitle(QStringLiteral("Modifica Valore"));
    auto *outer = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    auto make = [this](const char *name, bool readOnly) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(readOnly);
        e->setMinimumWidth(220);
        return e;
    };
    edParent = make("edParent", true);
    edChild = make("edChild", true);
    edValue = make("edValue", false);
    form->addRow(QStringLiteral("Elemento"), edParent);
    form->addRow(QStringLiteral("Campo"), edChild);
    form->addRow(QStringLiteral("Valore"), edValue);
    outer->addLayout(form);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buOk = new QPushButton(QStringLiteral("&OK"), this);
    buOk->setObjectName(QStringLiteral("buOk"));
    buAnnulla = new QPushButton(QStringLiteral("&Annulla"), this);
    buAnnulla->setObjectName(QStringLiteral("buAnnulla"));
    // Enter in the value box cancels: a value is confirmed only by choosing OK.
    buAnnulla->setDefault(true);
    buttons->addWidget(buOk);
    buttons->addWidget(buAnnulla);
    outer->addLayout(buttons);
    connect(buOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(buAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    // Typing can start at once in the one box that is editable.
    edValue->setFocus();
}
