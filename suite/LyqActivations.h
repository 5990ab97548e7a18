#pragma once
#include "suite/QzAttivazioni.h"

// The sibling activations module's catalogue: one entry that this module shows among its tools.
class TdmlyqActivations : public TdmQzAttivazioni
{
    Q_OBJECT
public:
    explicit TdmlyqActivations(QObject *parent = nullptr);
    TQzAttForm *lyqAttActivations = nullptr;
};

extern TdmlyqActivations *dmlyqActivations;
