#include "masterdata/ZETmOrari.h"

TdmZETOrari *dmZETOrari = nullptr;

TdmZETOrari::TdmZETOrari(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("dmZETOrari"));
}

void TdmZETOrari::DataModuleCreate() {}
