#pragma once
#include <QSqlDatabase>
#include "suite/QzConnection.h"

// The holiday bookkeeping's counts, shared by the period save, the holiday window and the
// enabling dialog. Short statements on the given connection, no transaction of their own.

// Days taken in the school year: the live whole-day justifications of the person's live
// day rows whose type is a holiday type (festB false) or a festività (b) type (festB true),
// plus the manual variations of the person's school-year cumulatives of those types.
int CountHolidayDaysTaken(int ianaid, int iansid, bool festB, const QSqlDatabase &db = qqoQzGlobConn());

// The personnel module's entitlements of the person and school year: days due and
// festività days due in the out values, the days left over as the result; 0 for a missing
// row or value (a missing festività row leaves the other two).
double ReadPersonnelFerie(int ianaid, int iansid, double &daysDue, double &festBDue,
                          const QSqlDatabase &db = qqoQzGlobConn());
