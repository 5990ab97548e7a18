#include "suite/QzWait.h"
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

QPointer<TfmQzWait> fmQzWait;

TfmQzWait::TfmQzWait(QWidget *parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("fmQzWait"));
    setWindowModality(Qt::ApplicationModal);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("TfmQzWait { border: 1px solid palette(dark); background: palette(window); }"));
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(16, 12, 16, 12);
    laWait = new QLabel(QStringLiteral("Elaborazione in corso, attendere..."), this);
    laWait->setObjectName(QStringLiteral("laWait"));
    pbWait = new QProgressBar(this);
    pbWait->setObjectName(QStringLiteral("pbWait"));
    pbWait->setMinimumWidth(320);
    l->addWidget(laWait);
    l->addWidget(pbWait);
}

void TfmQzWait::SetText(const QString &text)
{
    laWait->setText(text);
    repaintNow();
}

void TfmQzWait::SetRange(int minimum, int maximum)
{
    // an empty loop (maximum below minimum) still shows a full bar, not a busy one
    pbWait->setRange(minimum, qMax(minimum, maximum));
    pbWait->setValue(minimum);
}

void TfmQzWait::SetPosition(int position)
{
    pbWait->setValue(qBound(pbWait->minimum(), position, pbWait->maximum()));
    repaintNow();
}

int TfmQzWait::Position() const { return pbWait->value(); }

void TfmQzWait::StepIt()
{
    SetPosition(pbWait->value() + 1);
}

void TfmQzWait::ShowWait()
{
    adjustSize();
    QWidget *ref = QApplication::activeWindow();
    const QRect area = ref ? ref->frameGeometry()
                           : (QApplication::primaryScreen() ? QApplication::primaryScreen()->availableGeometry() : QRect());
    if (area.isValid())
        move(area.center() - rect().center());
    show();
    raise();
    repaintNow();
}

void TfmQzWait::CloseWait()
{
    hide();
}

void TfmQzWait::repaintNow()
{
    if (isVisible())
        repaint();
}

TfmQzWait *QzWaitWindow()
{
    if (!fmQzWait)
        fmQzWait = new TfmQzWait(nullptr);
    return fmQzWait;
}

void QzReleaseWaitWindow()
{
    delete fmQzWait.data();
    fmQzWait = nullptr;
}
