#include "suite/QzMessageDlg.h"
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {
QzPrompter *g_prompter = nullptr;

struct BtnMap { int btn; QMessageBox::StandardButton std; int result; };
const BtnMap kButtons[] = {
    {mbYes, QMessageBox::Yes, mrYes},       {mbNo, QMessageBox::No, mrNo},
    {mbOK, QMessageBox::Ok, mrOk},          {mbCancel, QMessageBox::Cancel, mrCancel},
    {mbAbort, QMessageBox::Abort, mrAbort}, {mbRetry, QMessageBox::Retry, mrRetry},
    {mbIgnore, QMessageBox::Ignore, mrIgnore}, {mbAll, QMessageBox::YesToAll, mrAll},
};

int resultOf(int btn)
{
    for (const auto &b : kButtons)
        if (b.btn == btn) return b.result;
    return mrNone;
}

int firstButton(int buttons)
{
    for (const auto &b : kButtons)
        if (buttons & b.btn) return b.btn;
    return mbOK;
}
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
    const int def = p.defaultButton ? p.defaultButton : firstButton(p.buttons);
    for (const auto &b : kButtons) {
        if (p.buttons & b.btn) {
            QPushButton *pb = box.addButton(b.std);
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
    return (p.buttons & mbCancel) ? mrCancel : (p.buttons & mbNo) ? mrNo : mrOk;
}

int QzScriptedPrompter::ask(const QzPrompt &p)
{
    prompts << p;
    if (!m_answers.isEmpty())
        return m_answers.takeFirst();
    return resultOf(p.defaultButton ? p.defaultButton : firstButton(p.buttons));
}

QStringList QzScriptedPrompter::texts() const
{
    QStringList r;
    for (const auto &p : prompts)
        r << p.text;
    return r;
}

void QzSetPrompter(QzPrompter *prompter) { g_prompter = prompter; }

QzPrompter *QzCurrentPrompter()
{
    static QzWidgetPrompter widgetPrompter;
    return g_prompter ? g_prompter : &widgetPrompter;
}

int QzMessageDlg(const QString &text, QzMsgDlgType type, QzMsgDlgButtons buttons,
                 int helpContext, int defaultButton)
{
    QzPrompt p;
    p.text = text;
    p.type = type;
    p.buttons = buttons;
    p.helpContext = helpContext;
    p.defaultButton = defaultButton;
    return QzCurrentPrompter()->ask(p);
}

void QzShowMessage(const QString &text)
{
    QzPrompt p;
    p.text = text;
    p.type = mtCustom;
    p.buttons = mbOK;
    QzCurrentPrompter()->ask(p);
}
