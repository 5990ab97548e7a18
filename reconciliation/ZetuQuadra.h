#pragma once
#include <QDate>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include "reconciliation/ZetuQuadraCalc.h"
#include "core/ZetuRotation.h"
#include "reconciliation/zetUPeriodo.h"
#include "suite/QzConnection.h"

// Day readers of the reconciliation: each reads its rows on the given connection (the
// global one by default) and hands them to the computation of ZetuQuadraCalc.
// Database errors propagate as QzError.

// ---- Rows of the day reads --------------------------------------------------------------
// The current row of a day select, as these readers and the day reader (ZetuCalcGiornoDb)
// both read it; null columns read as 0.

// Entry and exit at columns 0 and 1, IQTUDURATA ... LQTUGIFTINGPRFQUA (eleven) from rulesFrom.
TZetShiftRuleRow ShiftRuleRowOf(const QSqlQuery &q, int rulesFrom);
// ITMBIUQID, IANABDGID, ITMBQORA, STMBQVERSO, STMBQCASUALCODE; IPREASSID at 5 when withKind.
TZetClockIn ClockInRowOf(const QSqlQuery &q, bool withKind);
// IGIUID, IGIUDURATA, LALLGIORNO, LGIUFROMCAU, ITSAMAXDURATA, LTSAFITTIZIA, LTSAIGNORPRFQUA,
// LTSAPLUSMINSALDO, IPREASSID.
TZetJustificationRow JustificationRowOf(const QSqlQuery &q);
// The eight profile columns, LPRFQUASTRA ... LPRFQUANODNMIN, as read.
TZetProfileRow ProfileRowOf(const QSqlQuery &q);
// ITFLID, ITFFID, IFTADURATA.
TZetFlexBand FlexBandRowOf(const QSqlQuery &q);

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
// justifications; every failing pair or run is reported with a warning, shown at once or,
// when warnings is given, added to it for the caller to show.
void InsertJustificationsFromCausals(int ianaid, const QDate &rangeStart, const QDate &rangeEnd,
                                     const QSqlDatabase &db = qqoQzGlobConn(), QStringList *warnings = nullptr);
// Fills the from, to and code lists of one date (warnings as above).
void PairCauseClockIns(int ianabdgid, const QDate &date, const QString &personName, int &count,
                       QStringList &fromList, QStringList &toList, QStringList &codeList,
                       const QSqlDatabase &db = qqoQzGlobConn(), QStringList *warnings = nullptr);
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

// ---- Month preparation ------------------------------------------------------------------
// Every statement commits on its own; nothing here shows a message. RotationWeekCount,
// ReadAssignmentDates and the rotation week index are in ZetuRotation.

// The person's timetable assignments touching the month of rangeStart, each clipped to the
// range (one whose assignment ended earlier comes out with End < Start). The caller owns
// the list and its items.
TPeriodi LoadAssignmentPeriods(int ianaid, const QDate &rangeStart, const QDate &rangeEnd,
                               const QSqlDatabase &db = qqoQzGlobConn());
// The first profile assignment of the person; 0 when none.
int PersonProfileId(int ianaid, const QSqlDatabase &db = qqoQzGlobConn());
// PZET_COPIATUR over the range, then the holiday deletion when the calendar is in use and
// the midnight split unless a report is running. An error of the copy skips the rest.
void CopyTimetableShifts(int ianaoroid, int iorderinit, const QDate &rangeStart, const QDate &rangeEnd,
                         const QSqlDatabase &db = qqoQzGlobConn());
// Removes the assignment's shift rows on holidays of its person's scope. Always true.
bool DeleteHolidayShifts(int ianaoroid, const QDate &rangeStart, const QDate &rangeEnd,
                         const QSqlDatabase &db = qqoQzGlobConn());
// The same over every assignment of the person.
bool DeleteHolidayShiftsOfPerson(int ianaid, const QDate &rangeStart, const QDate &rangeEnd,
                                 const QSqlDatabase &db = qqoQzGlobConn());
// Holiday scope (2 or 4) of the assignment's person, of the person.
int ContractScopeOfAssignment(int ianaoroid, const QSqlDatabase &db = qqoQzGlobConn());
int ContractScopeOfPerson(int ianaid, const QSqlDatabase &db = qqoQzGlobConn());
// Cuts the assignment's night shifts of the range at midnight and writes their tails
// (see PlanMidnightSplit); tails of an earlier split in the range are replaced.
void SplitShiftsAtMidnight(int ianaoroid, const QDate &rangeStart, const QDate &rangeEnd,
                           const QSqlDatabase &db = qqoQzGlobConn());
void CopyQuaProfile(int ianaprfquaid, const QDate &rangeStart, const QDate &rangeEnd,
                    const QSqlDatabase &db = qqoQzGlobConn());
void FillQuadra(int ianaid, const QDate &rangeStart, const QDate &rangeEnd,
                const QSqlDatabase &db = qqoQzGlobConn());
// CopyClockInsOfDay for each date; false at the first failing day (later days not tried).
bool CopyClockInsOfRange(int ianaid, const QDate &rangeStart, const QDate &rangeEnd,
                         const QSqlDatabase &db = qqoQzGlobConn());
// Copies the day's raw clock-ins of every badge assignment the person holds in the date's
// school year that have no copy yet. False on any failure (copies made before it stay).
bool CopyClockInsOfDay(int ianaid, const QDate &date, const QSqlDatabase &db = qqoQzGlobConn());
void SetInOutClockIns(int ianaid, const QDate &rangeStart, const QDate &rangeEnd,
                      const QSqlDatabase &db = qqoQzGlobConn());
// The planned shifts of one date from the assignment valid then; nothing when there is
// none, the date is outside it or its timetable has no weeks.
void CopyDayShiftsFromRotation(int ianaid, const QDate &date, const QSqlDatabase &db = qqoQzGlobConn());
// IANNOMESID of the date's year-month; 0 when the lookup has none.
int YearMonthOfDate(const QDate &date, const QSqlDatabase &db = qqoQzGlobConn());

// What the whole preparation of a month found.
struct TZetMonthPreparation
{
    int periods = 0;             // periods overlapping the month with shifts copied
    bool noAssignment = false;   // the person has no timetable assignment touching the month
    bool weeksMissing = false;   // a timetable without weeks: stopped before anything else
    int profileId = 0;
    bool clockInsCopied = true;  // false: a day's clock-in copy failed (the rest went on)
    QStringList warnings;        // cause-code pairs that failed, for the caller to show
};

// The whole preparation in its required order: periods and profile, shifts per period with
// their rotation week, profile copy, day rows, clock-ins, their directions and, when asked,
// the justifications from cause codes. Shows nothing: the warnings are in the result.
TZetMonthPreparation PrepareMonthQuadrature(int ianaid, const QDate &monthStart, const QDate &monthEnd,
                                            bool withJustifications = true,
                                            const QSqlDatabase &db = qqoQzGlobConn());

// ---- Absences and holidays read from other products -------------------------------------
// Each reader gives the days of one absence, raised to periodStart and lowered to periodEnd
// unless noClip, and its hours and minutes (0 when the source has none). A missing row or a
// date that cannot be read throws QzError.

class TQzAdoQuery;

// One TASP_ASSENZEPER row of the personnel module.
void ReadPersonnelAbsence(int iaspid, QDate &dStart, QDate &dEnd, int &hours, int &minutes,
                          const QDate &periodStart, const QDate &periodEnd, bool noClip,
                          const QSqlDatabase &db = qqoQzGlobConn());
// Narrows the outside absences to the row of that IdTsa and person and reads it; the
// filter stays set afterwards.
void FilterSourceAbsences(TQzAdoQuery *absences, int idTsa, QDate &dStart, QDate &dEnd, int &hours, int &minutes,
                          const QDate &periodStart, const QDate &periodEnd, const QString &personIdent);
// The days of an absence given as two date texts; no hours or minutes.
void SourceAbsenceDates(const QString &startText, const QString &endText, QDate &dStart, QDate &dEnd, int &hours,
                        int &minutes, const QDate &periodStart, const QDate &periodEnd);
// One TFEP_FERIEPERS row: its days, the numbers of holiday and suppressed-festivity days and its key.
void ReadPersonnelHoliday(int ifepid, QDate &dStart, QDate &dEnd, int &daysFerie, int &daysFestb,
                          const QDate &periodStart, const QDate &periodEnd, int &key, bool noClip,
                          const QSqlDatabase &db = qqoQzGlobConn());
// A date as an outside source gives it: a date, or a text "yyyy-mm-dd" (a time may follow)
// or "dd/mm/yyyy". Throws QzError for anything else.
QDate SourceDateValue(const QVariant &value);
