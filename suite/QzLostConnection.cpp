/*
 * Remembers by name which connections were lost, so that closing after the failure and opening
 * again later are separate steps. Mark records and closes; Reconnect opens and then forgets the
 * name.
 */
#include "suite/QzLostConnection.h"
#include "suite/QzSql.h"
#include "suite/QzTermination.h"
#include "suite/QzTransaction.h"
#include <QSet>

namespace QzLostConnection {

static QSet<QString> &lost()
{
    static QSet<QString> s;
    return s;
}

bool IsLost(const QString &errorText)
{
    static const char *const marks[] = {
        "connection shutdown", "connection lost", "Error writing data to the connection",
        "Error reading data from the connection", "database shutdown", "Unable to complete network request",
    };
    for (const char *m : marks)
        if (errorText.contains(QLatin1String(m), Qt::CaseInsensitive))
            return true;
    return false;
}

QString Message()
{
    return QStringLiteral("Il collegamento al database è stato perso: l'operazione in corso è stata annullata "
                          "e nulla è stato salvato. Il collegamento verrà ripristinato alla prossima operazione.");
}

void Mark(QSqlDatabase db)
{
    if (!db.isValid())
        return;
    lost().insert(db.connectionName());
    // Statements go before the close, as a prepared query depends on its open connection.
    QzDropCachedStatements(db);
    if (db.isOpen()) {
        db.rollback();
        db.close();
    }
}

bool WasLost(const QSqlDatabase &db)
{
    return lost().contains(db.connectionName());
}

bool Reconnect(QSqlDatabase db)
{
    if (db.isOpen())
        return true;
    // A connection closed on purpose is not in the set and stays closed. When open() fails the
    // name is kept, so a later call can try again.
    if (!WasLost(db) || QzInTransaction(db) || QzTerminationSignal() != 0)
        return false;
    if (!db.open())
        return false;
    lost().remove(db.connectionName());
    return true;
}

}
