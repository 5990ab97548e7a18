#pragma once
#include <QDate>
#include "suite/QzForms.h"
class QDateEdit;
class QLabel;
class QPushButton;

// Deletes over a range of days of the person being reconciled either the shifts (mode 1)
// or the justifications (mode 2); the grid sets the mode and the texts.
class TfmzetDelTurniQ : public TfmQzDialog
{
    Q_OBJECT
public:
    explicit TfmzetDelTurniQ(QWidget *parent = nullptr);
    QLabel *Label1 = nullptr;
    QDateEdit *DSTART = nullptr;
    QLabel *Label2 = nullptr;
    QDateEdit *DEND = nullptr;
    QPushButton *buCanc = nullptr;
    QPushButton *buOk = nullptr;
    int Mode = 1;
    // The person whose days are touched; the reconciliation window's person by default.
    int AnaId = -1;
    void SetDates(const QDate &d);
    void buCancClick();
    void cancella(int ianaid, const QDate &rangeStart, const QDate &rangeEnd);
};

// A date edit of the range dialogs: typed or picked, shown "dd/MM/yyyy".
QDateEdit *ZetRangeDateEdit(const char *name, QWidget *parent);
