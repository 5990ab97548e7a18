#pragma once
#include "reconciliation/ZetuQuadra.h"

// The month preparation of one person as one unit of work: in one transaction (or the
// caller's), so a failure or a timetable without weeks leaves the month as it was. Database
// errors throw QzError after the rollback.
TZetMonthPreparation PrepareMonthInTransaction(int ianaid, const QDate &monthStart, const QDate &monthEnd,
                                               bool withJustifications = true,
                                               const QSqlDatabase &db = qqoQzGlobConn());
