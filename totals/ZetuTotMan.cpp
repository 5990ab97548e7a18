/*
 * Applies totals typed by hand to the month rows and to the school-year cumulatives. Each
 * correction reads the stored row, writes the new total together with the difference d, and saves
 * the note, all in one unit of work, so a throw undoes every step. A month correction also has the
 * annual totals recomputed.
 */
#include "totals/ZetuTotMan.h"
#include "core/ZETuUtil.h"
#include "reconciliation/ZetuTotali.h"
#include "suite/QzError.h"
#include "suite/QzSql.h"
#include "totals/ZetuUnitOfWork.h"
#include <QRegularExpression>

namespace {
int intOf(const QVariant &v) { return v.isNull() ? 0 : v.toInt(); }

// a typed total that is not a time is refused: read as 0 it would wipe the total
int typedMinutes(const QString &text)
{
    int x = 0;
    if (!CorrectionMinutes(text, x))
        throw QzError(HoursTextRefusedMessage());
    return x;
}

// Table, column and key names cannot be bound as parameters, so they go into the SQL text and must
// be literals from the code, as in the calls below; the note and the id are bound.
void saveNote(const QString &table, const QString &column, const QString &key, int id, const QString &note,
              const QSqlDatabase &db)
{
    QzQuery q(db, QStringLiteral("UPDATE %1 SET %2 = :NOTE WHERE %3 = :ID").arg(table, column, key));
    q.bind(QStringLiteral("NOTE"), note).bind(QStringLiteral("ID"), id);
    q.exec();
}
}

bool CorrectionMinutes(const QString &text, int &minutes)
{
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    // Only a text without a dot gets zero minutes added. "1,5" has become "1.5" by now and goes on
    // as it is, leaving the decision to HoursTextToMinutes.
    if (!t.contains(QLatin1Char('.')))
        t += QStringLiteral(".00");
    return HoursTextToMinutes(t, minutes);
}

bool CorrectionCount(const QString &text, int &value)
{
    // Nine digits at most keep the number within an int. Blanks may stand between sign and digits,
    // so "- 3" is -3, but a "+" is refused; value is left alone on failure.
    static const QRegularExpression whole(QStringLiteral("^\\s*(-?)\\s*(\\d{1,9})\\s*$"));
    const QRegularExpressionMatch m = whole.match(text);
    if (!m.hasMatch())
        return false;
    value = m.captured(2).toInt();
    if (!m.captured(1).isEmpty())
        value = -value;
    return true;
}

bool CorrectMonthTotal(int itmeid, const QString &text, const QString &note, int iansid, const QSqlDatabase &db)
{
    // Parsed before the unit of work starts, so a refused text never reaches the database.
    const int x = typedMinutes(text);
    return ZetRunUnitOfWork(db, [&]() {
        QzQuery r(db, QStringLiteral("SELECT IANAID, IVQTID, ITMETOT, ITMEMODMAN, ITMEORIGTOT FROM TTME_TOTALIMENS "
                                     "WHERE ITMEID = :ITMEID"));
        r.bind(QStringLiteral("ITMEID"), itmeid);
        r.open();
        if (!r.next())
            throw QzError(QStringLiteral("Il totale mensile non esiste più: aggiornare l'elenco."));
        const int ianaid = intOf(r.value(0)), ivqtid = intOf(r.value(1)), tot = intOf(r.value(2));
        const int modMan = intOf(r.value(3));
        const QVariant orig = r.value(4);
        const int d = x - tot;
        if (d != 0) {
            // With a total of 600 and no earlier correction, typing 630 stores a variation of 30
            // and an original of 600. Typing 615 next gives d = -15, so the variation drops to 15
            // and the original stays 600.
            QzQuery u(db, QStringLiteral("UPDATE TTME_TOTALIMENS SET ITMEMODMAN = :M, ITMETOT = :T, ITMEORIGTOT = :O, "
                                         "DMODIFIED = CURRENT_TIMESTAMP WHERE ITMEID = :ITMEID"));
            u.bind(QStringLiteral("M"), modMan + d).bind(QStringLiteral("T"), x);
            u.bind(QStringLiteral("O"), orig.isNull() ? tot : intOf(orig)).bind(QStringLiteral("ITMEID"), itmeid);
            u.exec();
            // Must follow the update, so that the recomputation sees the new month total. The year
            // comes from the caller and is not checked against the month's row.
            UpdateAnnualTotals(ianaid, iansid, ivqtid, db);
        }
        saveNote(QStringLiteral("TTME_TOTALIMENS"), QStringLiteral("BTMEMODNOTE"), QStringLiteral("ITMEID"), itmeid, note, db);
        // A change to the note alone is saved but returns false.
        return d != 0;
    });
}

bool CorrectCumulativeTotal(int itcmid, const QString &text, const QString &note, const QSqlDatabase &db)
{
    return ZetRunUnitOfWork(db, [&]() {
        QzQuery r(db, QStringLiteral("SELECT ITSAID, ITCMTOT, ITCMMODMAN FROM TTCM_TOTCOMPLESS WHERE ITCMID = :ITCMID"));
        r.bind(QStringLiteral("ITCMID"), itcmid);
        r.open();
        if (!r.next())
            throw QzError(QStringLiteral("Il totale complessivo non esiste più: aggiornare l'elenco."));
        const bool type = !r.value(0).isNull();
        const int itsaid = intOf(r.value(0)), tot = intOf(r.value(1)), modMan = intOf(r.value(2));
        int x = 0;
        // The row has to be read before the text, because its type decides the unit: "3" is three
        // hours for kind 1 or a row without a type, but a count of 3 for other types.
        if (type && TsaManagementKind(itsaid, db) != 1) {
            if (!CorrectionCount(text, x))
                throw QzError(QStringLiteral("Questa tipologia si conta in giorni: inserire un numero intero (es. 3 o -1)."));
        } else {
            x = typedMinutes(text);
        }
        const int d = x - tot;
        if (d != 0) {
            // A stored 5 with a variation of 1, corrected to 3, gives d = -2 and a variation of
            // -1. Unlike a month row, no original total is kept here.
            QzQuery u(db, QStringLiteral("UPDATE TTCM_TOTCOMPLESS SET ITCMMODMAN = :M, ITCMTOT = :T, "
                                         "DMODIFIED = CURRENT_TIMESTAMP WHERE ITCMID = :ITCMID"));
            u.bind(QStringLiteral("M"), modMan + d).bind(QStringLiteral("T"), x).bind(QStringLiteral("ITCMID"), itcmid);
            u.exec();
        }
        if (!type)
            saveNote(QStringLiteral("TTCM_TOTCOMPLESS"), QStringLiteral("BTCMMODNOTE"), QStringLiteral("ITCMID"), itcmid, note, db);
        return d != 0;
    });
}
