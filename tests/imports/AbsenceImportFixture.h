#pragma once
// The office of the absence import tests: a school year 2023/24, the types 5 "LAVORO",
// 20 "MALATTIA" and 21 "PERMESSO ORARIO", and one weekly timetable of 08.00-14.00
// (360 minutes) Monday to Friday; staff members with a badge and that timetable.
#include <QDate>
#include <QString>
#include <QStringList>
#include "suite/QzSql.h"

namespace AbsenceImport {

inline QStringList officeStatements()
{
    QStringList s = {
        QStringLiteral("INSERT INTO TANS_ANNISCOLAST (IANSID, DANSINIZIO, DANSFINE) VALUES (23, DATE '2023-09-01', DATE '2024-08-31')"),
        QStringLiteral("INSERT INTO TTSA_TIPOSERASS (ITSAID, ITSACOD, STSALDESC, IPREASSID) VALUES (5, 1, 'LAVORO', 1)"),
        QStringLiteral("INSERT INTO TTSA_TIPOSERASS (ITSAID, ITSACOD, STSALDESC, IPREASSID, ITGSID) VALUES (20, 20, 'MALATTIA', 2, 2)"),
        QStringLiteral("INSERT INTO TTSA_TIPOSERASS (ITSAID, ITSACOD, STSALDESC, IPREASSID, ITGSID) VALUES (21, 21, 'PERMESSO ORARIO', 2, 1)"),
        QStringLiteral("INSERT INTO TTUR_TURNI (ITURID, STURCOD, IOREMININ, IOREMINOUT, ITURDURATA, ITSAID) "
                       "VALUES (8, 'G', 480, 840, 360, 5)"),
        QStringLiteral("INSERT INTO TORO_ORARIO (IOROID, SOROCOD, DSTART) VALUES (1, 'SETT', DATE '2020-01-01')"),
        QStringLiteral("INSERT INTO TSETORO_SETTIMORA (ISETOROID, IOROID, ISETOROSEQ) VALUES (11, 1, 1)")};
    for (int wd = 2; wd <= 6; ++wd) {
        s << QStringLiteral("INSERT INTO TSETGIO (ISETGIOID, ISETOROID, IGIOID) VALUES (%1, 11, %2)").arg(500 + wd).arg(wd);
        s << QStringLiteral("INSERT INTO TTURSETGIO (ITURSETGIOID, ISETGIOID, ITURID) VALUES (%1, %1, 8)").arg(500 + wd);
    }
    return s;
}

// A staff member of the institution: category row 100 + id, personnel row 200 + id, badge
// 300 + id, timetable from 5 February 2024; kind is the contract kind IDCTID.
inline QStringList personStatements(int id, const QString &surname, const QString &name, const char *birth, int kind,
                                    int institution)
{
    QString quoted = surname;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return {QStringLiteral("INSERT INTO TANA_ANAGRAFICHE (IANAID, SANACOGNOME, SANANOME, DANANASCITA) "
                           "VALUES (%1, '%2', '%3', DATE '%4')").arg(id).arg(quoted, name, QLatin1String(birth)),
            QStringLiteral("INSERT INTO TANACAG (IANACAGID, IANAID, ICAGID) VALUES (%1, %2, 3)").arg(100 + id).arg(id),
            QStringLiteral("INSERT INTO TANAPER_PERSONALE (IANAPERID, IANACAGID, IDWGID, ISTABTALMEROID, IDCTID) "
                           "VALUES (%1, %2, %3, 1, %4)").arg(200 + id).arg(100 + id).arg(institution).arg(kind),
            QStringLiteral("INSERT INTO TBDG_BADGE (IBDGID, SBDGCOD) VALUES (%1, 'B%1')").arg(300 + id),
            QStringLiteral("INSERT INTO TANABDG (IANABDGID, IANAID, IBDGID, DSTART) VALUES (%1, %2, %1, DATE '2023-09-01')")
                .arg(300 + id).arg(id),
            QStringLiteral("INSERT INTO TANAORO (IANAOROID, IANAID, IOROID, DSTART) VALUES (%1, %2, 1, DATE '2024-02-05')")
                .arg(400 + id).arg(id)};
}

// The person's imported justifications, "day type minutes whole" (whole: 1 or -), in day order.
inline QStringList importedJustifications(const QSqlDatabase &db, int ianaid)
{
    QzQuery q(db, QStringLiteral(
        "SELECT G.DGIUDATE, G.ITSAID, G.IGIUDURATA, G.LALLGIORNO FROM TGIU_GIUSTIFIC G "
        "JOIN TQUG_QUADGIORN Q ON Q.IQUGID = G.IQUGID "
        "WHERE Q.IANAID = :P AND G.LGIUIMPORT = 1 AND G.DIMPORT IS NOT NULL AND Q.DQUGDATE = G.DGIUDATE "
        "ORDER BY G.DGIUDATE, G.ITSAID"));
    q.bind(QStringLiteral("P"), ianaid);
    q.open();
    QStringList out;
    while (q.next())
        out << QStringLiteral("%1 %2 %3 %4").arg(q.value(0).toDate().day()).arg(q.value(1).toInt()).arg(q.value(2).toInt())
                   .arg(q.value(3).isNull() ? QStringLiteral("-") : q.value(3).toString());
    return out;
}

}
