#include "suite/QzSearch.h"
#include "suite/QzError.h"
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

// Characters of a column that a LIKE search compares, and the longest text a VARCHAR
// parameter can carry in UTF8.
static constexpr int kLikeChars = 1000;
static constexpr int kMaxSearchChars = 8191;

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
        const bool text = c.value.metaType().id() == QMetaType::QString;
        switch (c.kind) {
        case QzSearchCondition::Equals:
            if (!text) {
                where << QStringLiteral("(%1 = :%2)").arg(c.column, name);
            } else if (c.value.toString().size() > kMaxSearchChars) {
                // longer than any text column holds: it cannot match
                where << QStringLiteral("(1=0)");
                continue;
            } else {
                // typed as long as the text itself, so a text longer than the column is
                // compared (and not found) instead of refused by the server
                where << QStringLiteral("(%1 = CAST(:%2 AS VARCHAR(%3)))")
                             .arg(c.column, name)
                             .arg(std::max<qsizetype>(1, c.value.toString().size()));
            }
            params.set(name, c.value);
            break;
        case QzSearchCondition::StartsWith:
        case QzSearchCondition::Contains: {
            const QString typed = c.value.toString();
            if (typed.size() > kLikeChars) {
                // the column is compared through a text of kLikeChars characters
                where << QStringLiteral("(1=0)");
                continue;
            }
            QString pattern = QzLikeEscape(typed);
            pattern = (c.kind == QzSearchCondition::Contains ? QStringLiteral("%") : QString())
                      + pattern + QStringLiteral("%");
            // the server upper-cases both sides, with its own rules for every character
            where << QStringLiteral("(UPPER(CAST(%1 AS VARCHAR(%3))) LIKE UPPER(CAST(:%2 AS VARCHAR(%4))) ESCAPE '\\')")
                         .arg(c.column, name)
                         .arg(kLikeChars)
                         .arg(2 * kLikeChars + 2);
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
