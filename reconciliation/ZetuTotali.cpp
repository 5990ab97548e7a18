#include "reconciliation/ZetuTotali.h"
#include "reconciliation/ZetuQuadra.h"
#include "suite/QzGlobalValues.h"
#include "suite/QzSql.h"

namespace {
int intOf(const QVariant &v) { return v.isNull() ? 0 : v.toInt(); }

QDate schoolYearBound(int iansid, bool start, const QSqlDatabase &db)
{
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
    QzQuery q(db, QStringLiteral("DELETE FROM TTME_TOTALIMENS WHERE IANAID = :IANAID AND ITSAID IS NOT NULL "
                                 "AND IANNOMESID = :IANNOMESID"));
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
    fromId = toId = 0;
    // Bounds and their year-month ids in one statement: a save asks for the range of every
    // item and type it writes.
    QzQuery q(db, QStringLiteral(
        "SELECT A.DANSINIZIO, A.DANSFINE, "
        "(SELECT FIRST 1 S.IANNOMESID FROM PZET_GETANNOMES(A.DANSINIZIO) S), "
        "(SELECT FIRST 1 E.IANNOMESID FROM PZET_GETANNOMES(A.DANSFINE) E) "
        "FROM TANS_ANNISCOLAST A WHERE A.IANSID = :IANSID"));
    q.bind(QStringLiteral("IANSID"), iansid);
    q.open();
    if (!q.next() || !q.value(0).toDate().isValid() || !q.value(1).toDate().isValid())
        return false;
    fromId = intOf(q.value(2));
    toId = intOf(q.value(3));
    return fromId != 0 && toId != 0;
}

int SumMonthTotals(int ianaid, int ivqtid, int itsaid, int fromId, int toId, int exceptId, const QSqlDatabase &db)
{
    QzQuery q(db, QStringLiteral(
        "SELECT COALESCE(SUM(ITMETOT), 0) FROM TTME_TOTALIMENS WHERE IANAID = :IANAID "
        "AND ((:IVQTID > 0 AND IVQTID = :IVQTID AND ITSAID IS NULL) OR (:ITSAID > 0 AND ITSAID = :ITSAID AND IVQTID IS NULL)) "
        "AND IANNOMESID BETWEEN :FROMID AND :TOID AND IANNOMESID <> :EXCEPTID"));
    q.bind(QStringLiteral("IANAID"), ianaid).bind(QStringLiteral("IVQTID"), ivqtid).bind(QStringLiteral("ITSAID"), itsaid);
    q.bind(QStringLiteral("FROMID"), fromId).bind(QStringLiteral("TOID"), toId);
    q.bind(QStringLiteral("EXCEPTID"), exceptId > 0 ? exceptId : -1);
    return intOf(q.scalar(0));
}

void UpdateAnnualTypeTotals(int ianaid, int iansid, int itsaid, const QSqlDatabase &db)
{
    int fromId = 0, toId = 0;
    SchoolYearMonthRange(iansid, fromId, toId, db);
    const int t = SumMonthTotals(ianaid, 0, itsaid, fromId, toId, 0, db);

    // Every correction of the type's rows is kept (normally there is one row).
    QzQuery r(db, QStringLiteral("SELECT COUNT(*), COALESCE(SUM(ITCMMODMAN), 0) FROM TTCM_TOTCOMPLESS "
                                 "WHERE IANAID = :IANAID AND IANSID = :IANSID AND ITSAID = :ITSAID AND IVQTID IS NULL"));
    r.bind(QStringLiteral("IANAID"), ianaid).bind(QStringLiteral("IANSID"), iansid).bind(QStringLiteral("ITSAID"), itsaid);
    r.open();
    int rows = 0, m = 0;
    if (r.next()) {
        rows = intOf(r.value(0));
        m = intOf(r.value(1));
    }
    if (rows > 0) {
        QzQuery d(db, QStringLiteral("DELETE FROM TTCM_TOTCOMPLESS WHERE IANAID = :IANAID AND IANSID = :IANSID "
                                     "AND ITSAID = :ITSAID AND IVQTID IS NULL"));
        d.bind(QStringLiteral("IANAID"), ianaid).bind(QStringLiteral("IANSID"), iansid).bind(QStringLiteral("ITSAID"), itsaid);
        d.exec();
    }
    if (m != 0 || t != 0) {
        QzQuery ins(db, QStringLiteral(
            "INSERT INTO TTCM_TOTCOMPLESS (ITCMID, ITSAID, IANAID, IANSID, IVQTID, ITCMTOT, DINSERT, ITCMMODMAN) "
            "VALUES ((SELECT L_ICNTID FROM PYSETGETID('TTCM_TOTCOMPLESS', 0)), :ITSAID, :IANAID, :IANSID, NULL, "
            ":ITCMTOT, CURRENT_TIMESTAMP, :ITCMMODMAN)"));
        ins.bind(QStringLiteral("ITSAID"), itsaid).bind(QStringLiteral("IANAID"), ianaid).bind(QStringLiteral("IANSID"), iansid);
        ins.bind(QStringLiteral("ITCMTOT"), t + m).bind(QStringLiteral("ITCMMODMAN"), m);
        ins.exec();
    }
}

void UpdateAnnualTotals(int ianaid, int iansid, int ivqtid, const QSqlDatabase &db)
{
    QzQuery r(db, QStringLiteral("SELECT FIRST 1 ITCMID, ITCMMODMAN, ITCMTOTANNPRE FROM TTCM_TOTCOMPLESS "
                                 "WHERE IANAID = :IANAID AND IANSID = :IANSID AND IVQTID = :IVQTID AND ITSAID IS NULL "
                                 "ORDER BY ITCMID"));
    r.bind(QStringLiteral("IANAID"), ianaid).bind(QStringLiteral("IANSID"), iansid).bind(QStringLiteral("IVQTID"), ivqtid);
    r.open();
    const bool exists = r.next();
    const int itcmid = exists ? intOf(r.value(0)) : 0;
    const int m = exists ? intOf(r.value(1)) : 0;
    const int p = exists ? intOf(r.value(2)) : 0;

    // The months of the school year being written, not those of whatever year is current.
    int fromId = 0, toId = 0;
    SchoolYearMonthRange(iansid, fromId, toId, db);
    const int t = SumMonthTotals(ianaid, ivqtid, 0, fromId, toId, 0, db);

    if (exists) {
        QzQuery u(db, QStringLiteral("UPDATE TTCM_TOTCOMPLESS SET ITCMTOT = :ITCMTOT, IANSID = :IANSID, "
                                     "DMODIFIED = CURRENT_TIMESTAMP WHERE ITCMID = :ITCMID"));
        u.bind(QStringLiteral("ITCMTOT"), t + m + p).bind(QStringLiteral("IANSID"), iansid).bind(QStringLiteral("ITCMID"), itcmid);
        u.exec();
    } else {
        QzQuery ins(db, QStringLiteral(
            "INSERT INTO TTCM_TOTCOMPLESS (ITCMID, ITSAID, IANAID, IANSID, IVQTID, ITCMTOT, DINSERT) "
            "VALUES ((SELECT L_ICNTID FROM PYSETGETID('TTCM_TOTCOMPLESS', 0)), NULL, :IANAID, :IANSID, :IVQTID, "
            ":ITCMTOT, CURRENT_TIMESTAMP)"));
        ins.bind(QStringLiteral("IANAID"), ianaid).bind(QStringLiteral("IANSID"), iansid).bind(QStringLiteral("IVQTID"), ivqtid);
        ins.bind(QStringLiteral("ITCMTOT"), t);
        ins.exec();
    }
}

int TsaManagementKind(int itsaid, const QSqlDatabase &db)
{
    QzQuery q(db, QStringLiteral("SELECT G.ITGSID FROM TTSA_TIPOSERASS T INNER JOIN TTGS_TIPOGEST G ON G.ITGSID = T.ITGSID "
                                 "WHERE T.ITSAID = :ITSAID"));
    q.bind(QStringLiteral("ITSAID"), itsaid);
    return intOf(q.scalar(0));
}

int ShiftMinutesOfDay(int ianaid, const QDate &date, const QSqlDatabase &db)
{
    return ScheduledMinutesOfDay(ianaid, date, db);
}
