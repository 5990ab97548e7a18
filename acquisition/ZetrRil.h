#pragma once
#include "suite/QzDBGrid.h"

class TQzDBEdit;

// Read-only list of the clock models.
class TfrZetRil : public TfrQzDBROGrid
{
    Q_OBJECT
public:
    explicit TfrZetRil(QWidget *parent = nullptr);
    TQzDBEdit *xdeModello = nullptr;
    TQzDBEdit *xdeMarca = nullptr;
};
