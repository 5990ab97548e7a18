/*
 * Runs units of work on a database connection, nesting them through savepoints. A table shared by
 * the transaction objects maps each connection name to a savepoint counter, and the presence of an
 * entry means a transaction is open. Begin looks there to decide between starting and joining.
 * Commit and Rollback then act on the whole transaction or on the savepoint alone, according to
 * that outcome. Errors that mean a lost connection are marked as such and replaced by a common
 * message.
 */
#include "suite/QzTransaction.h"
#include "suite/QzError.h"
#include "suite/QzLostConnection.h"
#include "suite/QzSql.h"
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

// QSqlDatabase keeps no record of an open transaction, so the objects keep one per connection
// name, with a counter that names the savepoints of the units that join it.
static QHash<QString, int> &openTransactions()
{
    static QHash<QString, int> s;
    return s;
}

bool QzInTransaction(const QSqlDatabase &db)
{
    return openTransactions().contains(db.connectionName());
}

// Cached statements of the connection are dropped together with the record. Commit and Rollback
// call this before they end the transaction on the database.
void QzForgetTransaction(const QSqlDatabase &db)
{
    QzDropCachedStatements(db);
    openTransactions().remove(db.connectionName());
}

TQzTransaction::TQzTransaction(const QSqlDatabase &db) : m_db(db) {}

TQzTransaction::~TQzTransaction()
{
    // Covers early returns and exceptions: a unit left open is undone here, while after Commit or
    // Rollback m_open is false and nothing happens.
    if (m_open)
        Rollback();
}

bool TQzTransaction::exec(const QString &sql)
{
    QSqlQuery q(m_db);
    if (q.exec(sql))
        return true;
    m_error = q.lastError().text().trimmed();
    return false;
}

QzTxOutcome TQzTransaction::Begin()
{
    // A second Begin on an open unit changes nothing and repeats the first outcome.
    if (m_open)
        return m_outcome;
    m_error.clear();
    m_outcome = QzTxOutcome::Refused;
    // A closed connection gets one attempt to reconnect before the start is refused.
    if (!m_db.isOpen() && !QzLostConnection::Reconnect(m_db)) {
        m_error = QzLostConnection::WasLost(m_db) ? QzLostConnection::Message()
                                                  : QStringLiteral("connessione al database chiusa");
        return m_outcome;
    }
    if (QzInTransaction(m_db)) {
        // The counter only rises while the transaction lasts, so names do not repeat: the first
        // joined unit gets QZSP_1, the next QZSP_2, even if the first has already been released.
        const int n = ++openTransactions()[m_db.connectionName()];
        const QString name = QStringLiteral("QZSP_%1").arg(n);
        if (!exec(QStringLiteral("SAVEPOINT ") + name))
            return m_outcome;
        m_savepoint = name;
        m_outcome = QzTxOutcome::Joined;
        m_open = true;
        return m_outcome;
    }
    if (!m_db.transaction()) {
        m_error = m_db.lastError().text().trimmed();
        if (QzLostConnection::IsLost(m_error)) {
            QzLostConnection::Mark(m_db);
            m_error = QzLostConnection::Message();
        }
        return m_outcome;
    }
    // Recorded only once the database has accepted the start. From here on, other units on the
    // same connection name join instead of starting.
    openTransactions().insert(m_db.connectionName(), 0);
    m_outcome = QzTxOutcome::Started;
    m_open = true;
    return m_outcome;
}

QzTxOutcome TQzTransaction::BeginOrThrow(const QString &what)
{
    const QzTxOutcome o = Begin();
    if (o == QzTxOutcome::Refused) {
        QString text = what.isEmpty() ? QStringLiteral("Impossibile avviare una transazione sul database")
                                      : what + QStringLiteral(": impossibile avviare una transazione sul database");
        if (!m_error.isEmpty())
            text += QStringLiteral(" (") + m_error + QLatin1Char(')');
        throw QzError(text + QLatin1Char('.'));
    }
    return o;
}

bool TQzTransaction::StartTransaction()
{
    // Checked before Begin, which would otherwise join the open transaction and leave a savepoint
    // behind.
    if (m_open || QzInTransaction(m_db))
        return false;
    return Begin() == QzTxOutcome::Started;
}

bool TQzTransaction::Commit()
{
    if (!m_open)
        return false;
    // Cleared before the attempt, so the destructor does not roll back a second time whatever the
    // result.
    m_open = false;
    if (m_outcome == QzTxOutcome::Joined) {
        if (exec(QStringLiteral("RELEASE SAVEPOINT ") + m_savepoint))
            return true;
        // The unit's work is undone back to its savepoint, and the outer transaction stays open
        // for its owner to decide.
        exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + m_savepoint);
        return false;
    }
    // The record goes before the commit is tried, so a failed commit does not leave later units
    // joining a transaction that has ended.
    QzForgetTransaction(m_db);
    if (m_db.commit())
        return true;
    m_error = m_db.lastError().text().trimmed();
    // With the connection gone there is nothing to send a rollback to, so it is only marked as
    // lost.
    if (QzLostConnection::IsLost(m_error)) {
        QzLostConnection::Mark(m_db);
        m_error = QzLostConnection::Message();
        return false;
    }
    m_db.rollback();
    return false;
}

void TQzTransaction::Rollback()
{
    if (!m_open)
        return;
    m_open = false;
    if (m_outcome == QzTxOutcome::Joined) {
        // the outer transaction goes on without this unit's work
        if (exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + m_savepoint))
            exec(QStringLiteral("RELEASE SAVEPOINT ") + m_savepoint);
        return;
    }
    // Forgotten even when the connection is closed, since only the database call needs it open.
    QzForgetTransaction(m_db);
    if (m_db.isOpen())
        m_db.rollback();
}
