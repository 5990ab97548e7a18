/*
 * Compares and reshapes date intervals by turning each date into a day number, with one fixed
 * number standing for an unset date. A period builds its holiday list on the first working-day
 * request and reuses it afterwards, so its dates and database must be set before that call.
 */
#include "reconciliation/zetUPeriodo.h"
#include "suite/QzConnection.h"
#include "suite/QzSql.h"

namespace {

// The zero date of the period arithmetic: an unset date compares as the earliest day.
qint64 dayNumber(const QDate &d)
{
    static const qint64 zero = QDate(1899, 12, 30).toJulianDay();
    return d.isValid() ? d.toJulianDay() : zero;
}

QString shortDate(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

} // namespace

int PeriodDaysBetween(const QDate &a, const QDate &b)
{
    // The sign is dropped, so the order of the dates does not matter: 1 and 31 March give 30
    // either way.
    return int(qAbs(dayNumber(b) - dayNumber(a)));
}

TPeriodo::TPeriodo() = default;

TPeriodo::~TPeriodo()
{
    delete Holidays;
}

bool TPeriodo::PeriodSameRange(const TPeriodo &other) const
{
    return dayNumber(Start) == dayNumber(other.Start) && dayNumber(End) == dayNumber(other.End);
}

QString TPeriodo::PeriodText() const
{
    // Padding to ten characters keeps the text the same width when a date is unset and prints as
    // blanks.
    return QStringLiteral("Dal %1 al %2")
        .arg(shortDate(Start).leftJustified(10, QLatin1Char(' ')),
             shortDate(End).leftJustified(10, QLatin1Char(' ')));
}

// The database choice and holiday cache stay behind too, so the copy loads its own holidays, from
// the global connection unless SetDatabase is called on it.
TPeriodo *TPeriodo::PeriodClone() const
{
    auto *p = new TPeriodo;
    p->Start = Start;
    p->End = End;
    return p;
}

double TPeriodo::PeriodContains(const QDate &date) const
{
    const qint64 d = dayNumber(date);
    return (dayNumber(Start) <= d && d <= dayNumber(End)) ? 1.0 : 0.0;
}

int TPeriodo::PeriodDayCount() const
{
    return PeriodDaysBetween(Start, End);
}

int TPeriodo::PeriodWorkingDays()
{
    if (!Holidays)
        Holidays = m_hasDb ? new TFestivita(Start, End, m_db) : new TFestivita(Start, End);
    return Holidays->FestivitaWorkingDays();
}

bool TPeriodo::PeriodContainsPeriod(const TPeriodo &other) const
{
    return dayNumber(other.Start) >= dayNumber(Start) && dayNumber(other.End) <= dayNumber(End);
}

bool TPeriodo::PeriodExtend(const TPeriodo &other)
{
    bool changed = false;
    // For 10-20 March, a period of 5-10 March moves Start to the 5th, while 5-9 March changes
    // nothing because the ranges must share a day.
    if (dayNumber(other.Start) < dayNumber(Start) && dayNumber(other.End) >= dayNumber(Start)) {
        Start = other.Start;
        changed = true;
    }
    if (dayNumber(other.End) > dayNumber(End) && dayNumber(other.Start) <= dayNumber(End)) {
        End = other.End;
        changed = true;
    }
    return changed;
}

void TPeriodo::PeriodClip(const QDate &a, const QDate &b)
{
    if (dayNumber(Start) < dayNumber(a))
        Start = a;
    // An unset End would compare as the earliest day and never be cut, hence the separate validity
    // test.
    if (!End.isValid() || dayNumber(End) > dayNumber(b))
        End = b;
}

TFestivita::TFestivita(const QDate &start, const QDate &end)
    : Start(start), End(end)
{
    LoadHolidays(qqoQzGlobConn());
}

TFestivita::TFestivita(const QDate &start, const QDate &end, const QSqlDatabase &db)
    : Start(start), End(end)
{
    LoadHolidays(db);
}

TFestivita::TFestivita(const QDate &start, const QDate &end, const QList<QDate> &dates)
    : Start(start), End(end), Dates(dates)
{
}

int TFestivita::FestivitaWorkingDays() const
{
    // The 1 restores the end day that the difference omits: 1-31 March with 2 holidays gives 30 +
    // 1 - 2 = 29. A date listed twice is subtracted twice.
    return PeriodDaysBetween(Start, End) + 1 - HolidayCount();
}

void TFestivita::LoadHolidays(const QSqlDatabase &db)
{
    // Every holiday of the range counts here, whatever its scope.
    QzQuery q(db, QStringLiteral("SELECT DDATA FROM PHOV_CALENDARIO(:DAL, :AL) WHERE IFESTIVO = 1"));
    q.bind(QStringLiteral("DAL"), Start);
    q.bind(QStringLiteral("AL"), End);
    q.open();
    QList<QDate> dates;
    while (q.next())
        dates << q.value(0).toDate();
    Dates = dates;
}

int HolidayScopeOfStaffKind(int idctid)
{
    return idctid == 1 ? 2 : 4;
}

bool HolidayApplies(int iFestivo, int iScope, int personScope)
{
    // Scope is a bit mask and 0 means everyone: scope 6 covers persons of scope 2 and 4, scope 2
    // only the former.
    return iFestivo == 1 && (iScope == 0 || (iScope & personScope) > 0);
}
