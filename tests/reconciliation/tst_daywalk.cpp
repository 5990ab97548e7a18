#include <QtTest>
#include "core/ZETmConn.h"
#include "reconciliation/ZetuCalcGiornoDb.h"
#include "suite/QzSql.h"
#include "suite/QzTransaction.h"
#include "tests/support/TestDb.h"

// A walk over a person's days reads the period once: every day must read, compute and write
// exactly what it does when read on its own, also after the computation's own writes
// (midnight markers, 36th hour, whole-day durations) and with another person on the same dates.
//
// Person 1 from Monday 11 to Sunday 17 March 2024:
//   11  shift 08.00-14.00, flexibility 15 in, a closed one out; 07.58-14.05; a justification
//       without a type
//   12  pause-controlled shifts 08.00-12.00 and 13.00-15.00; 08.00, cause 20 out 10.00 and in
//       11.00, 15.00; two exits at the same minute
//   13  whole-day sickness of 0 minutes (becomes the scheduled minutes)
//   14  night shift 22.00-06.00 with only its entry (gets the exit at 24.00)
//   15  08.00-15.05 with a 36th hour of 30 minutes in the profile copy (inserted)
//   16  no shift and no profile copy; 10.00-11.40; a justification dated here of day row 17
//   17  nothing
// Person 2 has a shift, clock-ins and a justification on every one of those dates.
class TestDayWalk : public QObject
{
    Q_OBJECT

    TdmZETConn *conn = nullptr;
    QSqlDatabase db;
    int nextId = 1000;

    static QDate d(int day) { return QDate(2024, 3, day); }
    static QString sqlDate(int day) { return QStringLiteral("DATE '2024-03-%1'").arg(day); }
    void exec(const QString &sql) { QzExecSql(db, sql); }

    void shift(int p, int day, int in, int out, int flesIn = 0, int flesOut = 0, bool pause = false)
    {
        const int duration = out > in ? out - in : 1440 - in + out;
        exec(QStringLiteral("INSERT INTO TQTU_QUADTURNI (IQTUID, IANAOROID, IQUGID, DQTUDATE, ITSAID, IOREMININ, "
                            "IOREMINOUT, IQTUDURATA, IFLESIN, IFLESOUT, LQTUPAUSA, IQTUPAUSAMIN, LQTUCONTROLPAUSA, "
                            "IQTUPAUSADOPOORE) VALUES (%1, %2, %3, %4, 5, %5, %6, %7, %8, %9, %10, %11, %10, %12)")
                 .arg(++nextId).arg(10 * p).arg(100 * p + day).arg(sqlDate(day)).arg(in).arg(out).arg(duration)
                 .arg(flesIn ? QString::number(flesIn) : QStringLiteral("NULL"))
                 .arg(flesOut ? QString::number(flesOut) : QStringLiteral("NULL"))
                 .arg(pause ? 1 : 0).arg(pause ? 30 : 0).arg(pause ? 240 : 0));
    }

    void clockIn(int p, int day, int minute, int verso, const char *cause = "")
    {
        exec(QStringLiteral("INSERT INTO TTMBIUQ (ITMBIUQID, IANABDGID, IQUGID, DTMBQDATA, ITMBQORA, STMBQVERSO, "
                            "STMBQCASUALCODE) VALUES (%1, %2, %3, %4, %5, '%6', '%7')")
                 .arg(++nextId).arg(40 + p).arg(100 * p + day).arg(sqlDate(day)).arg(minute).arg(verso)
                 .arg(QLatin1String(cause)));
    }

    void justification(int iqugid, int day, int itsaid, int minutes, bool allDay = false)
    {
        exec(QStringLiteral("INSERT INTO TGIU_GIUSTIFIC (IGIUID, IQUGID, DGIUDATE, ITSAID, IGIUDURATA, LALLGIORNO) "
                            "VALUES (%1, %2, %3, %4, %5, %6)")
                 .arg(++nextId).arg(iqugid).arg(sqlDate(day))
                 .arg(itsaid ? QString::number(itsaid) : QStringLiteral("NULL")).arg(minutes).arg(allDay ? 1 : 0));
    }

    void profile(int p, int day, int trentasei)
    {
        exec(QStringLiteral("INSERT INTO TQPF_QUADPRFQUA (IQPFID, IANAID, DQPFDATE, IANAPRFQUAID, IPRFQUAID, "
                            "LPRFQUASTRA, IPRFQUAMINSTRA, LPRFTRENTASEIORA, IPRFQUANRMIN36ORA) "
                            "VALUES (%1, %2, %3, %4, 3, 1, 0, %5, %6)")
                 .arg(++nextId).arg(p).arg(sqlDate(day)).arg(30 + p).arg(trentasei > 0 ? 1 : 0).arg(trentasei));
    }

    static QString describe(const TZetDayValues &v)
    {
        QStringList s;
        const TZetDayShiftRules &r = v.rules;
        s << QStringLiteral("rules %1 %2 %3 %4 %5 %6 %7 %8 %9").arg(r.count).arg(r.minutes).arg(r.minPause)
                 .arg(r.pauseAfter).arg(r.pauseScaled).arg(r.pauseControl).arg(r.crossesMidnight)
                 .arg(r.eveningControl).arg(r.nightControl);
        for (const TZetShiftEdges *edges : {&v.shiftEntries, &v.shiftExits}) {
            QStringList e;
            for (const TZetShiftEdge &x : *edges)
                e << QStringLiteral("%1/%2").arg(x.minute).arg(x.flesId);
            s << e.join(QLatin1Char(','));
        }
        QList<int> flex = v.flexBands.keys();
        std::sort(flex.begin(), flex.end());
        for (int f : flex) {
            QStringList b;
            for (const TZetFlexBand &x : v.flexBands.value(f))
                b << QStringLiteral("%1.%2.%3").arg(x.kind).arg(x.side).arg(x.length);
            s << QStringLiteral("flex %1: %2").arg(f).arg(b.join(QLatin1Char(',')));
        }
        for (const QList<TZetClockIn> *list : {&v.clockIns, &v.typedClockIns}) {
            QStringList c;
            for (const TZetClockIn &x : *list)
                c << QStringLiteral("%1:%2%3%4%5 k%6").arg(x.itmbiuqid).arg(x.hasMinute ? x.minute : -1)
                         .arg(x.verso.trimmed(), x.code.trimmed()).arg(x.ianabdgid).arg(x.kind);
            s << c.join(QLatin1Char(','));
        }
        const TZetDayJustifications &j = v.justifications;
        QStringList w;
        for (const TZetDurationRewrite &x : j.rewrites)
            w << QStringLiteral("%1=%2").arg(x.igiuid).arg(x.duration);
        s << QStringLiteral("justified %1 %2 %3 %4 %5 [%6] whole %7 t12 %8 %9").arg(j.justifiedMinutes)
                 .arg(j.plusMinusBalance).arg(j.hasProfileIgnoringTypes).arg(j.profileIgnoringMinutes)
                 .arg(j.presenceFromCauses).arg(w.join(QLatin1Char(','))).arg(v.wholeDayAbsence)
                 .arg(v.type12Minutes).arg(v.type12Exists);
        const TZetDayProfile &p = v.profile;
        s << QStringLiteral("profile %1 %2 %3 %4 %5 %6 %7 sign %8 nine %9").arg(p.S).arg(p.M).arg(p.B).arg(p.P)
                 .arg(p.N).arg(p.G).arg(p.D).arg(v.signMode).arg(v.noveOre);
        return s.join(QStringLiteral(" | "));
    }

    static QString describe(const TZetDayResult &r)
    {
        return QStringLiteral("result %1 %2 %3 %4/%5 %6/%7 %8 %9 %10 mid %11%12 t12 %13 %14")
            .arg(r.computed).arg(r.scheduled).arg(r.anomaly).arg(r.presenceSet).arg(r.presence).arg(r.workedSet)
            .arg(r.worked).arg(r.useful).arg(r.plus).arg(r.saldo).arg(r.midnight.entryAt0).arg(r.midnight.exitAt1440)
            .arg(r.type12Insert).arg(r.type12Deducted);
    }

    // The person's clock-ins and justifications as the computations left them (ids of the
    // rows they inserted left out).
    QStringList writtenRows(int p)
    {
        QStringList rows;
        QzQuery t(db, QStringLiteral("SELECT T.DTMBQDATA, T.ITMBQORA, T.STMBQVERSO, T.STMBQCASUALCODE, T.IQUGID "
                                     "FROM TTMBIUQ T JOIN TANABDG B ON B.IANABDGID = T.IANABDGID WHERE B.IANAID = :P "
                                     "ORDER BY 1, 2, 3, 4"));
        t.bind(QStringLiteral("P"), p);
        t.open();
        while (t.next())
            rows << QStringLiteral("tmb %1 %2 %3 %4 %5").arg(t.value(0).toString(), t.value(1).toString(),
                                                          t.value(2).toString(), t.value(3).toString(),
                                                          t.value(4).toString());
        QzQuery g(db, QStringLiteral("SELECT G.IQUGID, G.DGIUDATE, G.ITSAID, G.IGIUDURATA, G.LALLGIORNO FROM "
                                     "TGIU_GIUSTIFIC G JOIN TQUG_QUADGIORN Q ON Q.IQUGID = G.IQUGID WHERE Q.IANAID = :P "
                                     "ORDER BY 1, 2, 3, 4"));
        g.bind(QStringLiteral("P"), p);
        g.open();
        while (g.next())
            rows << QStringLiteral("giu %1 %2 %3 %4 %5").arg(g.value(0).toString(), g.value(1).toString(),
                                                          g.value(2).toString(), g.value(3).toString(),
                                                          g.value(4).toString());
        return rows;
    }

    static int &dayShiftReads()
    {
        static int n = 0;
        return n;
    }
    static void countDayShiftReads(const QString &sql, QzStatementPhase phase, qint64)
    {
        if (phase == QzStatementPhase::Execute && sql.contains(QLatin1String("Q.DQTUDATE = :DDATE"))
            && sql.contains(QLatin1String("LQTUGIFTINGPRFQUA")))
            ++dayShiftReads();
    }

    // Reads every day, then computes every day twice, in one transaction rolled back at the
    // end; with or without a walk over the days.
    QStringList road(bool walk)
    {
        QStringList log;
        TQzTransaction tr(db);
        if (!tr.StartTransaction())
            return {QStringLiteral("no transaction")};
        std::unique_ptr<TZetDayWalk> w;
        if (walk)
            w = std::make_unique<TZetDayWalk>(db, 1, d(11), d(17));
        TZetDayReader reader(db);
        for (int day = 11; day <= 17; ++day)
            log << QStringLiteral("%1 %2").arg(day).arg(describe(reader.Read(1, d(day), 100 + day)));
        for (int round = 0; round < 2; ++round)
            for (int day = 11; day <= 17; ++day)
                log << QStringLiteral("%1 %2").arg(day).arg(describe(CalcDayInDb(reader, 1, d(day), 100 + day)));
        log << writtenRows(1) << writtenRows(2);
        tr.Rollback();
        return log;
    }

private slots:
    void init()
    {
        conn = new TdmZETConn;
        QzDbConfig cfg = TestDb::freshCopy();
        QVERIFY(TestDb::openConnection(*conn, cfg));
        db = qqoQzGlobConn();
        exec("INSERT INTO TTSA_TIPOSERASS (ITSAID, ITSACOD, IPREASSID) VALUES (5, 1, 1)");
        exec("INSERT INTO TTSA_TIPOSERASS (ITSAID, ITSACOD, IPREASSID, ITGSID) VALUES (20, 20, 2, 1)");
        exec("INSERT INTO TTSA_TIPOSERASS (ITSAID, ITSACOD, IPREASSID, ITGSID) VALUES (21, 21, 2, 2)");
        exec("INSERT INTO TFLES_FLESS (IFLESID, SFLESCOD) VALUES (1, 'F15')");
        exec("INSERT INTO TFLES_FLESS (IFLESID, SFLESCOD, DEND) VALUES (2, 'CHIUSA', DATE '2020-01-01')");
        exec("INSERT INTO TFTA_FASCEFLESS (IFTAID, IFLESID, ITFLID, ITFFID, IFTADURATA) VALUES (1, 1, 3, 1, 15)");
        exec("INSERT INTO TFTA_FASCEFLESS (IFTAID, IFLESID, ITFLID, ITFFID, IFTADURATA) VALUES (2, 1, 3, 2, 15)");
        exec("INSERT INTO TFTA_FASCEFLESS (IFTAID, IFLESID, ITFLID, ITFFID, IFTADURATA) VALUES (3, 2, 3, 2, 30)");
        exec("INSERT INTO TORO_ORARIO (IOROID, SOROCOD, DSTART) VALUES (1, 'R1', DATE '2020-01-01')");
        exec("INSERT INTO TPRFQUA (IPRFQUAID, SPRFCOD, LPRFQUASTRA, IPRFQUAMINSTRA) VALUES (3, 'P1', 1, 0)");
        exec("UPDATE TQAP_QUAPARAM SET LQAPUTILIGT = 1, LQAPUTILILT = 0, LQAPUTILI = 0, LQAPUSENOVEORE = 1");
        for (int p = 1; p <= 2; ++p) {
            exec(QStringLiteral("INSERT INTO TANA_ANAGRAFICHE (IANAID, SANACOGNOME) VALUES (%1, 'P%1')").arg(p));
            exec(QStringLiteral("INSERT INTO TANAORO (IANAOROID, IANAID, IOROID, DSTART) VALUES (%1, %2, 1, DATE '2024-01-01')")
                     .arg(10 * p).arg(p));
            exec(QStringLiteral("INSERT INTO TANABDG (IANABDGID, IANAID, DSTART) VALUES (%1, %2, DATE '2023-09-01')")
                     .arg(40 + p).arg(p));
            exec(QStringLiteral("INSERT INTO TANAPRFQUA (IANAPRFQUAID, IANAID, IPRFQUAID) VALUES (%1, %2, 3)").arg(30 + p).arg(p));
            for (int day = 11; day <= 17; ++day)
                exec(QStringLiteral("INSERT INTO TQUG_QUADGIORN (IQUGID, IANAID, DQUGDATE) VALUES (%1, %2, %3)")
                         .arg(100 * p + day).arg(p).arg(sqlDate(day)));
        }
        for (int day = 11; day <= 17; ++day) {
            shift(2, day, 600, 900, 1, 1);
            clockIn(2, day, 610, 0);
            clockIn(2, day, 880, 1);
            justification(200 + day, day, 20, 30);
            profile(2, day, 30);
            if (day != 16)
                profile(1, day, day == 15 ? 30 : 0);
        }
        shift(1, 11, 480, 840, 1, 2);
        clockIn(1, 11, 478, 0);
        clockIn(1, 11, 845, 1);
        justification(111, 11, 0, 45);
        shift(1, 12, 480, 720, 1, 1, true);
        shift(1, 12, 780, 900, 0, 0, true);
        clockIn(1, 12, 480, 0);
        clockIn(1, 12, 600, 1, "20");
        clockIn(1, 12, 600, 1);
        clockIn(1, 12, 660, 0, "20");
        clockIn(1, 12, 900, 1);
        shift(1, 13, 480, 840);
        justification(113, 13, 21, 0, true);
        shift(1, 14, 1320, 360);
        clockIn(1, 14, 1320, 0);
        shift(1, 15, 480, 840, 1, 1);
        clockIn(1, 15, 480, 0);
        clockIn(1, 15, 905, 1);
        clockIn(1, 16, 600, 0);
        clockIn(1, 16, 700, 1);
        justification(117, 16, 20, 20);
    }

    void cleanup()
    {
        QzSetStatementObserver(nullptr);
        db = QSqlDatabase();
        delete conn;
        conn = nullptr;
    }

    void walkReadsAndWritesAsTheDaysDo()
    {
        dayShiftReads() = 0;
        QzSetStatementObserver(&countDayShiftReads);
        const QStringList alone = road(false);
        const int aloneReads = dayShiftReads();
        dayShiftReads() = 0;
        const QStringList walked = road(true);
        const int walkedReads = dayShiftReads();
        QzSetStatementObserver(nullptr);
        QCOMPARE(walked.size(), alone.size());
        for (int i = 0; i < alone.size(); ++i)
            QCOMPARE(walked.at(i), alone.at(i));
        // The fixture exercises what it is meant to: a rewrite, the markers, the 36th hour.
        const QString all = alone.join(QLatin1Char('\n'));
        QVERIFY2(all.contains(QLatin1String("=360]")), qPrintable(all));
        QVERIFY2(all.contains(QLatin1String("tmb 2024-03-14 1440 1 00000")), qPrintable(all));
        QVERIFY2(all.contains(QLatin1String("giu 115 2024-03-15 12")), qPrintable(all));
        // Alone: every read, and the 14th once more after its markers. The walk reads on their
        // own only the days written since it read the period: the 13th after its rewrite
        // (twice), the 14th after its markers (twice), the 15th after its 36th hour.
        QCOMPARE(aloneReads, 7 + 14 + 1);
        QCOMPARE(walkedReads, 5);
    }

    // Outside its person and dates, or without a transaction of the caller, a walk changes
    // nothing: the reader reads the day on its own.
    void walkServesOnlyItsPeriod()
    {
        const TZetDayValues alone = ReadDayValues(1, d(11), 111, db);
        const TZetDayWalk other(db, 2, d(11), d(17));
        dayShiftReads() = 0;
        QzSetStatementObserver(&countDayShiftReads);
        TZetDayReader reader(db);
        QCOMPARE(describe(reader.Read(1, d(11), 111)), describe(alone));   // no caller transaction
        {
            TQzTransaction tr(db);
            QVERIFY(tr.StartTransaction());
            QCOMPARE(describe(reader.Read(1, d(11), 111)), describe(alone));   // another person's walk
            const TZetDayWalk mine(db, 1, d(12), d(17));
            QCOMPARE(describe(reader.Read(1, d(11), 111)), describe(alone));   // a date before the walk
            tr.Rollback();
        }
        QzSetStatementObserver(nullptr);
        QCOMPARE(dayShiftReads(), 3);
    }
};

QTEST_MAIN(TestDayWalk)
#include "tst_daywalk.moc"
