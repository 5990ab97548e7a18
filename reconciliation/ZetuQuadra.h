#pragma once
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include "reconciliation/ZetuQuadraCalc.h"
#include "suite/QzConnection.h"

// Day readers of the reconciliation: each reads its rows on the given connection (the
// global one by default) and hands them to the computation of ZetuQuadraCalc.
// Database errors propagate as QzError.

// ---- Shifts, profile, justifications, lookups -------------------------------------------

// Sum of IQTUDURATA of the person's live shifts of the date.
int ScheduledMinutesOfDay(int ianaid, const QDate &date, const QSqlDatabase &db = qqoQzGlobConn());
// Fills rules from the person's shifts of the date; the gift values keep what rules held
// unless a shift with evening control supplies them.
void ReadDayShiftRules(int ianaid, const QDate &date, TZetDayShiftRules &rules,
                       const QSqlDatabase &db = qqoQzGlobConn());
// Entry and exit edges of the person's shifts of the date, by entry minute.
void LoadDayShiftTimes(int ianaid, TZetShiftEdges &entries, TZetShiftEdges &exits, const QDate &date,
                       const QSqlDatabase &db = qqoQzGlobConn());
// The same, only from assignments still valid on the date.
void LoadDayShiftTimesInAssignment(int ianaid, TZetShiftEdges &entries, TZetShiftEdges &exits,
                                   const QDate &date, const QSqlDatabase &db = qqoQzGlobConn());
TZetDayProfile ReadDayProfile(int ianaid, const QDate &date, const QSqlDatabase &db = qqoQzGlobConn());
// Sums the day row's live justifications of the date; whole-day ones are rewritten to the
// scheduled minutes first (each rewrite effective at once).
TZetDayJustifications SumDayJustifications(int iqugid, const QDate &date, int scheduledMinutes,
                                           const QSqlDatabase &db = qqoQzGlobConn());
// 1 when the day has a live whole-day justification of a real absence type, else 0.
int WholeDayAbsenceJustification(int iqugid, const QDate &date, const QSqlDatabase &db = qqoQzGlobConn());
int Type12JustificationMinutes(int iqugid, const QDate &date, const QSqlDatabase &db = qqoQzGlobConn());
// The first badge assignment of the person, with no date filter; 0 when none.
int PersonBadgeId(int ianaid, const QSqlDatabase &db = qqoQzGlobConn());
// The live badge assignment valid on the date (the latest started); the first one when none
// is valid then, so a clock-in of the day always ties to the person.
int PersonBadgeId(int ianaid, const QDate &date, const QSqlDatabase &db = qqoQzGlobConn());
// The timetable assignment valid on the date; 0 when none.
int AssignmentAtDate(int ianaid, const QDate &date, const QSqlDatabase &db = qqoQzGlobConn());
// Surname, and two blanks and the first name when there is one.
QString PersonName(int ianaid, const QSqlDatabase &db = qqoQzGlobConn());
// "HH.MM" text of a minute; empty when TOREMIN has no row for it.
QString MinuteText(int minute, const QSqlDatabase &db = qqoQzGlobConn());

// ---- Flexibility bands ------------------------------------------------------------------

// The bands of a live flexibility ordered by side.
QList<TZetFlexBand> ReadFlexBands(int iflesid, const QSqlDatabase &db = qqoQzGlobConn());
// 0 when clock-in c is within the flexibility of scheduled minute t, else 2. A flexibility
// id of 0 or less answers 2 with lo, hi and adjusted untouched.
int EvaluateFlexBands(int iflesid, int t, int c, int &lo, int &hi, int &adjusted, bool &found,
                      const QSqlDatabase &db = qqoQzGlobConn());

// ---- Justifications from cause codes ----------------------------------------------------

// For every date of the range pairs the clock-ins with cause codes and inserts the missing
// justifications; every failing pair or run is reported with a warning.
void InsertJustificationsFromCausals(int ianaid, const QDate &rangeStart, const QDate &rangeEnd,
                                     const QSqlDatabase &db = qqoQzGlobConn());
// Fills the from, to and code lists of one date (warnings are shown as the runs are read).
void PairCauseClockIns(int ianabdgid, const QDate &date, const QString &personName, int &count,
                       QStringList &fromList, QStringList &toList, QStringList &codeList,
                       const QSqlDatabase &db = qqoQzGlobConn());
bool CauseJustificationExists(int iqugid, const QString &code, int fromMinute, const QDate &date,
                              int toMinute, const QSqlDatabase &db = qqoQzGlobConn());
void InsertCauseJustification(int iqugid, const QString &code, int fromMinute, const QDate &date,
                              int toMinute, const QSqlDatabase &db = qqoQzGlobConn());
// ITSAID of the first live type whose ITSACOD is the cause number; -1 when none.
int TsaIdOfCauseCode(const QString &code, const QSqlDatabase &db = qqoQzGlobConn());
// The person's live day row of the date; 0 when none.
int FindDayRowId(int ianaid, const QDate &date, const QSqlDatabase &db = qqoQzGlobConn());
int CountDayJustificationsOfType(int ianaid, int itsaid, const QDate &date,
                                 const QSqlDatabase &db = qqoQzGlobConn());
// The 36th-hour justification of the day, unless the person already has one that day.
void InsertType12Justification(int ianaid, int iqugid, int minutes, const QDate &date,
                               const QSqlDatabase &db = qqoQzGlobConn());

// ---- Clock-ins of a day -----------------------------------------------------------------

// The person's live TTMBIUQ rows of the date, in sorted order (the exit first at equal minutes).
QList<TZetClockIn> ReadDayClockIns(int ianaid, const QDate &date, const QSqlDatabase &db = qqoQzGlobConn());
// The same, each joined to the type of its cause code (kind filled); unmatched ones left out.
QList<TZetClockIn> ReadDayClockInsWithTypes(int ianaid, const QDate &date,
                                            const QSqlDatabase &db = qqoQzGlobConn());

void LoadDayClockIns(int ianaid, QStringList &entries, QStringList &exits, const QDate &date,
                     const QSqlDatabase &db = qqoQzGlobConn());
void LoadPausePairsWithJustifications(int ianaid, QStringList &entries, QStringList &exits,
                                      const QDate &date, const QSqlDatabase &db = qqoQzGlobConn());
void LoadPausePairs(int ianaid, QStringList &entries, QStringList &exits, const QDate &date,
                    const QSqlDatabase &db = qqoQzGlobConn());
int SumEntryMinutes(int ianaid, const QDate &date, const QSqlDatabase &db = qqoQzGlobConn());
int SumExitMinutes(int ianaid, const QDate &date, const QSqlDatabase &db = qqoQzGlobConn());
int DayPresenceMinutes(int ianaid, const QDate &date, const QSqlDatabase &db = qqoQzGlobConn());
int CountDayClockIns(int ianaid, const QDate &date, const QSqlDatabase &db = qqoQzGlobConn());
bool ClockInsAlternate(int ianaid, const QDate &date, const QSqlDatabase &db = qqoQzGlobConn());
// Inserts the entry at 0 and the exit at 1440 the day lacks (cause "00000").
void CompleteMidnightClockIns(int ianaid, const QDate &date, const QSqlDatabase &db = qqoQzGlobConn());
