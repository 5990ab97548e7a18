/*
 * Rewrites one person's planned days over an inclusive date range by deleting the stored copies
 * and building them again, either from a single catalogue shift or from the timetable assignments.
 * The two delete functions open no transaction, so their statements belong to whatever the caller
 * has open. The insert and the reload each try to start a transaction and otherwise join one
 * already open on the connection. A QzError raised halfway becomes returned text when the
 * transaction is their own, and travels on to the caller when it is not.
 */
#include "reconciliation/ZetuRangeShifts.h"
#include "reconciliation/ZetuQuadra.h"
#include <QSqlError>
#include "suite/QzError.h"
#include "suite/QzSql.h"
#include "suite/QzTransaction.h"

void DeleteRangeShifts(int ianaid, const QDate &rangeStart, const QDate &rangeEnd, const QSqlDatabase &db)
{
    // Shift rows are found by assignment, not by person, so the subquery gathers the person's
    // assignments whatever their dates.
    QzQuery q(db, QStringLiteral("DELETE FROM TQTU_QUADTURNI WHERE IANAOROID IN (SELECT IANAOROID FROM TANAORO "
                                 "WHERE IANAID = :IANAID) AND DQTUDATE >= :DSTART AND DQTUDATE <= :DEND"));
    q.bind(QStringLiteral("IANAID"), ianaid).bind(QStringLiteral("DSTART"), rangeStart).bind(QStringLiteral("DEND"), rangeEnd);
    q.exec();
}

void DeleteRangeJustifications(int ianaid, const QDate &rangeStart, const QDate &rangeEnd, const QSqlDatabase &db)
{
    // Only the justifications go; the day rows that lead to them stay.
    QzQuery q(db, QStringLiteral("DELETE FROM TGIU_GIUSTIFIC WHERE IQUGID IN (SELECT IQUGID FROM TQUG_QUADGIORN "
                                 "WHERE IANAID = :IANAID AND DQUGDATE >= :DSTART AND DQUGDATE <= :DEND)"));
    q.bind(QStringLiteral("IANAID"), ianaid).bind(QStringLiteral("DSTART"), rangeStart).bind(QStringLiteral("DEND"), rangeEnd);
    q.exec();
}

// Used for failures inside the transaction; a transaction that cannot start returns its own text
// without this preamble.
QString InsertRangeShiftFailure(const QString &cause)
{
    QString text = QStringLiteral("Impossibile inserire i turni: non risulta associato \r\nun orario valido al dipendente.");
    if (!cause.isEmpty())
        text += QStringLiteral("\r\n\r\n") + cause;
    return text;
}

QString InsertRangeShift(int ianaid, int iturid, const QDate &rangeStart, const QDate &rangeEnd, bool replace,
                         const QSqlDatabase &db)
{
    // A reversed range counts as success: the empty text comes back and nothing is touched, even
    // with replace set.
    if (rangeStart > rangeEnd)
        return QString();
    TQzTransaction tr(db);
    const bool own = tr.StartTransaction();
    if (!own && !QzInTransaction(db))
        return QStringLiteral("Impossibile avviare la transazione sul database.");
    try {
        if (replace)
            DeleteRangeShifts(ianaid, rangeStart, rangeEnd, db);
        // Looked up once, so every date gets this assignment: for days 1 to 10 with another
        // assignment starting on day 5, days 5 to 10 still carry the one of day 1.
        const int ianaoroid = AssignmentAtDate(ianaid, rangeStart, db);
        if (ianaoroid <= 0)
            throw QzError(QStringLiteral("Nessun orario assegnato al dipendente il %1.")
                              .arg(rangeStart.toString(QStringLiteral("dd/MM/yyyy"))));
        {
            // The INSERT ... SELECT below would add no rows, without an error, for an unknown
            // shift, and it does not test DDELETE itself. This count is what turns both cases into
            // a failure.
            QzQuery t(db, QStringLiteral("SELECT COUNT(*) FROM TTUR_TURNI WHERE ITURID = :T AND DDELETE IS NULL"));
            t.bind(QStringLiteral("T"), iturid);
            if (t.scalar(0).toInt() == 0)
                throw QzError(QStringLiteral("Il turno scelto non esiste o è stato cancellato."));
        }
        // The id is drawn inside the statement, so each execution asks for a new one.
        QzQuery ins(db, QStringLiteral(
            "INSERT INTO TQTU_QUADTURNI (IQTUID, ITURID, IANAOROID, IOREMININ, IFLESIN, IOREMINOUT, IFLESOUT, ITSAID, "
            "IQTUDURATA, IQTUPRESENZA, DQTUDATE, LQTUPAUSA, IQTUPAUSAMIN, IQTUPAUSADOPOORE, LQTUPAUSASCALA, "
            "LQTUCONTROLPAUSA, LQTUCONTROLSERALE, LQTUCONTROLNOTT, IQTUGIFTAFTERMIN, IQTUGIFTHOWMANYMIN, "
            "LQTUGIFTINGPRFQUA, DMODIFIED, DINSERT) "
            "SELECT (SELECT L_ICNTID FROM PYSETGETID('TQTU_QUADTURNI', 1)), T.ITURID, :IANAOROID, T.IOREMININ, T.IFLESIN, "
            "T.IOREMINOUT, T.IFLESOUT, T.ITSAID, T.ITURDURATA, T.ITURPRESENZA, :D, T.LTURPAUSA, T.ITURPAUSAMIN, "
            "T.ITURPAUSADOPOORE, T.LTURPAUSASCALA, T.LTURCONTROLPAUSA, T.LTURCONTROLSERALE, T.LTURCONTROLNOTT, "
            "T.ITURGIFTAFTERMIN, T.ITURGIFTHOWMANYMIN, COALESCE(T.LTURGIFTINGPRFQUA, 0), CURRENT_TIMESTAMP, "
            "CURRENT_TIMESTAMP FROM TTUR_TURNI T WHERE T.ITURID = :ITURID"));
        // Both ends are included: 3 to 5 gives three rows, and equal dates give one.
        for (QDate d = rangeStart; d <= rangeEnd; d = d.addDays(1)) {
            ins.bind(QStringLiteral("IANAOROID"), ianaoroid).bind(QStringLiteral("D"), d).bind(QStringLiteral("ITURID"), iturid);
            ins.exec();
        }
        // Must follow the insertion, so that rows just added on holidays are removed too.
        QzQuery cal(db, QStringLiteral("SELECT FIRST 1 LQAPUSECALENDAR FROM TQAP_QUAPARAM ORDER BY IQAPID"));
        if (cal.scalar(0).toInt() == 1)
            DeleteHolidayShiftsOfPerson(ianaid, rangeStart, rangeEnd, db);
        if (own && !tr.Commit())
            throw QzError(db.lastError().text());
    } catch (const QzError &e) {
        // In a caller's transaction the earlier statements are still pending, so the exception
        // passes on and the rollback is left to the caller.
        if (own)
            tr.Rollback();
        else
            throw;
        return InsertRangeShiftFailure(e.message());
    }
    return QString();
}

QString ReloadPlannedShifts(int ianaid, const QDate &rangeStart, const QDate &rangeEnd, const QSqlDatabase &db)
{
    TQzTransaction tr(db);
    const bool own = tr.StartTransaction();
    if (!own && !QzInTransaction(db))
        return QStringLiteral("Impossibile avviare la transazione sul database.");
    try {
        TPeriodi periods = LoadAssignmentPeriods(ianaid, rangeStart, rangeEnd, db);
        // Frees the periods on every way out of the block, including a throw.
        struct Owner { TPeriodi &list; ~Owner() { qDeleteAll(list); } } owner{periods};
        const int profile = PersonProfileId(ianaid, db);
        DeleteRangeShifts(ianaid, rangeStart, rangeEnd, db);
        const bool fromSunday = CountOrarioFromSunday(db);
        for (TPeriodo *p : periods) {
            // Periods wholly outside the range are skipped; one that ends on rangeStart still
            // counts.
            if (p->Start > rangeEnd || p->End < rangeStart)
                continue;
            const int n = RotationWeekCount(p->Id, db);
            const int index = RotationReloadWeekIndex(p->AssignmentStart, p->Start, n, fromSunday);
            // Throwing here also undoes the deletion above, so the old shifts survive.
            if (index == RotationIndexUndefined)
                throw QzError(QStringLiteral("l'orario dell'assegnazione dal %1 non ha settimane (divisione per zero).")
                                  .arg(p->AssignmentStart.toString(QStringLiteral("dd/MM/yyyy"))));
            // A negative id copies nothing, leaving the period's days without shifts.
            if (p->Id >= 0)
                CopyTimetableShifts(p->Id, index, p->Start, p->End, db);
        }
        QzQuery del(db, QStringLiteral("DELETE FROM TQPF_QUADPRFQUA WHERE IANAID = :IANAID AND DQPFDATE >= :DSTART "
                                       "AND DQPFDATE <= :DEND"));
        del.bind(QStringLiteral("IANAID"), ianaid).bind(QStringLiteral("DSTART"), rangeStart)
            .bind(QStringLiteral("DEND"), rangeEnd);
        del.exec();
        // With a negative profile id the old profile copies are still deleted and none replace
        // them.
        if (profile >= 0)
            CopyQuaProfile(profile, rangeStart, rangeEnd, db);
        if (own && !tr.Commit())
            throw QzError(db.lastError().text());
    } catch (const QzError &e) {
        if (!own)
            throw;
        tr.Rollback();
        return e.message();
    }
    return QString();
}
