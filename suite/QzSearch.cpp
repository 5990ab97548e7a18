#include "suite/QzSearch.h"
#include "suite/QzError.h"
#include <QRegularExpression>
#include <QStringList>

static void checkColumn(const QString &column)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*(\\.[A-Za-z_][A-Za-z0-9_$]*)?$"));
    if (!re.match(column).hasMatch())
        throw QzError(QStringLiteral("Nome di colonna non valido nella ricerca: %1").arg(column));
}

QString QzLikeEscape(const QString &text)
{
    QString r;
    r.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            r += QLatin1Char('\\');
        r += c;
    }
    return r;
}

QString QzFillSearchSql(const QString &sql, const QList<QzSearchCondition> &conditions,
                        const QList<QzSearchOrder> &order, QzParams &params)
{
    QStringList where;
    int n = 0;
    for (const auto &c : conditions) {
        checkColumn(c.column);
        const QString name = QStringLiteral("QZS_%1").arg(++n);
        switch (c.kind) {
        case QzSearchCondition::Equals:
            where << QStringLiteral("(%1 = :%2)").arg(c.column, name);
            params.set(name, c.value);
            break;
        case QzSearchCondition::StartsWith:
        case QzSearchCondition::Contains: {
            QString pattern = QzLikeEscape(c.value.toString().toUpper());
            pattern = (c.kind == QzSearchCondition::Contains ? QStringLiteral("%") : QString())
                      + pattern + QStringLiteral("%");
            where << QStringLiteral("(UPPER(CAST(%1 AS VARCHAR(1000))) LIKE :%2 ESCAPE '\\')").arg(c.column, name);
            params.set(name, pattern);
            break;
        }
        }
    }
    QStringList orderBy;
    for (const auto &o : order) {
        checkColumn(o.column);
        orderBy << (o.column + (o.descending ? QStringLiteral(" DESC") : QString()));
    }
    QString r = sql;
    r.replace(QLatin1String("##WHERE##"), where.isEmpty() ? QStringLiteral("1=1") : where.join(QStringLiteral(" AND ")),
              Qt::CaseInsensitive);
    r.replace(QLatin1String("##ORDERBY##"),
              orderBy.isEmpty() ? QString() : QStringLiteral("ORDER BY ") + orderBy.join(QStringLiteral(", ")),
              Qt::CaseInsensitive);
    return r;
}
