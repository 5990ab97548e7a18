#pragma once
#include "suite/QzConnection.h"

// The module's connection data module: the single connection every subsystem uses.
class TdmZETConn : public TdmQzConnection
{
    Q_OBJECT
public:
    explicit TdmZETConn(QObject *parent = nullptr) : TdmQzConnection(parent) {}
    QString CodAppl() const override { return QStringLiteral("ZET"); }
};

extern TdmZETConn *dmZETConn;
