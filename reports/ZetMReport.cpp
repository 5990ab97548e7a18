#include "reports/ZetMReport.h"

TdmZETRpt *dmZETRpt = nullptr;

TdmZETRpt::TdmZETRpt(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("dmZETRpt"));
}

void TdmZETRpt::DataModuleCreate() {}
void TdmZETRpt::ReportGetValue(const QString &, QVariant &) {}
void TdmZETRpt::ReportUserFunction(const QString &, const QVariantList &, QVariant &) {}
void TdmZETRpt::OpenReportDataSets(QObject *) {}
void TdmZETRpt::CloseReportDataSets() {}
