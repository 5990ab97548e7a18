/*
 * Rebuilds the table of shifts for one day. The rebuild empties the table, lists the people with a
 * valid badge, finds each one's timetable assignment and rotation week, and calls a stored
 * procedure that receives them. An outer transaction covers the whole run and a nested one covers
 * each person, so one person's failure does not undo the others. Warnings are collected on the way
 * and returned only after the outer commit, so that no dialog waits while rows are locked.
 */
#include "core/ZetuRealTime.h"
#include "core/ZETuUtil.h"
#include "core/ZetuRotation.h"
#include "suite/QzConnection.h"
#include "suite/QzError.h"
#include "suite/QzMessageBatch.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzSql.h"
#include "suite/QzTransaction.h"
#include <QList>

namespace {

struct BadgeHolder
{
    int ianaId = 0;
    QVariant surname;
    QVariant name;
    int ianaBdgId = 0;
    QVariant badgeCode;
};

// Gives one entry per person and valid badge, so a person with two badges in force is processed
// twice. The rows are copied into a list first, so this query is finished before the procedure
// calls begin.
QList<BadgeHolder> badgeHolders(const QSqlDatabase &db, const QDate &day)
{
    // archived badge assignments and archived badges are not followed
    QzQuery q(db, QStringLiteral(
        "select ana.IANAID,ana.SANACOGNOME,ana.SANANOME, ab.IANABDGID, bd.SBDGCOD from TANA_ANAGRAFICHE ana "
        "inner JOIN TANACAG ac on ac.IANAID = ana.IANAID "
        "inner join TANAPER_PERSONALE ap on ap.IANACAGID = ac.IANACAGID "
        "inner join TANABDG ab on ab.IANAID = ana.IANAID "
        "inner join TBDG_BADGE bd on bd.IBDGID = ab.IBDGID "
        "where ap.ISTABTALMEROID = 1 AND ab.DSTART <= :DATAELABORAZIONE "
        "AND ((ab.DEND is null) OR (ab.DEND >= :DATAELABORAZIONE)) "
        "AND ab.DDELETE is null AND bd.DDELETE is null"));
    q.bind(QStringLiteral("DATAELABORAZIONE"), day);
    q.open();
    QList<BadgeHolder> rows;
    while (q.next()) {
        BadgeHolder h;
        h.ianaId = q.value(0).toInt();
        h.surname = q.value(1);
        h.name = q.value(2);
        h.ianaBdgId = q.value(3).toInt();
        h.badgeCode = q.value(4);
        rows << h;
    }
    return rows;
}

// The live timetable assignment in force on the day (0 when none) and its start.
int assignmentAt(const QSqlDatabase &db, int ianaId, const QDate &day, QDate &start)
{
    // Where assignments overlap, the latest start wins, then the highest id. With one open since 1
    // September and another since 10 January, 15 January gets the January one.
    QzQuery q(db, QStringLiteral(
        "select ao.IANAOROID, ao.DSTART from TANAORO ao WHERE ao.IANAID = :IANAID AND ao.DSTART <= :DATAORO "
        "AND ((ao.DEND is null) OR (ao.DEND >= :DATAORO)) AND ao.DDELETE is null "
        "ORDER BY ao.DSTART DESC, ao.IANAOROID DESC"));
    q.bind(QStringLiteral("IANAID"), ianaId);
    q.bind(QStringLiteral("DATAORO"), day);
    q.open();
    // Cleared first, so that a caller never keeps an old date when no assignment is found.
    start = QDate();
    if (!q.next())
        return 0;
    start = q.value(1).toDate();
    return q.value(0).toInt();
}

QVariant textOrNull(const QVariant &v)
{
    // A null stays a null of string type instead of turning into an empty text.
    return v.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(v.toString());
}

} // namespace

QDate RealTimeServerDate(const QSqlDatabase &db)
{
    const QDate d = ServerDate(db);
    // CURRENT_DATE is asked for only when the usual source gives no valid date.
    if (d.isValid())
        return d;
    return QzQuery(db, QStringLiteral("select CURRENT_DATE from RDB$DATABASE")).scalar().toDate();
}

QStringList RebuildRealTimeTable()
{
    return RebuildRealTimeTable(qqoQzGlobConn());
}

QStringList RebuildRealTimeTable(const QSqlDatabase &db)
{
    return RebuildRealTimeTable(db, RealTimeServerDate(db));
}

QStringList RebuildRealTimeTable(const QSqlDatabase &db, const QDate &day)
{
    // Checked before the transaction starts, so an unknown date cannot empty the table.
    if (!day.isValid())
        throw QzError(QStringLiteral("Data del server non disponibile"));
    // One unit of work: a failure never leaves the table emptied. Warnings go back to the
    // caller, which shows them once the rows are no longer held.
    TQzTransaction tr(db);
    tr.BeginOrThrow(QStringLiteral("Aggiornamento della tabella dei turni in tempo reale"));

    QzExecSql(db, QStringLiteral("Delete from TZRT_ZGREALTIME"));
    // a failure that repeats for every person comes back once, with its count
    QzMessageBatch messages;
    const QList<BadgeHolder> holders = badgeHolders(db, day);
    // The parameter is the same for everyone, so it is read once, and not at all when nobody is
    // listed.
    const bool fromSunday = holders.isEmpty() ? false : CountOrarioFromSunday(db);

    for (const BadgeHolder &h : holders) {
        // each person behind a savepoint: a failing call leaves none of that person's rows
        TQzTransaction person(db);
        // The assignment and week lookups are inside the try as well, so an error in them costs
        // only this person.
        try {
            person.BeginOrThrow();
            QDate start;
            const int ianaOroId = assignmentAt(db, h.ianaId, day, start);
            // Someone without an assignment still gets a call, with week 1 and assignment 0.
            int index = 1;
            if (ianaOroId > 0) {
                const int weeks = RotationWeekCount(ianaOroId, db);
                // For 3 weeks and a day 15 days after the reference date, 15 / 7 is 2 whole weeks
                // and 2 % 3 + 1 gives week 3.
                index = RotationWeekIndex(start, day, weeks, fromSunday);
                if (index == RotationIndexUndefined) {
                    // a timetable without weeks has nothing to plan: refused, not divided by
                    messages.Add(QStringLiteral("IMPOSSIBILE INSERIRE I TURNI PER TALMERO REAL-TIME"));
                    // No procedure call has been made for this person yet, so leaving without a
                    // commit loses no rows.
                    continue;
                }
            }
            QzQuery call(db, QStringLiteral(
                "EXECUTE PROCEDURE PZET_COPIATURREALTIME (:IORDERINIT, :QDTEMP, :IANAOROID, :IANAIDDIP, "
                ":COGNOME, :NOME, :IANABDGID, :SBDGCOD)"));
            call.bind(QStringLiteral("IORDERINIT"), index);
            call.bind(QStringLiteral("QDTEMP"), day);
            call.bind(QStringLiteral("IANAOROID"), ianaOroId);
            call.bind(QStringLiteral("IANAIDDIP"), h.ianaId);
            call.bind(QStringLiteral("COGNOME"), textOrNull(h.surname));
            call.bind(QStringLiteral("NOME"), textOrNull(h.name));
            call.bind(QStringLiteral("IANABDGID"), h.ianaBdgId);
            call.bind(QStringLiteral("SBDGCOD"), textOrNull(h.badgeCode));
            call.exec();
            // A failed commit is thrown so that it takes the same path as a failed call: rollback,
            // one warning, next person.
            if (!person.Commit())
                throw QzError(person.LastError());
        } catch (const QzError &) {
            person.Rollback();
            // the next person goes on
            messages.Add(QStringLiteral("INSERIMENTO TURNI IN TALMERO REAL - TIME NON RIUSCITO,\n"
                                        "CONTATTARE L'ASSISTENZA PRATOVERDE"));
        }
    }

    // Nothing is kept until this commit succeeds, so its failure is an error for the caller and
    // the collected warnings are dropped.
    if (!tr.Commit())
        throw QzError(QStringLiteral("Aggiornamento della tabella dei turni in tempo reale non riuscito"));
    return messages.Texts();
}

// Catches QzError only, and shows the warnings after the rebuild has returned and its transaction
// has ended.
void RebuildRealTimeTableAndTell(const QSqlDatabase &db)
{
    QStringList warnings;
    try {
        warnings = RebuildRealTimeTable(db);
    } catch (const QzError &e) {
        QzMessageDlg(e.message(), mtError, mbOK);
        return;
    }
    for (const QString &text : warnings)
        QzMessageDlg(text, mtError, mbOK);
}
