/*
 * Checks the date arithmetic behind the preparation on plain values: which rotation week a date
 * falls in, and how night shifts are divided at midnight. Both main tests are table driven, with
 * Qt Test calling each test once for every row of its _data method. The split rows are written as
 * short strings, which split() turns into TZetSplitRow values, and the resulting plan is turned
 * back into strings for comparison. PlanMidnightSplit returns only the cuts and tails to make, so
 * nothing has to be stored.
 */
#include <QtTest>
#include "reconciliation/ZetuQuadraCalc.h"
#include "core/ZetuRotation.h"

// The rotation week rule and the midnight split plan, without a database.
class TestPreparationRules : public QObject
{
    Q_OBJECT

    static QDate d(const char *iso) { return QDate::fromString(QLatin1String(iso), Qt::ISODate); }
    // March 2024; day 0 is 29 February, the day before the range.
    static QDate m(int day) { return QDate(2024, 3, 1).addDays(day - 1); }

private slots:
    // With w the full weeks since the reference day, the index is 0 while w is 0 and w % weeks + 1
    // after that. The reload index differs in giving 1 for the first week.
    void rotationIndex_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("weeks");
        QTest::addColumn<bool>("fromSunday");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("reloadIndex");
        const int U = RotationIndexUndefined;
        // 2024-01-03 is a Wednesday, 2024-01-07 a Sunday.
        QTest::newRow("one week, any date") << d("2024-01-03") << d("2024-06-30") << 1 << true << 1 << 1;
        QTest::newRow("one week, same day") << d("2024-01-03") << d("2024-01-03") << 1 << false << 1 << 1;
        // The reference goes back to Sunday 31 December, 8 days before the 8th, so w is 1 and the
        // index 2. The next row counts 5 days from the Wednesday itself and stays in the first
        // week.
        QTest::newRow("wed start, monday after, from sunday") << d("2024-01-03") << d("2024-01-08") << 2 << true << 2 << 2;
        QTest::newRow("wed start, monday after, from start") << d("2024-01-03") << d("2024-01-08") << 2 << false << 0 << 1;
        QTest::newRow("start on the first of the month") << d("2024-02-01") << d("2024-02-01") << 2 << false << 0 << 1;
        QTest::newRow("sunday start stays") << d("2024-01-07") << d("2024-01-13") << 2 << true << 0 << 1;
        QTest::newRow("sunday start, next sunday") << d("2024-01-07") << d("2024-01-14") << 2 << true << 2 << 2;
        QTest::newRow("three weeks, w=1") << d("2024-01-01") << d("2024-01-08") << 3 << false << 2 << 2;
        QTest::newRow("three weeks, w=2") << d("2024-01-01") << d("2024-01-15") << 3 << false << 3 << 3;
        QTest::newRow("three weeks, w=3") << d("2024-01-01") << d("2024-01-22") << 3 << false << 1 << 1;
        // 34 days are four weeks and six days, so w is 4 and the index 4 % 3 + 1 = 2.
        QTest::newRow("three weeks, w=4 on day 6") << d("2024-01-01") << d("2024-02-04") << 3 << false << 2 << 2;
        // The first week gives 0 without using the number of weeks. From the second week on there
        // is nothing to divide by, so the result is RotationIndexUndefined.
        QTest::newRow("no weeks, first week") << d("2024-01-01") << d("2024-01-05") << 0 << false << 0 << U;
        QTest::newRow("no weeks, later week") << d("2024-01-01") << d("2024-01-09") << 0 << false << U << U;
        QTest::newRow("no weeks, from sunday") << d("2024-01-03") << d("2024-01-08") << 0 << true << U << U;
        // A null start counts as 1 January 1970: 14 days make w = 2, and 2 % 2 + 1 = 1.
        QTest::newRow("null start reads 1970") << QDate() << d("1970-01-15") << 2 << false << 1 << 1;
    }
    void rotationIndex()
    {
        QFETCH(QDate, start);
        QFETCH(QDate, date);
        QFETCH(int, weeks);
        QFETCH(bool, fromSunday);
        QFETCH(int, index);
        QFETCH(int, reloadIndex);
        QCOMPARE(RotationWeekIndex(start, date, weeks, fromSunday), index);
        QCOMPARE(RotationReloadWeekIndex(start, date, weeks, fromSunday), reloadIndex);
        // Both numberings name the same week.
        if (index != RotationIndexUndefined && reloadIndex != RotationIndexUndefined)
            QCOMPARE(RotationWeekOfIndex(index), RotationWeekOfIndex(reloadIndex));
    }

    void rotationReference()
    {
        // The reference is the Sunday on or before the start, so a Sunday stays where it is and a
        // Saturday goes back six days.
        QCOMPARE(RotationReference(d("2024-01-03"), true), d("2023-12-31"));
        QCOMPARE(RotationReference(d("2024-01-07"), true), d("2024-01-07"));
        QCOMPARE(RotationReference(d("2024-01-06"), true), d("2023-12-31"));
        QCOMPARE(RotationReference(d("2024-01-03"), false), d("2024-01-03"));
        QCOMPARE(RotationReference(QDate(), false), d("1970-01-01"));
    }

    void split_data()
    {
        // Rows "id:day:entry-exit:shift:duration"; cuts "id=duration"; tails "day=duration".
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("cuts");
        QTest::addColumn<QStringList>("tails");
        // N is a night still at its full 480 minutes; rows with 120 are written out to stand for
        // nights already cut.
        const QString N = QStringLiteral(":1320-360:7:480");
        const QString D = QStringLiteral(":480-840:8:360");
        auto r = [](int id, int day, const QString &rest) { return QStringLiteral("%1:%2").arg(id).arg(day) + rest; };
        QTest::newRow("night, empty day, day shift") << QStringList{r(1, 10, N), r(2, 12, D)}
            << QStringList{"1=120"} << QStringList{"11=360"};
        // Only the first night is cut. The second and third keep 480, since their day also holds
        // the 360 minutes of the night before, and one tail follows the run on day 4.
        QTest::newRow("run of three nights") << QStringList{r(1, 1, N), r(2, 2, N), r(3, 3, N), r(4, 4, D)}
            << QStringList{"1=120"} << QStringList{"4=360"};
        QTest::newRow("nights on 1 and 3") << QStringList{r(1, 1, N), r(2, 3, N), r(3, 4, D)}
            << QStringList{"1=120", "2=120"} << QStringList{"2=360", "4=360"};
        // The tail would fall on 1 April, outside the range, so the night is cut but no tail is
        // planned.
        QTest::newRow("night on the last date") << QStringList{r(1, 31, N)}
            << QStringList{"1=120"} << QStringList{};
        QTest::newRow("night before the end, nothing after") << QStringList{r(1, 29, N)}
            << QStringList{"1=120"} << QStringList{"30=360"};
        // Day 0 lies before the range and serves only as context: its night is not cut, but its
        // end still needs a tail on day 1.
        QTest::newRow("previous night, range start empty")
            << QStringList{"1:0:1320-360:7:120", r(2, 2, D)} << QStringList{} << QStringList{"1=360"};
        // The night of day 1 continues the one before the range, so it is no first night and stays
        // at 480.
        QTest::newRow("previous night, night on the range start")
            << QStringList{"1:0:1320-360:7:120", r(2, 1, N), r(3, 2, D)} << QStringList{} << QStringList{"2=360"};
        QTest::newRow("previous night, night the day after an empty start")
            << QStringList{"1:0:1320-360:7:120", r(2, 2, N), r(3, 3, D)}
            << QStringList{"2=120"} << QStringList{"1=360", "3=360"};
        QTest::newRow("previous night only") << QStringList{"1:0:1320-360:7:120"}
            << QStringList{} << QStringList{"1=360"};
        // A day shift before the range does not continue into day 1, so the night there opens a
        // run and is cut.
        QTest::newRow("previous day shift") << QStringList{"1:0:480-840:8:360", r(2, 1, N), r(3, 2, D)}
            << QStringList{"2=120"} << QStringList{"2=360"};
        // A duration of 120 shows that the cut is done, which lets a split be repeated. The tail
        // is planned all the same.
        QTest::newRow("already cut row is kept") << QStringList{"1:10:1320-360:7:120", r(2, 11, D)}
            << QStringList{} << QStringList{"11=360"};
        // Without a shift id the cut is made, but a tail has no shift to repeat and is left out.
        QTest::newRow("no shift id: cut, no tail") << QStringList{"1:10:1320-360:0:480", r(2, 11, D)}
            << QStringList{"1=120"} << QStringList{};
        QTest::newRow("day shifts only") << QStringList{r(1, 4, D), r(2, 5, D)} << QStringList{} << QStringList{};
        QTest::newRow("no rows") << QStringList{} << QStringList{} << QStringList{};
    }
    void split()
    {
        QFETCH(QStringList, rows);
        QFETCH(QStringList, cuts);
        QFETCH(QStringList, tails);
        QList<TZetSplitRow> in;
        for (const QString &s : rows) {
            const QStringList f = s.split(QLatin1Char(':'));
            const QStringList io = f.at(2).split(QLatin1Char('-'));
            TZetSplitRow row;
            row.iqtuid = f.at(0).toInt();
            row.date = m(f.at(1).toInt());
            row.entry = io.at(0).toInt();
            row.exit = io.at(1).toInt();
            row.iturid = f.at(3).toInt();
            // The type is not part of the row text; a fixed 5 is enough to see that tails take it
            // over.
            row.itsaid = 5;
            row.duration = f.at(4).toInt();
            in << row;
        }
        const TZetSplitPlan plan = PlanMidnightSplit(in, m(1), m(31));
        QStringList gotCuts, gotTails;
        for (const TZetSplitCut &c : plan.cuts)
            gotCuts << QStringLiteral("%1=%2").arg(c.iqtuid).arg(c.duration);
        for (const TZetSplitTail &t : plan.tails) {
            // The date is turned back into the day number used in the table: 11 March is 10 days
            // after the 1st, plus 1.
            gotTails << QStringLiteral("%1=%2").arg(m(1).daysTo(t.date) + 1).arg(t.duration);
            // A tail repeats its night shift's times, shift and type.
            QCOMPARE(t.entry, 1320);
            QCOMPARE(t.exit, 360);
            QCOMPARE(t.iturid, 7);
            QCOMPARE(t.itsaid, 5);
        }
        // The lists are compared in order, so the plan must give cuts and tails by date as well as
        // with the right minutes.
        QCOMPARE(gotCuts, cuts);
        QCOMPARE(gotTails, tails);
    }
};

QTEST_GUILESS_MAIN(TestPreparationRules)
#include "tst_preparationrules.moc"
