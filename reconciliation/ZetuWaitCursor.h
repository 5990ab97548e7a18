#pragma once
#include <QApplication>

// The hourglass while a step of the reconciliation runs; restored however the step ends,
// or earlier by release() (before a question is asked).
class TZetWaitCursor
{
public:
    TZetWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TZetWaitCursor() { release(); }
    TZetWaitCursor(const TZetWaitCursor &) = delete;
    TZetWaitCursor &operator=(const TZetWaitCursor &) = delete;
    void release()
    {
        if (m_on)
            QApplication::restoreOverrideCursor();
        m_on = false;
    }
private:
    bool m_on = true;
};
