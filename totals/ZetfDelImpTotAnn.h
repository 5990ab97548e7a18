#pragma once
#include "totals/ZetfImpTot.h"

// "Annulla Importazione totali": takes back what was carried into the current school year.
class TfmZetDelImpTotAnn : public TfmZetImpTotBase
{
    Q_OBJECT
public:
    explicit TfmZetDelImpTotAnn(QWidget *parent = nullptr);
    void UndoCarryOver(int index);

protected:
    void runFor(int index) override { UndoCarryOver(index); }
};
