#pragma once
#include <QObject>

// Staff-registry data module: badge, timetable and profile assignments of a staff member.
class TdmZetAna : public QObject
{
    Q_OBJECT
public:
    explicit TdmZetAna(QObject *parent = nullptr);
    // Binds the datasets to the shared connection; touches no data until used.
    virtual void DataModuleCreate();
};

extern TdmZetAna *dmZetAna;
