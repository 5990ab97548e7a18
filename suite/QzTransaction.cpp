#include "suite/QzTransaction.h"
#include <QSet>

// QSqlDatabase keeps no record of an open transaction, so the objects keep one per connection name.
static QSet<QString> &openTransactions()
{
    static QSet<QString> s;
    return s;
}

bool QzInTransaction(const QSqlDatabase &db)
{
    return openTransactions().contains(db.connectionName());
}

TQzTransaction::TQzTransaction(const QSqlDatabase &db) : m_db(db) {}

TQzTransaction::~TQzTransaction()
{
    if (m_active)
        Rollback();
}

bool TQzTransaction::StartTransaction()
{
    if (m_active || QzInTransaction(m_db) || !m_db.isOpen())
        return false;
    if (!m_db.transaction())
        return false;
    m_active = true;
    openTransactions().insert(m_db.connectionName());
    return true;
}

bool TQzTransaction::Commit()
{
    if (!m_active)
        return false;
    const bool ok = m_db.commit();
    if (!ok)
        m_db.rollback();
    m_active = false;
    openTransactions().remove(m_db.connectionName());
    return ok;
}

void TQzTransaction::Rollback()
{
    if (!m_active)
        return;
    m_db.rollback();
    m_active = false;
    openTransactions().remove(m_db.connectionName());
}
