#include "reconciliation/ZetuPrepareMonthTr.h"
#include <QSqlError>
#include <QThread>
#include "suite/QzError.h"
#include "suite/QzSql.h"
#include "suite/QzTransaction.h"

namespace {

// The person's row locked until the transaction ends, so a second workstation preparing the
// same person waits for this one and then sees its rows instead of adding them again.
void lockPerson(int ianaid, const QSqlDatabase &db)
{
    QzQuery q(db, QStringLiteral("SELECT IANAID FROM TANA_ANAGRAFICHE WHERE IANAID = :IANAID WITH LOCK"));
    q.bind(QStringLiteral("IANAID"), ianaid);
    q.open();
    q.next();
}

constexpr int kLockAttempts = 20;

} // namespace

TZetMonthPreparation PrepareMonthInTransaction(int ianaid, const QDate &monthStart, const QDate &monthEnd,
                                               bool withJustifications, const QSqlDatabase &db)
{
    for (int attempt = 1;; ++attempt) {
        TQzTransaction tr(db);
        const bool own = tr.StartTransaction();
        if (!own && !QzInTransaction(db))
            throw QzError(QStringLiteral("Impossibile avviare la transazione: il mese non è stato preparato."));
        try {
            lockPerson(ianaid, db);
        } catch (const QzError &e) {
            // The engine waits for the other transaction and then refuses our older view of the
            // row: a new transaction sees what the other one wrote. Within the caller's
            // transaction there is nothing to retry.
            if (!own || !QzIsConcurrencyConflict(e.message()) || attempt >= kLockAttempts)
                throw;
            tr.Rollback();
            QThread::msleep(20 * attempt);
            continue;
        }
        TZetMonthPreparation prep = PrepareMonthQuadrature(ianaid, monthStart, monthEnd, withJustifications, db);
        if (own) {
            if (prep.weeksMissing)
                tr.Rollback();
            else if (!tr.Commit())
                throw QzError(QStringLiteral("Impossibile registrare la preparazione del mese: ") + db.lastError().text());
        }
        return prep;
    }
}
