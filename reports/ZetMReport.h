#pragma once
#include <QObject>
#include <QVariant>
#include <QStringList>

// Report data module: datasets, variables and functions the report engine asks for.
class TdmZETRpt : public QObject
{
    Q_OBJECT
public:
    explicit TdmZETRpt(QObject *parent = nullptr);
    virtual void DataModuleCreate();

    // Hooks the report engine calls.
    virtual void ReportGetValue(const QString &name, QVariant &value);
    virtual void ReportUserFunction(const QString &name, const QVariantList &args, QVariant &result);
    virtual void OpenReportDataSets(QObject *sender);
    virtual void CloseReportDataSets();
};

extern TdmZETRpt *dmZETRpt;
