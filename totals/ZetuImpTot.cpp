/*
 * Lists the staff concerned by a carry between school years and moves the Plus and Saldo
 * cumulatives in and out of the current year. Both lists fill one SQL skeleton and are read by
 * staffList. The carry sits in ITCMTOTANNPRE and is also counted in ITCMTOT, so writing or undoing
 * it must change the two columns together. The writing functions touch only rows with a null
 * ITSAID.
 */
#include "totals/ZetuImpTot.h"
#include "core/ZETuUtil.h"
#include "reconciliation/ZetuTotali.h"
#include "suite/QzError.h"
#include "suite/QzSql.h"
#include "totals/ZetuUnitOfWork.h"

namespace {
int intOf(const QVariant &v) { return v.isNull() ? 0 : v.toInt(); }

// %1 is the amount, %2 an extra join and %3 the condition. A join put in %2 must end with a blank,
// because the next INNER JOIN follows it directly. staffList reads the four columns by position,
// so their order matters.
const char *kActiveStaff =
    "SELECT A.SANACOGNOME, A.SANANOME, A.IANAID, %1 FROM TANA_ANAGRAFICHE A %2"
    "INNER JOIN TANACAG G ON G.IANAID = A.IANAID "
    "INNER JOIN TANAPER_PERSONALE P ON P.IANACAGID = G.IANACAGID AND P.ISTABTALMEROID = 1 "
    "WHERE %3 ORDER BY A.SANACOGNOME, A.SANANOME";

QList<TZetCarryRow> staffList(const QString &sql, int iansid, const QSqlDatabase &db)
{
    QzQuery q(db, sql);
    // Binds whatever parameters the SQL names: PREVID gets the year before (11 for iansid 12) and
    // any other name gets iansid itself. A new parameter with another meaning would need its own
    // case here.
    for (const QString &n : QzSqlParamNames(sql))
        q.bind(n, n.compare(QLatin1String("PREVID"), Qt::CaseInsensitive) == 0 ? iansid - 1 : iansid);
    q.open();
    QList<TZetCarryRow> out;
    while (q.next()) {
        TZetCarryRow r;
        r.Name = q.value(0).toString().trimmed() + QLatin1Char(' ') + q.value(1).toString().trimmed();
        r.IANAID = intOf(q.value(2));
        r.Minutes = intOf(q.value(3));
        out << r;
    }
    return out;
}

// Should several rows match, the one with the lowest ITCMID counts; a null total is taken as 0.
int previousTotal(int ianaid, int iansid, int ivqtid, const QSqlDatabase &db)
{
    QzQuery q(db, QStringLiteral("SELECT FIRST 1 ITCMTOT FROM TTCM_TOTCOMPLESS WHERE IANAID = :IANAID AND IANSID = :IANSID "
                                 "AND IVQTID = :IVQTID AND ITSAID IS NULL ORDER BY ITCMID"));
    q.bind(QStringLiteral("IANAID"), ianaid).bind(QStringLiteral("IANSID"), iansid).bind(QStringLiteral("IVQTID"), ivqtid);
    return intOf(q.scalar(0));
}

}

QString CarryAmountText(int minutes)
{
    return (minutes >= 0 ? QStringLiteral(" ") : QString()) + MinutesToText(minutes);
}

QList<TZetCarryRow> CarryCandidates(int iansid, const QSqlDatabase &db)
{
    // The inner join does the filtering by leaving out anyone without a row for the year before,
    // so the condition slot is just 1 = 1.
    return staffList(QString::fromLatin1(kActiveStaff)
                         .arg(QStringLiteral("C.ITCMTOT"),
                              QStringLiteral("INNER JOIN TTCM_TOTCOMPLESS C ON C.IANAID = A.IANAID AND C.IVQTID = 5 "
                                             "AND C.ITSAID IS NULL AND C.IANSID = :PREVID "),
                              QStringLiteral("1 = 1")),
                     iansid, db);
}

// EXISTS lists a person once even when both items were carried. The amount sums item 5 only, so
// someone with a carry on item 4 alone appears with 0.
QList<TZetCarryRow> UndoCandidates(int iansid, const QSqlDatabase &db)
{
    // Also a person whose carry was zero or touched the Plus only, so every carry can be taken back.
    return staffList(QString::fromLatin1(kActiveStaff)
                         .arg(QStringLiteral("(SELECT COALESCE(SUM(S.ITCMTOTANNPRE), 0) FROM TTCM_TOTCOMPLESS S "
                                             "WHERE S.IANAID = A.IANAID AND S.IANSID = :IANSID AND S.IVQTID = 5 "
                                             "AND S.ITSAID IS NULL)"),
                              QString(),
                              QStringLiteral("EXISTS (SELECT 1 FROM TTCM_TOTCOMPLESS C WHERE C.IANAID = A.IANAID "
                                             "AND C.IANSID = :IANSID AND C.IVQTID IN (4, 5) AND C.ITSAID IS NULL "
                                             "AND C.ITCMTOTANNPRE IS NOT NULL)")),
                     iansid, db);
}

void CarryOverTotals(int ianaid, int iansid, const QSqlDatabase &db)
{
    ZetRunUnitOfWork(db, [&]() {
        for (int ivqtid : {vqtPlus, vqtSaldo}) {
            const int carry = previousTotal(ianaid, iansid - 1, ivqtid, db);
            // The old carry is taken out before the new one goes in. With a total of 500 that
            // includes a carry of 120, a new carry of 90 gives 470, and the year's own 380 is
            // unchanged. Running it again gives 470 - 90 + 90, the same total.
            QzQuery u(db, QStringLiteral(
                "UPDATE TTCM_TOTCOMPLESS SET ITCMTOT = COALESCE(ITCMTOT, 0) - COALESCE(ITCMTOTANNPRE, 0) + :CARRY, "
                "ITCMTOTANNPRE = :CARRY, DMODIFIED = CURRENT_TIMESTAMP "
                "WHERE IANAID = :IANAID AND IANSID = :IANSID AND IVQTID = :IVQTID AND ITSAID IS NULL"));
            u.bind(QStringLiteral("CARRY"), carry).bind(QStringLiteral("IANAID"), ianaid);
            u.bind(QStringLiteral("IANSID"), iansid).bind(QStringLiteral("IVQTID"), ivqtid);
            u.exec();
            if (u.numRowsAffected() > 0)
                continue;
            // A year without a row has nothing of its own yet, so total and carry start equal.
            // ITSAID is left out of the insert, as the other statements look for it null.
            QzQuery ins(db, QStringLiteral(
                "INSERT INTO TTCM_TOTCOMPLESS (ITCMID, IANAID, IANSID, IVQTID, ITCMTOT, ITCMTOTANNPRE, DINSERT) "
                "VALUES ((SELECT L_ICNTID FROM PYSETGETID('TTCM_TOTCOMPLESS', 0)), :IANAID, :IANSID, :IVQTID, :CARRY, "
                ":CARRY, CURRENT_TIMESTAMP)"));
            ins.bind(QStringLiteral("IANAID"), ianaid).bind(QStringLiteral("IANSID"), iansid);
            ins.bind(QStringLiteral("IVQTID"), ivqtid).bind(QStringLiteral("CARRY"), carry);
            ins.exec();
        }
    });
}

void UndoCarryOver(int ianaid, int iansid, const QSqlDatabase &db)
{
    ZetRunUnitOfWork(db, [&]() {
        int fromId = 0, toId = 0;
        // Read once, before the loop, since both items are checked against the same months.
        SchoolYearMonthRange(iansid, fromId, toId, db);
        for (int ivqtid : {vqtPlus, vqtSaldo}) {
            // A total of 470 with a carry of 90 goes back to 380. Null marks "no carry", as
            // distinct from a carry of 0, so a second undo matches no row and subtracts nothing.
            QzQuery u(db, QStringLiteral(
                "UPDATE TTCM_TOTCOMPLESS SET ITCMTOT = COALESCE(ITCMTOT, 0) - COALESCE(ITCMTOTANNPRE, 0), "
                "ITCMTOTANNPRE = NULL, DMODIFIED = CURRENT_TIMESTAMP "
                "WHERE IANAID = :IANAID AND IANSID = :IANSID AND IVQTID = :IVQTID AND ITSAID IS NULL "
                "AND ITCMTOTANNPRE IS NOT NULL"));
            u.bind(QStringLiteral("IANAID"), ianaid).bind(QStringLiteral("IANSID"), iansid).bind(QStringLiteral("IVQTID"), ivqtid);
            u.exec();
            // Without a carry to undo, the row is not considered for deletion either.
            if (u.numRowsAffected() <= 0)
                continue;
            // No month of the year, no manual variation, no note: the row exists only because of the carry.
            const bool months = fromId > 0 && [&]() {
                QzQuery m(db, QStringLiteral("SELECT COUNT(*) FROM TTME_TOTALIMENS WHERE IANAID = :IANAID "
                                             "AND IVQTID = :IVQTID AND ITSAID IS NULL AND IANNOMESID BETWEEN :F AND :T"));
                m.bind(QStringLiteral("IANAID"), ianaid).bind(QStringLiteral("IVQTID"), ivqtid);
                m.bind(QStringLiteral("F"), fromId).bind(QStringLiteral("T"), toId);
                return intOf(m.scalar(0)) > 0;
            }();
            // When fromId is 0 the count is skipped and months is false; the conditions of the
            // DELETE then decide alone.
            if (months)
                continue;
            // The total must be back to 0 as well. A row created by a carry of 90 returns to 0 and
            // goes, while one with a manual variation of 30 stays.
            QzQuery d(db, QStringLiteral(
                "DELETE FROM TTCM_TOTCOMPLESS WHERE IANAID = :IANAID AND IANSID = :IANSID AND IVQTID = :IVQTID "
                "AND ITSAID IS NULL AND COALESCE(ITCMTOT, 0) = 0 AND COALESCE(ITCMMODMAN, 0) = 0 AND BTCMMODNOTE IS NULL"));
            d.bind(QStringLiteral("IANAID"), ianaid).bind(QStringLiteral("IANSID"), iansid).bind(QStringLiteral("IVQTID"), ivqtid);
            d.exec();
        }
    });
}
