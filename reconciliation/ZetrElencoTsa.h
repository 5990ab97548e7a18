#pragma once
#include "suite/QzDBGrid.h"

// Read-only list of a person's justifications (dataset xqcElencoTsa of the reconciliation
// data module), imported ones marked "Si".
class TfrZetElencoTsa : public TfrQzDBROGrid
{
    Q_OBJECT
public:
    explicit TfrZetElencoTsa(QWidget *parent = nullptr);
};

