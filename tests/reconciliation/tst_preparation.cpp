/*
 * Checks the month preparation against a real database, from the timetable tables to the shift,
 * day, profile and clock-in rows it writes. initTestCase fills one database shared by nearly all
 * the tests, and Qt Test runs them in declaration order, so later tests start from March as
 * fullMonthRowByRow left it and restore the settings they change. Some helpers insert people,
 * assignments and raw clock-ins, others read the results back as short strings, so that a whole
 * month fits in one comparison. Times are minutes from midnight: 480 is 08.00 and 1320 is 22.00.
 */
#include <QtTest>
#include "core/ZETmAtt.h"
#include "reconciliation/ZetuCalcGiornoDb.h"
#include "reconciliation/ZetuQuadra.h"
#include "core/ZetuRotation.h"
#include "suite/QzSql.h"
#include "tests/support/TestDb.h"

// The month preparation on a real database: a two-week timetable with night shifts, a
// holiday for one staff kind, a profile, two badges in one school year and their clock-ins.
//
// Timetable 1: week 1 Monday to Friday 08.00-14.00 (shift 8); week 2 Monday to Wednesday
// 22.00-06.00 (shift 7) and Thursday 08.00-14.00. Person 1 (ATA) from Monday 5 February
// 2024, so in March week 2 falls on 1-3, 11-17 and 25-31. Person 2 (teacher) the same.
class TestPreparation : public QObject
{
    Q_OBJECT

    QSqlDatabase db;

    void exec(const QString &sql) { QzExecSql(db, sql); }
    int scalar(const QString &sql) { QzQuery q(db, sql); return q.scalar(0).toInt(); }
    static QDate m(int day) { return QDate(2024, 3, day); }

    // One number keys the person, the TANACAG row and the TANAPER_PERSONALE row. kind goes into
    // IDCTID, where 2 leads to contract scope 4 (ATA) and 1 to scope 2 (teacher), as
    // periodsOfMonth checks.
    void person(int id, int kind)
    {
        exec(QStringLiteral("INSERT INTO TANA_ANAGRAFICHE (IANAID, SANACOGNOME, SANANOME) VALUES (%1, 'P%1', 'N')").arg(id));
        exec(QStringLiteral("INSERT INTO TANACAG (IANACAGID, IANAID, ICAGID) VALUES (%1, %1, 3)").arg(id));
        exec(QStringLiteral("INSERT INTO TANAPER_PERSONALE (IANAPERID, IANACAGID, ISTABTALMEROID, IDCTID) "
                            "VALUES (%1, %1, 1, %2)").arg(id).arg(kind));
    }
    // start and end are pasted in as SQL, so a caller passes DATE '2024-02-05' with its quotes, or
    // leaves NULL for an assignment that stays open.
    void assignment(int id, int ianaid, int ioroid, const char *start, const char *end = "NULL")
    {
        exec(QStringLiteral("INSERT INTO TANAORO (IANAOROID, IANAID, IOROID, DSTART, DEND) VALUES (%1, %2, %3, %4, %5)")
                 .arg(id).arg(ianaid).arg(ioroid).arg(QLatin1String(start), QLatin1String(end)));
    }
    // weekday counts from Sunday as 1, so Monday to Friday is 2 to 6.
    void place(int week, int weekday, int shift)
    {
        // The counter lives across calls, so every placed shift gets a fresh number from 101 on.
        // The TSETGIO row and the TTURSETGIO row that hangs from it share that number.
        static int next = 100;
        ++next;
        exec(QStringLiteral("INSERT INTO TSETGIO (ISETGIOID, ISETOROID, IGIOID) VALUES (%1, %2, %3)").arg(next).arg(week).arg(weekday));
        exec(QStringLiteral("INSERT INTO TTURSETGIO (ITURSETGIOID, ISETGIOID, ITURID) VALUES (%1, %1, %2)").arg(next).arg(shift));
    }
    // verso is "0" for an entry and "1" for an exit; an empty or blank one leaves the direction
    // for the copy to work out. extra is the SQL for DDELETE, so CURRENT_TIMESTAMP inserts a row
    // that is already archived.
    void rawClockIn(int id, int badge, const char *date, int minute, const char *verso, const char *extra = "NULL")
    {
        exec(QStringLiteral("INSERT INTO TTMB_TIMBRATURE (ITMBID, IANABDGID, STMBQORG, STMBQBADGECODE, STMBQVERSO, "
                            "STMBQCASUALCODE, DTMBQDATA, ITMBQORA, DDELETE) VALUES (%1, %2, '1', 'B%2', '%3', '', "
                            "DATE '%4', %5, %6)")
                 .arg(id).arg(badge).arg(QLatin1String(verso), QLatin1String(date)).arg(minute).arg(QLatin1String(extra)));
    }

    // "day entry-exit=duration" per live shift row, tails marked "+", linked day rows "*".
    QStringList shifts(int ianaoroid, int from = 1, int to = 31)
    {
        // The LEFT JOIN keeps a shift that has no day row: it is listed without the star instead
        // of vanishing. Sorting by LQTUCODA before the entry puts a day's own shift ahead of the
        // tail, as on the 14th, where 480-840 comes before 1320-360.
        QzQuery q(db, QStringLiteral(
            "SELECT Q.DQTUDATE, Q.IOREMININ, Q.IOREMINOUT, Q.IQTUDURATA, Q.LQTUCODA, Q.IQUGID, G.DQUGDATE, "
            "Q.ITURID, Q.ITSAID, Q.LQTUPAUSA, Q.IQTUPAUSAMIN FROM TQTU_QUADTURNI Q "
            "LEFT JOIN TQUG_QUADGIORN G ON G.IQUGID = Q.IQUGID "
            "WHERE Q.IANAOROID = :A AND Q.DQTUDATE BETWEEN :F AND :T "
            "ORDER BY Q.DQTUDATE, Q.LQTUCODA, Q.IOREMININ"));
        q.bind(QStringLiteral("A"), ianaoroid);
        q.bind(QStringLiteral("F"), m(from));
        q.bind(QStringLiteral("T"), m(to));
        q.open();
        QStringList out;
        while (q.next()) {
            QString s = QStringLiteral("%1 %2-%3=%4").arg(q.value(0).toDate().day()).arg(q.value(1).toInt())
                            .arg(q.value(2).toInt()).arg(q.value(3).toInt());
            if (q.value(4).toInt() == 1)
                s += QLatin1Char('+');
            // A filled link is not enough for the star. The linked day row must carry the shift's
            // own date, so a link to a neighbouring day shows up as a difference.
            if (!q.value(5).isNull() && q.value(6).toDate() == q.value(0).toDate())
                s += QLatin1Char('*');
            out << s;
        }
        return out;
    }
    QStringList clockIns(int ianaid)
    {
        // Archived copies are left out, so a test that must see them counts in TTMBIUQ itself. The
        // number after t is the raw row's id and tells which raw clock-in a copy came from.
        QzQuery q(db, QStringLiteral(
            "SELECT U.DTMBQDATA, U.ITMBQORA, U.STMBQVERSO, U.IANABDGID, U.ITMBID, G.DQUGDATE FROM TTMBIUQ U "
            "JOIN TANABDG B ON B.IANABDGID = U.IANABDGID LEFT JOIN TQUG_QUADGIORN G ON G.IQUGID = U.IQUGID "
            "WHERE B.IANAID = :P AND U.DDELETE IS NULL ORDER BY U.DTMBQDATA, U.ITMBQORA"));
        q.bind(QStringLiteral("P"), ianaid);
        q.open();
        QStringList out;
        while (q.next())
            out << QStringLiteral("%1 %2 %3 b%4 t%5%6").arg(q.value(0).toDate().day()).arg(q.value(1).toInt())
                       .arg(q.value(2).toString()).arg(q.value(3).toInt()).arg(q.value(4).toInt())
                       .arg(q.value(5).toDate() == q.value(0).toDate() ? QStringLiteral("*") : QString());
        return out;
    }
    // The counts of day and profile rows are added because duplicates there would not always show
    // in the two lists. The shifts are those of assignment 10, so the method fits person 1.
    QString snapshot(int ianaid)
    {
        QStringList all = shifts(10) + clockIns(ianaid);
        all << QString::number(scalar(QStringLiteral("SELECT COUNT(*) FROM TQUG_QUADGIORN WHERE IANAID = %1").arg(ianaid)));
        all << QString::number(scalar(QStringLiteral("SELECT COUNT(*) FROM TQPF_QUADPRFQUA WHERE IANAID = %1").arg(ianaid)));
        return all.join(QLatin1Char('|'));
    }

    // A run of nights is cut at midnight. Its first night keeps only 1440 - 1320 = 120 minutes;
    // each following night stays at 480, since its day holds 360 minutes of the night before plus
    // 120 of its own; the day after the run gets a tail of 360. So 11 to 14 March read 120, 480,
    // 480 and 360+. The 19th is absent because of the holiday, and 1 to 3 March because week 2 has
    // nothing from Friday to Sunday.
    static QStringList expectedMarch()
    {
        const QString A = QStringLiteral("480-840=360*");
        return {
            "4 " + A, "5 " + A, "6 " + A, "7 " + A, "8 " + A,
            "11 1320-360=120*", "12 1320-360=480*", "13 1320-360=480*", "14 " + A, "14 1320-360=360+*",
            "18 " + A, "20 " + A, "21 " + A, "22 " + A,
            "25 1320-360=120*", "26 1320-360=480*", "27 1320-360=480*", "28 " + A, "28 1320-360=360+*"};
    }

private slots:
    void initTestCase()
    {
        db = TestDb::open(TestDb::freshCopy(), QStringLiteral("prep"));
        QVERIFY(db.isOpen());
        exec(QStringLiteral("INSERT INTO TANS_ANNISCOLAST (IANSID, DANSINIZIO, DANSFINE) VALUES (23, DATE '2023-09-01', DATE '2024-08-31')"));
        exec(QStringLiteral("INSERT INTO TTSA_TIPOSERASS (ITSAID, ITSACOD, IPREASSID) VALUES (5, 1, 1)"));
        // LTURPAUSA and ITURPAUSAMIN are filled so that fullMonthRowByRow can see them arrive in
        // the copied shift rows.
        exec(QStringLiteral("INSERT INTO TTUR_TURNI (ITURID, STURCOD, IOREMININ, IOREMINOUT, ITURDURATA, ITSAID, LTURPAUSA, ITURPAUSAMIN) "
                            "VALUES (8, 'G', 480, 840, 360, 5, 1, 30)"));
        // An exit smaller than the entry means that the shift ends on the next day: 120 minutes
        // before midnight and 360 after make the 480 stored here.
        exec(QStringLiteral("INSERT INTO TTUR_TURNI (ITURID, STURCOD, IOREMININ, IOREMINOUT, ITURDURATA, ITSAID) "
                            "VALUES (7, 'N', 1320, 360, 480, 5)"));
        exec(QStringLiteral("INSERT INTO TORO_ORARIO (IOROID, SOROCOD, DSTART) VALUES (1, 'R2', DATE '2020-01-01')"));
        // ISETOROSEQ orders the weeks of the rotation. Rows 11 and 12 make a cycle of two, the
        // number RotationWeekCount must return.
        exec(QStringLiteral("INSERT INTO TSETORO_SETTIMORA (ISETOROID, IOROID, ISETOROSEQ) VALUES (11, 1, 1)"));
        exec(QStringLiteral("INSERT INTO TSETORO_SETTIMORA (ISETOROID, IOROID, ISETOROSEQ) VALUES (12, 1, 2)"));
        for (int wd = 2; wd <= 6; ++wd)
            place(11, wd, 8);
        for (int wd = 2; wd <= 4; ++wd)
            place(12, wd, 7);
        place(12, 5, 8);
        // A timetable without weeks.
        exec(QStringLiteral("INSERT INTO TORO_ORARIO (IOROID, SOROCOD, DSTART) VALUES (2, 'NW', DATE '2020-01-01')"));

        person(1, 2);
        person(2, 1);
        assignment(10, 1, 1, "DATE '2024-02-05'");
        assignment(20, 2, 1, "DATE '2024-02-05'");
        // 19 March is a holiday for ATA staff only.
        exec(QStringLiteral("INSERT INTO TYCAL_CALENDARIO (DYCALDATA, IYCALFESTIVO, IYCALSCOPE) VALUES (DATE '2024-03-19', 1, 4)"));

        exec(QStringLiteral("INSERT INTO TPRFQUA (IPRFQUAID, SPRFCOD, LPRFQUASTRA, IPRFQUAMINSTRA, IPRFQUACSMIN, IPRFQUAPLUSNEG) "
                            "VALUES (3, 'P1', 1, 30, 15, 10)"));
        // 31 is the id of the person's link to profile 3. PersonProfileId and the preparation
        // result report the link, while the daily profile rows keep both numbers.
        exec(QStringLiteral("INSERT INTO TANAPRFQUA (IANAPRFQUAID, IANAID, IPRFQUAID) VALUES (31, 1, 3)"));

        // Person 1 changed badge on 16 March, in the same school year.
        exec(QStringLiteral("INSERT INTO TANABDG (IANABDGID, IANAID, DSTART, DEND) VALUES (40, 1, DATE '2023-09-01', DATE '2024-03-15')"));
        exec(QStringLiteral("INSERT INTO TANABDG (IANABDGID, IANAID, DSTART) VALUES (41, 1, DATE '2024-03-16')"));
        rawClockIn(1, 40, "2024-03-04", 480, "0");
        rawClockIn(2, 40, "2024-03-04", 720, "1");
        rawClockIn(3, 40, "2024-03-04", 750, "0");
        rawClockIn(4, 40, "2024-03-04", 840, "1");
        // No direction is stored for these two, so the copy has to make the first an entry (0) and
        // the second an exit (1).
        rawClockIn(5, 41, "2024-03-20", 478, "");
        rawClockIn(6, 41, "2024-03-20", 845, "");
        rawClockIn(7, 41, "2024-03-20", 900, "0", "CURRENT_TIMESTAMP");  // archived raw: never copied
        // This raw row is live, but its copy, inserted below, is archived. The copy must look for
        // archived rows too, or it would make a second one.
        rawClockIn(8, 41, "2024-03-21", 481, "0");
        // A copy the user archived stays archived and is not made again.
        exec(QStringLiteral("INSERT INTO TTMBIUQ (ITMBIUQID, IANABDGID, DTMBQDATA, ITMBQORA, STMBQVERSO, ITMBID, DDELETE) "
                            "VALUES (900, 41, DATE '2024-03-21', 481, '0', 8, CURRENT_TIMESTAMP)"));
    }
    void cleanupTestCase()
    {
        // The member handle is dropped before the connection is closed by name, because Qt expects
        // no QSqlDatabase object to refer to a connection that is being removed.
        db = QSqlDatabase();
        TestDb::close(QStringLiteral("prep"));
    }

    void periodsOfMonth()
    {
        // The list holds pointers that the caller must delete, hence the qDeleteAll once they have
        // been checked.
        TPeriodi periods = LoadAssignmentPeriods(1, m(1), m(31), db);
        QCOMPARE(periods.size(), 1);
        QCOMPARE(periods.at(0)->Id, 10);
        QCOMPARE(periods.at(0)->Start, m(1));
        // The open end of the assignment is cut to the end of the range, as its start is cut to 1
        // March. AssignmentStart keeps 5 February, because the rotation weeks are counted from
        // there.
        QCOMPARE(periods.at(0)->End, m(31));
        QCOMPARE(periods.at(0)->AssignmentStart, QDate(2024, 2, 5));
        qDeleteAll(periods);
        // Before the assignment's month nothing is loaded.
        periods = LoadAssignmentPeriods(1, QDate(2024, 1, 1), QDate(2024, 1, 31), db);
        QCOMPARE(periods.size(), 0);
        // The id of the link comes back, not the profile's own id 3; a person without a profile
        // gives 0.
        QCOMPARE(PersonProfileId(1, db), 31);
        QCOMPARE(PersonProfileId(2, db), 0);
        QCOMPARE(RotationWeekCount(10, db), 2);
        QCOMPARE(ContractScopeOfPerson(1, db), 4);
        QCOMPARE(ContractScopeOfAssignment(20, db), 2);
        // A person who does not exist falls back to scope 4, the same value as ATA staff.
        QCOMPARE(ContractScopeOfPerson(999, db), 4);
        // 15 March 2024 lies in the school year inserted above and gives 24 * 12 + 3 = 291. The
        // 1990 date lies in no school year and gives 0.
        QCOMPARE(YearMonthOfDate(m(15), db), 24 * 12 + 3);
        QCOMPARE(YearMonthOfDate(QDate(1990, 1, 1), db), 0);
    }

    void fullMonthRowByRow()
    {
        const TZetMonthPreparation r = PrepareMonthQuadrature(1, m(1), m(31), true, db);
        QCOMPARE(r.periods, 1);
        QVERIFY(!r.weeksMissing);
        QVERIFY(r.clockInsCopied);
        QCOMPARE(r.profileId, 31);
        QCOMPARE(shifts(10), expectedMarch());
        // The copied shift carries its rules; a tail only its times, shift and type.
        QCOMPARE(scalar("SELECT COUNT(*) FROM TQTU_QUADTURNI WHERE IANAOROID = 10 AND ITURID = 8 "
                        "AND LQTUPAUSA = 1 AND IQTUPAUSAMIN = 30 AND ITSAID = 5"), 11);
        // The two tails are those of 14 and 28 March, each the day after a run of three nights.
        QCOMPARE(scalar("SELECT COUNT(*) FROM TQTU_QUADTURNI WHERE IANAOROID = 10 AND LQTUCODA = 1 "
                        "AND ITURID = 7 AND ITSAID = 5 AND IFLESIN IS NULL"), 2);
        // Free days get a day row too: 31 rows, although only 17 dates of the month have a shift.
        QCOMPARE(scalar("SELECT COUNT(*) FROM TQUG_QUADGIORN WHERE IANAID = 1 AND DQUGDATE BETWEEN "
                        "DATE '2024-03-01' AND DATE '2024-03-31'"), 31);
        // The profile's values are repeated in a row for each day, so each day can be read without
        // going back to TPRFQUA.
        QCOMPARE(scalar("SELECT COUNT(*) FROM TQPF_QUADPRFQUA WHERE IANAID = 1 AND IANAPRFQUAID = 31 AND IPRFQUAID = 3 "
                        "AND LPRFQUASTRA = 1 AND IPRFQUAMINSTRA = 30 AND IPRFQUACSMIN = 15 AND IPRFQUAPLUSNEG = 10"), 31);
        // Both badges keep their clock-ins, each on its own days; empty directions alternate.
        QCOMPARE(clockIns(1), (QStringList{
            "4 480 0 b40 t1*", "4 720 1 b40 t2*", "4 750 0 b40 t3*", "4 840 1 b40 t4*",
            "20 478 0 b41 t5*", "20 845 1 b41 t6*"}));
        // The single row is the archived copy 900 from initTestCase; a count of 2 would mean that
        // the user's archiving had been undone.
        QCOMPARE(scalar("SELECT COUNT(*) FROM TTMBIUQ WHERE ITMBID = 8"), 1);

        // Splitting again, or preparing again, changes nothing.
        const QString once = snapshot(1);
        // A first night already reduced to 120 must not be cut again, and the tails of the 14th
        // and 28th must not be doubled.
        SplitShiftsAtMidnight(10, m(1), m(31), db);
        QCOMPARE(snapshot(1), once);
        PrepareMonthQuadrature(1, m(1), m(31), true, db);
        QCOMPARE(snapshot(1), once);
        // This count has no date limit, so it also shows that no shift was written outside March:
        // 19 rows in all, tails included.
        QCOMPARE(scalar("SELECT COUNT(*) FROM TQTU_QUADTURNI WHERE IANAOROID = 10"), expectedMarch().size());
    }

    void holidayKeptForOtherScope()
    {
        // The calendar row of 19 March has scope 4, while person 2 has scope 2, so all five days
        // from Monday to Friday keep their shift.
        PrepareMonthQuadrature(2, m(18), m(22), false, db);
        QStringList got = shifts(20, 18, 22);
        QCOMPARE(got.size(), 5);
        QVERIFY(got.at(1).startsWith(QLatin1String("19 ")));
    }

    void calendarOffOrReportRunning()
    {
        // With the calendar switched off the holiday no longer removes the shift of the 19th, even
        // for person 1, whose scope it matches.
        exec(QStringLiteral("UPDATE TQAP_QUAPARAM SET LQAPUSECALENDAR = 0"));
        CopyTimetableShifts(10, 1, m(18), m(22), db);
        QCOMPARE(shifts(10, 19, 19), QStringList{"19 480-840=360*"});
        exec(QStringLiteral("UPDATE TQAP_QUAPARAM SET LQAPUSECALENDAR = 1"));

        // dmZETAtt is a global pointer and att lives on the stack, so the pointer must not outlast
        // this test. It is cleared before the comparison because a failing QCOMPARE returns at
        // once.
        TdmZETAtt att;
        dmZETAtt = &att;
        att.ReportRunning = true;
        CopyTimetableShifts(10, 2, m(11), m(17), db);
        dmZETAtt = nullptr;
        // While a report runs the nights are copied but not split: the 11th stays at 480 instead
        // of 120 and the 14th has no tail.
        QCOMPARE(shifts(10, 11, 14), (QStringList{"11 1320-360=480*", "12 1320-360=480*", "13 1320-360=480*",
                                                  "14 480-840=360*"}));
        // Restore the month as prepared.
        CopyTimetableShifts(10, 2, m(11), m(17), db);
        // A copy replaces the rows in its range, so running it again under normal settings is
        // enough to restore the month. The index is 2 for the week of the 11th and 1 for that of
        // the 18th.
        CopyTimetableShifts(10, 1, m(18), m(22), db);
        QCOMPARE(shifts(10), expectedMarch());
    }

    void rangesInPiecesGiveTheSameRows()
    {
        // One day at a time, each taking over the night of the day before.
        for (int day = 1; day <= 31; ++day)
            CopyDayShiftsFromRotation(1, m(day), db);
        QCOMPARE(shifts(10), expectedMarch());
        // 12 March is 36 days after 5 February, so five full weeks have passed and the index is 5
        // % 2 + 1 = 2. The range opens in the middle of a run: the night of the 11th lies outside
        // it, yet the 12th must stay at 480 and not be cut as a first night.
        CopyTimetableShifts(10, RotationWeekIndex(QDate(2024, 2, 5), m(12), 2, false), m(12), m(31), db);
        QCOMPARE(shifts(10), expectedMarch());
    }

    void firstWeekIndexZeroOrOne()
    {
        person(3, 2);
        assignment(30, 3, 1, "DATE '2024-03-04'");
        // Index 0 stands for the first week before any full week has passed, so it must give the
        // same rows as index 1.
        CopyTimetableShifts(30, 0, m(4), m(17), db);
        const QStringList zero = shifts(30);
        CopyTimetableShifts(30, 1, m(4), m(17), db);
        // Person 3 was never prepared and has no day rows, which is why the strings here carry no
        // star.
        QCOMPARE(shifts(30), zero);
        // Week 1 first, week 2 from the second Monday.
        QCOMPARE(zero.first(), QStringLiteral("4 480-840=360"));
        QVERIFY(zero.contains(QStringLiteral("11 1320-360=120")));
        // Index 2 starts the rotation on its second week, so Monday the 4th now opens a run of
        // nights with 120 minutes.
        CopyTimetableShifts(30, 2, m(4), m(10), db);
        QCOMPARE(shifts(30, 4, 10).first(), QStringLiteral("4 1320-360=120"));
    }

    void weeksCountedFromSunday()
    {
        person(4, 2);
        assignment(40, 4, 1, "DATE '2024-03-06'");  // a Wednesday
        const QDate start(2024, 3, 6);
        // This overload takes the database and follows the CountOrarioFromSunday setting. Counted
        // from the Wednesday start, the 11th is only 5 days on, so it still belongs to the first
        // week.
        QCOMPARE(RotationWeekIndex(start, m(11), 2, db), 0);
        CopyTimetableShifts(40, RotationWeekIndex(start, m(6), 2, db), m(6), m(12), db);
        QCOMPARE(shifts(40, 11, 11), QStringList{"11 480-840=360"});

        exec(QStringLiteral("UPDATE TPRM_PARAM SET IPRMVAL = 1 WHERE SPRMCOD = 'CountOrarioFromSunday'"));
        // Counted from Sunday 3 March, the 11th is 8 days on. One full week has passed, so the
        // index is 1 % 2 + 1 = 2 and Monday the 11th becomes a night.
        QCOMPARE(RotationWeekIndex(start, m(11), 2, db), 2);
        CopyTimetableShifts(40, RotationWeekIndex(start, m(6), 2, db), m(6), m(12), db);
        QCOMPARE(shifts(40, 6, 11), (QStringList{"6 480-840=360", "7 480-840=360", "8 480-840=360",
                                                 "11 1320-360=120"}));
        // The setting is shared by the whole database, so it must go back to 0 or later rotations
        // would shift.
        exec(QStringLiteral("UPDATE TPRM_PARAM SET IPRMVAL = 0 WHERE SPRMCOD = 'CountOrarioFromSunday'"));
    }

    void timetableWithoutWeeks()
    {
        person(5, 2);
        assignment(50, 5, 2, "DATE '2024-02-05'");
        const TZetMonthPreparation r = PrepareMonthQuadrature(5, m(1), m(31), false, db);
        // A rotation of zero weeks is reported through weeksMissing, and the person's days are
        // left unwritten.
        QVERIFY(r.weeksMissing);
        QCOMPARE(scalar("SELECT COUNT(*) FROM TQUG_QUADGIORN WHERE IANAID = 5"), 0);
        CopyDayShiftsFromRotation(5, m(12), db);
        QCOMPARE(scalar("SELECT COUNT(*) FROM TQTU_QUADTURNI WHERE IANAOROID = 50"), 0);
        // Outside the assignment the single-day copy does nothing.
        CopyDayShiftsFromRotation(1, QDate(2024, 2, 1), db);
        QCOMPARE(scalar("SELECT COUNT(*) FROM TQTU_QUADTURNI WHERE IANAOROID = 10 AND DQTUDATE < DATE '2024-02-05'"), 0);
    }

    // Person 6 works the night 22.00-06.00 every day of the week (timetable 3, from January).
    void nightWorker()
    {
        // Two tests call this helper, and Qt Test also runs it by itself because it is a private
        // slot without parameters. The flag keeps the fixed ids from being inserted twice.
        static bool made = false;
        if (made)
            return;
        made = true;
        exec(QStringLiteral("INSERT INTO TORO_ORARIO (IOROID, SOROCOD, DSTART) VALUES (3, 'NN', DATE '2020-01-01')"));
        exec(QStringLiteral("INSERT INTO TSETORO_SETTIMORA (ISETOROID, IOROID, ISETOROSEQ) VALUES (13, 3, 1)"));
        for (int wd = 1; wd <= 7; ++wd)
            place(13, wd, 7);
        person(6, 2);
        assignment(60, 6, 3, "DATE '2024-01-01'");
        exec(QStringLiteral("INSERT INTO TANABDG (IANABDGID, IANAID, DSTART) VALUES (60, 6, DATE '2023-09-01')"));
    }
    // "month/day entry-exit=duration" of the night worker's rows from 25 March to 5 April.
    QStringList nightRows()
    {
        // The window straddles the month boundary, 7 days of March and 5 of April, because that is
        // where two separate preparations meet.
        QzQuery q(db, QStringLiteral(
            "SELECT DQTUDATE, IOREMININ, IOREMINOUT, IQTUDURATA, LQTUCODA FROM TQTU_QUADTURNI WHERE IANAOROID = 60 "
            "AND DQTUDATE BETWEEN DATE '2024-03-25' AND DATE '2024-04-05' AND DDELETE IS NULL "
            "ORDER BY DQTUDATE, LQTUCODA, IOREMININ"));
        q.open();
        QStringList out;
        while (q.next())
            out << QStringLiteral("%1/%2 %3-%4=%5%6").arg(q.value(0).toDate().month()).arg(q.value(0).toDate().day())
                       .arg(q.value(1).toInt()).arg(q.value(2).toInt()).arg(q.value(3).toInt())
                       .arg(q.value(4).toInt() == 1 ? QStringLiteral("+") : QString());
        return out;
    }
    // Clock-in copies and shifts point to the day rows through IQUGID, so they go first. The raw
    // clock-ins, the assignment and the timetable stay.
    void forgetNightWorker()
    {
        exec(QStringLiteral("DELETE FROM TTMBIUQ WHERE IANABDGID = 60"));
        exec(QStringLiteral("DELETE FROM TQTU_QUADTURNI WHERE IANAOROID = 60"));
        exec(QStringLiteral("DELETE FROM TQUG_QUADGIORN WHERE IANAID = 6"));
    }

    void nightMonthsInEitherOrder()
    {
        nightWorker();
        const QDate march(2024, 3, 1), april(2024, 4, 1);
        forgetNightWorker();
        PrepareMonthQuadrature(6, march, march.addMonths(1).addDays(-1), false, db);
        PrepareMonthQuadrature(6, april, april.addMonths(1).addDays(-1), false, db);
        const QStringList marchFirst = nightRows();
        // Every day holds the end of the night before and the start of its own.
        QCOMPARE(marchFirst.size(), 12);
        for (const QString &row : marchFirst)
            QVERIFY2(row.endsWith(QLatin1String(" 1320-360=480")), qPrintable(row));
        // 1 April counts 360 minutes from the night of 31 March and 120 from its own night.
        QCOMPARE(ScheduledMinutesOfDay(6, april, db), 480);

        // The same months in reverse order. With March still empty, 1 April must already give 480,
        // and preparing March afterwards must neither cut that night nor add a tail beside it.
        forgetNightWorker();
        PrepareMonthQuadrature(6, april, april.addMonths(1).addDays(-1), false, db);
        QCOMPARE(ScheduledMinutesOfDay(6, april, db), 480);
        PrepareMonthQuadrature(6, march, march.addMonths(1).addDays(-1), false, db);
        QCOMPARE(nightRows(), marchFirst);

        // A night that starts a run on the range's first day is still cut there.
        forgetNightWorker();
        exec(QStringLiteral("UPDATE TANAORO SET DSTART = DATE '2024-04-01' WHERE IANAOROID = 60"));
        PrepareMonthQuadrature(6, april, april.addMonths(1).addDays(-1), false, db);
        QCOMPARE(nightRows().first(), QStringLiteral("4/1 1320-360=120"));
        // The assignment gets its January start back, since the next test relies on a night before
        // 1 April.
        exec(QStringLiteral("UPDATE TANAORO SET DSTART = DATE '2024-01-01' WHERE IANAOROID = 60"));
        forgetNightWorker();
    }

    void nightClockInsWithoutDirection()
    {
        nightWorker();
        forgetNightWorker();
        // The end of the night of 1 April and the start of the next, stored without direction;
        // on 3 April only the start, the night before not worked.
        rawClockIn(601, 60, "2024-04-02", 360, "");
        rawClockIn(602, 60, "2024-04-02", 1320, "");
        // A single blank counts as no direction, just like the empty string.
        rawClockIn(603, 60, "2024-04-03", 1318, " ");
        const QDate april(2024, 4, 1);
        PrepareMonthQuadrature(6, april, april.addMonths(1).addDays(-1), false, db);
        QzQuery q(db, QStringLiteral("SELECT LIST(U.ITMBQORA || ':' || U.STMBQVERSO, ' ') FROM "
                                     "(SELECT ITMBQORA, STMBQVERSO FROM TTMBIUQ WHERE IANABDGID = 60 "
                                     "ORDER BY DTMBQDATA, ITMBQORA) U"));
        // The directions follow the shift's times. Simple alternation would make the 06.00
        // clock-in an entry, whereas here 360 is an exit and 1320 and 1318, close to the 22.00
        // start, are entries.
        QCOMPARE(q.scalar().toString(), QStringLiteral("360:1 1320:0 1318:0"));
        const QDate day(2024, 4, 2);
        const TZetDayResult r = CalcDayInDb(6, day, FindDayRowId(6, day, db), db);
        QCOMPARE(r.anomaly == 1, false);
        // 2 April is worked from midnight to 06.00 and from 22.00 to midnight: 360 + 120 = 480,
        // the same as scheduled.
        QCOMPARE(r.worked, 480);
        QCOMPARE(r.scheduled, 480);
        QCOMPARE(r.plus, 0);
        forgetNightWorker();
    }

    void clockInCopyFailsOnOverlappingYears()
    {
        // Its own database: the overlap would disturb every other test.
        const QString name = QStringLiteral("prep2");
        QSqlDatabase other = TestDb::open(TestDb::freshCopy(), name);
        QzExecSql(other, QStringLiteral("INSERT INTO TANA_ANAGRAFICHE (IANAID, SANACOGNOME) VALUES (1, 'X')"));
        QzExecSql(other, QStringLiteral("INSERT INTO TANABDG (IANABDGID, IANAID, DSTART) VALUES (40, 1, DATE '2023-09-01')"));
        QzExecSql(other, QStringLiteral("INSERT INTO TANS_ANNISCOLAST (IANSID, DANSINIZIO, DANSFINE) VALUES (23, DATE '2023-09-01', DATE '2024-08-31')"));
        // From 10 March on, a date falls in both years. The 4th lies in one, the 12th and 13th in
        // two, and there the copy has to report failure.
        QzExecSql(other, QStringLiteral("INSERT INTO TANS_ANNISCOLAST (IANSID, DANSINIZIO, DANSFINE) VALUES (24, DATE '2024-03-10', DATE '2025-08-31')"));
        // The day also serves as raw id, and the padding turns 4 into 04 for the date literal.
        for (int day : {4, 12, 13}) {
            QzExecSql(other, QStringLiteral("INSERT INTO TTMB_TIMBRATURE (ITMBID, IANABDGID, STMBQVERSO, DTMBQDATA, ITMBQORA) "
                                            "VALUES (%1, 40, '0', DATE '2024-03-%2', 480)").arg(day).arg(day, 2, 10, QLatin1Char('0')));
        }
        QVERIFY(CopyClockInsOfDay(1, m(4), other));
        QVERIFY(!CopyClockInsOfDay(1, m(12), other));
        // The range contains days that cannot be copied, so the call as a whole fails.
        QVERIFY(!CopyClockInsOfRange(1, m(1), m(31), other));
        {
            // The block ends the query's life before the connection is released below. The result
            // 4 shows that the failed calls left no copy of the 12th or 13th and did not double
            // the 4th.
            QzQuery q(other, QStringLiteral("SELECT LIST(ITMBID) FROM TTMBIUQ"));
            QCOMPARE(q.scalar().toString(), QStringLiteral("4"));
        }
        // A date in no school year copies nothing and does not fail.
        QVERIFY(CopyClockInsOfDay(1, QDate(2030, 1, 1), other));
        other = QSqlDatabase();
        TestDb::close(name);
    }
};

// No windows are needed, so the test runs on a QCoreApplication. The moc file is included because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestPreparation)
#include "tst_preparation.moc"
