/*
 * Builds a month of attendance data in a test database and leaves it calculated, so a test that
 * derives from the class can go straight to a day and check its figures. setUpMonth opens the
 * connection, creates the data module, inserts timetable, person and clock-ins, then prepares the
 * month and recalculates its day rows. Tests then call gotoDay to choose the current row and
 * dayFigures to read it. Both work on the one xqcQuadra dataset in dm, so its current row is
 * shared state. tearDownMonth must run afterwards, because the data module is also published
 * through the global dmZetQuadra.
 */
#pragma once
#include <QtTest>
#include "core/ZETmConn.h"
#include "reconciliation/ZetmQuadra.h"
#include "reconciliation/ZetuQuaTabs.h"
#include "reconciliation/ZetuQuadra.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzSql.h"
#include "tests/support/TestDb.h"

// One prepared month of one person for the day tabs and the totals page, on a fresh
// database, with the global reconciliation data module the frames bind to.
//
// March 2024. Shift 08.00-14.00 (360) Monday to Friday, entry and exit flexibility of 15
// minutes either side moved onto the edge. Types: 5 presence (code 1), 20 "PERMESSO"
// absence in hours with a maximum of 240 (code 20), 21 "MALATTIA" counted in days
// (code 21), 22 archived. Badge 40. Terminal clock-ins on Monday 4 (07.58 in, 14.05 out)
// and Wednesday 6 (08.00 in, cause 20 exit at 10.00, cause 20 entry at 11.00, 14.00 out).
class TPreparedMonth
{
protected:
    TdmZETConn *conn = nullptr;
    TdmZetQuadra *dm = nullptr;
    QSqlDatabase db;
    QzScriptedPrompter prompter;
    // Holds a pointer to prompter. It is declared after it, so it is destroyed first even when
    // tearDownMonth has not reset it.
    std::unique_ptr<QzPrompterScope> scope;

    void exec(const QString &sql) { QzExecSql(db, sql); }
    int scalar(const QString &sql) { QzQuery q(db, sql); return q.scalar(-1).toInt(); }
    QVariant value(const QString &sql) { QzQuery q(db, sql); return q.scalar(); }
    static QDate m(int day) { return QDate(2024, 3, day); }

    void rawClockIn(int day, int minute, const char *verso, const char *cause = "")
    {
        // The counter is shared by the whole process and does not restart with a new month, so a
        // second setUpMonth continues from 7. Tests should not rely on fixed ITMBID values.
        static int next = 0;
        // The day is padded to two digits to complete the date literal: day 4 gives 2024-03-04.
        // The minute counts from midnight, so 478 is 07.58 and 845 is 14.05.
        exec(QStringLiteral("INSERT INTO TTMB_TIMBRATURE (ITMBID, IANABDGID, STMBQORG, STMBQBADGECODE, STMBQVERSO, "
                            "STMBQCASUALCODE, DTMBQDATA, ITMBQORA) VALUES (%1, 40, '1', 'B40', '%2', '%3', "
                            "DATE '2024-03-%4', %5)")
                 .arg(++next).arg(QLatin1String(verso), QLatin1String(cause)).arg(day, 2, 10, QLatin1Char('0')).arg(minute));
    }

    // A failing QVERIFY returns from this method only, and the calling test function carries on
    // unless it checks for the failure itself.
    void setUpMonth()
    {
        conn = new TdmZETConn;
        QVERIFY(TestDb::openConnection(*conn));
        // The global connection is fetched only after openConnection has succeeded; the inserts
        // and the preparation below go through this handle.
        db = qqoQzGlobConn();
        dm = new TdmZetQuadra;
        dm->DataModuleCreate();
        dmZetQuadra = dm;
        QuadModified = false;
        prompter.clear();
        scope = std::make_unique<QzPrompterScope>(&prompter);

        exec("INSERT INTO TANS_ANNISCOLAST (IANSID, DANSINIZIO, DANSFINE) VALUES (23, DATE '2023-09-01', DATE '2024-08-31')");
        exec("INSERT INTO TTSA_TIPOSERASS (ITSAID, ITSACOD, STSASDESC, ITGSID, IPREASSID) VALUES (5, 1, 'SERVIZIO', 1, 1)");
        exec("INSERT INTO TTSA_TIPOSERASS (ITSAID, ITSACOD, STSASDESC, ITGSID, IPREASSID, ITSAMAXDURATA) "
             "VALUES (20, 20, 'PERMESSO', 1, 2, 240)");
        exec("INSERT INTO TTSA_TIPOSERASS (ITSAID, ITSACOD, STSASDESC, ITGSID, IPREASSID) VALUES (21, 21, 'MALATTIA', 2, 2)");
        exec("INSERT INTO TTSA_TIPOSERASS (ITSAID, ITSACOD, STSASDESC, ITGSID, IPREASSID, DDELETE) "
             "VALUES (22, 22, 'VECCHIO', 1, 1, CURRENT_TIMESTAMP)");
        exec("INSERT INTO TFLES_FLESS (IFLESID, SFLESCOD) VALUES (1, 'F15')");
        exec("INSERT INTO TFLES_FLESS (IFLESID, SFLESCOD, DEND) VALUES (2, 'CHIUSA', DATE '2020-01-01')");
        exec("INSERT INTO TFTA_FASCEFLESS (IFTAID, IFLESID, ITFLID, ITFFID, IFTADURATA) VALUES (1, 1, 3, 1, 15)");
        exec("INSERT INTO TFTA_FASCEFLESS (IFTAID, IFLESID, ITFLID, ITFFID, IFTADURATA) VALUES (2, 1, 3, 2, 15)");
        // 480 to 840 is 08.00 to 14.00, and the difference gives the stored 360 minutes. Both
        // flexibility columns point to profile 1, whose two bands are inserted above.
        exec("INSERT INTO TTUR_TURNI (ITURID, STURCOD, IOREMININ, IOREMINOUT, ITURDURATA, ITSAID, IFLESIN, IFLESOUT) "
             "VALUES (8, 'G', 480, 840, 360, 5, 1, 1)");
        exec("INSERT INTO TORO_ORARIO (IOROID, SOROCOD, DSTART) VALUES (1, 'R1', DATE '2020-01-01')");
        exec("INSERT INTO TSETORO_SETTIMORA (ISETOROID, IOROID, ISETOROSEQ) VALUES (11, 1, 1)");
        // Monday is 2 and Friday 6. The same number is the key of the day row and of its shift
        // link, so no lookup is needed to join them.
        for (int wd = 2; wd <= 6; ++wd) {
            exec(QStringLiteral("INSERT INTO TSETGIO (ISETGIOID, ISETOROID, IGIOID) VALUES (%1, 11, %1)").arg(wd));
            exec(QStringLiteral("INSERT INTO TTURSETGIO (ITURSETGIOID, ISETGIOID, ITURID) VALUES (%1, %1, 8)").arg(wd));
        }
        exec("INSERT INTO TANA_ANAGRAFICHE (IANAID, SANACOGNOME, SANANOME) VALUES (1, 'ROSSI', 'ANNA')");
        exec("INSERT INTO TANACAG (IANACAGID, IANAID, ICAGID) VALUES (1, 1, 3)");
        exec("INSERT INTO TANAPER_PERSONALE (IANAPERID, IANACAGID, ISTABTALMEROID, IDCTID) VALUES (1, 1, 1, 2)");
        exec("INSERT INTO TANAORO (IANAOROID, IANAID, IOROID, DSTART) VALUES (10, 1, 1, DATE '2024-01-01')");
        exec("INSERT INTO TPRFQUA (IPRFQUAID, SPRFCOD, LPRFQUASTRA, IPRFQUAMINSTRA) VALUES (3, 'P1', 1, 0)");
        exec("INSERT INTO TANAPRFQUA (IANAPRFQUAID, IANAID, IPRFQUAID, DSTART) VALUES (31, 1, 3, DATE '2024-01-01')");
        exec("INSERT INTO TANABDG (IANABDGID, IANAID, DSTART) VALUES (40, 1, DATE '2023-09-01')");
        rawClockIn(4, 478, "0");
        rawClockIn(4, 845, "1");
        rawClockIn(6, 480, "0");
        rawClockIn(6, 600, "1", "20");
        rawClockIn(6, 660, "0", "20");
        rawClockIn(6, 840, "1");

        // Runs after all the inserts because it works from them. The check on clockInsCopied stops
        // the setup before days are calculated without their clock-ins.
        const TZetMonthPreparation p = PrepareMonthQuadrature(1, m(1), m(31), false, db);
        QVERIFY(p.clockInsCopied);
        dm->xqcQuadra->SetParam(QStringLiteral("IANAID"), 1);
        dm->xqcQuadra->SetParam(QStringLiteral("DDATEIN"), m(1));
        dm->xqcQuadra->SetParam(QStringLiteral("DDATEOUT"), m(31));
        dm->xqcQuadra->Open();
        // Recalculates on the dataset's current row, day by day, and leaves the cursor at the end.
        // A test must therefore call gotoDay before it reads a day.
        for (dm->xqcQuadra->First(); !dm->xqcQuadra->Eof(); dm->xqcQuadra->Next())
            dm->RicalcolaGiorno(dm->xqcQuadra);
    }

    // Undoes the setup in reverse. The global pointer is cleared before the module is deleted so
    // that it does not dangle, and the database handle is released before its connection object,
    // since Qt complains when a connection is removed while a copy is still held.
    void tearDownMonth()
    {
        scope.reset();
        dmZetQuadra = nullptr;
        delete dm;
        dm = nullptr;
        db = QSqlDatabase();
        delete conn;
        conn = nullptr;
    }

    // The day row of the date current, its details open.
    void gotoDay(int day)
    {
        QVERIFY(dm->xqcQuadra->Locate(QStringLiteral("DQUGDATE"), m(day)));
        dm->OpenDayDetails();
    }

    // "useful/plus/saldo" of the current day row.
    QString dayFigures() const
    {
        // toInt turns a null field into 0, so a day without a value and a day with zero read the
        // same here.
        QzQueryCollection *q = dm->xqcQuadra;
        return QStringLiteral("%1/%2/%3").arg(q->FieldByName(QStringLiteral("IQUGOREUTILI")).toInt())
            .arg(q->FieldByName(QStringLiteral("IQUGPLUS")).toInt()).arg(q->FieldByName(QStringLiteral("IQUGSALDO")).toInt());
    }
};
