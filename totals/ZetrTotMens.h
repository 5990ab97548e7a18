#pragma once
#include "totals/ZEtrTotComp.h"

// The month totals grid of the monthly totals window; read only, like the cumulative one.
class TfrZetTotMens : public TfrZEtTotComp
{
    Q_OBJECT
public:
    explicit TfrZetTotMens(QWidget *parent = nullptr);
};
