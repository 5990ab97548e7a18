#pragma once
#include <QDateEdit>

// A month field shown as "settembre 2025": stepping the month goes on into the next or the
// previous year (December up is January), within the field's earliest and latest date.
class TQzMonthEdit : public QDateEdit
{
    Q_OBJECT
public:
    explicit TQzMonthEdit(QWidget *parent = nullptr);

    void stepBy(int steps) override;

protected:
    StepEnabled stepEnabled() const override;
};
