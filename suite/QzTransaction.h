#pragma once
#include <QSqlDatabase>

// An explicit transaction on a connection; released without Commit it rolls back.
class TQzTransaction
{
public:
    explicit TQzTransaction(const QSqlDatabase &db);
    ~TQzTransaction();
    TQzTransaction(const TQzTransaction &) = delete;
    TQzTransaction &operator=(const TQzTransaction &) = delete;

    // True when this object started a transaction (false when one is already open or the start failed).
    bool StartTransaction();
    bool Commit();
    void Rollback();
    bool Active() const { return m_active; }

private:
    QSqlDatabase m_db;
    bool m_active = false;
};

// Whether a transaction object has one open on this connection.
bool QzInTransaction(const QSqlDatabase &db);
