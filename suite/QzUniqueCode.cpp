/*
 * Refuses to post a row whose code is already used by another live row. Install wraps the
 * dataset's BeforePost handler, and on each post the wrapper asks IsTaken, which counts matching
 * rows in the dataset's table. A match raises QzError out of the handler.
 */
#include "suite/QzUniqueCode.h"
#include "suite/QzError.h"
#include "suite/QzQueryCollection.h"
#include "suite/QzSql.h"

bool QzUniqueCode::IsTaken(QzQueryCollection *dataset, const QString &codeField, const QString &live,
                           const QVariant &code, const QVariant &key)
{
    // An empty or blank code is not considered taken, so several rows may go without one.
    const QString text = code.toString().trimmed();
    if (!dataset || code.isNull() || text.isEmpty())
        return false;
    const QString keyField = dataset->KeyField();
    // Table, field and condition become part of the SQL text, so they must be fixed names; code
    // and key are bound. The cast lets non-text columns be compared too: " ab1 " is looked up as
    // "AB1".
    QString sql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE UPPER(TRIM(CAST(%2 AS VARCHAR(100)))) = :QZCODE")
                      .arg(dataset->TableName(), codeField);
    if (!live.isEmpty())
        sql += QStringLiteral(" AND (%1)").arg(live);
    if (!key.isNull())
        sql += QStringLiteral(" AND %1 <> :QZKEY").arg(keyField);
    QzQuery q(dataset->Connection(), sql);
    q.bind(QStringLiteral("QZCODE"), text.toUpper());
    if (!key.isNull())
        q.bind(QStringLiteral("QZKEY"), key);
    return q.scalar(0).toInt() > 0;
}

void QzUniqueCode::Install(QzQueryCollection *dataset, const QString &codeField, const QString &live,
                           const QString &message)
{
    if (!dataset)
        return;
    auto previous = dataset->BeforePost;
    dataset->BeforePost = [codeField, live, message, previous](QzQueryCollection &ds) {
        if (previous)
            previous(ds);
        // In edit the row's own key is excluded, or an unchanged code would match itself. In other
        // states the null key makes every live row count.
        const QVariant key = ds.state() == QzQueryCollection::dsEdit ? ds.FieldByName(ds.KeyField()) : QVariant();
        const QVariant code = ds.FieldByName(codeField);
        if (IsTaken(&ds, codeField, live, code, key))
            throw QzError(message.arg(code.toString().trimmed()));
    };
}
