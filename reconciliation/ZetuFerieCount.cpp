/*
 * Answers two questions about a person's holidays in a school year: how many days were taken,
 * counted from the reconciliation tables, and how many are due and left over, read from the
 * personnel tables. The two functions do not call each other and share no state; each runs short
 * selects on the connection it is given. Neither subtracts taken days from due days, so that is
 * left to the caller.
 */
#include "reconciliation/ZetuFerieCount.h"
#include "suite/QzSql.h"

namespace {
double realOf(const QVariant &v) { return v.isNull() ? 0.0 : v.toDouble(); }
}

int CountHolidayDaysTaken(int ianaid, int iansid, bool festB, const QSqlDatabase &db)
{
    // The flag column is one of two fixed names, never outside text.
    const QString flag = festB ? QStringLiteral("LTSAISFESTB") : QStringLiteral("LTSAISFERIE");
    // RDB$DATABASE has one row, so the two counts come back added up in one number. The second
    // part can be negative, as a manual variation may take days away: 12 justifications and a
    // variation of -2 give 10.
    QzQuery q(db, QStringLiteral(
        "SELECT (SELECT COUNT(*) FROM TGIU_GIUSTIFIC J "
        "   INNER JOIN TQUG_QUADGIORN Q ON Q.IQUGID = J.IQUGID "
        "   INNER JOIN TTSA_TIPOSERASS T ON T.ITSAID = J.ITSAID "
        "   INNER JOIN TANS_ANNISCOLAST A ON A.IANSID = :IANSID "
        "   WHERE Q.IANAID = :IANAID AND Q.DEND IS NULL AND Q.DDELETE IS NULL "
        "     AND J.DEND IS NULL AND J.DDELETE IS NULL "
        "     AND J.DGIUDATE BETWEEN A.DANSINIZIO AND A.DANSFINE "
        "     AND T.%1 = 1 AND J.LALLGIORNO = 1) "
        " + (SELECT COALESCE(SUM(C.ITCMMODMAN), 0) FROM TTCM_TOTCOMPLESS C "
        "   INNER JOIN TTSA_TIPOSERASS T ON T.ITSAID = C.ITSAID "
        "   WHERE C.IANAID = :IANAID AND C.IANSID = :IANSID AND C.IVQTID IS NULL AND T.%1 = 1) "
        "FROM RDB$DATABASE").arg(flag));
    q.bind(QStringLiteral("IANAID"), ianaid).bind(QStringLiteral("IANSID"), iansid);
    const QVariant v = q.scalar(0);
    return v.isNull() ? 0 : v.toInt();
}

double ReadPersonnelFerie(int ianaid, int iansid, double &daysDue, double &festBDue, const QSqlDatabase &db)
{
    daysDue = festBDue = 0;
    double left = 0;
    // A person may have several TANACAG rows; the one with the lowest key that has totals for the
    // year is taken.
    QzQuery f(db, QStringLiteral("SELECT FIRST 1 F.FFTODISPONIBILI, F.FFTORESIDUI FROM TFTO_FERIETOTALI F "
                                 "INNER JOIN TANACAG C ON C.IANACAGID = F.IANACAGID "
                                 "WHERE C.IANAID = :IANAID AND F.IANSID = :IANSID ORDER BY C.IANACAGID"));
    f.bind(QStringLiteral("IANAID"), ianaid).bind(QStringLiteral("IANSID"), iansid);
    f.open();
    if (f.next()) {
        daysDue = realOf(f.value(0));
        left = realOf(f.value(1));
    }
    QzQuery b(db, QStringLiteral("SELECT FIRST 1 B.FFEBDISPONIBILI FROM TFEB_FESTIVITAB B "
                                 "INNER JOIN TANACAG C ON C.IANACAGID = B.IANACAGID "
                                 "WHERE C.IANAID = :IANAID AND B.IANSID = :IANSID ORDER BY C.IANACAGID"));
    b.bind(QStringLiteral("IANAID"), ianaid).bind(QStringLiteral("IANSID"), iansid);
    festBDue = realOf(b.scalar(0.0));
    return left;
}
