#pragma once
#include "suite/QzAttivazioni.h"

// The sibling activations module's catalogue: one entry that this module shows among its tools.
class TdmlyqActivations : public TdmQzAttivazioni
{
    Q_OBJECT
public:
    explicit TdmlyqActivations(QObject *parent = nullptr);
    TQzAttForm *lyqAttActivations = nullptr;
    // the suite's way to the enabling wizard, which this module's own catalogue does not list
    TQzAttForm *lyqAttAbilita = nullptr;
};

extern TdmlyqActivations *dmlyqActivations;
