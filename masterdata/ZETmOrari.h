#pragma once
#include <QObject>

// Timetables data module: timetables, weeks, days, shifts, flexibilities and profiles.
class TdmZETOrari : public QObject
{
    Q_OBJECT
public:
    explicit TdmZETOrari(QObject *parent = nullptr);
    // Binds the datasets to the shared connection; touches no data until used.
    virtual void DataModuleCreate();
};

extern TdmZETOrari *dmZETOrari;
