/*
 * Edits a date as month and year, with the month running on across the year's end. Stepping and
 * the state of the arrows treat only the month section specially.
 */
#include "suite/QzMonthEdit.h"
#include <QCalendarWidget>

TQzMonthEdit::TQzMonthEdit(QWidget *parent) : QDateEdit(parent)
{
    setLocale(QLocale(QLocale::Italian, QLocale::Italy));
    setDisplayFormat(QStringLiteral("MMMM yyyy"));
    setCalendarPopup(true);
    calendarWidget()->setLocale(locale());
}

void TQzMonthEdit::stepBy(int steps)
{
    if (currentSection() != MonthSection) {
        QDateEdit::stepBy(steps);
        return;
    }
    // addMonths shortens the day where needed: 31 January goes to the last day of February.
    QDate d = date().addMonths(steps);
    if (d < minimumDate())
        d = minimumDate();
    if (d > maximumDate())
        d = maximumDate();
    setDate(d);
    setSelectedSection(MonthSection);
}

QAbstractSpinBox::StepEnabled TQzMonthEdit::stepEnabled() const
{
    if (currentSection() != MonthSection)
        return QDateEdit::stepEnabled();
    // a month more or less is possible while that month still has a day within the bounds
    StepEnabled e = StepNone;
    const QDate d = date();
    // With 15 May and a maximum of 3 June, 1 June still fits, so up is enabled and stepBy stops at
    // 3 June.
    if (QDate(d.year(), d.month(), 1).addMonths(1) <= maximumDate())
        e |= StepUpEnabled;
    if (QDate(d.year(), d.month(), 1).addDays(-1) >= minimumDate())
        e |= StepDownEnabled;
    return e;
}
