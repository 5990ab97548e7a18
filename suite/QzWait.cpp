#include "suite/QzWait.h"
#include <QCoreApplication>

TfmQzWait::TfmQzWait(QWidget *parent, const QString &text) : QProgressDialog(parent)
{
    setObjectName(QStringLiteral("fmQzWait"));
    setWindowTitle(QStringLiteral("Attendere"));
    setLabelText(text);
    setCancelButton(nullptr);
    setWindowModality(Qt::ApplicationModal);
    setMinimumDuration(0);
    setAutoClose(false);
    setAutoReset(false);
    setMinimumWidth(360);
}

void TfmQzWait::SetRange(int min, int max)
{
    // a range of one row still shows a bar that fills
    setRange(min, qMax(min, max) + 1);
    setValue(min);
}

void TfmQzWait::Step(int by)
{
    setValue(qMin(maximum(), value() + by));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfmQzWait::ShowWait()
{
    show();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfmQzWait::CloseWait()
{
    close();
}
