#pragma once
#include <QDate>
#include <QSqlDatabase>
#include "suite/QzConnection.h"

// The rotation week of a multi-week timetable: which week (ISETOROSEQ) an assignment
// follows on a date. One rule for the month preparation, the grid's reload, the
// real-time shift table and the report preparation.

// Index value meaning "no index can be formed" (a timetable without weeks, w > 0).
constexpr int RotationIndexUndefined = -1;

// The reference date of the rotation: the assignment's start, moved back to the Sunday
// before it when countFromSunday (a Sunday stays). A null start reads as 1970-01-01.
QDate RotationReference(const QDate &assignmentStart, bool countFromSunday);

// Whole weeks between the reference (see above) and the date: |date - reference| / 7, truncated.
int RotationWholeWeeks(const QDate &assignmentStart, const QDate &date, bool countFromSunday);

// The IORDERINIT of the month preparation for the date: 1 for a one-week timetable,
// 0 for the first week after the reference, else (w mod n) + 1.
// RotationIndexUndefined when n is 0 (or negative) and w > 0.
int RotationWeekIndex(const QDate &assignmentStart, const QDate &date, int weekCount,
                      bool countFromSunday);
// The same with the program parameter CountOrarioFromSunday read afresh.
int RotationWeekIndex(const QDate &assignmentStart, const QDate &date, int weekCount,
                      const QSqlDatabase &db = qqoQzGlobConn());

// The grid's reload numbering: (w mod n) + 1 also for w = 0 (the same week as index 0).
int RotationReloadWeekIndex(const QDate &assignmentStart, const QDate &date, int weekCount,
                            bool countFromSunday);

// The week sequence an index stands for: 0 (first week after the reference) is week 1.
inline int RotationWeekOfIndex(int index) { return index < 1 ? 1 : index; }

// CountOrarioFromSunday of the "zet" program parameters is 1; a missing row reads as 0.
bool CountOrarioFromSunday(const QSqlDatabase &db = qqoQzGlobConn());

// Highest ISETOROSEQ of the weeks of the assignment's timetable; 0 when none.
int RotationWeekCount(int ianaoroid, const QSqlDatabase &db = qqoQzGlobConn());

// DSTART and DEND of the assignment; null start reads 1970-01-01, null end 2100-01-01
// (also when the assignment does not exist).
void ReadAssignmentDates(int ianaoroid, QDate &start, QDate &end, const QSqlDatabase &db = qqoQzGlobConn());
