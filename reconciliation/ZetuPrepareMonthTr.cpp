#include "reconciliation/ZetuPrepareMonthTr.h"
#include <QSqlError>
#include "suite/QzError.h"
#include "suite/QzTransaction.h"

TZetMonthPreparation PrepareMonthInTransaction(int ianaid, const QDate &monthStart, const QDate &monthEnd,
                                               bool withJustifications, const QSqlDatabase &db)
{
    TQzTransaction tr(db);
    const bool own = tr.StartTransaction();
    if (!own && !QzInTransaction(db))
        throw QzError(QStringLiteral("Impossibile avviare la transazione: il mese non è stato preparato."));
    TZetMonthPreparation prep = PrepareMonthQuadrature(ianaid, monthStart, monthEnd, withJustifications, db);
    if (own) {
        if (prep.weeksMissing)
            tr.Rollback();
        else if (!tr.Commit())
            throw QzError(QStringLiteral("Impossibile registrare la preparazione del mese: ") + db.lastError().text());
    }
    return prep;
}
