#pragma once
#include "reconciliation/ZetuQuadra.h"

// The month preparation of one person as one unit of work: in one transaction (or the
// caller's), so a failure or a timetable without weeks leaves the month as it was. Database
// errors throw QzError after the rollback. The person's row stays locked until the end, so two
// workstations preparing the same person run one after the other and leave what one leaves.
TZetMonthPreparation PrepareMonthInTransaction(int ianaid, const QDate &monthStart, const QDate &monthEnd,
                                               bool withJustifications = true,
                                               const QSqlDatabase &db = qqoQzGlobConn());
