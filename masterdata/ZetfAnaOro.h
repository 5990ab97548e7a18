#pragma once
#include "masterdata/ZetrAnaList.h"

// "Elenco Orari": the live timetable assignments of the institution's staff, by timetable code.
class TfrZetAnaOro2 : public TfrZetAnaList
{
    Q_OBJECT
public:
    explicit TfrZetAnaOro2(QWidget *parent = nullptr);
};

class TfmZetAnaOro : public TfmZetAnaList
{
    Q_OBJECT
public:
    explicit TfmZetAnaOro(QWidget *parent = nullptr);
    TfrZetAnaOro2 *frZetAnaOro21 = nullptr;
};
