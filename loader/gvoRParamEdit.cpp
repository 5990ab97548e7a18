/*
 * Takes a parameter as free text in a line edit and returns that text unchanged.
 */
#include "loader/gvoRParamEdit.h"
#include <QLineEdit>

TfrParamEdit::TfrParamEdit(QWidget *owner, const QString &dataType) : TfrParam(owner, dataType)
{
    edP = new QLineEdit(this);
    edP->setObjectName(QStringLiteral("edP"));
    SetEditor(edP);
}

QString TfrParamEdit::Value() const
{
    return edP->text();
}
