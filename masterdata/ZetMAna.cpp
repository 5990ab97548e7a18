#include "masterdata/ZetMAna.h"

TdmZetAna *dmZetAna = nullptr;

TdmZetAna::TdmZetAna(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("dmZetAna"));
}

void TdmZetAna::DataModuleCreate() {}
