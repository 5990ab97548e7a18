#pragma once
#include <QObject>

// Reconciliation data module: the day tables and computations of a period.
class TdmZetQuadra : public QObject
{
    Q_OBJECT
public:
    explicit TdmZetQuadra(QObject *parent = nullptr);
    // Binds the datasets to the shared connection; touches no data until used.
    virtual void DataModuleCreate();
};

extern TdmZetQuadra *dmZetQuadra;
