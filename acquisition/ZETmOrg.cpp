#include "acquisition/ZETmOrg.h"

TdmZETOrg *dmZETOrg = nullptr;

TdmZETOrg::TdmZETOrg(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("dmZETOrg"));
}

void TdmZETOrg::DataModuleCreate() {}
