#pragma once
#include <QSqlDatabase>
#include <QString>

// What Begin did: started a transaction of its own, joined the one the caller holds on the
// connection (behind a savepoint, so this unit can still roll back alone), or could not start.
enum class QzTxOutcome { Started, Joined, Refused };

// One unit of work on a connection. Released without Commit it rolls back its own work: the
// whole transaction when it started one, back to its savepoint when it joined.
class TQzTransaction
{
public:
    explicit TQzTransaction(const QSqlDatabase &db);
    ~TQzTransaction();
    TQzTransaction(const TQzTransaction &) = delete;
    TQzTransaction &operator=(const TQzTransaction &) = delete;

    QzTxOutcome Begin();
    // As Begin; a refusal throws QzError naming what could not be done ("... non riuscito").
    QzTxOutcome BeginOrThrow(const QString &what = QString());
    // True when this object started a transaction (false when one is already open or the start
    // failed); a joined unit keeps no savepoint.
    bool StartTransaction();
    // Commits the transaction it started, or releases its savepoint. False when that fails
    // (the unit's work is then rolled back).
    bool Commit();
    void Rollback();
    bool Active() const { return m_outcome != QzTxOutcome::Refused && m_open; }
    QzTxOutcome Outcome() const { return m_outcome; }
    QString LastError() const { return m_error; }

private:
    bool exec(const QString &sql);
    QSqlDatabase m_db;
    QzTxOutcome m_outcome = QzTxOutcome::Refused;
    bool m_open = false;
    QString m_savepoint;
    QString m_error;
};

// Whether a transaction object has one open on this connection.
bool QzInTransaction(const QSqlDatabase &db);
// Forgets the open transaction of a connection whose attachment was lost or closed.
void QzForgetTransaction(const QSqlDatabase &db);
