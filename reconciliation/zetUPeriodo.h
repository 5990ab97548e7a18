#pragma once
#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>

// Date intervals of the reconciliation and the holiday cache of an interval.
// A null QDate stands for "not set" (the zero date): an unset End is an open end.

class TFestivita;

class TPeriodo
{
public:
    TPeriodo();
    virtual ~TPeriodo();
    TPeriodo(const TPeriodo &) = delete;
    TPeriodo &operator=(const TPeriodo &) = delete;

    int Id = 0;                 // IANAOROID of the timetable assignment, 0 when not set
    QDate AssignmentStart;      // DSTART of that assignment, before any clipping
    TFestivita *Holidays = nullptr;  // owned; created by the first PeriodWorkingDays
    QDate Start;
    QDate End;                  // inclusive

    virtual bool PeriodSameRange(const TPeriodo &other) const;
    virtual QString PeriodText() const;
    // The caller owns the copy; Id and AssignmentStart are not copied.
    virtual TPeriodo *PeriodClone() const;
    // 1 when Start <= date <= End, else 0.
    virtual double PeriodContains(const QDate &date) const;
    // Whole days between Start and End: a one-day period gives 0.
    virtual int PeriodDayCount() const;
    // Through the holiday cache, which keeps the range it was first created with.
    // Database errors propagate and leave Holidays unset.
    virtual int PeriodWorkingDays();
    virtual bool PeriodContainsPeriod(const TPeriodo &other) const;
    // Widens towards an overlapping or touching period; returns whether anything changed.
    virtual bool PeriodExtend(const TPeriodo &other);

    void SetStart(const QDate &d) { Start = d; }
    void SetEnd(const QDate &d) { End = d; }
    void SetId(int id) { Id = id; }
    void SetAssignmentStart(const QDate &d) { AssignmentStart = d; }
    // Start no earlier than a, End no later than b (an open End becomes b).
    // A period that ended before a comes out with End < Start.
    void PeriodClip(const QDate &a, const QDate &b);

    // The database the holiday cache reads; the global connection when not set.
    void SetDatabase(const QSqlDatabase &db) { m_db = db; m_hasDb = true; }

private:
    QSqlDatabase m_db;
    bool m_hasDb = false;
};

// Not owning: whoever builds or receives the list frees the items.
using TPeriodi = QList<TPeriodo *>;

class TFestivita
{
public:
    // Loads the holidays of the range from PHOV_CALENDARIO (every scope).
    TFestivita(const QDate &start, const QDate &end);
    TFestivita(const QDate &start, const QDate &end, const QSqlDatabase &db);
    // A cache with holidays already known (no database).
    TFestivita(const QDate &start, const QDate &end, const QList<QDate> &dates);

    QDate Start;
    QDate End;
    QList<QDate> Dates;

    int HolidayCount() const { return Dates.size(); }
    // Days of the range, both ends counted, less the holidays.
    int FestivitaWorkingDays() const;

private:
    void LoadHolidays(const QSqlDatabase &db);
};

// Whole days between two dates as the zero-date arithmetic gives them (unset = the zero date).
int PeriodDaysBetween(const QDate &a, const QDate &b);

// The holiday scope of a person from the staff kind IDCTID: 2 for kind 1, else 4.
int HolidayScopeOfStaffKind(int idctid);
// Whether a calendar row (IFESTIVO, ISCOPE) is a holiday for a person of the given scope.
bool HolidayApplies(int iFestivo, int iScope, int personScope);
