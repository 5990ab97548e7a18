#pragma once
#include <QPointer>
#include "suite/QzForms.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;

// "Modifica Valore": the user types a corrected "h.mm" value or a total; only the minutes
// part is checked here, the caller converts and stores the text. Callers create it
// directly, show it modally, read edValue (and meNote in total mode) on OK, and free it.
class TfmZetNewValue : public TfmQzOkCancDlg
{
    Q_OBJECT
public:
    explicit TfmZetNewValue(QWidget *parent = nullptr);

    QLineEdit *edValue = nullptr;
    QLabel *lTotComp = nullptr;
    QLabel *lNote = nullptr;
    QPlainTextEdit *meNote = nullptr;
    QLabel *lbOldTot = nullptr;
    QPushButton *buCalcOrario = nullptr;

    // Set by the caller before showing.
    QString ValueText;
    bool TotalMode = false;  // a total with a note
    bool HoursMode = false;  // a time of the grid

    // Commas become points; false (after the warning) when the minutes have more than two characters.
    bool buOkClick();
    void buCalcOrarioClick();

    void done(int r) override;
    void setVisible(bool visible) override;

protected:
    bool CanClose() override { return buOkClick(); }
    void showEvent(QShowEvent *e) override;
};

// The dialog while a caller uses it.
extern QPointer<TfmZetNewValue> fmZetNewValue;
