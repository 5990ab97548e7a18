#include "suite/QzSql.h"
#include <QSqlError>

static bool isNameStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
static bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); }

QzParsedSql QzParseNamedSql(const QString &sql)
{
    QzParsedSql r;
    r.text.reserve(sql.size());
    const int n = sql.size();
    int i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // literal or quoted name: copy up to the closing quote (doubled quotes stay inside)
            int j = i + 1;
            while (j < n) {
                if (sql.at(j) == c) {
                    if (j + 1 < n && sql.at(j + 1) == c) { j += 2; continue; }
                    break;
                }
                ++j;
            }
            r.text += sql.mid(i, j - i + 1);
            i = j + 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            int j = sql.indexOf(QLatin1Char('\n'), i);
            if (j < 0) j = n;
            r.text += sql.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            int j = sql.indexOf(QLatin1String("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            r.text += sql.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char(':') && i + 1 < n && isNameStart(sql.at(i + 1))
                   && !(i > 0 && sql.at(i - 1) == QLatin1Char(':'))) {
            int j = i + 1;
            while (j < n && isNameChar(sql.at(j)))
                ++j;
            r.names << sql.mid(i + 1, j - i - 1);
            r.text += QLatin1Char('?');
            i = j;
        } else {
            r.text += c;
            ++i;
        }
    }
    return r;
}

QStringList QzSqlParamNames(const QString &sql)
{
    QStringList out;
    for (const QString &name : QzParseNamedSql(sql).names) {
        bool seen = false;
        for (const QString &o : out)
            if (o.compare(name, Qt::CaseInsensitive) == 0) { seen = true; break; }
        if (!seen)
            out << name;
    }
    return out;
}

QzQuery::QzQuery(const QSqlDatabase &db) : m_db(db), m_query(db) {}

QzQuery::QzQuery(const QSqlDatabase &db, const QString &sql) : m_db(db), m_query(db), m_sql(sql) {}

void QzQuery::run()
{
    const QzParsedSql parsed = QzParseNamedSql(m_sql);
    if (!m_query.prepare(parsed.text))
        throw QzError(m_query.lastError().text().trimmed() + QStringLiteral("\n") + m_sql);
    for (const QString &name : parsed.names)
        m_query.addBindValue(m_params.value(name));
    if (!m_query.exec())
        throw QzError(m_query.lastError().text().trimmed() + QStringLiteral("\n") + m_sql);
}

void QzQuery::open()
{
    m_query.setForwardOnly(true);
    run();
}

void QzQuery::exec()
{
    run();
}

bool QzQuery::next()
{
    if (m_query.next())
        return true;
    if (m_query.lastError().isValid())
        throw QzError(m_query.lastError().text().trimmed() + QStringLiteral("\n") + m_sql);
    return false;
}

QVariant QzQuery::value(const QString &column) const
{
    const QSqlRecord rec = m_query.record();
    const int idx = rec.indexOf(column);
    if (idx < 0)
        throw QzError(QStringLiteral("Colonna %1 non trovata").arg(column));
    return m_query.value(idx);
}

QVariant QzQuery::scalar(const QVariant &def)
{
    open();
    return next() ? m_query.value(0) : def;
}

void QzExecSql(const QSqlDatabase &db, const QString &sql, const QzParams &params)
{
    QzQuery q(db, sql);
    q.params() = params;
    q.exec();
}
