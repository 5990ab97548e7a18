/*
 * Lists the active user indexes from Firebird's system tables, then has the statistics of each one
 * recomputed.
 */
#include "suite/QzIndexStatistics.h"
#include <QSqlQuery>
#include <QVariant>

int QzUpdateIndexStatistics(const QSqlDatabase &db, const QStringList &tables)
{
    // The names are gathered first, so the reading query is gone before the first SET STATISTICS
    // runs.
    QStringList names;
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT TRIM(RDB$INDEX_NAME), TRIM(RDB$RELATION_NAME) FROM RDB$INDICES "
                                   "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND COALESCE(RDB$INDEX_INACTIVE, 0) = 0")))
            return 0;
        while (q.next())
            if (tables.isEmpty() || tables.contains(q.value(1).toString(), Qt::CaseInsensitive))
                names << q.value(0).toString();
    }
    int done = 0;
    for (const QString &name : names) {
        QString quoted = name;
        // A quote inside a quoted name must be doubled: A"B is written as A""B.
        quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("SET STATISTICS INDEX \"%1\"").arg(quoted)))
            ++done;
    }
    return done;
}
