#pragma once
#include <QProgressDialog>

// The suite's wait window: a progress bar with a range and a step, shown while a long loop
// runs on the message loop. Closing it ends the wait; it offers no cancel.
class TfmQzWait : public QProgressDialog
{
    Q_OBJECT
public:
    explicit TfmQzWait(QWidget *parent = nullptr, const QString &text = QStringLiteral("Attendere prego..."));
    void SetRange(int min, int max);
    void Step(int by = 1);
    void ShowWait();
    void CloseWait();
};
