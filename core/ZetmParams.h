#pragma once
#include <QObject>
#include "suite/QzParamManager.h"

// Parameters data module: binds the suite's parameter manager to the shared connection and
// edits this module's parameters that are chosen from a list.
class TdmZetParams : public QObject
{
    Q_OBJECT
public:
    explicit TdmZetParams(QObject *parent = nullptr);
    void DataModuleCreate();

    TQzParamManager *xpmQzuParams = nullptr;

    void xpmQzuParamsFillListParam(QWidget *control, TQzParam &param, bool &useDefault);
    void xpmQzuParamsReadParam(QWidget *control, TQzParam &param, bool &useDefault);
    void xpmQzuParamsWriteParam(QWidget *control, TQzParam &param, bool &useDefault);
    QString xpmQzuParamsValidateParam(const TQzParam &param);

    // The choice list of one of this module's parameters, or empty for the others.
    static QString ChoiceSql(const QString &paramName);
};

extern TdmZetParams *dmZetParams;
