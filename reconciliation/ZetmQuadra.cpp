#include "reconciliation/ZetmQuadra.h"

TdmZetQuadra *dmZetQuadra = nullptr;

TdmZetQuadra::TdmZetQuadra(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("dmZetQuadra"));
}

void TdmZetQuadra::DataModuleCreate() {}
