/*
 * Declares the parameter editor for plain text, where the value stored and the value shown are
 * identical.
 */
#pragma once
#include "loader/gvoRParam.h"

class QLineEdit;

// A parameter typed as text.
class TfrParamEdit : public TfrParam
{
    Q_OBJECT
public:
    TfrParamEdit(QWidget *owner, const QString &dataType);
    QLineEdit *edP = nullptr;
    QString Value() const override;
    QString DisplayValue() const override { return Value(); }
};
