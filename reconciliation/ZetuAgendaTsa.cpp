/*
 * Writes one justification row per qualifying day for each person in a request, then words the
 * outcome for the user. Run gives each person a transaction and hands the days to runPerson, which
 * decides day by day whether a row is due. A failure in there reaches Run as a QzError; Run rolls
 * that person back and keeps the message for FinalMessage to print. The type's maximum duration is
 * read once, before the loop over people, and caps every row that carries a duration.
 */
#include "reconciliation/ZetuAgendaTsa.h"
#include <QSqlError>
#include "reconciliation/ZetuQuadra.h"
#include "suite/QzError.h"
#include "suite/QzSql.h"
#include "suite/QzTransaction.h"

namespace {

QVariant intOrNull(int v) { return v == 0 ? QzTypedNull(QMetaType::Int) : QVariant(v); }

} // namespace

TZetAgendaTsa::TZetAgendaTsa(const QSqlDatabase &db) : m_db(db) {}

QString TZetAgendaTsa::TypeListSql()
{
    return QStringLiteral(
        "SELECT ITSAID, STSALDESC FROM TTSA_TIPOSERASS WHERE DDELETE IS NULL AND DEND IS NULL "
        "ORDER BY IPREASSID, STSALDESC");
}

QString TZetAgendaTsa::MinuteListSql()
{
    return QStringLiteral("SELECT IOREMINID, SOREMINSDESC FROM TOREMIN ORDER BY IOREMINID");
}

int TZetAgendaTsa::TypeMaxDuration(int itsaid) const
{
    QzQuery q(m_db, QStringLiteral("SELECT ITSAMAXDURATA FROM TTSA_TIPOSERASS WHERE ITSAID = :ITSAID"));
    q.bind(QStringLiteral("ITSAID"), itsaid);
    const QVariant v = q.scalar();
    // A 0 here means "no limit" to CappedDuration, so a type without a maximum leaves durations as
    // they are.
    return v.isNull() ? 0 : v.toInt();
}

bool TZetAgendaTsa::IsHoliday(const QDate &day, int scope) const
{
    // The same date is bound to both ends, so the calendar is asked for a single day. Scope 0
    // applies to everyone; otherwise one shared bit is enough: a calendar scope of 6 matches a
    // person's scope 2 but not 1.
    QzQuery q(m_db, QStringLiteral(
        "SELECT COUNT(*) FROM PHOV_CALENDARIO(:DDATE, :DDATE) C WHERE C.IFESTIVO = 1 "
        "AND (C.ISCOPE = 0 OR BIN_AND(C.ISCOPE, :ISCOPE) > 0)"));
    q.bind(QStringLiteral("DDATE"), day);
    q.bind(QStringLiteral("ISCOPE"), scope);
    return q.scalar(0).toInt() > 0;
}

int TZetAgendaTsa::CappedDuration(int duration, int maxDuration)
{
    return maxDuration > 0 && maxDuration < duration ? maxDuration : duration;
}

TZetAgendaResult TZetAgendaTsa::Run(const TZetAgendaRequest &request)
{
    TZetAgendaResult result;
    const int maxDuration = TypeMaxDuration(request.itsaid);
    int handled = 0;
    for (const TZetAgendaPerson &person : request.people) {
        TQzTransaction tr(m_db);
        if (!tr.StartTransaction()) {
            result.failed << TZetAgendaFailure{person.caption,
                                               QStringLiteral("non è stato possibile avviare la transazione")};
        } else {
            try {
                const int rows = runPerson(request, person, maxDuration);
                // A refused commit is thrown so that it takes the same rollback path as a failed
                // statement. The counts below are touched only after a good commit, so they never
                // include undone rows.
                if (!tr.Commit())
                    throw QzError(m_db.lastError().text());
                result.inserted += rows;
                result.done << person.caption;
            } catch (const QzError &e) {
                tr.Rollback();
                result.failed << TZetAgendaFailure{person.caption, e.message()};
            }
        }
        if (OnPersonHandled)
            OnPersonHandled(++handled);
    }
    return result;
}

int TZetAgendaTsa::runPerson(const TZetAgendaRequest &request, const TZetAgendaPerson &person, int maxDuration)
{
    const int scope = ContractScopeOfPerson(person.ianaid, m_db);
    // This must precede the loop, which needs a day row for each day it does not skip as a
    // duplicate.
    FillQuadra(person.ianaid, request.from, request.to, m_db);
    const int rangeDuration = CappedDuration(request.duration, maxDuration);
    int rows = 0;
    // A reversed or invalid range gives no turns: the person is committed with 0 rows and still
    // listed as done.
    for (QDate day = request.from; day.isValid() && day <= request.to; day = day.addDays(1)) {
        if (CountDayJustificationsOfType(person.ianaid, request.itsaid, day, m_db) > 0
            && !(AskDuplicate && AskDuplicate(person, day)))
            continue;
        const int iqugid = FindDayRowId(person.ianaid, day, m_db);
        // Throwing here also undoes the rows already inserted for this person's earlier days.
        if (iqugid == 0)
            throw QzError(QStringLiteral("manca la riga di quadratura del giorno %1")
                              .arg(day.toString(QStringLiteral("dd/MM/yyyy"))));
        // The day's shifts come from the rotation also when the day then gets no row.
        CopyDayShiftsFromRotation(person.ianaid, day, m_db);
        const int scheduled = ScheduledMinutesOfDay(person.ianaid, day, m_db);
        const bool holiday = IsHoliday(day, scope);
        // On a holiday only includeHolidays decides: 480 scheduled minutes do not earn a row
        // without it, and 0 do not prevent one with it.
        const bool insert = holiday ? request.includeHolidays : (request.includeNoShift || scheduled > 0);
        if (!insert)
            continue;
        QzQuery q(m_db, QStringLiteral(
            "INSERT INTO TGIU_GIUSTIFIC (IGIUID, ITSAID, IQUGID, IOREMININ, IOREMINOUT, IGIUDURATA, LALLGIORNO, "
            "DGIUDATE, DINSERT) VALUES ((SELECT L_ICNTID FROM PYSETGETID('TGIU_GIUSTIFIC', 0)), :ITSAID, :IQUGID, "
            ":IOREMININ, :IOREMINOUT, :IGIUDURATA, :LALLGIORNO, :DGIUDATE, "
            "(SELECT SERVERDATE FROM PYGETSERVERTIMESTAMP))"));
        q.bind(QStringLiteral("ITSAID"), request.itsaid);
        q.bind(QStringLiteral("IQUGID"), iqugid);
        q.bind(QStringLiteral("DGIUDATE"), day);
        if (request.allDay) {
            q.bind(QStringLiteral("LALLGIORNO"), 1);
            q.bind(QStringLiteral("IOREMININ"), QzTypedNull(QMetaType::Int));
            q.bind(QStringLiteral("IOREMINOUT"), QzTypedNull(QMetaType::Int));
            // With 480 scheduled and a maximum of 360 this stores 360. A day without a shift
            // stores 0, not null as the time-range branch does.
            q.bind(QStringLiteral("IGIUDURATA"), CappedDuration(scheduled, maxDuration));
        } else {
            q.bind(QStringLiteral("LALLGIORNO"), QzTypedNull(QMetaType::Int));
            q.bind(QStringLiteral("IOREMININ"), intOrNull(request.fromMinute));
            q.bind(QStringLiteral("IOREMINOUT"), intOrNull(request.toMinute));
            q.bind(QStringLiteral("IGIUDURATA"), intOrNull(rangeDuration));
        }
        q.exec();
        ++rows;
    }
    return rows;
}

QString TZetAgendaTsa::FinalMessage(const TZetAgendaResult &result)
{
    // A request with no people also ends here, since nobody failed.
    if (result.AllDone())
        return QStringLiteral("Assegnazione eseguita");
    QStringList lines;
    lines << (result.done.isEmpty() ? QStringLiteral("Assegnazione non eseguita.")
                                    : QStringLiteral("Assegnazione eseguita solo in parte."))
          << QStringLiteral("Il giustificativo non è stato assegnato a:");
    for (const TZetAgendaFailure &f : result.failed)
        lines << QStringLiteral("- %1: %2").arg(f.caption, f.reason.trimmed());
    return lines.join(QLatin1Char('\n'));
}
