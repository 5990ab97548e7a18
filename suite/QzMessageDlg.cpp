/*
 * Sends each message to a single prompter and hands back its answer as a modal result. The choice
 * is made at each call: the prompter that was set, else the default, else the console. The globals
 * own nothing, so a prompter must live as long as it is set.
 */
#include "suite/QzMessageDlg.h"
#include <cstdio>

namespace {
QzPrompter *g_prompter = nullptr;
QzPrompter *g_default = nullptr;

struct BtnResult { int btn; int result; };
const BtnResult kResults[] = {
    {mbYes, mrYes}, {mbNo, mrNo}, {mbOK, mrOk}, {mbCancel, mrCancel},
    {mbAbort, mrAbort}, {mbRetry, mrRetry}, {mbIgnore, mrIgnore}, {mbAll, mrAll},
};

// Without windows (tools): the text goes to the error output and the default button answers.
class QzConsolePrompter : public QzPrompter
{
public:
    int ask(const QzPrompt &p) override
    {
        std::fprintf(stderr, "%s\n", qPrintable(p.text));
        return QzResultOfButton(p.defaultButton ? p.defaultButton : QzFirstButton(p.buttons));
    }
};
}

int QzResultOfButton(int btn)
{
    // Matches one button exactly; a set such as mbYesNo (0x3) equals no entry and gives mrNone.
    for (const auto &b : kResults)
        if (b.btn == btn) return b.result;
    return mrNone;
}

int QzFirstButton(int buttons)
{
    // The table's order decides: for mbOKCancel, Yes and No are passed over and mbOK is returned.
    for (const auto &b : kResults)
        if (buttons & b.btn) return b.btn;
    return mbOK;
}

void QzSetDefaultPrompter(QzPrompter *prompter) { g_default = prompter; }

int QzScriptedPrompter::ask(const QzPrompt &p)
{
    prompts << p;
    // Queued answers are given in order and not checked against the buttons offered.
    if (!m_answers.isEmpty())
        return m_answers.takeFirst();
    return QzResultOfButton(p.defaultButton ? p.defaultButton : QzFirstButton(p.buttons));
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
    // Lives until the program ends, so QzPrompterScope can keep the pointer and set it again.
    static QzConsolePrompter console;
    return g_prompter ? g_prompter : g_default ? g_default : &console;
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
