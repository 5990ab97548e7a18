/*
 * Runs one server procedure for a list of people and reports how the run ended. RunAssignment sets
 * the statement and the values shared by the whole run once, then binds a new IANAID for each
 * person and records the result in a TZetAssignmentRun. Message turns that record into the closing
 * text, so it is meant to be called after the loop is over.
 */
#include "masterdata/ZetuAssegna.h"
#include "suite/QzError.h"
#include "suite/QzParams.h"
#include "suite/QzSql.h"
#include "suite/QzTransaction.h"
#include <QSet>

QVariant ZetMaximumValue(int minute)
{
    return minute == 0 ? QzTypedNull(QMetaType::Int) : QVariant(minute);
}

QString TZetAssignmentRun::Message() const
{
    QString text;
    if (Failed()) {
        text = QStringLiteral("Assegnazione interrotta per %1:\n%2").arg(failedPerson, error);
        text += QStringLiteral("\n\nDipendenti assegnati prima dell'errore: %1.").arg(assigned);
        if (!notProcessed.isEmpty())
            text += QStringLiteral("\nNon elaborati: %1.").arg(notProcessed.join(QStringLiteral(", ")));
    } else {
        text = QStringLiteral("Assegnazione eseguita");
    }
    // Skipped people are listed whether or not the run failed, since a transaction that does not
    // start leaves the run going.
    if (!skipped.isEmpty())
        text += QStringLiteral("\nSaltati perché la transazione non è stata avviata: %1.")
                    .arg(skipped.join(QStringLiteral(", ")));
    return text;
}

TZetAssignmentRun RunAssignment(const QSqlDatabase &db, const TZetAssignment &what,
                                const QList<TZetAssignee> &people, const std::function<void()> &step)
{
    TZetAssignmentRun run;
    QzQuery q(db);
    if (what.kind == TZetAssignment::Orario) {
        // The loop binds IANAID alone, so it relies on the values bound here staying in place from
        // one exec to the next.
        q.setSql(QStringLiteral("EXECUTE PROCEDURE  PZET_ASSEGNAORARIO(:IANAID, :IOROID)"));
        q.bind(QStringLiteral("IOROID"), what.valueId.isNull() ? QzTypedNull(QMetaType::Int) : QVariant(what.valueId.toInt()));
    } else {
        q.setSql(QStringLiteral("EXECUTE PROCEDURE PZET_ASSEGNAPRF (:IANAID, :IPRFQUAID, :IANAPRFMAXP, :IANAPRFMAXS)"));
        q.bind(QStringLiteral("IPRFQUAID"), what.valueId.isNull() ? QzTypedNull(QMetaType::Int) : QVariant(what.valueId.toInt()));
        q.bind(QStringLiteral("IANAPRFMAXP"), what.maxPlus.isNull() ? QzTypedNull(QMetaType::Int) : what.maxPlus);
        q.bind(QStringLiteral("IANAPRFMAXS"), what.maxSaldo.isNull() ? QzTypedNull(QMetaType::Int) : what.maxSaldo);
    }
    QSet<int> seen;
    for (int i = 0; i < people.size(); ++i) {
        const TZetAssignee &p = people.at(i);
        // Duplicates are dropped before the failure test, so they are not reported either: with A,
        // B, A, C and B failing, assigned is 1 and notProcessed holds just C.
        if (seen.contains(p.ianaId))
            continue;
        seen.insert(p.ianaId);
        if (run.Failed()) {
            run.notProcessed << p.caption;
            continue;
        }
        TQzTransaction tr(db);
        if (!tr.StartTransaction()) {
            run.skipped << p.caption;
            continue;
        }
        try {
            q.bind(QStringLiteral("IANAID"), p.ianaId);
            q.exec();
            // A refused commit is thrown so that it ends the run through the same rollback and
            // report as a failed statement.
            if (!tr.Commit())
                throw QzError(QStringLiteral("conferma della transazione non riuscita"));
            ++run.assigned;
        } catch (const QzError &e) {
            tr.Rollback();
            run.failedPerson = p.caption;
            run.error = e.message();
            // Going on instead of leaving the loop lets the remaining people be collected in
            // notProcessed.
            continue;
        }
        if (step)
            step();
    }
    return run;
}
