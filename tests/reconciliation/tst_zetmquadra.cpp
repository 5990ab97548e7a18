#include <QtTest>
#include "core/ZETmConn.h"
#include "reconciliation/ZetmQuadra.h"
#include "reconciliation/ZetuCalcGiornoDb.h"
#include "reconciliation/ZetuQuadra.h"
#include "suite/QzGlobalValues.h"
#include "suite/QzSql.h"
#include "suite/QzTransaction.h"
#include "tests/support/TestDb.h"

// The reconciliation data module on a real database: one prepared month of one person,
// computed end to end, and the rules of the day datasets.
//
// March 2024. Shift 08.00-14.00 (360) Monday to Friday, entry and exit flexibility of 15
// minutes either side moved onto the edge. Profile: overtime, no minimum, 36th hour of 30.
// Badge 40 until 10 March, badge 41 from 11 March.
class TestZetmQuadra : public QObject
{
    Q_OBJECT

    TdmZETConn *conn = nullptr;
    TdmZetQuadra *dm = nullptr;
    QSqlDatabase db;

    void exec(const QString &sql) { QzExecSql(db, sql); }
    int scalar(const QString &sql) { QzQuery q(db, sql); return q.scalar(0).toInt(); }
    static QDate m(int day) { return QDate(2024, 3, day); }

    void rawClockIn(int badge, int day, int minute, const char *verso)
    {
        static int next = 0;
        exec(QStringLiteral("INSERT INTO TTMB_TIMBRATURE (ITMBID, IANABDGID, STMBQORG, STMBQBADGECODE, STMBQVERSO, "
                            "STMBQCASUALCODE, DTMBQDATA, ITMBQORA) VALUES (%1, %2, '1', 'B%2', '%3', '', "
                            "DATE '2024-03-%4', %5)")
                 .arg(++next).arg(badge).arg(QLatin1String(verso)).arg(day, 2, 10, QLatin1Char('0')).arg(minute));
    }

    void fixture()
    {
        exec("INSERT INTO TANS_ANNISCOLAST (IANSID, DANSINIZIO, DANSFINE) VALUES (23, DATE '2023-09-01', DATE '2024-08-31')");
        exec("INSERT INTO TTSA_TIPOSERASS (ITSAID, ITSACOD, IPREASSID) VALUES (5, 1, 1)");
        exec("INSERT INTO TTSA_TIPOSERASS (ITSAID, ITSACOD, IPREASSID) VALUES (20, 20, 2)");
        exec("INSERT INTO TFLES_FLESS (IFLESID, SFLESCOD) VALUES (1, 'F15')");
        exec("INSERT INTO TFTA_FASCEFLESS (IFTAID, IFLESID, ITFLID, ITFFID, IFTADURATA) VALUES (1, 1, 3, 1, 15)");
        exec("INSERT INTO TFTA_FASCEFLESS (IFTAID, IFLESID, ITFLID, ITFFID, IFTADURATA) VALUES (2, 1, 3, 2, 15)");
        exec("INSERT INTO TTUR_TURNI (ITURID, STURCOD, IOREMININ, IOREMINOUT, ITURDURATA, ITSAID, IFLESIN, IFLESOUT) "
             "VALUES (8, 'G', 480, 840, 360, 5, 1, 1)");
        exec("INSERT INTO TORO_ORARIO (IOROID, SOROCOD, DSTART) VALUES (1, 'R1', DATE '2020-01-01')");
        exec("INSERT INTO TSETORO_SETTIMORA (ISETOROID, IOROID, ISETOROSEQ) VALUES (11, 1, 1)");
        for (int wd = 2; wd <= 6; ++wd) {
            exec(QStringLiteral("INSERT INTO TSETGIO (ISETGIOID, ISETOROID, IGIOID) VALUES (%1, 11, %1)").arg(wd));
            exec(QStringLiteral("INSERT INTO TTURSETGIO (ITURSETGIOID, ISETGIOID, ITURID) VALUES (%1, %1, 8)").arg(wd));
        }
        exec("INSERT INTO TANA_ANAGRAFICHE (IANAID, SANACOGNOME, SANANOME) VALUES (1, 'ROSSI', 'ANNA')");
        exec("INSERT INTO TANACAG (IANACAGID, IANAID, ICAGID) VALUES (1, 1, 3)");
        exec("INSERT INTO TANAPER_PERSONALE (IANAPERID, IANACAGID, ISTABTALMEROID, IDCTID) VALUES (1, 1, 1, 2)");
        exec("INSERT INTO TANAORO (IANAOROID, IANAID, IOROID, DSTART) VALUES (10, 1, 1, DATE '2024-01-01')");
        exec("INSERT INTO TPRFQUA (IPRFQUAID, SPRFCOD, LPRFQUASTRA, IPRFQUAMINSTRA, LPRFTRENTASEIORA, IPRFQUANRMIN36ORA) "
             "VALUES (3, 'P1', 1, 0, 1, 30)");
        exec("INSERT INTO TANAPRFQUA (IANAPRFQUAID, IANAID, IPRFQUAID) VALUES (31, 1, 3)");
        exec("INSERT INTO TANABDG (IANABDGID, IANAID, DSTART, DEND) VALUES (40, 1, DATE '2023-09-01', DATE '2024-03-10')");
        exec("INSERT INTO TANABDG (IANABDGID, IANAID, DSTART) VALUES (41, 1, DATE '2024-03-11')");
        rawClockIn(40, 4, 478, "0");   // ordinary
        rawClockIn(40, 4, 845, "1");
        rawClockIn(40, 5, 500, "0");   // late beyond the band
        rawClockIn(40, 5, 842, "1");
        rawClockIn(40, 6, 478, "0");   // exit missing
        rawClockIn(40, 7, 478, "0");   // overtime: 36th hour
        rawClockIn(40, 7, 905, "1");
        rawClockIn(41, 11, 478, "0");
        rawClockIn(41, 11, 845, "1");
        rawClockIn(41, 13, 478, "0");  // a long day
        rawClockIn(41, 13, 1200, "1");
    }

    void prepareMonth()
    {
        const TZetMonthPreparation p = PrepareMonthQuadrature(1, m(1), m(31), false, db);
        QVERIFY(p.clockInsCopied);
        QCOMPARE(p.periods, 1);
        // Friday 8: a whole-day absence typed as 300 minutes; Tuesday 12: an archived one.
        exec(QStringLiteral("INSERT INTO TGIU_GIUSTIFIC (IGIUID, IQUGID, DGIUDATE, ITSAID, IGIUDURATA, LALLGIORNO) "
                            "VALUES (500, %1, DATE '2024-03-08', 20, 300, 1)").arg(FindDayRowId(1, m(8), db)));
        exec(QStringLiteral("INSERT INTO TGIU_GIUSTIFIC (IGIUID, IQUGID, DGIUDATE, ITSAID, IGIUDURATA, LALLGIORNO, DDELETE) "
                            "VALUES (501, %1, DATE '2024-03-12', 20, 60, 0, CURRENT_TIMESTAMP)").arg(FindDayRowId(1, m(12), db)));
    }

    void openMonth()
    {
        dm->xqcQuadra->SetParam(QStringLiteral("IANAID"), 1);
        dm->xqcQuadra->SetParam(QStringLiteral("DDATEIN"), m(1));
        dm->xqcQuadra->SetParam(QStringLiteral("DDATEOUT"), m(31));
        dm->xqcQuadra->Open();
    }

    void gotoDay(int day) { QVERIFY(dm->xqcQuadra->Locate(QStringLiteral("DQUGDATE"), m(day))); }

    // "day:anomaly/presence/worked/useful/plus/saldo" of the stored rows, nulls as "-".
    QStringList storedDays()
    {
        QzQuery q(db, QStringLiteral(
            "SELECT DQUGDATE, IQUGANOMALIA, IQUGPRESENZA, IQUGORELAVORATE, IQUGOREUTILI, IQUGPLUS, IQUGSALDO "
            "FROM TQUG_QUADGIORN WHERE IANAID = 1 ORDER BY DQUGDATE"));
        q.open();
        QStringList out;
        auto t = [&](int i) { return q.value(i).isNull() ? QStringLiteral("-") : QString::number(q.value(i).toInt()); };
        while (q.next())
            out << QStringLiteral("%1:%2/%3/%4/%5/%6/%7").arg(q.value(0).toDate().day()).arg(t(1), t(2), t(3), t(4), t(5), t(6));
        return out;
    }

    static QStringList expectedMonth()
    {
        QStringList out;
        for (int d = 1; d <= 31; ++d) {
            const int wd = m(d).dayOfWeek();
            QString v = wd >= 6 ? QStringLiteral("0/0/0/0/0/0") : QStringLiteral("0/0/0/0/-360/-360");
            switch (d) {
            case 4: case 11: v = QStringLiteral("0/367/360/360/0/0"); break;
            case 5: v = QStringLiteral("2/342/340/340/-20/-20"); break;
            case 6: v = QStringLiteral("1/-/-/0/0/0"); break;
            case 7: v = QStringLiteral("2/427/425/395/35/35"); break;   // 30 of 65 minutes as 36th hour
            case 8: v = QStringLiteral("0/0/0/360/0/0"); break;        // whole-day absence, as scheduled
            case 13: v = QStringLiteral("2/722/720/690/330/330"); break;
            default: break;
            }
            out << QStringLiteral("%1:%2").arg(d).arg(v);
        }
        return out;
    }

    void computeAll()
    {
        for (dm->xqcQuadra->First(); !dm->xqcQuadra->Eof(); dm->xqcQuadra->Next())
            dm->RicalcolaGiorno(dm->xqcQuadra);
    }

private slots:
    void init()
    {
        conn = new TdmZETConn;
        QVERIFY(TestDb::openConnection(*conn));
        db = qqoQzGlobConn();
        dm = new TdmZetQuadra;
        dm->DataModuleCreate();
        fixture();
        prepareMonth();
        openMonth();
    }
    void cleanup()
    {
        delete dm;
        dm = nullptr;
        db = QSqlDatabase();
        delete conn;
        conn = nullptr;
    }

    void preparedMonthEndToEnd()
    {
        QCOMPARE(dm->xqcQuadra->RecordCount(), 31);
        // The preparation leaves the days uncomputed; the window computes those.
        for (dm->xqcQuadra->First(); !dm->xqcQuadra->Eof(); dm->xqcQuadra->Next())
            if (dm->xqcQuadra->FieldByName(QStringLiteral("IQUGORELAVORATE")).isNull())
                dm->RicalcolaGiorno(dm->xqcQuadra);
        QCOMPARE(storedDays(), expectedMonth());
        QCOMPARE(scalar("SELECT IGIUDURATA FROM TGIU_GIUSTIFIC WHERE IGIUID = 500"), 360);
        QCOMPARE(scalar("SELECT COUNT(*) FROM TGIU_GIUSTIFIC WHERE ITSAID = 12 AND IGIUDURATA = 30 "
                        "AND LALLGIORNO = 0 AND DGIUDATE IN (DATE '2024-03-07', DATE '2024-03-13')"), 2);
        // The grid shows what was stored.
        gotoDay(5);
        QCOMPARE(dm->xqcQuadra->FieldByName(QStringLiteral("PLUS")).toString(), QStringLiteral("-00.20"));
        QCOMPARE(dm->xqcQuadra->FieldByName(QStringLiteral("UTILI")).toString(), QStringLiteral("05.40"));
        QCOMPARE(dm->xqcQuadra->FieldByName(QStringLiteral("SWEEKDAY")).toString(), QStringLiteral("MARTEDI"));

        // Recomputing everything changes nothing and makes no second 36th hour.
        computeAll();
        computeAll();
        QCOMPARE(storedDays(), expectedMonth());
        QCOMPARE(scalar("SELECT COUNT(*) FROM TGIU_GIUSTIFIC WHERE ITSAID = 12"), 2);
    }

    void nineHourCapFromParameters()
    {
        // Wednesday 13: 720 worked, 30 minutes of 36th hour. The cap is the parameter row's.
        auto figures = [this]() {
            return QStringLiteral("%1/%2/%3").arg(dm->xqcQuadra->FieldByName(QStringLiteral("IQUGOREUTILI")).toInt())
                .arg(dm->xqcQuadra->FieldByName(QStringLiteral("IQUGPLUS")).toInt())
                .arg(dm->xqcQuadra->FieldByName(QStringLiteral("IQUGSALDO")).toInt());
        };
        gotoDay(13);
        QCOMPARE(scalar("SELECT COUNT(*) FROM TQAP_QUAPARAM"), 1);
        dm->RicalcolaGiorno(dm->xqcQuadra);
        QCOMPARE(figures(), QStringLiteral("690/330/330"));
        exec("UPDATE TQAP_QUAPARAM SET LQAPUSENOVEORE = 1");
        // The cap hides the 36th hour in the useful minutes, so the balance loses it.
        for (int pass = 0; pass < 2; ++pass) {
            dm->RicalcolaGiorno(dm->xqcQuadra);
            QCOMPARE(figures(), QStringLiteral("540/180/150"));
        }
        QCOMPARE(scalar("SELECT COUNT(*) FROM TGIU_GIUSTIFIC WHERE ITSAID = 12 AND DGIUDATE = DATE '2024-03-13'"), 1);
        // Typing the useful minutes the grid shows changes no figure.
        dm->xqcQuadra->Edit();
        dm->SetTypedUseful(540);
        dm->xqcQuadra->Post();
        QCOMPARE(figures(), QStringLiteral("540/180/150"));
        exec("UPDATE TQAP_QUAPARAM SET LQAPUSENOVEORE = 0");
        dm->RicalcolaGiorno(dm->xqcQuadra);
        QCOMPARE(figures(), QStringLiteral("690/330/330"));
        dm->xqcQuadra->Edit();
        dm->SetTypedUseful(690);
        dm->xqcQuadra->Post();
        QCOMPARE(figures(), QStringLiteral("690/330/330"));
    }

    void nightShiftCompletedOnce()
    {
        // Friday 15: a night shift instead of the day one, clock-ins exit 06.00 and entry 22.00.
        exec("UPDATE TQTU_QUADTURNI SET IOREMININ = 1320, IOREMINOUT = 360, IQTUDURATA = 480, IFLESIN = NULL, "
             "IFLESOUT = NULL, LQTUCONTROLNOTT = 1 WHERE DQTUDATE = DATE '2024-03-15'");
        const int q = FindDayRowId(1, m(15), db);
        for (auto [minute, verso] : {std::pair{360, "1"}, std::pair{1320, "0"}})
            exec(QStringLiteral("INSERT INTO TTMBIUQ (ITMBIUQID, IANABDGID, IQUGID, DTMBQDATA, ITMBQORA, STMBQVERSO) "
                                "VALUES (GEN_ID(GK_TTMBIUQ, 1), 41, %1, DATE '2024-03-15', %2, '%3')")
                     .arg(q).arg(minute).arg(QLatin1String(verso)));
        gotoDay(15);
        dm->RicalcolaGiorno(dm->xqcQuadra);
        QCOMPARE(dm->xqcQuadra->FieldByName(QStringLiteral("IQUGANOMALIA")).toInt(), 2);
        QCOMPARE(dm->xqcQuadra->FieldByName(QStringLiteral("IQUGORELAVORATE")).toInt(), 480);
        dm->RicalcolaGiorno(dm->xqcQuadra);
        QCOMPARE(scalar("SELECT COUNT(*) FROM TTMBIUQ WHERE DTMBQDATA = DATE '2024-03-15' AND STMBQCASUALCODE = '00000' "
                        "AND ((ITMBQORA = 0 AND STMBQVERSO = '0') OR (ITMBQORA = 1440 AND STMBQVERSO = '1'))"), 2);
        QCOMPARE(dm->xqcQuadra->FieldByName(QStringLiteral("IQUGORELAVORATE")).toInt(), 480);
        // The clock-ins list leaves out no real clock-in: the entry at 0 and exit at 1440 are listed.
        dm->xqcQuaTmb->SetParam(QStringLiteral("IANAID"), 1);
        dm->xqcQuaTmb->SetParam(QStringLiteral("DDATE"), m(15));
        dm->xqcQuaTmb->Open();
        QCOMPARE(dm->xqcQuaTmb->RecordCount(), 4);
    }

    void calculatedTexts()
    {
        gotoDay(4);
        dm->xqcQuadra->Edit();
        dm->xqcQuadra->SetFieldByName(QStringLiteral("IQUGPLUS"), -75);
        dm->xqcQuadra->SetFieldByName(QStringLiteral("IQUGSALDO"), 0);
        dm->xqcQuadra->SetFieldByName(QStringLiteral("IQUGOREORARIO"), 1500);
        dm->xqcQuadra->SetFieldByName(QStringLiteral("IQUGOREUTILI"), QVariant());
        dm->xqcQuadra->Post();
        QCOMPARE(dm->xqcQuadra->FieldByName(QStringLiteral("PLUS")).toString(), QStringLiteral("-01.15"));
        QCOMPARE(dm->xqcQuadra->FieldByName(QStringLiteral("SALDO")).toString(), QStringLiteral("00.00"));
        QCOMPARE(dm->xqcQuadra->FieldByName(QStringLiteral("UTILI")).toString(), QStringLiteral("00.00"));
        QCOMPARE(dm->xqcQuadra->FieldByName(QStringLiteral("OREORARIO")).toString(), QString());
        QCOMPARE(scalar(QStringLiteral("SELECT IQUGPLUS FROM TQUG_QUADGIORN WHERE IQUGID = %1")
                            .arg(dm->xqcQuadra->FieldByName(QStringLiteral("IQUGID")).toInt())), -75);
        // A day row without a date only loses its weekday.
        dm->xqcQuadra->Edit();
        dm->xqcQuadra->SetFieldByName(QStringLiteral("DQUGDATE"), QVariant());
        dm->xqcQuadra->SetFieldByName(QStringLiteral("SWEEKDAY"), QStringLiteral("LUNEDI"));
        dm->CalcGiorno();
        QCOMPARE(dm->xqcQuadra->FieldByName(QStringLiteral("SWEEKDAY")).toString(), QString());
        QCOMPARE(dm->xqcQuadra->FieldByName(QStringLiteral("IQUGPLUS")).toInt(), -75);
        dm->xqcQuadra->Cancel();
    }

    void clockInRules()
    {
        gotoDay(12);   // badge 40 ended on the 10th: the clock-in takes badge 41
        QzQueryCollection *t = dm->xqcQuaTmb;
        t->SetParam(QStringLiteral("IANAID"), 1);
        t->SetParam(QStringLiteral("DDATE"), m(12));
        t->Open();
        t->SetParam(QStringLiteral("STMBQVERSO"), QStringLiteral("0"));
        t->Append();
        t->SetFieldByName(QStringLiteral("STMBQCASUALCODE"), QStringLiteral(""));
        t->SetFieldByName(QStringLiteral("STMBQVERSO"), QStringLiteral("1"));  // the frame's choice wins
        t->Post();
        QzQuery q(db, QStringLiteral("SELECT ITMBQORA, IANABDGID, IQUGID, DTMBQDATA, STMBQVERSO, DMODIFIED "
                                     "FROM TTMBIUQ WHERE DTMBQDATA = DATE '2024-03-12'"));
        q.open();
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 0);
        QCOMPARE(q.value(1).toInt(), 41);
        QCOMPARE(q.value(2).toInt(), FindDayRowId(1, m(12), db));
        QCOMPARE(q.value(3).toDate(), m(12));
        QCOMPARE(q.value(4).toString(), QStringLiteral("0"));
        QVERIFY(!q.value(5).isNull());
        QVERIFY(!q.next());
        // The exit chosen in the frame replaces the row's direction on update.
        t->Refresh();
        QCOMPARE(t->RecordCount(), 1);
        QCOMPARE(t->FieldByName(QStringLiteral("SVERSO")).toString(), QStringLiteral("ENTRATA"));
        t->SetParam(QStringLiteral("STMBQVERSO"), QStringLiteral("1"));
        t->Edit();
        t->SetFieldByName(QStringLiteral("ITMBQORA"), 600);
        t->SetFieldByName(QStringLiteral("STMBQVERSO"), QStringLiteral("0"));
        t->Post();
        QCOMPARE(scalar("SELECT COUNT(*) FROM TTMBIUQ WHERE DTMBQDATA = DATE '2024-03-12' AND STMBQVERSO = '1' "
                        "AND ITMBQORA = 600"), 1);
        // Marker rows are not listed; a delete only archives.
        exec(QStringLiteral("INSERT INTO TTMBIUQ (ITMBIUQID, IANABDGID, DTMBQDATA, ITMBQORA, STMBQVERSO) VALUES "
                            "(9001, 41, DATE '2024-03-12', 0, '1')"));
        exec(QStringLiteral("INSERT INTO TTMBIUQ (ITMBIUQID, IANABDGID, DTMBQDATA, ITMBQORA, STMBQVERSO) VALUES "
                            "(9002, 41, DATE '2024-03-12', 1440, '0')"));
        exec(QStringLiteral("INSERT INTO TTMBIUQ (ITMBIUQID, IANABDGID, DTMBQDATA, ITMBQORA, STMBQVERSO) VALUES "
                            "(9003, 41, DATE '2024-03-12', NULL, '1')"));
        t->Refresh();
        QCOMPARE(t->RecordCount(), 1);
        QVERIFY(t->Delete());
        QCOMPARE(scalar("SELECT COUNT(*) FROM TTMBIUQ WHERE DTMBQDATA = DATE '2024-03-12' AND ITMBQORA = 600 "
                        "AND DDELETE IS NOT NULL"), 1);
    }

    void shiftRules()
    {
        gotoDay(9);   // Saturday: no shift yet
        QzQueryCollection *s = dm->xqcQuaTrn;
        s->SetParam(QStringLiteral("IANAID"), 1);
        s->SetParam(QStringLiteral("DDATE"), m(9));
        s->Open();
        QCOMPARE(s->RecordCount(), 0);
        s->Append();
        s->SetFieldByName(QStringLiteral("IOREMININ"), 540);
        s->SetFieldByName(QStringLiteral("IOREMINOUT"), 720);
        s->SetFieldByName(QStringLiteral("IQTUDURATA"), 180);
        s->SetFieldByName(QStringLiteral("ITSAID"), 5);
        s->SetFieldByName(QStringLiteral("IFLESIN"), 1);
        s->Post();
        s->Refresh();
        QCOMPARE(s->RecordCount(), 1);
        QCOMPARE(s->FieldByName(QStringLiteral("IANAOROID")).toInt(), 10);
        QCOMPARE(s->FieldByName(QStringLiteral("IQUGID")).toInt(), FindDayRowId(1, m(9), db));
        QCOMPARE(s->FieldByName(QStringLiteral("DQTUDATE")).toDate(), m(9));
        QCOMPARE(s->FieldByName(QStringLiteral("OMIN")).toString(), QStringLiteral("09.00"));
        QCOMPARE(s->FieldByName(QStringLiteral("DURATA")).toString(), QStringLiteral("03.00"));
        QCOMPARE(s->FieldByName(QStringLiteral("FLESIN")).toString(), QStringLiteral("F15"));
        QVERIFY(!s->FieldByName(QStringLiteral("DMODIFIED")).isNull());
        // The day computation sees it at once.
        dm->RicalcolaGiorno(dm->xqcQuadra);
        QCOMPARE(dm->xqcQuadra->FieldByName(QStringLiteral("IQUGOREORARIO")).toInt(), 180);
        QVERIFY(s->Delete());
        dm->RicalcolaGiorno(dm->xqcQuadra);
        QCOMPARE(dm->xqcQuadra->FieldByName(QStringLiteral("IQUGOREORARIO")).toInt(), 0);
    }

    void justificationRules()
    {
        gotoDay(14);
        const int q = FindDayRowId(1, m(14), db);
        QzQueryCollection *g = dm->xqcQGiu;
        g->SetParam(QStringLiteral("IQUGID"), q);
        g->SetParam(QStringLiteral("DDATE"), m(14));
        g->Open();
        g->Append();
        g->SetFieldByName(QStringLiteral("ITSAID"), 20);
        g->SetFieldByName(QStringLiteral("LALLGIORNO"), 1);
        g->SetFieldByName(QStringLiteral("IOREMININ"), 480);
        g->SetFieldByName(QStringLiteral("IOREMINOUT"), 600);
        g->SetFieldByName(QStringLiteral("IGIUDURATA"), 360);
        g->Post();
        g->Append();
        g->SetFieldByName(QStringLiteral("ITSAID"), 5);
        g->SetFieldByName(QStringLiteral("IOREMININ"), 480);
        g->SetFieldByName(QStringLiteral("IOREMINOUT"), 500);
        g->Post();
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM TGIU_GIUSTIFIC WHERE IQUGID = %1 AND ITSAID = 20 "
                                       "AND IOREMININ IS NULL AND IOREMINOUT IS NULL AND DGIUDATE = DATE '2024-03-14'").arg(q)), 1);
        QCOMPARE(scalar(QStringLiteral("SELECT IGIUDURATA FROM TGIU_GIUSTIFIC WHERE IQUGID = %1 AND ITSAID = 5").arg(q)), 0);
        g->Refresh();
        QVERIFY(g->Locate(QStringLiteral("ITSAID"), 5));
        g->Edit();
        g->SetFieldByName(QStringLiteral("LALLGIORNO"), QVariant());
        g->SetFieldByName(QStringLiteral("IGIUDURATA"), 20);
        g->Post();
        QCOMPARE(scalar(QStringLiteral("SELECT LALLGIORNO FROM TGIU_GIUSTIFIC WHERE IQUGID = %1 AND ITSAID = 5").arg(q)), 0);
        QCOMPARE(TdmZetQuadra::GiuImportText(1), QStringLiteral("Si"));
        QVERIFY(TdmZetQuadra::GiuImportText(QVariant()).isEmpty());
        // An imported justification shows "Si" in the dataset.
        exec(QStringLiteral("UPDATE TGIU_GIUSTIFIC SET LGIUIMPORT = 1 WHERE IQUGID = %1 AND ITSAID = 20").arg(q));
        g->Refresh();
        QVERIFY(g->Locate(QStringLiteral("ITSAID"), 20));
        QCOMPARE(g->FieldByName(QStringLiteral("GIUIMPORT")).toString(), QStringLiteral("Si"));
        QVERIFY(g->Locate(QStringLiteral("ITSAID"), 5));
        QCOMPARE(g->FieldByName(QStringLiteral("GIUIMPORT")).toString(), QString());
    }

    void profileCopyInsert()
    {
        gotoDay(16);
        exec("DELETE FROM TQPF_QUADPRFQUA WHERE DQPFDATE = DATE '2024-03-16'");
        QzQueryCollection *p = dm->xqcQuaPrfQua;
        p->SetParam(QStringLiteral("IANAID"), 1);
        p->SetParam(QStringLiteral("DQPFDATE"), m(16));
        p->Open();
        QCOMPARE(p->RecordCount(), 0);
        p->Append();
        p->SetFieldByName(QStringLiteral("IANAPRFQUAID"), 31);
        p->SetFieldByName(QStringLiteral("IPRFQUAID"), 3);
        p->SetFieldByName(QStringLiteral("LPRFQUASTRA"), 0);
        p->SetFieldByName(QStringLiteral("IPRFQUAMINSTRA"), 60);
        p->Post();
        p->Refresh();
        QCOMPARE(p->RecordCount(), 1);
        QCOMPARE(ReadDayProfile(1, m(16), db).S, 0);
        QCOMPARE(ReadDayProfile(1, m(16), db).M, 60);
    }

    void gridTypedUseful()
    {
        // The grid's road: useful minutes typed for Monday 18, then plus and balance.
        gotoDay(18);
        dm->RicalcolaGiorno(dm->xqcQuadra);
        dm->xqcQuadra->Edit();
        dm->SetTypedUseful(420);
        dm->xqcQuadra->Post();
        QCOMPARE(dm->xqcQuadra->FieldByName(QStringLiteral("IQUGPLUS")).toInt(), 60);
        QCOMPARE(dm->xqcQuadra->FieldByName(QStringLiteral("IQUGSALDO")).toInt(), 30);
        QCOMPARE(scalar("SELECT IGIUDURATA FROM TGIU_GIUSTIFIC WHERE ITSAID = 12 AND DGIUDATE = DATE '2024-03-18'"), 30);
        // The sign mode of the parameters.
        exec("UPDATE TQAP_QUAPARAM SET LQAPUTILILT = 1");
        QCOMPARE(ReadQuaParam(db), 2);
        dm->xqcQuadra->Edit();
        dm->CalcPlus(420, 360);
        QCOMPARE(dm->xqcQuadra->FieldByName(QStringLiteral("IQUGPLUS")).toInt(), 0);
        dm->xqcQuadra->Cancel();
        exec("UPDATE TQAP_QUAPARAM SET LQAPUTILILT = 0");

        // Thursday 7 (425 worked, 30 of them 36th hour): typing the 395 the grid shows keeps
        // plus and balance, also when typed again.
        gotoDay(7);
        dm->RicalcolaGiorno(dm->xqcQuadra);
        for (int pass = 0; pass < 2; ++pass) {
            dm->xqcQuadra->Edit();
            dm->SetTypedUseful(395);
            dm->xqcQuadra->Post();
            QCOMPARE(dm->xqcQuadra->FieldByName(QStringLiteral("IQUGPLUS")).toInt(), 35);
            QCOMPARE(dm->xqcQuadra->FieldByName(QStringLiteral("IQUGSALDO")).toInt(), 35);
        }
        // Typing more credits more, and the 36th hour is not taken twice.
        dm->xqcQuadra->Edit();
        dm->SetTypedUseful(425);
        dm->xqcQuadra->Post();
        QCOMPARE(dm->xqcQuadra->FieldByName(QStringLiteral("IQUGSALDO")).toInt(), 65);
        QCOMPARE(scalar("SELECT COUNT(*) FROM TGIU_GIUSTIFIC WHERE ITSAID = 12 AND DGIUDATE = DATE '2024-03-07'"), 1);
    }

    void nightBonusFromGlobalValues()
    {
        xgvmGlobalVar()->SetValue(QStringLiteral("ZETP_ORA_IN_NOTTURNO"), 1320, QStringLiteral("ZET"));
        xgvmGlobalVar()->SetValue(QStringLiteral("ZETP_ORA_FINE_NOTTURNO"), 360, QStringLiteral("ZET"));
        QCOMPARE(dm->CalcMinutiNotturni({"1200"}, {"1410"}, 30, 10), 30);
    }

    void saveGrid()
    {
        for (dm->xqcQuadra->First(); !dm->xqcQuadra->Eof(); dm->xqcQuadra->Next())
            if (dm->xqcQuadra->FieldByName(QStringLiteral("IQUGORELAVORATE")).isNull())
                dm->RicalcolaGiorno(dm->xqcQuadra);
        const QStringList computed = storedDays();
        exec("UPDATE TQUG_QUADGIORN SET IQUGOREUTILI = 1, IQUGSALDO = 1 WHERE IANAID = 1");
        // With a transaction already open nothing is written.
        {
            TQzTransaction outer(db);
            QVERIFY(outer.StartTransaction());
            QVERIFY(!dm->SalvaGriglia());  // and the caller is told
            outer.Commit();
        }
        QCOMPARE(scalar("SELECT COUNT(*) FROM TQUG_QUADGIORN WHERE IANAID = 1 AND IQUGOREUTILI = 1"), 31);
        QSignalSpy changed(dm->xqcQuadra, &QzQueryCollection::CurrentChanged);
        QVERIFY(dm->SalvaGriglia());
        // The grave day's untouched presence and worked minutes are written as 0, so the
        // next opening does not take it for a day never computed.
        QStringList expected = computed;
        expected.replaceInStrings(QStringLiteral("-/"), QStringLiteral("0/"));
        QCOMPARE(expected.at(5), QStringLiteral("6:1/0/0/0/0/0"));
        QCOMPARE(storedDays(), expected);
        QVERIFY(dm->xqcQuadra->Eof());
        QCOMPARE(changed.count(), 1);
        QVERIFY(!QzInTransaction(db));
    }

    void saveGridNulls()
    {
        // A row with every number and the comment null writes 0 and an empty text.
        gotoDay(9);
        dm->xqcQuadra->Edit();
        for (const char *f : {"IQUGOREORARIO", "IQUGORELAVORATE", "IQUGOREUTILI", "IQUGPLUS", "IQUGSALDO",
                              "IQUGPRESENZA", "IQUGANOMALIA", "SQUGCOMMENTO"})
            dm->xqcQuadra->SetFieldByName(QString::fromLatin1(f), QVariant());
        const int q = dm->xqcQuadra->FieldByName(QStringLiteral("IQUGID")).toInt();
        dm->xqcQuadra->Post();
        exec(QStringLiteral("UPDATE TQUG_QUADGIORN SET IQUGOREUTILI = 5, SQUGCOMMENTO = 'x' WHERE IQUGID = %1").arg(q));
        QVERIFY(dm->SalvaGriglia());
        QCOMPARE(scalar(QStringLiteral(
                     "SELECT COUNT(*) FROM TQUG_QUADGIORN WHERE IQUGID = %1 AND IQUGOREORARIO = 0 AND IQUGORELAVORATE = 0 "
                     "AND IQUGOREUTILI = 0 AND IQUGPLUS = 0 AND IQUGSALDO = 0 AND IQUGPRESENZA = 0 AND IQUGANOMALIA = 0 "
                     "AND SQUGCOMMENTO = ''").arg(q)), 1);
    }
};

QTEST_MAIN(TestZetmQuadra)
#include "tst_zetmquadra.moc"
