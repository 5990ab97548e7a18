/*
 * Asks the user through a QMessageBox and translates the answer into a result code. A table links
 * each button flag to its Qt button and its result, and is read twice: to add the requested
 * buttons and to map the clicked one back. A static instance registers itself as the default
 * prompter during static initialisation.
 */
#include "suite/QzMessageDlg.h"
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {
struct BtnMap { int btn; QMessageBox::StandardButton std; int result; };
// The order here is the order in which buttons are added. A new button kind needs its row, or it
// is neither shown nor translated.
const BtnMap kButtons[] = {
    {mbYes, QMessageBox::Yes, mrYes},       {mbNo, QMessageBox::No, mrNo},
    {mbOK, QMessageBox::Ok, mrOk},          {mbCancel, QMessageBox::Cancel, mrCancel},
    {mbAbort, QMessageBox::Abort, mrAbort}, {mbRetry, QMessageBox::Retry, mrRetry},
    {mbIgnore, QMessageBox::Ignore, mrIgnore}, {mbAll, QMessageBox::YesToAll, mrAll},
};

int firstButton(int buttons) { return QzFirstButton(buttons); }

// A program with windows shows real message boxes unless a prompter is set.
QzWidgetPrompter g_widgetPrompter;
// The comma expression calls the registration and yields true for the constant. It must stay below
// g_widgetPrompter, because objects in one source file are initialised in order of definition.
const bool g_registered = (QzSetDefaultPrompter(&g_widgetPrompter), true);
}

int QzWidgetPrompter::ask(const QzPrompt &p)
{
    QMessageBox box(QApplication::activeWindow());
    switch (p.type) {
    case mtWarning: box.setIcon(QMessageBox::Warning); break;
    case mtError: box.setIcon(QMessageBox::Critical); break;
    case mtInformation: box.setIcon(QMessageBox::Information); break;
    case mtConfirmation: box.setIcon(QMessageBox::Question); break;
    case mtCustom: box.setIcon(QMessageBox::NoIcon); break;
    }
    QString caption = p.caption;
    if (caption.isEmpty()) {
        switch (p.type) {
        case mtWarning: caption = QStringLiteral("Attenzione"); break;
        case mtError: caption = QStringLiteral("Errore"); break;
        case mtInformation: caption = QStringLiteral("Informazione"); break;
        case mtConfirmation: caption = QStringLiteral("Conferma"); break;
        case mtCustom: caption = QApplication::applicationDisplayName(); break;
        }
    }
    box.setWindowTitle(caption);
    box.setText(p.text);
    // Zero means that no default was asked for, and the first requested button takes its place.
    const int def = p.defaultButton ? p.defaultButton : firstButton(p.buttons);
    for (const auto &b : kButtons) {
        if (p.buttons & b.btn) {
            QPushButton *pb = box.addButton(b.std);
            // These three get captions of their own; the other buttons keep Qt's text.
            if (b.btn == mbYes) pb->setText(QStringLiteral("&Sì"));
            else if (b.btn == mbNo) pb->setText(QStringLiteral("&No"));
            else if (b.btn == mbCancel) pb->setText(QStringLiteral("Annulla"));
            if (b.btn == def) box.setDefaultButton(pb);
        }
    }
    box.exec();
    const auto clicked = box.standardButton(box.clickedButton());
    for (const auto &b : kButtons)
        if (b.std == clicked) return b.result;
    // Reached when the clicked button matches no row. The mildest answer on offer is returned:
    // Cancel if present, else No, else OK, so a Yes/No question gives mrNo.
    return (p.buttons & mbCancel) ? mrCancel : (p.buttons & mbNo) ? mrNo : mrOk;
}

