/*
 * Picks the richest button style in which a tool bar's commands fit its width. A fitter object,
 * child of the bar, watches the bar's events and queues one measurement for the next pass of the
 * event loop. That measurement tries the styles from widest to narrowest and stops narrowing once
 * the summed button widths fit. A separate check compares button geometry with the bar's
 * rectangle.
 */
#include "suite/QzToolBarFit.h"
#include <QAction>
#include <QEvent>
#include <QLayout>
#include <QPointer>
#include <QTimer>
#include <QToolBar>

namespace {
class QzToolBarFitter : public QObject
{
public:
    explicit QzToolBarFitter(QToolBar *bar) : QObject(bar), m_bar(bar)
    {
        bar->installEventFilter(this);
        bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o == m_bar && !m_busy
            && (e->type() == QEvent::Resize || e->type() == QEvent::ActionAdded || e->type() == QEvent::ActionRemoved
                || e->type() == QEvent::ActionChanged || e->type() == QEvent::Show))
            schedule();
        return QObject::eventFilter(o, e);
    }

private:
    // However many events arrive before the timer fires, m_pending lets through a single fit,
    // which then sees the bar after those changes.
    void schedule()
    {
        if (m_pending)
            return;
        m_pending = true;
        QTimer::singleShot(0, this, [this]() { m_pending = false; fit(); });
    }

    void fit()
    {
        if (!m_bar)
            return;
        // While set, events delivered during the style trials are ignored, so a fit does not queue
        // another one.
        m_busy = true;
        // captions beside the icons, else under them, else only the icons
        m_bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        // Measured after the style is set, because the size hints depend on it. With a 300 pixel
        // bar, 420 needed beside the icons and 280 under them, the second style stays.
        if (needed() > m_bar->width())
            m_bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        if (needed() > m_bar->width())
            m_bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
        m_busy = false;
    }

    // the width of every button and separator side by side
    int needed() const
    {
        const QMargins m = m_bar->contentsMargins();
        const int spacing = m_bar->layout()->spacing();
        int w = m.left() + m.right() + 2 * m_bar->layout()->contentsMargins().left() + 16;   // handle
        const auto actions = m_bar->actions();
        for (QAction *a : actions) {
            if (!a->isVisible())
                continue;
            QWidget *b = m_bar->widgetForAction(a);
            // An action without a widget counts as 8 pixels.
            w += (b ? b->sizeHint().width() : 8) + spacing;
        }
        return w;
    }

    QPointer<QToolBar> m_bar;
    bool m_busy = false;
    bool m_pending = false;
};
}

void QzFitToolBar(QToolBar *bar)
{
    if (!bar || bar->property("qzFitted").toBool())
        return;
    // The mark on the bar makes a second call return early, so a bar has one fitter and one event
    // filter.
    bar->setProperty("qzFitted", true);
    new QzToolBarFitter(bar);
}

bool QzToolBarShowsAll(QToolBar *bar)
{
    if (!bar)
        return true;
    const auto actions = bar->actions();
    for (QAction *a : actions) {
        if (!a->isVisible() || a->isSeparator())
            continue;
        QWidget *w = bar->widgetForAction(a);
        if (!w || !w->isVisible() || !bar->rect().contains(w->geometry()))
            return false;
    }
    return true;
}
