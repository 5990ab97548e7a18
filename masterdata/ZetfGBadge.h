#pragma once
#include "masterdata/ZetrAnaList.h"

// "Elenco Badge": the live badge assignments of the institution's staff, by badge code.
class TfrZetGBadge : public TfrZetAnaList
{
    Q_OBJECT
public:
    explicit TfrZetGBadge(QWidget *parent = nullptr);
};

class TfmZetGBadge : public TfmZetAnaList
{
    Q_OBJECT
public:
    explicit TfmZetGBadge(QWidget *parent = nullptr);
    TfrZetGBadge *frZetGBadge1 = nullptr;
};
