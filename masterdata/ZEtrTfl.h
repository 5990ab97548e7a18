#pragma once
#include "suite/QzDBGrid.h"

class TQzDBEdit;

// The band kinds, read only.
class TfrZeTTfl : public TfrQzDBROGrid
{
    Q_OBJECT
public:
    explicit TfrZeTTfl(QWidget *parent = nullptr);
    TQzDBEdit *xdeTflLDesc = nullptr;
    TQzDBEdit *xdeTflSDesc = nullptr;
};
