/*
 * Turns ":NAME" parameters into positional markers, prepares the statement, binds the values, runs
 * it and throws QzError on failure. run() chooses the statement: inside a transaction, a prepared
 * form kept by connection name and statement text; otherwise the query's own m_query. cur() then
 * directs fetches and reads to the one chosen. A kept form serves one QzQuery at a time, and
 * release() hands it back at the next run or on destruction. QzDropCachedStatements has to be
 * called when the transaction ends.
 */
#include "suite/QzSql.h"
#include <QElapsedTimer>
#include <utility>
#include "suite/QzLostConnection.h"
#include "suite/QzTransaction.h"
#include <QHash>
#include <QSqlError>

static bool isNameStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
static bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); }

// Scans once from left to right, giving one marker and one name per occurrence: "a = :X AND b =
// ':Y' AND c = :X" becomes "a = ? AND b = ':Y' AND c = ?" with names X, X.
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
            // Without a closing quote j equals n: mid() stops at the end of the text and the loop
            // ends.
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
            // The second colon of a pair never gets here, so "x::int" is copied unchanged.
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

// Names differing only in case count as one and the first spelling stays: ":Id, :ID" gives just
// "Id".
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

// A prepared form with the names to bind to its markers. The cache owns it until it is dropped; if
// it is busy then, ownership passes to the QzQuery using it, whose release() deletes it.
struct QzCachedStatement
{
    QSqlQuery query;
    QStringList names;
    bool busy = false;
    bool orphan = false;   // its transaction ended while a query still used it
};

namespace {
// per connection name: statement text -> its prepared form
QHash<QString, QHash<QString, QzCachedStatement *>> &statementCache()
{
    static QHash<QString, QHash<QString, QzCachedStatement *>> c;
    return c;
}
}

namespace {
QzStatementObserver g_observer = nullptr;

// Times one call for the observer, when there is one.
template <typename F>
bool observed(const QString &sql, QzStatementPhase phase, F &&call)
{
    if (!g_observer)
        return call();
    QElapsedTimer t;
    t.start();
    const bool ok = call();
    // Calls that returned false are reported as well.
    g_observer(sql, phase, t.nsecsElapsed());
    return ok;
}
}

QzStatementObserver QzSetStatementObserver(QzStatementObserver observer)
{
    // After the swap the parameter holds the former observer, so a caller can put it back later.
    std::swap(g_observer, observer);
    return observer;
}

void QzDropCachedStatements(const QSqlDatabase &db)
{
    auto &all = statementCache();
    const auto it = all.find(db.connectionName());
    if (it == all.end())
        return;
    for (QzCachedStatement *e : qAsConst(*it)) {
        if (e->busy)
            e->orphan = true;   // the query using it frees it
        else
            delete e;
    }
    // Orphans leave the cache too, so a later transaction cannot pick one up and prepares its own.
    all.erase(it);
}

int QzCachedStatementCount(const QSqlDatabase &db)
{
    // An unknown connection name yields an empty hash, hence 0, and adds no entry.
    return statementCache().value(db.connectionName()).size();
}

QzQuery::QzQuery(const QSqlDatabase &db) : m_db(db), m_query(db) {}

QzQuery::QzQuery(const QSqlDatabase &db, const QString &sql) : m_db(db), m_query(db), m_sql(sql) {}

QzQuery::QzQuery(QzQuery &&other) noexcept
    : m_db(other.m_db), m_query(std::move(other.m_query)), m_sql(other.m_sql), m_params(other.m_params),
      m_cached(other.m_cached)
{
    // Only one object may hand the kept form back; otherwise both destructors would release it.
    other.m_cached = nullptr;
}

QzQuery::~QzQuery()
{
    release();
}

QSqlQuery &QzQuery::cachedQuery() const
{
    return m_cached->query;
}

void QzQuery::release()
{
    if (!m_cached)
        return;
    if (m_cached->orphan)
        delete m_cached;
    else
        m_cached->busy = false;
    m_cached = nullptr;
}

bool QzIsConcurrencyConflict(const QString &engineText)
{
    return engineText.contains(QLatin1String("update conflicts"), Qt::CaseInsensitive) ||
           engineText.contains(QLatin1String("deadlock"), Qt::CaseInsensitive) ||
           engineText.contains(QLatin1String("lock conflict"), Qt::CaseInsensitive);
}

void QzQuery::fail(const QSqlError &error)
{
    // The text is taken before release(), which may delete the statement. On a lost connection
    // this object lets go of its statements before the connection is marked.
    const QString text = error.text().trimmed();
    if (QzLostConnection::IsLost(text)) {
        release();
        m_query = QSqlQuery();
        QzLostConnection::Mark(m_db);
        throw QzError(QzLostConnection::Message());
    }
    // another workstation holds the same rows: say so first, keep the engine's words below
    if (QzIsConcurrencyConflict(text))
        throw QzError(QStringLiteral("I dati sono in modifica su un'altra postazione: riprovare fra qualche istante.\n\n") +
                      text + QStringLiteral("\n") + m_sql);
    throw QzError(text + QStringLiteral("\n") + m_sql);
}

void QzQuery::run()
{
    // Comes first because a rerun of the same text would otherwise find its own form still busy
    // and prepare a second one.
    release();
    if (!m_db.isOpen()) {
        if (!QzLostConnection::Reconnect(m_db))
            throw QzError(QzLostConnection::WasLost(m_db) ? QzLostConnection::Message()
                                                          : QStringLiteral("Connessione al database chiusa.\n") + m_sql);
        // The old query object belonged to the connection before it was reopened.
        m_query = QSqlQuery(m_db);
    }
    const bool forwardOnly = m_query.isForwardOnly();
    QStringList names;
    QSqlQuery *q = &m_query;
    QzCachedStatement *e = nullptr;
    if (QzInTransaction(m_db)) {
        auto &stmts = statementCache()[m_db.connectionName()];
        // The key is the exact text: one extra space means another prepared form.
        e = stmts.value(m_sql);
        if (!e) {
            // the first use in this transaction prepares and keeps it
            const QzParsedSql parsed = QzParseNamedSql(m_sql);
            e = new QzCachedStatement;
            e->query = QSqlQuery(m_db);
            e->query.setForwardOnly(forwardOnly);
            e->names = parsed.names;
            if (!observed(m_sql, QzStatementPhase::Prepare, [&] { return e->query.prepare(parsed.text); })) {
                // The error is copied out because the query holding it is deleted before fail()
                // throws.
                const QSqlError err = e->query.lastError();
                delete e;
                fail(err);
            }
            // Stored only once prepared, so a failed statement never stays in the cache.
            stmts.insert(m_sql, e);
        } else if (e->busy) {
            e = nullptr;   // in use further up (a loop over its rows): this one is prepared apart
        }
    }
    if (e) {
        e->busy = true;
        // Set before execution, so that if exec() fails, release() still finds the form and frees
        // it for others.
        m_cached = e;
        q = &e->query;
        // The form may have been prepared by a query with the other setting, such as exec() first
        // and open() now.
        q->setForwardOnly(forwardOnly);
        names = e->names;
    } else {
        const QzParsedSql parsed = QzParseNamedSql(m_sql);
        if (!observed(m_sql, QzStatementPhase::Prepare, [&] { return m_query.prepare(parsed.text); }))
            fail(m_query.lastError());
        names = parsed.names;
    }
    // Binding goes by marker position: names A, B, A fill markers 0, 1 and 2, with A's value bound
    // twice.
    for (int i = 0; i < names.size(); ++i)
        q->bindValue(i, m_params.value(names.at(i)));
    if (!observed(m_sql, QzStatementPhase::Execute, [&] { return q->exec(); }))
        fail(q->lastError());
}

void QzQuery::open()
{
    // Must precede run(), which reads the flag from m_query and copies it to a kept form.
    m_query.setForwardOnly(true);
    run();
}

void QzQuery::exec()
{
    run();
}

bool QzQuery::next()
{
    if (observed(m_sql, QzStatementPhase::Fetch, [&] { return cur().next(); }))
        return true;
    // The driver returns false both at the end of the rows and on an error; only lastError() tells
    // them apart.
    if (cur().lastError().isValid())
        fail(cur().lastError());
    return false;
}

QVariant QzQuery::value(const QString &column) const
{
    // The record is fetched and searched at each call; in long loops the overload taking an index
    // avoids that.
    const QSqlRecord rec = cur().record();
    const int idx = rec.indexOf(column);
    if (idx < 0)
        throw QzError(QStringLiteral("Colonna %1 non trovata").arg(column));
    return cur().value(idx);
}

QVariant QzQuery::scalar(const QVariant &def)
{
    open();
    // The default stands for a missing row only: a row whose first column is null returns that
    // null.
    return next() ? cur().value(0) : def;
}

void QzExecSql(const QSqlDatabase &db, const QString &sql, const QzParams &params)
{
    // The local query hands its form back on return, so repeated calls with one text inside a
    // transaction prepare it once.
    QzQuery q(db, sql);
    q.params() = params;
    q.exec();
}
