/*
 * Checks date periods, holiday counts and holiday scopes on values built in memory, with no
 * database opened. Periods are filled through their setters, then counted, clipped, extended,
 * compared or cloned, and the fields are read back. The clip, extend and holidayScope cases come
 * from slots ending in _data, which Qt Test runs ahead of the slot with the same name, calling
 * that slot once per row. No state passes from one slot to another.
 */
#include <QtTest>
#include "reconciliation/zetUPeriodo.h"

namespace {
QDate m(int day) { return QDate(2005, 3, day); }
}

class TestZetuPeriodo : public QObject
{
    Q_OBJECT
private slots:
    void dayCountAndWorkingDays()
    {
        TPeriodo p;
        p.SetStart(QDate(2005, 4, 1));
        p.SetEnd(QDate(2005, 4, 30));
        // 1 to 30 April gives 30 - 1 = 29: the plain difference between the dates, with one end
        // left out.
        QCOMPARE(p.PeriodDayCount(), 29);
        TFestivita f(p.Start, p.End, QList<QDate>{QDate(2005, 4, 10), QDate(2005, 4, 25)});
        QCOMPARE(f.HolidayCount(), 2);
        // Here both ends count: 29 + 1 = 30 days, less the 2 holidays, is 28. A period of one day
        // without holidays is therefore 1, not 0.
        QCOMPARE(f.FestivitaWorkingDays(), 28);
        TFestivita one(m(5), m(5), QList<QDate>{});
        QCOMPARE(one.FestivitaWorkingDays(), 1);
        // Day count is the absolute difference.
        p.SetStart(m(20));
        p.SetEnd(m(10));
        QCOMPARE(p.PeriodDayCount(), 10);
    }

    void construction()
    {
        TPeriodo p;
        QVERIFY(!p.Start.isValid());
        QVERIFY(!p.End.isValid());
        QCOMPARE(p.Id, 0);
        QVERIFY(!p.Holidays);
    }

    void clip_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<QDate>("wantStart");
        QTest::addColumn<QDate>("wantEnd");
        QTest::newRow("open end") << m(10) << QDate() << m(10) << m(31);
        // The start is raised to the left limit, but an end before that limit is left alone, so
        // the result runs backwards from 1 March to 20 February.
        QTest::newRow("ended before") << QDate(2005, 2, 1) << QDate(2005, 2, 20) << m(1) << QDate(2005, 2, 20);
        QTest::newRow("inside") << m(5) << m(25) << m(5) << m(25);
        QTest::newRow("wider") << QDate(2005, 2, 1) << QDate(2005, 4, 30) << m(1) << m(31);
    }
    void clip()
    {
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        TPeriodo p;
        p.SetStart(start);
        p.SetEnd(end);
        p.PeriodClip(m(1), m(31));
        QTEST(p.Start, "wantStart");
        QTEST(p.End, "wantEnd");
    }

    void extend_data()
    {
        QTest::addColumn<QDate>("otherStart");
        QTest::addColumn<QDate>("otherEnd");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<QDate>("wantStart");
        QTest::addColumn<QDate>("wantEnd");
        // The base period is the 10th to the 20th. Merging needs a shared day, so a period that
        // ends on the 9th or starts on the 21st is adjacent and changes nothing.
        QTest::newRow("ends before") << m(1) << m(9) << false << m(10) << m(20);
        QTest::newRow("touches the start") << m(1) << m(10) << true << m(1) << m(20);
        QTest::newRow("overlaps the start") << m(1) << m(15) << true << m(1) << m(20);
        QTest::newRow("covers both ends") << m(5) << m(25) << true << m(5) << m(25);
        QTest::newRow("overlaps the end") << m(15) << m(30) << true << m(10) << m(30);
        QTest::newRow("starts after") << m(21) << m(30) << false << m(10) << m(20);
        // False also covers a period that already lies inside, since neither end moves.
        QTest::newRow("inside") << m(12) << m(18) << false << m(10) << m(20);
    }
    void extend()
    {
        QFETCH(QDate, otherStart);
        QFETCH(QDate, otherEnd);
        TPeriodo p, o;
        p.SetStart(m(10));
        p.SetEnd(m(20));
        o.SetStart(otherStart);
        o.SetEnd(otherEnd);
        // Extending changes p itself, so this must run before the two ends are compared.
        QTEST(p.PeriodExtend(o), "changed");
        QTEST(p.Start, "wantStart");
        QTEST(p.End, "wantEnd");
    }

    void containment()
    {
        TPeriodo p, o;
        p.SetStart(m(10));
        p.SetEnd(m(20));
        QCOMPARE(p.PeriodContains(m(10)), 1.0);
        QCOMPARE(p.PeriodContains(m(20)), 1.0);
        QCOMPARE(p.PeriodContains(m(21)), 0.0);
        QCOMPARE(p.PeriodContains(m(9)), 0.0);
        o.SetStart(m(10));
        o.SetEnd(m(20));
        QVERIFY(p.PeriodContainsPeriod(o));
        QVERIFY(p.PeriodSameRange(o));
        o.SetEnd(m(21));
        QVERIFY(!p.PeriodContainsPeriod(o));
        QVERIFY(!p.PeriodSameRange(o));
        // An open end is the zero date: the earliest of all.
        TPeriodo open;
        open.SetStart(m(1));
        QCOMPARE(open.PeriodContains(m(5)), 0.0);
    }

    void cloneAndText()
    {
        TPeriodo p;
        p.SetId(7);
        p.SetAssignmentStart(QDate(2004, 9, 1));
        p.SetStart(m(1));
        p.SetEnd(m(31));
        QCOMPARE(p.PeriodText(), QStringLiteral("Dal 01/03/2005 al 31/03/2005"));
        // The caller owns the clone, so a unique_ptr frees it. The dates are carried over, while
        // id 7 and the assignment start are not.
        std::unique_ptr<TPeriodo> c(p.PeriodClone());
        QVERIFY(c->PeriodSameRange(p));
        QCOMPARE(c->Id, 0);
        QVERIFY(!c->AssignmentStart.isValid());
        TPeriodo empty;
        QCOMPARE(empty.PeriodText(), QStringLiteral("Dal            al           "));
    }

    void holidayScope_data()
    {
        QTest::addColumn<int>("festivo");
        QTest::addColumn<int>("scope");
        QTest::addColumn<int>("staffKind");
        QTest::addColumn<bool>("applies");
        // Kind 1 answers to scope 2 and the other kinds tried here to scope 4. Scope 0 needs no
        // match, and 6 = 2 + 4 contains both.
        QTest::newRow("all staff") << 1 << 0 << 1 << true;
        QTest::newRow("kind 1 on its scope") << 1 << 2 << 1 << true;
        QTest::newRow("kind 1 on the other scope") << 1 << 4 << 1 << false;
        QTest::newRow("other kind on scope 4") << 1 << 4 << 3 << true;
        QTest::newRow("other kind on scope 2") << 1 << 2 << 0 << false;
        QTest::newRow("both scopes") << 1 << 6 << 2 << true;
        // A festivo of 0 wins over the scope: the first row differs from this one in that value
        // alone, and it applies.
        QTest::newRow("not a holiday") << 0 << 0 << 1 << false;
    }
    void holidayScope()
    {
        QFETCH(int, festivo);
        QFETCH(int, scope);
        QFETCH(int, staffKind);
        QTEST(HolidayApplies(festivo, scope, HolidayScopeOfStaffKind(staffKind)), "applies");
    }
};

QTEST_GUILESS_MAIN(TestZetuPeriodo)
#include "tst_zetuperiodo.moc"
