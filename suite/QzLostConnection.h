#pragma once
#include <QSqlDatabase>
#include <QString>

// A lost attachment ("connection shutdown", a broken link to the server): the unit of work in
// hand is rolled back, the user is told once, and the next action attaches again.
namespace QzLostConnection
{
// Whether a driver error text says the attachment is gone.
bool IsLost(const QString &errorText);
// The one message the user sees.
QString Message();
// Marks the connection lost: rolls back what can be, closes it. The transaction record stays
// until the unit that opened it ends, so nothing of that unit is written after a reconnect.
void Mark(QSqlDatabase db);
bool WasLost(const QSqlDatabase &db);
// Opens again a connection that was lost, once no unit of work is open on it. True when open.
bool Reconnect(QSqlDatabase db);
}
