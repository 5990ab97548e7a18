#pragma once
#include "masterdata/ZetrAnaList.h"

// "Elenco Profili Quadratura": the live reconciliation profiles of the institution's staff, by profile code.
class TfrZetPrfQuaAll : public TfrZetAnaList
{
    Q_OBJECT
public:
    explicit TfrZetPrfQuaAll(QWidget *parent = nullptr);
};

class TfmZEtAnaprfQua : public TfmZetAnaList
{
    Q_OBJECT
public:
    explicit TfmZEtAnaprfQua(QWidget *parent = nullptr);
    TfrZetPrfQuaAll *frZetPrfQuaAll1 = nullptr;
};
