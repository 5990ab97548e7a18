#pragma once
#include <QDate>
#include <QSqlDatabase>

// Empties the real-time table of today's planned shifts and fills it again for the server's
// date, one server call per staff member and valid badge. The whole rebuild is one
// transaction: when the emptying or the selection fails the previous rows stay and the
// error (QzError) reaches the caller. A failing call for one person is told to the user
// and the others are still written.
void RebuildRealTimeTable();
void RebuildRealTimeTable(const QSqlDatabase &db);
// The same for a given day (the server's date in normal use).
void RebuildRealTimeTable(const QSqlDatabase &db, const QDate &day);

// The server's date; CURRENT_DATE of the server when the sites table has no row.
QDate RealTimeServerDate(const QSqlDatabase &db);
