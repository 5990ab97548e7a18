#pragma once
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include "suite/QzConnection.h"

// Range operations of the reconciliation grid on one person's days: the shift and
// justification deletions and the insertion of one shift over a range of dates.

// Deletes the person's shift copies dated from rangeStart to rangeEnd (archived ones too).
void DeleteRangeShifts(int ianaid, const QDate &rangeStart, const QDate &rangeEnd,
                       const QSqlDatabase &db = qqoQzGlobConn());
// Deletes every justification of the person's day rows of the range, whatever its origin.
void DeleteRangeJustifications(int ianaid, const QDate &rangeStart, const QDate &rangeEnd,
                               const QSqlDatabase &db = qqoQzGlobConn());
// One shift of the catalogue on every date of the range, tied to the assignment valid on the
// range start, the existing shifts of the range deleted first when replace is set; then,
// when the calendar is in use, the shifts of the range's holidays are deleted. All of it in
// one transaction (or the caller's): on failure nothing changes and the text names the
// cause. Empty text on success.
QString InsertRangeShift(int ianaid, int iturid, const QDate &rangeStart, const QDate &rangeEnd, bool replace,
                         const QSqlDatabase &db = qqoQzGlobConn());
// The text shown when an insertion fails.
QString InsertRangeShiftFailure(const QString &cause);

// "Ricarica Turni": the person's shifts of the range deleted and copied again from the
// timetable assignments, the profile copies deleted and copied again, in one transaction
// (or the caller's). Empty text on success; otherwise nothing changed and the text is the
// cause (a timetable without weeks names it).
QString ReloadPlannedShifts(int ianaid, const QDate &rangeStart, const QDate &rangeEnd,
                            const QSqlDatabase &db = qqoQzGlobConn());
