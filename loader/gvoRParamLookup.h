#pragma once
#include "loader/gvoRParam.h"

class QComboBox;
class TQzClientDataSet;

// A parameter chosen from a list filled by a configured query: the list shows the list field,
// the value stored is the key field of the chosen row.
class TfrParamLookup : public TfrParam
{
    Q_OBJECT
public:
    TfrParamLookup(QWidget *owner, const QString &dataType);
    QComboBox *luP = nullptr;
    TQzClientDataSet *cdsL = nullptr;

    void SetKeyField(const QString &f) override;
    void SetListField(const QString &f) override;
    void SetDropDownWidth(int w);
    QString Value() const override;
    QString DisplayValue() const override;

private:
    void refill();
};
