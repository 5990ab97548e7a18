#pragma once
#include "loader/gvoRParam.h"

class QLineEdit;
class QToolButton;

// A parameter typed as a date "dd/mm/yyyy", with a calendar button. An empty date gives the
// zero date 30/12/1899.
class TfrParamDate : public TfrParam
{
    Q_OBJECT
public:
    TfrParamDate(QWidget *owner, const QString &dataType);
    QWidget *rdpData = nullptr;   // the editor: text and calendar button
    QLineEdit *edDate = nullptr;
    QToolButton *buCalendar = nullptr;

    void SizeFrame() override;
    QString Value() const override;
    QString DisplayValue() const override;
    QString Validate() const override;
};
