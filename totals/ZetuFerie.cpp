/*
 * Computes a holiday balance and stores the yearly holiday record. FerieBalance is plain
 * arithmetic on the figures passed in, while ApplyFerieToStaff gathers the figures itself and
 * writes them to TFEZ_FERIETALMERO as one unit of work.
 */
#include "totals/ZetuFerie.h"
#include "reconciliation/ZetuFerieCount.h"
#include "suite/QzError.h"
#include "suite/QzSql.h"
#include "totals/ZetuUnitOfWork.h"

// With val 30, res 2, fbVal 4, godute 10 and fbGodute 1, Monte is 36, Godute 11 and GoduteAta 1 +
// 12 = 13. Rimanenti is then 25, or 23 with ata5Day. It goes negative when more is taken than due.
TZetFerieBalance FerieBalance(double val, double res, double fbVal, double godute, double fbGodute, bool ata5Day)
{
    TZetFerieBalance b;
    b.Monte = val + res + fbVal;
    b.Godute = godute + fbGodute;
    b.GoduteAta = fbGodute + 1.2 * godute;
    b.Rimanenti = b.Monte - (ata5Day ? b.GoduteAta : b.Godute);
    return b;
}

void ApplyFerieToStaff(int ianaid, int iansid, bool useFerie, bool aggPer, const QSqlDatabase &db)
{
    ZetRunUnitOfWork(db, [&]() {
        // These zeros are written as they are when a switch is off, so switching off replaces the
        // stored figures with 0.
        int g = 0, fb = 0;
        double val = 0, res = 0, fbVal = 0;
        if (useFerie) {
            g = CountHolidayDaysTaken(ianaid, iansid, false, db);
            fb = CountHolidayDaysTaken(ianaid, iansid, true, db);
        }
        if (aggPer)
            res = ReadPersonnelFerie(ianaid, iansid, val, fbVal, db);

        QzQuery u(db, QStringLiteral(
            "UPDATE TFEZ_FERIETALMERO SET IFEZUSE = :USE, IFEZAGGPER = :AGG, FFEZVAL = :VAL, FFEZGODUTE = :G, "
            "FFEZRES = :RES, FFEZFBVAL = :FBVAL, FFEZFBGODUTE = :FB WHERE IANAID = :IANAID AND IANSID = :IANSID"));
        QzQuery ins(db, QStringLiteral(
            "INSERT INTO TFEZ_FERIETALMERO (IFEZID, IANAID, IANSID, IFEZUSE, IFEZAGGPER, FFEZVAL, FFEZGODUTE, FFEZRES, "
            "IFEZATAFIVEDAY, FFEZFBVAL, FFEZFBGODUTE) VALUES ((SELECT L_ICNTID FROM PYSETGETID('TFEZ_FERIETALMERO', 0)), "
            ":IANAID, :IANSID, :USE, :AGG, :VAL, :G, :RES, 0, :FBVAL, :FB)"));
        for (QzQuery *q : {&u, &ins}) {
            q->bind(QStringLiteral("USE"), useFerie ? 1 : 0).bind(QStringLiteral("AGG"), aggPer ? 1 : 0);
            q->bind(QStringLiteral("VAL"), val).bind(QStringLiteral("RES"), res).bind(QStringLiteral("FBVAL"), fbVal);
            q->bind(QStringLiteral("G"), double(g)).bind(QStringLiteral("FB"), double(fb));
            q->bind(QStringLiteral("IANAID"), ianaid).bind(QStringLiteral("IANSID"), iansid);
        }
        u.exec();
        // The update doubles as the test for an existing row: the insert runs only when it touched
        // none.
        if (u.numRowsAffected() <= 0)
            ins.exec();
    });
}
