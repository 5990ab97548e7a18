#pragma once
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include "suite/QzParams.h"
#include "suite/QzError.h"

// SQL text with ":NAME" parameters rewritten to positional markers.
struct QzParsedSql
{
    QString text;       // with every parameter replaced by '?'
    QStringList names;  // parameter name of each marker, in order (a name may repeat)
};

// Finds ":NAME" parameters outside string literals, quoted names and comments.
QzParsedSql QzParseNamedSql(const QString &sql);

// Distinct parameter names of a statement, in first-seen order.
QStringList QzSqlParamNames(const QString &sql);

// A short-lived statement on a connection: SQL text with named parameters, values
// always bound, never pasted. Failures throw QzError with the server's message.
struct QzCachedStatement;

// Inside a transaction of the helper a statement text keeps its prepared form for the next
// execution on the same connection (preparing is most of a short statement's cost); the
// prepared forms go when the transaction ends, as the driver ties them to it.
class QzQuery
{
public:
    explicit QzQuery(const QSqlDatabase &db);
    QzQuery(const QSqlDatabase &db, const QString &sql);
    ~QzQuery();
    QzQuery(const QzQuery &) = delete;
    QzQuery &operator=(const QzQuery &) = delete;
    QzQuery(QzQuery &&other) noexcept;

    void setSql(const QString &sql) { m_sql = sql; }
    const QString &sql() const { return m_sql; }
    QzParams &params() { return m_params; }
    QzQuery &bind(const QString &name, const QVariant &value) { m_params.set(name, value); return *this; }

    void open();   // runs a select; rows are then read with next()
    void exec();   // runs any statement
    // Errors raised while fetching (a selectable procedure's body runs here) throw too.
    bool next();
    QVariant value(const QString &column) const;
    QVariant value(int index) const { return cur().value(index); }
    QSqlRecord record() const { return cur().record(); }
    int numRowsAffected() const { return cur().numRowsAffected(); }
    QSqlQuery &raw() { return cur(); }

    // Convenience: first column of the first row, or def when there is no row.
    QVariant scalar(const QVariant &def = QVariant());

private:
    void run();
    void release();
    [[noreturn]] void fail(const QSqlError &error);
    QSqlDatabase m_db;
    QSqlQuery m_query;
    QString m_sql;
    QzParams m_params;
    QzCachedStatement *m_cached = nullptr;   // the kept statement it runs on, if any
    QSqlQuery &cur() { return m_cached ? cachedQuery() : m_query; }
    const QSqlQuery &cur() const { return m_cached ? cachedQuery() : m_query; }
    QSqlQuery &cachedQuery() const;
};

// Where a statement's time goes (benchmarks): told after each prepare, execution and fetch.
enum class QzStatementPhase { Prepare, Execute, Fetch };
using QzStatementObserver = void (*)(const QString &sql, QzStatementPhase phase, qint64 nsecs);
// Installs the observer (nullptr removes it); returns the one installed before.
QzStatementObserver QzSetStatementObserver(QzStatementObserver observer);

// Drops the prepared statements kept for the connection's transaction (at its end).
void QzDropCachedStatements(const QSqlDatabase &db);
// How many prepared statements the connection keeps now (tests, benchmarks).
int QzCachedStatementCount(const QSqlDatabase &db);

// Runs a statement with the given named values (a missing name binds a null).
void QzExecSql(const QSqlDatabase &db, const QString &sql, const QzParams &params = QzParams());
// Whether an engine error text says another transaction holds or has just changed the rows
// (update conflict, deadlock, lock conflict): the work can be tried again.
bool QzIsConcurrencyConflict(const QString &engineText);
