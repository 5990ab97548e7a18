#pragma once
#include <QSqlDatabase>
#include <QSqlQuery>
#include <functional>
#include <memory>

class TQzTransaction;

// The clock-ins of an import are written in batches: one transaction per BatchSize records,
// committed at the end too, and each record that writes under a savepoint, so a record that
// fails is undone alone and the records before it stay. Inside a transaction the caller
// already holds, the import joins it and commits nothing itself.
class TZetAcqBatch
{
public:
    explicit TZetAcqBatch(const QSqlDatabase &db, int batchSize = 1000);
    ~TZetAcqBatch();  // an open batch is rolled back
    TZetAcqBatch(const TZetAcqBatch &) = delete;
    TZetAcqBatch &operator=(const TZetAcqBatch &) = delete;

    // Opens a batch unless one is open; throws QzError when no transaction can start.
    void Begin();
    bool Active() const;
    // Savepoint of one record; it also releases the savepoint of the record before, so a
    // record costs one statement more. Throw QzError on failure.
    void Savepoint();
    void RollbackToSavepoint();
    // Counts a handled record; at every BatchSize records the batch is committed and a new one opened.
    void RecordDone();
    // Commits the open batch (nothing when joined or none is open); throws QzError on failure.
    void Commit();
    // Records handled since the last commit.
    int Pending() const { return m_pending; }
    // Runs after every commit or rollback: the driver ties a prepared statement to the transaction it
    // first ran in, so statements kept by the caller must be prepared again.
    std::function<void()> OnTransactionEnd;

private:
    void run(std::unique_ptr<QSqlQuery> &q, const char *sql);
    void release();

    QSqlDatabase m_db;
    int m_batchSize;
    int m_pending = 0;
    bool m_joined = false;
    bool m_savepoint = false;  // a record's savepoint is open
    std::unique_ptr<TQzTransaction> m_tr;
    std::unique_ptr<QSqlQuery> m_set, m_release, m_rollback;
};
