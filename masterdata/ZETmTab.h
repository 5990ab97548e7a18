#pragma once
#include <QObject>
#include <QVariant>
#include "suite/QzQueryCollection.h"

// Datasets of three small tables: service and absence types, band kinds, clock models.
// Creating it touches no database; BindConnection attaches the datasets to a connection.
class TdmZetTab : public QObject
{
    Q_OBJECT
public:
    explicit TdmZetTab(QObject *parent);

    QzQueryCollection *xqcTsa = nullptr;
    QzQueryCollection *xqcTfl = nullptr;
    QzQueryCollection *xqcOrologi = nullptr;

    // Empty name: the global connection.
    void BindConnection(const QString &connectionName = QString());
    // The start-up step: binds the datasets to the global connection (no database access).
    void DataModuleCreate() { BindConnection(); }
    void BuildTabStatements();

    // "Si"/"No" for the flag columns of the type list; false for any other field.
    static bool FlagText(const QString &field, const QVariant &value, QString &text);
    // Grid formatter of the type list (flags as "Si"/"No").
    static QVariant TsaFormatter(const QString &field, const QVariant &value, int role);
};

extern TdmZetTab *dmZetTab;
