#pragma once
#include <QPointer>
#include <QWidget>

class QLabel;
class QProgressBar;

// The suite's wait window: a small frameless panel with a text and a progress bar, shown
// while a long loop runs in the message thread. The loop advances the bar and the window
// repaints at once, since no event reaches it otherwise.
class TfmQzWait : public QWidget
{
    Q_OBJECT
public:
    explicit TfmQzWait(QWidget *parent = nullptr);

    QProgressBar *pbWait = nullptr;
    QLabel *laWait = nullptr;

    void SetText(const QString &text);
    void SetRange(int minimum, int maximum);
    void SetPosition(int position);
    int Position() const;
    // One step forward, as far as the bar's end.
    void StepIt();
    // Shows the window centred on the active window and paints it.
    void ShowWait();
    void CloseWait();

private:
    void repaintNow();
};

// The global wait window, made on first use with the application as owner.
TfmQzWait *QzWaitWindow();
// Releases the global wait window (it is made again on next use).
void QzReleaseWaitWindow();
extern QPointer<TfmQzWait> fmQzWait;

// Releases the global wait window however the loop that used it ends.
struct QzWaitWindowScope
{
    QzWaitWindowScope() = default;
    QzWaitWindowScope(const QzWaitWindowScope &) = delete;
    QzWaitWindowScope &operator=(const QzWaitWindowScope &) = delete;
    ~QzWaitWindowScope() { QzReleaseWaitWindow(); }
};
