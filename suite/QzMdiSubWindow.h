#pragma once
#include <QMdiSubWindow>

// The workspace frame of one window opened from the catalogue. A window may close itself (its
// own "Esci", a question answered No): its frame then goes with it instead of staying behind
// empty and hidden in the workspace.
class TQzMdiSubWindow : public QMdiSubWindow
{
    Q_OBJECT
public:
    explicit TQzMdiSubWindow(QWidget *form);

protected:
    void childEvent(QChildEvent *e) override;

private:
    // Compared only, never used: the window may be half destroyed when it is removed.
    const QObject *m_form;
};
