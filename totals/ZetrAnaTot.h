#pragma once
#include "totals/ZEtrAnaTotComp.h"

class QDateEdit;

// Staff of the current school year with the month picker `dtPeriodo` of the monthly totals.
class TfrZetAnaTot : public TfrZEtAnaTotComp
{
    Q_OBJECT
public:
    explicit TfrZetAnaTot(QWidget *parent = nullptr);

    QDateEdit *dtPeriodo = nullptr;
    // The month chosen (its first day).
    QDate Period() const;
    void SetPeriod(const QDate &d);

signals:
    void dtPeriodoChange();
};
