#pragma once
#include "suite/QzReportExpr.h"

// Report function library of the module: INTTOOREMIN, minutes to "h.mm" text.
class TIntToOreMin : public TQzReportFunctionLibrary
{
public:
    TIntToOreMin();
    void DoFunction(const QString &name, const QVariantList &args, QVariant &value) override;
};
