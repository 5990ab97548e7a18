#pragma once
#include <QSqlDatabase>
#include <QString>

// The text "Vedi orologi utilizzati" shows: for each terminal number its last clock-in, who
// made it and whether that person is active in attendance. Database errors throw QzError.
QString LastClockInsText(const QSqlDatabase &db);
// The word of a stored direction in that text.
QString LastClockInDirection(const QString &verso);
