#include "imports/ZetmImpOtherSource.h"

TdmZetImpOtherSource *dmZetImpOtherSource = nullptr;

TdmZetImpOtherSource::TdmZetImpOtherSource(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("dmZetImpOtherSource"));
}

void TdmZetImpOtherSource::DataModuleCreate() {}
