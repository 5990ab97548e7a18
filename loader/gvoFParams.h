#pragma once
#include <QList>
#include "suite/QzForms.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QSplitter;
class QVBoxLayout;
class TfrParam;

// One parameter group asked for in a modal dialog: one frame per parameter, stacked from the
// top, and a help memo showing the description of the parameter being edited.
class TfmPar : public TfmQzOkCancDlg
{
    Q_OBJECT
public:
    explicit TfmPar(QWidget *parent = nullptr);

    QLabel *paTitle = nullptr;
    QWidget *paP = nullptr;
    QScrollArea *scrFrames = nullptr;
    QSplitter *splitA = nullptr;
    QPlainTextEdit *meDisplay = nullptr;
    QWidget *paSpessore = nullptr;

    void SetTitle(const QString &t);
    QString Title() const { return m_title; }
    // The dialog becomes the frame's owner; the frames list keeps the order of adding.
    void AddFrame(TfrParam *frame);
    const QList<TfrParam *> &Frames() const { return m_frames; }
    QPlainTextEdit *HelpDisplay() const { return meDisplay; }

    static constexpr int DesignedHeight = 330;

protected:
    void showEvent(QShowEvent *e) override;
    // A date typed wrong keeps the dialog open with a message.
    bool CanClose() override;

private:
    QString m_title;
    QList<TfrParam *> m_frames;
    QWidget *m_framesHost = nullptr;
    QVBoxLayout *m_framesLayout = nullptr;
    bool m_grown = false;
};
