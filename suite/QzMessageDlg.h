#pragma once
#include <QString>
#include <QStringList>
#include <QList>

class QWidget;

enum QzMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// Buttons and the modal results they give.
enum QzMsgDlgBtn {
    mbYes = 0x1, mbNo = 0x2, mbOK = 0x4, mbCancel = 0x8,
    mbAbort = 0x10, mbRetry = 0x20, mbIgnore = 0x40, mbAll = 0x80
};
using QzMsgDlgButtons = int;
constexpr QzMsgDlgButtons mbYesNo = mbYes | mbNo;
constexpr QzMsgDlgButtons mbYesNoCancel = mbYes | mbNo | mbCancel;
constexpr QzMsgDlgButtons mbOKCancel = mbOK | mbCancel;
constexpr QzMsgDlgButtons mbAbortRetryIgnore = mbAbort | mbRetry | mbIgnore;

enum QzModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4,
                     mrIgnore = 5, mrYes = 6, mrNo = 7, mrAll = 8 };

struct QzPrompt
{
    QString text;
    QzMsgDlgType type = mtInformation;
    QzMsgDlgButtons buttons = mbOK;
    int helpContext = 0;
    int defaultButton = 0;  // a QzMsgDlgBtn, 0 = the first of the set
    QString caption;        // empty = the application's title
};

// Every message the program shows goes through one prompter, so tests can answer the
// dialogs and read what they said.
class QzPrompter
{
public:
    virtual ~QzPrompter() = default;
    virtual int ask(const QzPrompt &prompt) = 0;   // returns a QzModalResult
};

// Shows real message boxes (the widget part of the suite; the default where it is linked).
class QzWidgetPrompter : public QzPrompter
{
public:
    int ask(const QzPrompt &prompt) override;
};

// Answers from a queue (mrOk, or the default button, when the queue is empty) and keeps the prompts.
class QzScriptedPrompter : public QzPrompter
{
public:
    int ask(const QzPrompt &prompt) override;
    void answer(int result) { m_answers << result; }
    QList<QzPrompt> prompts;
    QStringList texts() const;
    void clear() { prompts.clear(); m_answers.clear(); }

private:
    QList<int> m_answers;
};

// The prompter in use; null restores the default one. Ownership stays with the caller.
void QzSetPrompter(QzPrompter *prompter);
QzPrompter *QzCurrentPrompter();
// The default: the widget prompter where the widget part is linked, else one that writes the
// text to the error output and answers with the default button.
void QzSetDefaultPrompter(QzPrompter *prompter);
// The modal result of a button, and the first button of a set.
int QzResultOfButton(int btn);
int QzFirstButton(int buttons);

int QzMessageDlg(const QString &text, QzMsgDlgType type, QzMsgDlgButtons buttons,
                 int helpContext = 0, int defaultButton = 0);
// A plain message box with an OK button.
void QzShowMessage(const QString &text);

// Installs a scripted prompter for the lifetime of the object (tests).
class QzPrompterScope
{
public:
    explicit QzPrompterScope(QzPrompter *p) : m_prev(QzCurrentPrompter()) { QzSetPrompter(p); }
    ~QzPrompterScope() { QzSetPrompter(m_prev); }
private:
    QzPrompter *m_prev;
};
