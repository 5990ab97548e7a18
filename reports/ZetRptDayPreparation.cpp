/*
 * Prepares one person's day for a printed report: the timetable shifts of the surrounding month
 * are copied first, then the day alone is filled and given its clock-ins and justifications.
 */
#include "core/ZETuUtil.h"
#include "reconciliation/ZetuQuadra.h"
#include "reports/ZetMReport.h"
#include "suite/QzError.h"

void TdmZETRpt::PrepareDayQuadrature(int iAnaId, const QDate &day)
{
    // a day report never prepares the zero date
    if (!day.isValid())
        throw QzError(QStringLiteral("Scegliere il giorno da stampare."));
    const QSqlDatabase db = m_conn.isEmpty() ? qqoQzGlobConn() : QSqlDatabase::database(m_conn);
    const QzMonthBounds month = MonthBounds(day);
    FillAssignmentDates(iAnaId);

    TPeriodi periods = LoadAssignmentPeriods(iAnaId, month.first, month.last, db);
    // Frees the loaded periods on every way out, also when a later step throws.
    struct Owner { TPeriodi &list; ~Owner() { qDeleteAll(list); } } owner{periods};
    for (TPeriodo *p : periods) {
        // A period needs a positive id and an overlap with the month; one ending exactly on
        // month.first still counts.
        if (p->Id <= 0 || p->Start > month.last || p->End < month.first)
            continue;
        const int index = RotationWeekIndex(p->AssignmentStart, p->Start, RotationWeekCount(p->Id, db), db);
        // a timetable without weeks gives no shifts; the day is still filled
        if (index == RotationIndexUndefined)
            continue;
        CopyTimetableShifts(p->Id, index, p->Start, p->End, db);
    }
    FillQuadra(iAnaId, day, day, db);
    CopyClockInsOfRange(iAnaId, day, day, db);
    SetInOutClockIns(iAnaId, day, day, db);
    InsertJustificationsFromCausals(iAnaId, day, day, db);
}
