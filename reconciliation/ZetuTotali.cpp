/*
 * Wraps the month and school-year totals in small routines that each bind one statement, leaving
 * the arithmetic on stored totals to SQL and database procedures. Month rows have to be written
 * before the annual routines are called, because the school-year figures are built from them.
 * Reads turn a null into 0, so callers test ids against 0 instead of handling nulls. The current
 * school year comes from a global parameter, not from the connection passed in.
 */
#include "reconciliation/ZetuTotali.h"
#include "reconciliation/ZetuQuadra.h"
#include "suite/QzGlobalValues.h"
#include "suite/QzSql.h"

namespace {
// A null or invalid variant gives 0, and so does text that is not a number, since toInt fails to
// 0.
int intOf(const QVariant &v) { return v.isNull() ? 0 : v.toInt(); }

QDate schoolYearBound(int iansid, bool start, const QSqlDatabase &db)
{
    // A column name cannot be bound as a parameter, so the flag chooses between two whole
    // statements.
    QzQuery q(db, start ? QStringLiteral("SELECT DANSINIZIO FROM TANS_ANNISCOLAST WHERE IANSID = :IANSID")
                        : QStringLiteral("SELECT DANSFINE FROM TANS_ANNISCOLAST WHERE IANSID = :IANSID"));
    q.bind(QStringLiteral("IANSID"), iansid);
    return q.scalar().toDate();
}
}

void RunMonthlyTotal(int ianaid, int ivqtid, int total, const QDate &date, const QSqlDatabase &db)
{
    QzQuery q(db, QStringLiteral("EXECUTE PROCEDURE PZET_QUAMESE(:IANAID, :IVQTID, :ITOT, :DSTART)"));
    q.bind(QStringLiteral("IANAID"), ianaid).bind(QStringLiteral("IVQTID"), ivqtid);
    q.bind(QStringLiteral("ITOT"), total).bind(QStringLiteral("DSTART"), date);
    q.exec();
}

void RunTsaDuration(int ianaid, int itsaid, int total, const QDate &date, const QSqlDatabase &db)
{
    QzQuery q(db, QStringLiteral("EXECUTE PROCEDURE PZET_TSADURATA(:IANAID, :ITSAID, :IDURATA, :DDATE)"));
    q.bind(QStringLiteral("IANAID"), ianaid).bind(QStringLiteral("ITSAID"), itsaid);
    q.bind(QStringLiteral("IDURATA"), total).bind(QStringLiteral("DDATE"), date);
    q.exec();
}

void DeleteMonthTypeTotals(int ianaid, const QDate &date, const QSqlDatabase &db)
{
    // The ITSAID condition spares the month's item rows, which carry an IVQTID and a null ITSAID.
    QzQuery q(db, QStringLiteral("DELETE FROM TTME_TOTALIMENS WHERE IANAID = :IANAID AND ITSAID IS NOT NULL "
                                 "AND IANNOMESID = :IANNOMESID"));
    // The id comes from a lookup that runs before the delete. If it is 0, only rows stored under
    // id 0 can match.
    q.bind(QStringLiteral("IANAID"), ianaid).bind(QStringLiteral("IANNOMESID"), GetYearMonthId(date, db));
    q.exec();
}

int GetYearMonthId(const QDate &date, const QSqlDatabase &db)
{
    QzQuery q(db, QStringLiteral("SELECT IANNOMESID FROM PZET_GETANNOMES(:DDATE)"));
    q.bind(QStringLiteral("DDATE"), date);
    return intOf(q.scalar(0));
}

int CurrentSchoolYearId()
{
    return intOf(GetQzuParamValue(QStringLiteral("QZUP_AnsId")));
}

QDate SchoolYearStart(const QSqlDatabase &db)
{
    return schoolYearBound(CurrentSchoolYearId(), true, db);
}

QDate SchoolYearEnd(const QSqlDatabase &db)
{
    return schoolYearBound(CurrentSchoolYearId(), false, db);
}

bool SchoolYearMonthRange(int iansid, int &fromId, int &toId, const QSqlDatabase &db)
{
    // Ids 0 for an unknown year, bound or month.
    QzQuery q(db, QStringLiteral("SELECT FROMID, TOID FROM PZET_ANSMESI(:IANSID)"));
    q.bind(QStringLiteral("IANSID"), iansid);
    q.open();
    // Cleared before the read, so a result without rows cannot leave the caller's old ids in
    // place.
    fromId = toId = 0;
    if (q.next()) {
        fromId = intOf(q.value(0));
        toId = intOf(q.value(1));
    }
    // Both ends are required: ids 0 and 24 give false, as does a missing row.
    return fromId != 0 && toId != 0;
}

int SumMonthTotals(int ianaid, int ivqtid, int itsaid, int fromId, int toId, int exceptId, const QSqlDatabase &db)
{
    // Each half of the OR is switched on by its own positive id: ivqtid 5 with itsaid 0 adds up
    // only item 5 rows that have no type. Both range ends are included, and COALESCE turns a sum
    // over no rows into 0.
    QzQuery q(db, QStringLiteral(
        "SELECT COALESCE(SUM(ITMETOT), 0) FROM TTME_TOTALIMENS WHERE IANAID = :IANAID "
        "AND ((:IVQTID > 0 AND IVQTID = :IVQTID AND ITSAID IS NULL) OR (:ITSAID > 0 AND ITSAID = :ITSAID AND IVQTID IS NULL)) "
        "AND IANNOMESID BETWEEN :FROMID AND :TOID AND IANNOMESID <> :EXCEPTID"));
    q.bind(QStringLiteral("IANAID"), ianaid).bind(QStringLiteral("IVQTID"), ivqtid).bind(QStringLiteral("ITSAID"), itsaid);
    q.bind(QStringLiteral("FROMID"), fromId).bind(QStringLiteral("TOID"), toId);
    // With nothing to leave out, -1 keeps the same statement usable, as long as year-month ids are
    // not negative.
    q.bind(QStringLiteral("EXCEPTID"), exceptId > 0 ? exceptId : -1);
    return intOf(q.scalar(0));
}

void UpdateAnnualTypeTotals(int ianaid, int iansid, int itsaid, const QSqlDatabase &db)
{
    QzQuery q(db, QStringLiteral("EXECUTE PROCEDURE PZET_TOTANNUOTSA(:IANAID, :IANSID, :ITSAID)"));
    q.bind(QStringLiteral("IANAID"), ianaid).bind(QStringLiteral("IANSID"), iansid).bind(QStringLiteral("ITSAID"), itsaid);
    q.exec();
}

void UpdateAnnualTypeTotalsOfAllTypes(int ianaid, int iansid, const QSqlDatabase &db)
{
    QzQuery q(db, QStringLiteral("EXECUTE PROCEDURE PZET_TOTANNUITSA(:IANAID, :IANSID)"));
    q.bind(QStringLiteral("IANAID"), ianaid).bind(QStringLiteral("IANSID"), iansid);
    q.exec();
}

void UpdateAnnualTotals(int ianaid, int iansid, int ivqtid, const QSqlDatabase &db)
{
    // The months of the school year being written, not those of whatever year is current.
    QzQuery q(db, QStringLiteral("EXECUTE PROCEDURE PZET_TOTANNUO(:IANAID, :IANSID, :IVQTID)"));
    q.bind(QStringLiteral("IANAID"), ianaid).bind(QStringLiteral("IANSID"), iansid).bind(QStringLiteral("IVQTID"), ivqtid);
    q.exec();
}

int TsaManagementKind(int itsaid, const QSqlDatabase &db)
{
    // The inner join means a type whose management kind has no TTGS_TIPOGEST row yields no row.
    QzQuery q(db, QStringLiteral("SELECT G.ITGSID FROM TTSA_TIPOSERASS T INNER JOIN TTGS_TIPOGEST G ON G.ITGSID = T.ITGSID "
                                 "WHERE T.ITSAID = :ITSAID"));
    q.bind(QStringLiteral("ITSAID"), itsaid);
    return intOf(q.scalar(0));
}

int ShiftMinutesOfDay(int ianaid, const QDate &date, const QSqlDatabase &db)
{
    return ScheduledMinutesOfDay(ianaid, date, db);
}
