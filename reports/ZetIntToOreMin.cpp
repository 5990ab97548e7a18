/*
 * Makes minutes-to-text conversion callable from report expressions, through one library object
 * registered at program start.
 */
#include "reports/ZetIntToOreMin.h"
#include "core/ZETuUtil.h"

TIntToOreMin::TIntToOreMin()
{
    List << FunctionInfo{QStringLiteral("INTTOOREMIN"), QStringLiteral("Zarorada"),
                         QStringLiteral("INTTOOREMIN(<Stringa>)/ Converte il numero <Stringa> in lettere.")};
}

void TIntToOreMin::DoFunction(const QString &name, const QVariantList &args, QVariant &value)
{
    // An unrecognised name leaves 0 as the result.
    value = 0;
    if (name.compare(QLatin1String("INTTOOREMIN"), Qt::CaseInsensitive) == 0)
        value = MinutesToText(int(QzExprToInt(args.value(0))));
}

namespace {
// offered to every report for the life of the program
struct Registration
{
    // As a member it outlives both constructor and destructor bodies, so the registered pointer
    // stays valid until unregistered.
    TIntToOreMin library;
    Registration() { TQzReportFunctionLibrary::Register(&library); }
    ~Registration() { TQzReportFunctionLibrary::Unregister(&library); }
} g_registration;
}
