#pragma once
#include <QDate>
#include "suite/QzForms.h"
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;

// Inserts one live shift of the catalogue on every day of a range of the person being
// reconciled, optionally replacing the shifts already there.
class TfmZetInsTurniQ : public TfmQzDialog
{
    Q_OBJECT
public:
    explicit TfmZetInsTurniQ(QWidget *parent = nullptr);
    QLabel *Label1 = nullptr;
    QDateEdit *DSTART = nullptr;
    QLabel *Label2 = nullptr;
    QDateEdit *DEND = nullptr;
    QLabel *Label3 = nullptr;
    QComboBox *xdliTurni = nullptr;  // the live shifts, code and description; data ITURID
    QPushButton *buIns = nullptr;
    QPushButton *buOk = nullptr;
    int AnaId = -1;  // the reconciliation window's person by default
    void SetDates(const QDate &d);
    // Fills the shift list (done when the dialog is shown).
    void FormShow();
    int ChosenShift() const;
    // True when the shifts were inserted; after a failure it has told the user why.
    bool buInsClick();
protected:
    void showEvent(QShowEvent *e) override;
};
