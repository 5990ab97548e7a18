/*
 * Blocks the deletion of a record that other tables still refer to. Install puts a check in front
 * of whatever QzBeforeDelete hook the dataset has; when that hook fires, UsesMessage counts the
 * referring rows of one table after another, and a non-empty message leaves as a QzError before
 * the earlier hook is reached.
 */
#include "suite/QzDeleteGuard.h"
#include "suite/QzError.h"
#include "suite/QzQueryCollection.h"
#include "suite/QzSql.h"

QString QzDeleteGuard::UsesMessage(QzQueryCollection *dataset, const QVariant &key, const QString &subject,
                                   const QString &refusal, const QList<QzReference> &references)
{
    if (!dataset || key.isNull())
        return QString();
    QStringList uses;
    for (const QzReference &r : references) {
        QString sql = QStringLiteral("SELECT COUNT(%1) FROM %2 WHERE %3 = :QZKEY")
                          .arg(r.counted, r.table, r.column);
        // The parentheses keep an OR inside the condition from loosening the key filter.
        if (!r.condition.isEmpty())
            sql += QStringLiteral(" AND (%1)").arg(r.condition);
        QzQuery q(dataset->Connection(), sql);
        q.bind(QStringLiteral("QZKEY"), key);
        const int n = q.scalar(0).toInt();
        if (n == 1)
            uses << r.one;
        else if (n > 1)
            uses << r.many.arg(n);
    }
    if (uses.isEmpty())
        return QString();
    return QStringLiteral("%1 %2: %3.").arg(subject, uses.join(QStringLiteral(" e ")), refusal);
}

void QzDeleteGuard::Install(QzQueryCollection *dataset, const QString &subject, const QString &refusal,
                            const QList<QzReference> &references)
{
    if (!dataset)
        return;
    // Copied before the assignment below replaces it, so repeated installs form a chain in which
    // the newest check runs first.
    auto previous = dataset->QzBeforeDelete;
    dataset->QzBeforeDelete = [subject, refusal, references, previous](QzQueryCollection &ds) {
        const QVariant key = ds.FieldByName(ds.KeyField());
        const QString msg = UsesMessage(&ds, key, subject, refusal, references);
        if (!msg.isEmpty())
            throw QzError(msg);
        if (previous)
            previous(ds);
    };
}
