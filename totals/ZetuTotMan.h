#pragma once
#include <QSqlDatabase>
#include <QString>
#include "suite/QzConnection.h"

// Manual corrections of the month totals and of the school-year cumulatives. The user types
// the new total; the difference from the stored one is added to the row's running sum of
// manual variations, which every later recomputation keeps. Each correction is one unit of
// work: its statements run in one transaction (joining the caller's when one is open).
// Database errors throw QzError; a text that is not a valid value throws it too, with the
// message for the user.

// A typed total as minutes: "2" is 2.00, "-1.30" is -90, "1,30" is 90; false for a text
// that is not "h.mm" (letters, "1.5", minutes above 59), which would lose the total.
bool CorrectionMinutes(const QString &text, int &minutes);
// A typed count of a counted type: a whole number with an optional "-"; false when it is not one.
bool CorrectionCount(const QString &text, int &value);

// The month item row ITMEID gets the typed total: ITMEMODMAN grows by the difference,
// ITMEORIGTOT keeps the total before the first correction, and the school-year cumulative
// of the item in iansid is recomputed. The note is stored in every case. True when the
// total changed.
bool CorrectMonthTotal(int itmeid, const QString &text, const QString &note, int iansid,
                       const QSqlDatabase &db = qqoQzGlobConn());

// The school-year cumulative ITCMID gets the typed total: ITCMMODMAN grows by the difference.
// An item row stores the note too; a type row is read in minutes for a type kept in hours
// and minutes, else as a count, and keeps no note. True when the total changed.
bool CorrectCumulativeTotal(int itcmid, const QString &text, const QString &note,
                            const QSqlDatabase &db = qqoQzGlobConn());
