/*
 * Shows progress while a loop occupies the message thread. The caller shows the window, optionally
 * sets a range, steps through the work and closes it. Since the loop does not return to the event
 * loop, the showing, message and step methods process pending events themselves, leaving user
 * input out so that clicks cannot start other work halfway.
 */
#include "suite/QzWait.h"
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

TfmQzWait::TfmQzWait(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmQzWait"));
    setWindowTitle(QStringLiteral("Attendere"));
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint) & ~Qt::WindowCloseButtonHint
                   & ~Qt::WindowContextHelpButtonHint);
    auto *l = new QVBoxLayout(this);
    laMessage = new QLabel(QStringLiteral("Operazione in corso, attendere..."), this);
    laMessage->setObjectName(QStringLiteral("laMessage"));
    laMessage->setWordWrap(true);
    l->addWidget(laMessage);
    pbProgress = new QProgressBar(this);
    pbProgress->setObjectName(QStringLiteral("pbProgress"));
    pbProgress->setVisible(false);
    l->addWidget(pbProgress);
    setMinimumWidth(380);
}

void TfmQzWait::SetMessage(const QString &text)
{
    laMessage->setText(text);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfmQzWait::SetRange(int min, int max)
{
    // A maximum below the minimum is raised to it. With 0 and 0 Qt shows a busy indicator instead
    // of a percentage.
    pbProgress->setRange(min, qMax(min, max));
    pbProgress->setValue(min);
    pbProgress->setVisible(true);
}

void TfmQzWait::StepBy(int delta)
{
    // QProgressBar ignores values beyond its maximum, hence the cap: at 8 of 10, a step of 5 gives
    // 10.
    pbProgress->setValue(qMin(pbProgress->maximum(), pbProgress->value() + delta));
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

int TfmQzWait::Position() const { return pbProgress->value(); }

void TfmQzWait::ShowWait()
{
    show();
    raise();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfmQzWait::CloseWait()
{
    hide();
}
