#pragma once
#include <QDate>
#include <QSqlDatabase>
#include <QStringList>

// Empties the real-time table of today's planned shifts and fills it again for the server's
// date, one server call per staff member and valid badge. The whole rebuild is one unit of
// work: when the emptying or the selection fails the previous rows stay and the error
// (QzError) reaches the caller. A person whose call fails leaves no rows and the others are
// still written; the texts to show the user for such people come back as the result, to be
// shown once the rebuild has ended (never while its rows are held).
QStringList RebuildRealTimeTable();
QStringList RebuildRealTimeTable(const QSqlDatabase &db);
// The same for a given day (the server's date in normal use).
QStringList RebuildRealTimeTable(const QSqlDatabase &db, const QDate &day);
// Rebuilds after a saved change and tells the user the warnings or the failure; the change
// stands either way.
void RebuildRealTimeTableAndTell(const QSqlDatabase &db);

// The server's date; CURRENT_DATE of the server when the sites table has no row.
QDate RealTimeServerDate(const QSqlDatabase &db);
