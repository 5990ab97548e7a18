/*
 * Turns a run of record writes into a series of database transactions, each record starting at one
 * reused savepoint name. Begin must come first; then each record calls Savepoint if it writes,
 * RollbackToSavepoint if it fails, and RecordDone, with Commit closing the run. The three
 * savepoint statements are kept between records and dropped with their transaction.
 */
#include "acquisition/ZetuAcqBatch.h"
#include <QSqlError>
#include "suite/QzError.h"
#include "suite/QzTransaction.h"

TZetAcqBatch::TZetAcqBatch(const QSqlDatabase &db, int batchSize) : m_db(db), m_batchSize(batchSize > 0 ? batchSize : 1) {}

TZetAcqBatch::~TZetAcqBatch()
{
    // The statements go before the transaction they ran in.
    m_set.reset();
    m_release.reset();
    m_rollback.reset();
    // Read before the reset destroys the transaction; after a Commit m_tr is null, so the callback
    // does not run twice.
    const bool open = m_tr && m_tr->Active();
    m_tr.reset();
    if (open && OnTransactionEnd)
        OnTransactionEnd();
}

bool TZetAcqBatch::Active() const
{
    return m_joined || (m_tr && m_tr->Active());
}

void TZetAcqBatch::Begin()
{
    if (Active())
        return;
    if (QzInTransaction(m_db)) {
        m_joined = true;
        return;
    }
    m_tr = std::make_unique<TQzTransaction>(m_db);
    if (!m_tr->StartTransaction()) {
        m_tr.reset();
        throw QzError(QStringLiteral("Impossibile avviare la transazione per le timbrature: %1")
                          .arg(m_db.lastError().text().trimmed()));
    }
    m_pending = 0;
}

void TZetAcqBatch::run(std::unique_ptr<QSqlQuery> &q, const char *sql)
{
    // Prepared once per batch: they run for every record.
    if (!q) {
        q = std::make_unique<QSqlQuery>(m_db);
        if (!q->prepare(QString::fromLatin1(sql))) {
            const QString msg = q->lastError().text().trimmed();
            q.reset();
            throw QzError(msg);
        }
    }
    if (!q->exec()) {
        // The text is copied first, because dropping the statement destroys its error; the next
        // call prepares it anew.
        const QString msg = q->lastError().text().trimmed();
        q.reset();
        throw QzError(msg);
    }
}

void TZetAcqBatch::Savepoint()
{
    // A savepoint of a name in use releases the earlier one: the record before is kept.
    run(m_set, "SAVEPOINT ZET_ACQ_RECORD");
    m_savepoint = true;
}

void TZetAcqBatch::release()
{
    if (!m_savepoint)
        return;
    m_savepoint = false;
    run(m_release, "RELEASE SAVEPOINT ZET_ACQ_RECORD ONLY");
}

void TZetAcqBatch::RollbackToSavepoint()
{
    // The savepoint itself survives the rollback, so m_savepoint stays set and Commit still
    // releases it.
    run(m_rollback, "ROLLBACK TO SAVEPOINT ZET_ACQ_RECORD");
}

void TZetAcqBatch::RecordDone()
{
    ++m_pending;
    // With a batch size of 3, the third record commits and the fourth starts in a new transaction.
    if (!m_joined && m_pending >= m_batchSize) {
        Commit();
        Begin();
    }
}

void TZetAcqBatch::Commit()
{
    // In the caller's transaction the last record's savepoint must not outlive the import.
    release();
    if (m_joined || !m_tr)
        return;
    m_set.reset();
    m_release.reset();
    m_rollback.reset();
    const bool ok = m_tr->Commit();
    m_tr.reset();
    if (OnTransactionEnd)
        OnTransactionEnd();
    if (!ok)
        throw QzError(QStringLiteral("Salvataggio delle timbrature non riuscito: %1").arg(m_db.lastError().text().trimmed()));
    m_pending = 0;
}
