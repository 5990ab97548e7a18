#pragma once
#include "suite/QzForms.h"

class QListWidget;

// Dialog "Duplica nei giorni:": the weekdays, Monday first, to copy a weekday onto.
class TfmZETDuplicaGiorniOro : public TfmQzOkCancDlg
{
    Q_OBJECT
public:
    explicit TfmZETDuplicaGiorniOro(QWidget *parent = nullptr);
    ~TfmZETDuplicaGiorniOro() override;
    QListWidget *chkLBGiorni = nullptr;
    // Ticks or clears the entry of a weekday name; false when there is none.
    bool SetChecked(const QString &day, bool on);
};

extern TfmZETDuplicaGiorniOro *fmZETDuplicaGiorniOro;
