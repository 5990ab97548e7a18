#pragma once
#include <QDialog>

class QLabel;
class QProgressBar;

// Wait window with a progress bar for long loops run in the message thread: it blocks
// input to the other windows and repaints at each step.
class TfmQzWait : public QDialog
{
    Q_OBJECT
public:
    explicit TfmQzWait(QWidget *parent = nullptr);

    QLabel *laMessage = nullptr;
    QProgressBar *pbProgress = nullptr;

    void SetMessage(const QString &text);
    // A progress bar from min to max, at min; without a range the bar is not shown.
    void SetRange(int min, int max);
    void StepBy(int delta = 1);
    int Position() const;
    // Shows the window and lets it paint before the loop goes on.
    void ShowWait();
    void CloseWait();
};
