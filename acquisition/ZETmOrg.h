#pragma once
#include <QObject>

// Clocks data module: terminals, clock models and the storage of clock-ins.
class TdmZETOrg : public QObject
{
    Q_OBJECT
public:
    explicit TdmZETOrg(QObject *parent = nullptr);
    // Binds the datasets to the shared connection; touches no data until used.
    virtual void DataModuleCreate();
};

extern TdmZETOrg *dmZETOrg;
