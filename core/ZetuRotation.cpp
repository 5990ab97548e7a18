/*
 * Works out which week of a rotating timetable applies on a date. Whole weeks are counted from a
 * reference day, either the assignment's start or the Sunday on or before it, and the remainder by
 * the number of weeks gives the position. The database functions supply the inputs: the Sunday
 * setting, the number of weeks and the assignment's dates. Missing dates are replaced by fixed
 * ones, so the arithmetic never meets an invalid date.
 */
#include "core/ZetuRotation.h"
#include "core/zetUAppParams.h"
#include "suite/QzSql.h"
#include <cstdlib>

QDate RotationReference(const QDate &assignmentStart, bool countFromSunday)
{
    QDate r = assignmentStart.isValid() ? assignmentStart : QDate(1970, 1, 1);
    // A Wednesday is day 3 and moves back 3 days to its Sunday.
    if (countFromSunday)
        r = r.addDays(-(r.dayOfWeek() % 7));  // ISO Sunday is 7: stays
    return r;
}

int RotationWholeWeeks(const QDate &assignmentStart, const QDate &date, bool countFromSunday)
{
    const QDate r = RotationReference(assignmentStart, countFromSunday);
    const QDate d = date.isValid() ? date : QDate(1970, 1, 1);
    // From a Wednesday to the next Monday is 5 days, so 0 weeks; counted from the Sunday before it
    // is 8 days, so 1 week. The distance is absolute, so dates before the reference count too.
    return int(std::llabs(r.daysTo(d)) / 7);
}

int RotationWeekIndex(const QDate &assignmentStart, const QDate &date, int weekCount,
                      bool countFromSunday)
{
    if (weekCount == 1)
        return 1;
    const int w = RotationWholeWeeks(assignmentStart, date, countFromSunday);
    // The first week returns 0, not 1, and this is tested before the week count. With 2 weeks,
    // whole weeks 0, 1, 2, 3 give 0, 2, 1, 2.
    if (w == 0)
        return 0;
    if (weekCount <= 0)
        return RotationIndexUndefined;
    return w % weekCount + 1;
}

int RotationWeekIndex(const QDate &assignmentStart, const QDate &date, int weekCount,
                      const QSqlDatabase &db)
{
    // The one-week case needs no parameter read.
    if (weekCount == 1)
        return 1;
    return RotationWeekIndex(assignmentStart, date, weekCount, CountOrarioFromSunday(db));
}

// Differs from RotationWeekIndex in the first week, which is 1 here, and in refusing a count of 0
// or less whatever the date.
int RotationReloadWeekIndex(const QDate &assignmentStart, const QDate &date, int weekCount,
                            bool countFromSunday)
{
    if (weekCount == 1)
        return 1;
    if (weekCount <= 0)
        return RotationIndexUndefined;
    return RotationWholeWeeks(assignmentStart, date, countFromSunday) % weekCount + 1;
}

bool CountOrarioFromSunday(const QSqlDatabase &db)
{
    TAppParams params(ZetAppParam::ProgCode(), db);
    const TAppParam *p = params.Find(ZetAppParam::CountOrarioFromSunday());
    if (!p || !p->Value.isValid())
        return false;
    bool ok = false;
    const int v = p->Value.toString().trimmed().toInt(&ok);
    // Only the number 1 switches the Sunday count on; a missing or non-numeric value means no.
    return ok && v == 1;
}

int RotationWeekCount(int ianaoroid, const QSqlDatabase &db)
{
    QzQuery q(db, QStringLiteral(
        "SELECT MAX(so.ISETOROSEQ) FROM TANAORO ao "
        "INNER JOIN TSETORO_SETTIMORA so ON so.IOROID = ao.IOROID "
        "WHERE ao.IANAOROID = :IANAOROID"));
    q.bind(QStringLiteral("IANAOROID"), ianaoroid);
    const QVariant v = q.scalar();
    // The highest sequence number serves as the count. MAX over no rows is null, which becomes 0
    // weeks.
    return v.isNull() ? 0 : v.toInt();
}

void ReadAssignmentDates(int ianaoroid, QDate &start, QDate &end, const QSqlDatabase &db)
{
    QzQuery q(db, QStringLiteral("SELECT DSTART, DEND FROM TANAORO WHERE IANAOROID = :IANAOROID"));
    q.bind(QStringLiteral("IANAOROID"), ianaoroid);
    q.open();
    start = QDate();
    end = QDate();
    if (q.next()) {
        start = q.value(0).toDate();
        end = q.value(1).toDate();
    }
    // A missing row and empty dates end the same way, as 1970 to 2100, so callers can compare
    // without testing for null.
    if (!start.isValid())
        start = QDate(1970, 1, 1);
    if (!end.isValid())
        end = QDate(2100, 1, 1);
}
