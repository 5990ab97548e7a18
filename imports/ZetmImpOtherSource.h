#pragma once
#include <QObject>
#include <QString>

// Import data module: connections to the outside sources and the kind of the import under way.
class TdmZetImpOtherSource : public QObject
{
    Q_OBJECT
    // the catalogue sets it by name: the core does not depend on the import module
    Q_PROPERTY(QString SourceKind MEMBER SourceKind)
public:
    explicit TdmZetImpOtherSource(QObject *parent = nullptr);
    virtual void DataModuleCreate();

    // "pv", "argo" or "sissi": set before an import or mapping window opens, cleared when it closes.
    QString SourceKind;
};

extern TdmZetImpOtherSource *dmZetImpOtherSource;
