/*
 * Fills a Firebird database with small sets of shifts, clock-ins, profiles and justifications,
 * runs the day functions on them and compares what they return or store with hand-worked numbers.
 * initTestCase opens the connection the slots share and inserts the people, badges, assignments
 * and types they refer to; the helpers add the rows of a single test. Rows stay in place for the
 * whole run, so a new test needs unused keys and dates. causeLookups reads clock-ins that
 * justificationsFromCauses inserted, so those two must keep their order. Times are minutes from
 * midnight: 480 is 08.00.
 */
#include <QtTest>
#include "reconciliation/ZetuQuadra.h"
#include "reconciliation/zetUPeriodo.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzSql.h"
#include "tests/support/TestDb.h"

// The day readers against a real database. One copy of the template per test program; each
// test works on its own dates or people so none depends on another.
class TestZetuQuadra : public QObject
{
    Q_OBJECT

    QSqlDatabase db;

    void exec(const QString &sql) { QzExecSql(db, sql); }
    // toInt turns a NULL into 0, so a check against 0 does not tell the two apart.
    int scalar(const QString &sql) { QzQuery q(db, sql); return q.scalar(0).toInt(); }
    static QDate d(int day) { return QDate(2005, 3, day); }

    // Direction '0' is an entry and '1' an exit, as the lists of LoadDayClockIns show. The extra
    // text goes into DDELETE as raw SQL, for example CURRENT_TIMESTAMP for an archived row; when
    // empty it becomes NULL.
    void clockIn(int id, int badge, int day, int minute, const char *verso, const char *code = "",
                 const char *extra = "")
    {
        // Ids are shifted by 900000, so 1001 is stored as 901001. The day is padded to two digits
        // to fit the date literal: 7 gives 2005-03-07.
        exec(QStringLiteral("INSERT INTO TTMBIUQ (ITMBIUQID, IANABDGID, DTMBQDATA, ITMBQORA, STMBQVERSO, "
                            "STMBQCASUALCODE, DDELETE) VALUES (%1, %2, DATE '2005-03-%3', %4, '%5', '%6', %7)")
                 .arg(900000 + id).arg(badge).arg(day, 2, 10, QLatin1Char('0')).arg(minute)
                 .arg(QLatin1String(verso), QLatin1String(code),
                      *extra ? QLatin1String(extra) : QLatin1String("NULL")));
    }
    // ddelete is pasted in as SQL, not as a quoted value: the default leaves the row live,
    // CURRENT_TIMESTAMP archives it.
    void dayRow(int id, int person, int day, const char *ddelete = "NULL")
    {
        exec(QStringLiteral("INSERT INTO TQUG_QUADGIORN (IQUGID, IANAID, DQUGDATE, DDELETE) "
                            "VALUES (%1, %2, DATE '2005-03-%3', %4)")
                 .arg(id).arg(person).arg(day, 2, 10, QLatin1Char('0')).arg(QLatin1String(ddelete)));
    }
    // A row becomes type:start-end=duration/fromCause, so 50:600-690=90/1 is type 50 from 10.00 to
    // 11.30, 90 minutes, made from a cause. Archived rows are not filtered out, and a NULL shows
    // as 0.
    QStringList justificationsOf(int dayRowId)
    {
        QzQuery q(db, QStringLiteral("SELECT ITSAID, IOREMININ, IOREMINOUT, IGIUDURATA, LGIUFROMCAU "
                                     "FROM TGIU_GIUSTIFIC WHERE IQUGID = :Q ORDER BY IOREMININ"));
        q.bind(QStringLiteral("Q"), dayRowId);
        q.open();
        QStringList out;
        while (q.next())
            out << QStringLiteral("%1:%2-%3=%4/%5").arg(q.value(0).toInt()).arg(q.value(1).toInt())
                       .arg(q.value(2).toInt()).arg(q.value(3).toInt()).arg(q.value(4).toInt());
        return out;
    }

private slots:
    void initTestCase()
    {
        db = TestDb::open(TestDb::freshCopy(), QStringLiteral("quadra"));
        // A failure here makes Qt Test skip the test slots, so they do not run on a closed
        // connection.
        QVERIFY(db.isOpen());
        exec(QStringLiteral("INSERT INTO TANA_ANAGRAFICHE (IANAID, SANACOGNOME, SANANOME) VALUES (1, 'Rossi', 'Anna')"));
        // The first name is NULL so that lookups can check that PersonName leaves no trailing
        // blanks.
        exec(QStringLiteral("INSERT INTO TANA_ANAGRAFICHE (IANAID, SANACOGNOME, SANANOME) VALUES (2, 'Verdi', NULL)"));
        // Person 1 changed badge on 5 March.
        exec(QStringLiteral("INSERT INTO TANABDG (IANABDGID, IANAID, DSTART, DEND) VALUES (10, 1, DATE '2005-01-01', DATE '2005-03-04')"));
        exec(QStringLiteral("INSERT INTO TANABDG (IANABDGID, IANAID, DSTART, DEND) VALUES (11, 1, DATE '2005-03-05', NULL)"));
        exec(QStringLiteral("INSERT INTO TANABDG (IANABDGID, IANAID, DSTART) VALUES (12, 2, DATE '2005-01-01')"));
        // The later assignment is stored first, so a reader has to go by the dates and not by row
        // order. 21 ends on the 5th and 20 starts on the 6th, with no gap or overlap.
        exec(QStringLiteral("INSERT INTO TANAORO (IANAOROID, IANAID, DSTART, DEND) VALUES (20, 1, DATE '2005-03-06', NULL)"));
        exec(QStringLiteral("INSERT INTO TANAORO (IANAOROID, IANAID, DSTART, DEND) VALUES (21, 1, DATE '2005-01-01', DATE '2005-03-05')"));
        exec(QStringLiteral("INSERT INTO TANAORO (IANAOROID, IANAID, DSTART) VALUES (30, 2, DATE '2005-01-01')"));
        // Types for the cause codes: 5 absence, 7 presence, 8 capped at 60, 9 archived.
        const char *types[] = {
            "(50, 5, 2, 0, NULL)", "(51, 7, 1, 0, NULL)", "(52, 8, 2, 60, NULL)",
            "(53, 9, 2, 0, CURRENT_TIMESTAMP)"};
        // The fourth value is the cap in minutes, and 0 means no cap: a 90-minute pair with code 5
        // is later stored as 90, one with code 8 as 60.
        for (const char *t : types)
            exec(QStringLiteral("INSERT INTO TTSA_TIPOSERASS (ITSAID, ITSACOD, IPREASSID, ITSAMAXDURATA, DDELETE) VALUES ")
                 + QLatin1String(t));
    }
    void cleanupTestCase()
    {
        // Qt wants no handle left on a connection when it is removed, so the member is emptied
        // before the connection is closed by name.
        db = QSqlDatabase();
        TestDb::close(QStringLiteral("quadra"));
    }

    // ---- zetUPeriodo --------------------------------------------------------------------

    void workingDaysOverHolidays()
    {
        exec(QStringLiteral("INSERT INTO TYCAL_CALENDARIO (DYCALDATA, IYCALFESTIVO, IYCALSCOPE) VALUES (DATE '2005-04-10', 1, 4)"));
        exec(QStringLiteral("INSERT INTO TYCAL_CALENDARIO (DYCALDATA, IYCALFESTIVO, IYCALSCOPE) VALUES (DATE '2005-04-20', 1, 0)"));
        // Listed in the calendar but with festivo 0, so the 25th is an ordinary day and must not
        // appear among the holiday dates.
        exec(QStringLiteral("INSERT INTO TYCAL_CALENDARIO (DYCALDATA, IYCALFESTIVO, IYCALSCOPE) VALUES (DATE '2005-04-25', 0, 0)"));
        TPeriodo p;
        // PeriodWorkingDays reads the calendar through this connection and fills Holidays on the
        // first call. 1 to 30 April is 30 days with both ends, less the 10th and the 20th: 28.
        p.SetDatabase(db);
        p.SetStart(QDate(2005, 4, 1));
        p.SetEnd(QDate(2005, 4, 30));
        QCOMPARE(p.PeriodDayCount(), 29);
        // A holiday of scope 4 counts whatever the person.
        QCOMPARE(p.PeriodWorkingDays(), 28);
        QVERIFY(p.Holidays);
        QCOMPARE(p.Holidays->Dates, (QList<QDate>{QDate(2005, 4, 10), QDate(2005, 4, 20)}));
        // The cache keeps the range it was made for.
        p.SetEnd(QDate(2005, 4, 15));
        // A new period over 1 to 15 April would give 15 - 1 = 14. Whoever moves the dates after
        // the first call still gets the earlier answer.
        QCOMPARE(p.PeriodWorkingDays(), 28);
    }

    void workingDaysErrorLeavesCacheUnset()
    {
        TPeriodo p;
        p.SetDatabase(QSqlDatabase());
        p.SetStart(QDate(2005, 4, 1));
        p.SetEnd(QDate(2005, 4, 30));
        // The default-made database is not valid, so reading the calendar throws. Holidays must
        // stay null afterwards rather than hold an empty list that would pass for a month without
        // holidays.
        QVERIFY_THROWS_EXCEPTION(QzError, p.PeriodWorkingDays());
        QVERIFY(!p.Holidays);
    }

    // ---- shifts -------------------------------------------------------------------------

    void dayShifts()
    {
        // Two assignments of person 1 on the 7th (21 ended on the 5th), one of person 2,
        // an archived and an ended shift.
        exec(QStringLiteral("INSERT INTO TFLES_FLESS (IFLESID, SFLESCOD) VALUES (2, 'A')"));
        exec(QStringLiteral("INSERT INTO TFLES_FLESS (IFLESID, SFLESCOD) VALUES (3, 'B')"));
        // The afternoon shift, 14.00 to 17.00, is stored before the morning one, so the order seen
        // in the results has to come from sorting. Its entry has no flexibility (NULL) and its
        // exit uses 3.
        exec(QStringLiteral(
            "INSERT INTO TQTU_QUADTURNI (IQTUID, IANAOROID, DQTUDATE, IOREMININ, IOREMINOUT, IFLESIN, IFLESOUT, "
            "IQTUDURATA, LQTUPAUSA, IQTUPAUSAMIN, IQTUPAUSADOPOORE, LQTUCONTROLSERALE, IQTUGIFTAFTERMIN, "
            "IQTUGIFTHOWMANYMIN, LQTUGIFTINGPRFQUA) "
            "VALUES (1, 20, DATE '2005-03-07', 840, 1020, NULL, 3, 180, 1, 30, 360, 1, 60, 10, 1)"));
        exec(QStringLiteral(
            "INSERT INTO TQTU_QUADTURNI (IQTUID, IANAOROID, DQTUDATE, IOREMININ, IOREMINOUT, IFLESIN, IQTUDURATA, "
            "LQTUPAUSA, IQTUPAUSAMIN, IQTUPAUSADOPOORE) VALUES (2, 21, DATE '2005-03-07', 480, 720, 2, 240, 1, 20, 300)"));
        exec(QStringLiteral("INSERT INTO TQTU_QUADTURNI (IQTUID, IANAOROID, DQTUDATE, IOREMININ, IOREMINOUT, IQTUDURATA) "
                            "VALUES (3, 30, DATE '2005-03-07', 600, 700, 100)"));
        exec(QStringLiteral("INSERT INTO TQTU_QUADTURNI (IQTUID, IANAOROID, DQTUDATE, IOREMININ, IOREMINOUT, IQTUDURATA, DDELETE) "
                            "VALUES (4, 20, DATE '2005-03-07', 1100, 1200, 100, CURRENT_TIMESTAMP)"));
        // An end date equal to the day of the shift already takes it out: its 100 minutes are
        // missing from the totals below.
        exec(QStringLiteral("INSERT INTO TQTU_QUADTURNI (IQTUID, IANAOROID, DQTUDATE, IOREMININ, IOREMINOUT, IQTUDURATA, DEND) "
                            "VALUES (5, 20, DATE '2005-03-07', 1300, 1400, 100, DATE '2005-03-07')"));
        // The exit minute, 360, is smaller than the entry minute, 1320, so the shift ends the next
        // day: 120 minutes up to midnight plus 360 make the 480 stored.
        exec(QStringLiteral("INSERT INTO TQTU_QUADTURNI (IQTUID, IANAOROID, DQTUDATE, IOREMININ, IOREMINOUT, IQTUDURATA, LQTUCONTROLNOTT) "
                            "VALUES (6, 20, DATE '2005-03-08', 1320, 360, 480, 1)"));

        // 240 + 180 = 420. The morning shift counts although its assignment, 21, ended two days
        // earlier: the sum goes by person, not by valid assignment.
        QCOMPARE(ScheduledMinutesOfDay(1, d(7), db), 420);
        QCOMPARE(ScheduledMinutesOfDay(1, d(9), db), 0);

        // The stale pair {1, 1} shows that the loader clears its lists before filling them.
        TZetShiftEdges in{{1, 1}}, out;
        LoadDayShiftTimes(1, in, out, d(7), db);
        // A pair holds the minute and the flexibility id, with 0 standing for NULL. The shifts
        // come sorted by start, 480 before 840.
        QCOMPARE(in, (TZetShiftEdges{{480, 2}, {840, 0}}));
        QCOMPARE(out, (TZetShiftEdges{{720, 0}, {1020, 3}}));
        // This variant keeps to the assignment valid on the day, which is 20 on the 7th, so the
        // morning shift of 21 drops out.
        LoadDayShiftTimesInAssignment(1, in, out, d(7), db);
        QCOMPARE(in, (TZetShiftEdges{{840, 0}}));
        QCOMPARE(out, (TZetShiftEdges{{1020, 3}}));
        LoadDayShiftTimes(1, in, out, d(9), db);
        QVERIFY(in.isEmpty() && out.isEmpty());

        TZetDayShiftRules r;
        ReadDayShiftRules(1, d(7), r, db);
        QCOMPARE(r.count, 2);
        QCOMPARE(r.minutes, 420);
        // The rules combine both shifts. A pause of 20 after 300 comes from the morning shift, not
        // the 30 after 360 of the other; evening control and the gift values come from the
        // afternoon shift.
        QCOMPARE(r.minPause, 20);
        QCOMPARE(r.pauseAfter, 300);
        QVERIFY(!r.crossesMidnight);
        QVERIFY(r.eveningControl);
        QCOMPARE(r.giftAfter, 60);
        QCOMPARE(r.giftMinutes, 10);
        QVERIFY(r.giftInProfile);

        TZetDayShiftRules n;
        ReadDayShiftRules(1, d(8), n, db);
        // 1320 to 360 runs past midnight, and that sets the flag. Night and evening control are
        // separate: this row sets the first alone.
        QVERIFY(n.crossesMidnight);
        QVERIFY(n.nightControl);
        QVERIFY(!n.eveningControl);

        TZetDayShiftRules none;
        ReadDayShiftRules(1, d(9), none, db);
        // A day without shifts is not an error: the rules come back with zero counts.
        QCOMPARE(none.count, 0);
        QCOMPARE(none.minPause, 0);
    }

    // ---- profile ------------------------------------------------------------------------

    void dayProfile()
    {
        // the assignment names a profile that exists
        exec(QStringLiteral("INSERT INTO TPRFQUA (IPRFQUAID, SPRFCOD) VALUES (1, 'P1')"));
        exec(QStringLiteral("INSERT INTO TANAPRFQUA (IANAPRFQUAID, IANAID, IPRFQUAID) VALUES (40, 1, 1)"));
        // With no NULL among them, these columns come back unchanged on the 7th, which gives the
        // reference for the next row.
        exec(QStringLiteral(
            "INSERT INTO TQPF_QUADPRFQUA (IQPFID, IANAID, DQPFDATE, IANAPRFQUAID, LPRFQUASTRA, IPRFQUAMINSTRA, "
            "IPRFQUACSMIN, IPRFQUAPLUSNEG, LPRFTRENTASEIORA, IPRFQUANRMIN36ORA, LPRFSALDOADDGIU, LPRFQUANODNMIN) "
            "VALUES (1, 1, DATE '2005-03-07', 40, 1, 30, 15, 10, 1, 36, 1, 0)"));
        // Same assignment, but several columns are NULL. The stored 36 stays in the row while the
        // flag LPRFTRENTASEIORA beside it is NULL.
        exec(QStringLiteral(
            "INSERT INTO TQPF_QUADPRFQUA (IQPFID, IANAID, DQPFDATE, IANAPRFQUAID, LPRFQUASTRA, IPRFQUAMINSTRA, "
            "IPRFQUACSMIN, IPRFQUAPLUSNEG, LPRFTRENTASEIORA, IPRFQUANRMIN36ORA, LPRFSALDOADDGIU, LPRFQUANODNMIN) "
            "VALUES (2, 1, DATE '2005-03-08', 40, NULL, NULL, 15, NULL, NULL, 36, NULL, 1)"));
        // A copy without its profile assignment is not read.
        exec(QStringLiteral("INSERT INTO TQPF_QUADPRFQUA (IQPFID, IANAID, DQPFDATE, IANAPRFQUAID, LPRFQUASTRA) "
                            "VALUES (3, 1, DATE '2005-03-09', 999, 0)"));
        // Puts the seven members in one fixed order, so a single comparison covers the whole
        // profile and a failure shows the differing position.
        auto values = [](const TZetDayProfile &p) { return QList<int>{p.S, p.M, p.B, p.P, p.N, p.G, p.D}; };
        QCOMPARE(values(ReadDayProfile(1, d(7), db)), (QList<int>{1, 30, 15, 10, 36, 1, 0}));
        // NULL numbers read as 0, yet the first value is 1 although LPRFQUASTRA is NULL. The fifth
        // is 0 despite the stored 36, which came through on the 7th where LPRFTRENTASEIORA is 1.
        QCOMPARE(values(ReadDayProfile(1, d(8), db)), (QList<int>{1, 0, 15, 0, 0, 0, 1}));
        // The stored LPRFQUASTRA is 0, so a leading 1 proves that the row was passed over. The
        // result equals that of the 10th, which has no row.
        QCOMPARE(values(ReadDayProfile(1, d(9), db)), (QList<int>{1, 0, 0, 0, 0, 0, 0}));
        QCOMPARE(values(ReadDayProfile(1, d(10), db)), (QList<int>{1, 0, 0, 0, 0, 0, 0}));
    }

    // ---- justifications -----------------------------------------------------------------

    void dayJustifications()
    {
        dayRow(500, 2, 7);
        // The archive text fills two columns at once, DEND and then DDELETE, so it must hold two
        // SQL values separated by a comma.
        auto giu = [&](int id, int type, int dur, int allDay, int fromCause, const char *archive) {
            exec(QStringLiteral("INSERT INTO TGIU_GIUSTIFIC (IGIUID, IQUGID, DGIUDATE, ITSAID, IGIUDURATA, LALLGIORNO, "
                                "LGIUFROMCAU, DEND, DDELETE) VALUES (%1, 500, DATE '2005-03-07', %2, %3, %4, %5, %6)")
                     .arg(900000 + id).arg(type).arg(dur).arg(allDay).arg(fromCause).arg(QLatin1String(archive)));
        };
        giu(1, 50, 360, 1, 0, "NULL, NULL");                    // whole-day absence
        giu(2, 50, 200, 1, 0, "NULL, CURRENT_TIMESTAMP");       // archived: neither summed nor rewritten
        giu(3, 51, 100, 0, 0, "DATE '2005-03-07', NULL");       // ended
        giu(4, 51, 45, 0, 1, "NULL, NULL");                     // presence from a cause
        giu(5, 12, 30, 0, 0, "NULL, NULL");                     // fictitious 36th-hour type
        giu(6, 12, 20, 0, 0, "NULL, CURRENT_TIMESTAMP");

        // This call writes as well as sums: a live whole-day absence is set to the 480 minutes
        // passed in, replacing its 360. The 45 minutes of presence are added; the type-12, ended
        // and archived rows are not.
        const TZetDayJustifications s = SumDayJustifications(500, d(7), 480, db);
        QCOMPARE(s.justifiedMinutes, 480 + 45);
        QCOMPARE(s.presenceFromCauses, 45 + 0);
        // Read back after the sum, as the change is in the table: 360 has become 480, while the
        // archived 200 and the ended 100 are as inserted.
        QCOMPARE(scalar(QStringLiteral("SELECT IGIUDURATA FROM TGIU_GIUSTIFIC WHERE IGIUID = 900001")), 480);
        QCOMPARE(scalar(QStringLiteral("SELECT IGIUDURATA FROM TGIU_GIUSTIFIC WHERE IGIUID = 900002")), 200);
        QCOMPARE(scalar(QStringLiteral("SELECT IGIUDURATA FROM TGIU_GIUSTIFIC WHERE IGIUID = 900003")), 100);

        // The archived whole-day row does not add to the 1, and the day after has none.
        QCOMPARE(WholeDayAbsenceJustification(500, d(7), db), 1);
        QCOMPARE(WholeDayAbsenceJustification(500, d(8), db), 0);
        // 30 from the live row; the 20 of the archived one is left out.
        QCOMPARE(Type12JustificationMinutes(500, d(7), db), 30);
        QCOMPARE(Type12JustificationMinutes(501, d(7), db), 0);

        const TZetDayJustifications none = SumDayJustifications(501, d(7), 480, db);
        QCOMPARE(none.justifiedMinutes, 0);
    }

    void type12Justification()
    {
        dayRow(510, 2, 20);
        // The day row alone counts for nothing: the count looks at justifications, and none of
        // type 12 exists yet.
        QCOMPARE(CountDayJustificationsOfType(2, 12, d(20), db), 0);
        InsertType12Justification(2, 510, 25, d(20), db);
        // The second insert finds a type-12 row for this person and day and does nothing, so 25
        // stays and 40 is neither added nor stored over it.
        InsertType12Justification(2, 510, 40, d(20), db);
        QCOMPARE(CountDayJustificationsOfType(2, 12, d(20), db), 1);
        // The justification has a duration but no times, hence 0-0, and the last 0 says that it
        // did not come from a cause code.
        QCOMPARE(justificationsOf(510), QStringList{"12:0-0=25/0"});
        QCOMPARE(scalar(QStringLiteral("SELECT LALLGIORNO FROM TGIU_GIUSTIFIC WHERE IQUGID = 510")), 0);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM TGIU_GIUSTIFIC WHERE IQUGID = 510 AND DINSERT IS NOT NULL")), 1);
        // Another person's type-12 justification is not this person's.
        QCOMPARE(CountDayJustificationsOfType(1, 12, d(20), db), 0);
    }

    // ---- lookups ------------------------------------------------------------------------

    void lookups()
    {
        // Without a date the first badge is taken, even though it has ended; with one, the badge
        // valid on that day.
        QCOMPARE(PersonBadgeId(1, db), 10);
        QCOMPARE(PersonBadgeId(1, d(7), db), 11);
        QCOMPARE(PersonBadgeId(1, QDate(2005, 2, 1), db), 10);
        QCOMPARE(PersonBadgeId(1, QDate(2004, 2, 1), db), 10);  // none valid: the first
        QCOMPARE(PersonBadgeId(99, db), 0);
        QCOMPARE(AssignmentAtDate(1, d(7), db), 20);
        QCOMPARE(AssignmentAtDate(1, d(5), db), 21);
        // No fallback here, unlike the badge lookup: a date before the first assignment gives 0.
        QCOMPARE(AssignmentAtDate(1, QDate(2004, 1, 1), db), 0);
        // Surname and first name are joined by two blanks, and the warnings tested further down
        // begin with this same text.
        QCOMPARE(PersonName(1, db), QStringLiteral("Rossi  Anna"));
        QCOMPARE(PersonName(2, db), QStringLiteral("Verdi"));
        QCOMPARE(PersonName(99, db), QString());
        QCOMPARE(MinuteText(480, db), QStringLiteral("08.00"));
        // 1440 / 60 = 24, so the end of the day has its own text and does not wrap to 00.00. For
        // 2000 the text is empty.
        QCOMPARE(MinuteText(1440, db), QStringLiteral("24.00"));
        QCOMPARE(MinuteText(2000, db), QString());
    }

    // ---- flexibility bands --------------------------------------------------------------

    void flexBands()
    {
        exec(QStringLiteral("INSERT INTO TFLES_FLESS (IFLESID, SFLESCOD) VALUES (10, 'F1')"));
        exec(QStringLiteral("INSERT INTO TFLES_FLESS (IFLESID, SFLESCOD, DEND) VALUES (11, 'F2', DATE '2005-01-01')"));
        // Stored side 3 first: the bands are read by side.
        exec(QStringLiteral("INSERT INTO TFTA_FASCEFLESS (IFTAID, IFLESID, ITFLID, ITFFID, IFTADURATA) VALUES (100, 10, 1, 3, 20)"));
        exec(QStringLiteral("INSERT INTO TFTA_FASCEFLESS (IFTAID, IFLESID, ITFLID, ITFFID, IFTADURATA) VALUES (101, 10, 1, 1, 10)"));
        // Differs from the other bands in two ways: its flexibility has ended, and ITFLID is 5
        // instead of 1.
        exec(QStringLiteral("INSERT INTO TFTA_FASCEFLESS (IFTAID, IFLESID, ITFLID, ITFFID, IFTADURATA) VALUES (102, 11, 5, 1, 10)"));

        int lo = -1, hi = -1, adj = -1;
        bool found = false;
        // The side 1 band of 10 minutes puts the low limit at 480 - 10 = 470. The 460 passed in
        // lies below it, so the adjusted minute is 470 and the result is 0.
        QCOMPARE(EvaluateFlexBands(10, 480, 460, lo, hi, adj, found, db), 0);
        QCOMPARE(adj, 470);
        QVERIFY(found);
        QCOMPARE(lo, 470);

        // With no band found, both limits fall back to the 480 passed in, the adjusted minute
        // stays at 300 and the result is 2.
        QCOMPARE(EvaluateFlexBands(11, 480, 300, lo, hi, adj, found, db), 2);
        QCOMPARE((QList<int>{lo, hi, adj}), (QList<int>{480, 480, 300}));
        QVERIFY(!found);

        // Flexibility id 0 returns before the limits are written, so the three numbers keep
        // whatever the caller put there. found starts as true to show that it alone is set.
        lo = hi = adj = -7;
        found = true;
        QCOMPARE(EvaluateFlexBands(0, 480, 300, lo, hi, adj, found, db), 2);
        QCOMPARE((QList<int>{lo, hi, adj}), (QList<int>{-7, -7, -7}));
        QVERIFY(!found);
    }

    // ---- justifications from cause codes ------------------------------------------------

    void justificationsFromCauses()
    {
        // Days 21..27 of person 1 (badge 11 from the 5th); badge 10 ended on the 4th.
        for (int day = 21; day <= 26; ++day)
            dayRow(600 + day, 1, day);
        dayRow(699, 1, 27, "CURRENT_TIMESTAMP");  // archived day row: no day, no justification
        // A cause pair starts with an exit and closes with the return entry. The codes 5 and 05
        // count as the same cause, so this makes 690 - 600 = 90 minutes.
        clockIn(1001, 11, 21, 600, "1", "5");
        clockIn(1002, 11, 21, 690, "0", "05");
        clockIn(1003, 10, 21, 700, "1", "7");   // old badge: not read
        clockIn(1004, 10, 21, 760, "0", "7");
        clockIn(1005, 11, 21, 800, "1", "7", "CURRENT_TIMESTAMP");  // archived
        // The pair lasts 90 minutes but the type allows 60. The cap cuts the duration and leaves
        // the times at 600 and 690.
        clockIn(1011, 11, 22, 600, "1", "8");   // capped type
        clockIn(1012, 11, 22, 690, "0", "8");
        // The 5 never gets its return, which gives a warning for that code. The pair of 7 after it
        // is still matched and stored.
        clockIn(1021, 11, 23, 600, "1", "5");   // lone 5 then a pair of 7
        clockIn(1022, 11, 23, 630, "1", "7");
        clockIn(1023, 11, 23, 660, "0", "7");
        // No type is found for an archived code, so this pair leaves neither a row nor a warning.
        clockIn(1031, 11, 24, 600, "1", "9");   // type archived
        clockIn(1032, 11, 24, 660, "0", "9");
        // The complete pair of 5 is stored before the open 7 at the end of the day raises the
        // general warning, so one day can yield both.
        clockIn(1041, 11, 25, 600, "1", "5");   // a start without an end at the close of the day
        clockIn(1042, 11, 25, 630, "0", "5");
        clockIn(1043, 11, 25, 700, "1", "7");
        clockIn(1051, 11, 27, 600, "1", "5");
        clockIn(1052, 11, 27, 630, "0", "5");

        // Records the warnings instead of showing them. It is declared before the scope that holds
        // its address, so it is destroyed after it.
        QzScriptedPrompter prompter;
        QzPrompterScope scope(&prompter);
        InsertJustificationsFromCausals(1, d(21), d(27), db);

        QCOMPARE(justificationsOf(621), QStringList{"50:600-690=90/1"});
        QCOMPARE(justificationsOf(622), QStringList{"52:600-690=60/1"});
        QCOMPARE(justificationsOf(623), QStringList{"51:630-660=30/1"});
        QCOMPARE(justificationsOf(624), QStringList{});
        QCOMPARE(justificationsOf(625), QStringList{"50:600-630=30/1"});
        QCOMPARE(justificationsOf(699), QStringList{});

        const QString head = QStringLiteral("Rossi  Anna\n\nIncongruenza nelle causali delle timbrature del giorno ");
        // Two days warn, the 23rd and the 25th. The archived type on the 24th and the archived day
        // row on the 27th pass in silence.
        QCOMPARE(prompter.prompts.size(), 2);
        QCOMPARE(prompter.prompts[0].text, head + QStringLiteral("23/03/2005.\nInserimento del giustificativo con codice 5 non riuscito."));
        QCOMPARE(prompter.prompts[0].type, mtWarning);
        QCOMPARE(prompter.prompts[0].buttons, int(mbOK));
        QVERIFY(prompter.prompts[1].text.startsWith(
            head + QStringLiteral("25/03/2005.\nInserimento dei giustificativi non riuscito.\n\n")));
        // Some detail must follow the fixed text. Its wording is left open, so the check is on
        // length alone.
        QVERIFY(prompter.prompts[1].text.size() > (head + QStringLiteral("25/03/2005.\nInserimento dei giustificativi non riuscito.\n\n")).size());

        // A second run adds nothing. Asked for them, it hands the same warnings back instead.
        const QStringList shown = prompter.texts();
        prompter.clear();
        QStringList warnings;
        // With a list passed in, the warnings go there and no prompt is made.
        InsertJustificationsFromCausals(1, d(21), d(27), db, &warnings);
        // Still one row each for days 21, 22, 23 and 25: a justification that already exists is
        // not inserted again.
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM TGIU_GIUSTIFIC WHERE IQUGID BETWEEN 621 AND 699")), 4);
        QVERIFY(prompter.prompts.isEmpty());
        QCOMPARE(warnings.size(), 2);
        QCOMPARE(warnings.first(), shown.first());
        QVERIFY(warnings.last().startsWith(head + QStringLiteral("25/03/2005.")));
    }

    void causeLookups()
    {
        // Blanks around the code and leading zeros are ignored, so this is code 5. An archived
        // type or a code that is not a number gives -1.
        QCOMPARE(TsaIdOfCauseCode(QStringLiteral(" 05 "), db), 50);
        QCOMPARE(TsaIdOfCauseCode(QStringLiteral("9"), db), -1);
        QCOMPARE(TsaIdOfCauseCode(QStringLiteral("X"), db), -1);
        QCOMPARE(TsaIdOfCauseCode(QStringLiteral("0"), db), 1);
        // Row 621 has a justification from 600 to 690, but a code that leads to no type cannot
        // match it.
        QVERIFY(!CauseJustificationExists(621, QStringLiteral("X"), 600, d(21), 690, db));
        dayRow(700, 2, 28);
        dayRow(701, 2, 28, "CURRENT_TIMESTAMP");
        // Two rows share this person and day; the archived 701 is passed over. A day without a row
        // gives 0.
        QCOMPARE(FindDayRowId(2, d(28), db), 700);
        QCOMPARE(FindDayRowId(2, d(29), db), 0);

        int count = -1;
        QStringList from{"x"}, to{"x"}, codes{"x"};
        // Takes the badge, not the person. The count is of clock-ins, 2, not of pairs, 1. There is
        // one code per clock-in, kept as stored, and the old contents of the lists are dropped.
        PairCauseClockIns(11, d(21), QString(), count, from, to, codes, db);
        QCOMPARE(count, 2);
        QCOMPARE(from, QStringList{"600"});
        QCOMPARE(to, QStringList{"690"});
        QCOMPARE(codes, (QStringList{"5", "05"}));
    }

    // ---- clock-ins of a day -------------------------------------------------------------

    void dayClockIns()
    {
        // Person 1 on 14 March; the entry at 12.00 is stored before the exit at the same minute.
        clockIn(2001, 11, 14, 480, "0");
        clockIn(2002, 11, 14, 720, "0");
        clockIn(2003, 11, 14, 720, "1");
        clockIn(2004, 11, 14, 1020, "1");
        clockIn(2005, 11, 14, 0, "1");                              // marker left out
        clockIn(2006, 11, 14, 900, "0", "", "CURRENT_TIMESTAMP");   // archived
        clockIn(2007, 12, 14, 500, "0");                            // another person
        // Has no minute at all, so it cannot be placed in the day and is left out of the lists and
        // the count.
        exec(QStringLiteral("INSERT INTO TTMBIUQ (ITMBIUQID, IANABDGID, DTMBQDATA, STMBQVERSO) VALUES (902008, 11, DATE '2005-03-14', '1')"));

        QStringList in{"stale"}, out;
        LoadDayClockIns(1, in, out, d(14), db);
        QCOMPARE(in, (QStringList{"480", "720"}));
        QCOMPARE(out, (QStringList{"720", "1020"}));
        // Holds because the exit at 720 is taken before the entry at the same minute: in 480, out
        // 720, in 720, out 1020. In stored order two entries would follow each other.
        QVERIFY(ClockInsAlternate(1, d(14), db));
        // Of the eight rows inserted for the day, four are left: the marker, the archived one, the
        // other person's and the one without a minute do not count.
        QCOMPARE(CountDayClockIns(1, d(14), db), 4);
        QCOMPARE(SumEntryMinutes(1, d(14), db), 1200);
        QCOMPARE(SumExitMinutes(1, d(14), db), 1740);
        // Exits less entries: (720 + 1020) - (480 + 720) = 540, the same as 240 + 300. This works
        // as long as entries and exits pair up.
        QCOMPARE(DayPresenceMinutes(1, d(14), db), 540);
        QCOMPARE(CountDayClockIns(1, d(13), db), 0);
        // A day without clock-ins passes, as nothing in it breaks the alternation.
        QVERIFY(ClockInsAlternate(1, d(13), db));
    }

    void pausePairs()
    {
        clockIn(3001, 11, 15, 480, "0");
        clockIn(3002, 11, 15, 600, "1", "5");
        clockIn(3003, 11, 15, 660, "0", "5");
        clockIn(3004, 11, 15, 840, "1", "77");  // no type has this code
        QStringList in, out;
        LoadPausePairs(1, in, out, d(15), db);
        // Minutes are padded to four characters here, unlike in LoadDayClockIns. The exit at 840
        // is dropped because its code has no type, so the two lists can differ in length.
        QCOMPARE(in, (QStringList{" 480", " 660"}));
        QCOMPARE(out, (QStringList{" 600"}));
        // The day has no day row and so no justifications to bring in, and the result is the same
        // as above.
        LoadPausePairsWithJustifications(1, in, out, d(15), db);
        QCOMPARE(in, (QStringList{" 480", " 660"}));
        QCOMPARE(out, (QStringList{" 600"}));
        LoadDayClockIns(1, in, out, d(15), db);
        QCOMPARE(in, (QStringList{"480", "660"}));
        // The plain loader does not look at the cause codes, so the exit at 840 is back.
        QCOMPARE(out, (QStringList{"600", "840"}));
    }

    void midnightCompletion()
    {
        dayRow(800, 1, 16);
        clockIn(4001, 11, 16, 360, "1");
        clockIn(4002, 11, 16, 1320, "0");
        QCOMPARE(CountDayClockIns(1, d(16), db), 2);
        // The day opens with an exit at 06.00 and closes with an entry at 22.00, so both nights
        // are cut at midnight.
        QVERIFY(!ClockInsAlternate(1, d(16), db));
        CompleteMidnightClockIns(1, d(16), db);
        QCOMPARE(CountDayClockIns(1, d(16), db), 4);
        // Now in 0, out 360, in 1320, out 1440. An entry at minute 0 counts, while the exit at
        // minute 0 in dayClockIns was left out.
        QVERIFY(ClockInsAlternate(1, d(16), db));
        // The code 00000 picks out the two added rows, as the clock-ins inserted by hand have an
        // empty code.
        QzQuery q(db, QStringLiteral("SELECT ITMBQORA, STMBQVERSO, STMBQCASUALCODE, IQUGID, IANABDGID, ITMBID, DINSERT "
                                     "FROM TTMBIUQ WHERE DTMBQDATA = DATE '2005-03-16' AND STMBQCASUALCODE = '00000' "
                                     "ORDER BY ITMBQORA"));
        q.open();
        QStringList rows;
        while (q.next()) {
            rows << QStringLiteral("%1/%2/%3/%4/%5").arg(q.value(0).toInt()).arg(q.value(1).toString(),
                                                        q.value(2).toString()).arg(q.value(3).toInt()).arg(q.value(4).toInt());
            QVERIFY(q.value(5).isNull());
            QVERIFY(!q.value(6).isNull());
        }
        // Added rows carry the day row 800 and badge 11, the badge valid on the 16th, and have an
        // insert time but no ITMBID.
        QCOMPARE(rows, (QStringList{"0/0/00000/800/11", "1440/1/00000/800/11"}));
        // The key counter is the table's own.
        QVERIFY(scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = 'GK_TTMBIUQ'")) == 1);

        // Complete already: nothing more.
        CompleteMidnightClockIns(1, d(16), db);
        QCOMPARE(CountDayClockIns(1, d(16), db), 4);

        // Only the end of a night: only the entry at 0.
        clockIn(4011, 11, 17, 360, "1");
        // The day already ends on an exit, so nothing is added at 1440. It also has no day row,
        // and the entry at 0 is added all the same.
        CompleteMidnightClockIns(1, d(17), db);
        QStringList in, out;
        LoadDayClockIns(1, in, out, d(17), db);
        QCOMPARE(in, QStringList{"0"});
        QCOMPARE(out, QStringList{"360"});
    }
};

QTEST_GUILESS_MAIN(TestZetuQuadra)
#include "tst_zetuquadra.moc"
