#pragma once
#include <QSqlDatabase>
#include <QStringList>

// Recomputes the selectivity the optimizer keeps for the database's own indexes (all of them,
// or those of the given tables). Firebird leaves it at 0 until asked, which can make it
// read a whole table where an index would do. Best effort: an index that cannot be
// recomputed (rights, a table in use) is skipped. Returns how many were recomputed.
int QzUpdateIndexStatistics(const QSqlDatabase &db, const QStringList &tables = QStringList());
