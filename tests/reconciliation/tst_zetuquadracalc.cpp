/*
 * Checks the day-level arithmetic on clock-ins, shifts, justifications and causes against tables
 * of small inputs and expected numbers. Most checks are a pair of slots: one ending in `_data`
 * fills a table, and its namesake runs once for each row of it; the others build their input in
 * place. The helpers at the top turn a few arguments into row structs, so a table line shows just
 * the fields that matter to it. Times are minutes from midnight, so 480 is 08:00 and 1440 is the
 * end of the day. Where the order of clock-ins matters, the rows are written in order or go
 * through SortDayClockIns first. The slots share no state, so each can run alone.
 */
#include <QtTest>
#include "reconciliation/ZetuQuadraCalc.h"

// QTest::addColumn and QFETCH carry these lists as meta-types, so a row struct used in a table
// column is declared here. The declarations have to come before the first use of the types in a
// column.
Q_DECLARE_METATYPE(QList<TZetShiftRuleRow>)
Q_DECLARE_METATYPE(QList<TZetJustificationRow>)
Q_DECLARE_METATYPE(QList<TZetFlexBand>)
Q_DECLARE_METATYPE(QList<TZetCauseClockIn>)
Q_DECLARE_METATYPE(QList<TZetClockIn>)

namespace {

// Duration is passed separately instead of being taken from exit minus entry, because a shift from
// 1320 to 360 would give -960. Fields not set here keep the initial values of the struct.
TZetShiftRuleRow shift(int in, int out, int dur, int pause = 0, int pauseMin = 0, int pauseAfter = 0,
                       int scaled = 0, int control = 0)
{
    TZetShiftRuleRow s;
    s.entry = in;
    s.exit = out;
    s.duration = dur;
    s.pause = pause;
    s.pauseMin = pauseMin;
    s.pauseAfter = pauseAfter;
    s.pauseScaled = scaled;
    s.pauseControl = control;
    return s;
}

// Takes the shift by value and returns the changed copy, so it can wrap a call to shift() inside a
// table line.
TZetShiftRuleRow evening(TZetShiftRuleRow s, int after, int gift, int inProfile)
{
    s.eveningControl = 1;
    s.giftAfter = after;
    s.giftMinutes = gift;
    s.giftInProfile = inProfile;
    return s;
}

// The default kind 2 stands for an ordinary justification; the presence rows pass kind 1
// explicitly. The id matters because the expected rewrites are listed by it.
TZetJustificationRow giu(int id, int dur, int allDay, int max = 0, int fict = 0, int ign = 0,
                         int pms = 0, int kind = 2, int fromCause = 0)
{
    TZetJustificationRow j;
    j.igiuid = id;
    j.duration = dur;
    j.allDay = allDay;
    j.maxDuration = max;
    j.fictitious = fict;
    j.ignoresProfile = ign;
    j.plusMinusBalance = pms;
    j.kind = kind;
    j.fromCause = fromCause;
    return j;
}

// Direction "0" is an entry and "1" an exit; other texts are used on purpose for rows without a
// direction. Kind 1 marks a presence cause and 2 an absence cause. hasMinute is not set here, so
// the tests rely on it starting as true.
TZetClockIn tmb(int minute, const char *verso, const char *code = "", int kind = 0)
{
    TZetClockIn c;
    c.minute = minute;
    c.verso = QString::fromLatin1(verso);
    c.code = QString::fromLatin1(code);
    c.kind = kind;
    c.itmbiuqid = 1;
    return c;
}

// The minute itself stays 0, so hasMinute is all that separates this row from a real clock-in at
// midnight.
TZetClockIn noMinute(const char *verso)
{
    TZetClockIn c = tmb(0, verso);
    c.hasMinute = false;
    return c;
}

// The whole text is compared, so the two blanks in the name, the line breaks and the
// day-before-month date must match what causePairs() passes in and gets back.
QString warn(const QString &code)
{
    return QStringLiteral("Rossi  Anna\n\nIncongruenza nelle causali delle timbrature del giorno "
                          "07/03/2005.\nInserimento del giustificativo con codice %1 non riuscito.")
        .arg(code);
}

} // namespace

// Qt Test finds the tests through the private slots, so a slot's name is also its link to the
// table: renaming one of a pair without the other leaves the check with no rows to fetch.
class TestZetuQuadraCalc : public QObject
{
    Q_OBJECT
private slots:
    void shiftRules_data()
    {
        QTest::addColumn<QList<TZetShiftRuleRow>>("shifts");
        // The numbers are packed into one list so that a single comparison covers them; a failure
        // reports the index of the first difference, which is read against this order.
        QTest::addColumn<QList<int>>("expected");  // count, minutes, minPause, pauseAfter, scaled, control
        QTest::addColumn<QList<bool>>("flags");    // crosses midnight, evening, night

        QTest::newRow("no shift") << QList<TZetShiftRuleRow>{} << QList<int>{0, 0, 0, 0, 0, 0}
                                  << QList<bool>{false, false, false};
        // Three shifts add up to 240 + 120 + 100 = 460 minutes. Of the pauses 30, 20 and 45 the
        // result is 20, with the threshold 300 that belongs to the same shift.
        QTest::newRow("smallest pause")
            << QList<TZetShiftRuleRow>{shift(480, 720, 240, 1, 30, 360), shift(780, 900, 120, 1, 20, 300),
                                       shift(900, 1000, 100, 1, 45, 400)}
            << QList<int>{3, 460, 20, 300, 0, 0} << QList<bool>{false, false, false};
        // The order of shifts matters: the second one has no pause and sets minimum and threshold
        // back to 0, although the first gave 30 and 360. The scaled and control flags of the first
        // shift survive.
        QTest::newRow("last without pause resets minimum and threshold only")
            << QList<TZetShiftRuleRow>{shift(480, 720, 240, 1, 30, 360, 1, 1), shift(780, 900, 120)}
            << QList<int>{2, 360, 0, 0, 1, 1} << QList<bool>{false, false, false};
        // The reverse order: a leading shift without pause must not hold the minimum at 0, so the
        // later 40 and 200 come through.
        QTest::newRow("pause after a pauseless shift")
            << QList<TZetShiftRuleRow>{shift(480, 720, 240), shift(780, 900, 120, 1, 40, 200)}
            << QList<int>{2, 360, 40, 200, 0, 0} << QList<bool>{false, false, false};
        // Exit 360 lies below entry 1320, which is what marks the crossing. The 480 minutes come
        // from the duration field.
        QTest::newRow("night shift crosses midnight")
            << QList<TZetShiftRuleRow>{shift(1320, 360, 480)} << QList<int>{1, 480, 0, 0, 0, 0}
            << QList<bool>{true, false, false};
        QTest::newRow("exit equal to entry does not cross")
            << QList<TZetShiftRuleRow>{shift(600, 600, 0)} << QList<int>{1, 0, 0, 0, 0, 0}
            << QList<bool>{false, false, false};
        // Ends at 1440, not at 0, so exit is still above entry and the crossing flag stays false
        // while the night flag is set.
        TZetShiftRuleRow night = shift(1320, 1440, 120);
        night.nightControl = 1;
        QTest::newRow("night control") << QList<TZetShiftRuleRow>{shift(480, 720, 240), night}
                                       << QList<int>{2, 360, 0, 0, 0, 0} << QList<bool>{false, false, true};
    }
    void shiftRules()
    {
        QFETCH(QList<TZetShiftRuleRow>, shifts);
        QFETCH(QList<int>, expected);
        QFETCH(QList<bool>, flags);
        TZetDayShiftRules r;
        r.count = 99;  // stale values of the caller are reset
        r.minPause = 7;
        r.crossesMidnight = true;
        ComputeDayShiftRules(shifts, r);
        QCOMPARE((QList<int>{r.count, r.minutes, r.minPause, r.pauseAfter, r.pauseScaled, r.pauseControl}),
                 expected);
        QCOMPARE((QList<bool>{r.crossesMidnight, r.eveningControl, r.nightControl}), flags);
    }

    // Gift values are written just when a shift has evening control, so a caller must not read
    // them as results unless eveningControl is true.
    void shiftRulesGift()
    {
        // Without evening control the gift values stay the caller's.
        TZetDayShiftRules r;
        r.giftAfter = 11;
        r.giftMinutes = 22;
        r.giftInProfile = true;
        ComputeDayShiftRules({shift(480, 720, 240)}, r);
        QCOMPARE(r.giftAfter, 11);
        QCOMPARE(r.giftMinutes, 22);
        QVERIFY(r.giftInProfile);
        QVERIFY(!r.eveningControl);

        // The first shift with evening control supplies them.
        ComputeDayShiftRules({shift(480, 720, 240), evening(shift(900, 1200, 300), 60, 10, 0),
                              evening(shift(1200, 1300, 100), 30, 5, 1)},
                             r);
        // The struct still holds 11, 22 and true from the first call, so these checks pass only if
        // the second call overwrites them. The later evening shift with 30, 5 and 1 must not
        // replace the first one's 60, 10 and 0.
        QVERIFY(r.eveningControl);
        QCOMPARE(r.giftAfter, 60);
        QCOMPARE(r.giftMinutes, 10);
        QVERIFY(!r.giftInProfile);
    }

    void profile_data()
    {
        QTest::addColumn<bool>("hasRow");
        QTest::addColumn<QVariantList>("row");      // stra, minStra, csMin, plusNeg, 36, nr36, saldoAddGiu, noDn
        QTest::addColumn<QList<int>>("expected");   // S M B P N G D
        // A default-built QVariant plays the part of a database null, which the profile must tell
        // apart from a stored 0.
        const QVariant n;
        QTest::newRow("no row") << false << QVariantList{} << QList<int>{1, 0, 0, 0, 0, 0, 0};
        QTest::newRow("all null") << true << QVariantList{n, n, n, n, n, n, n, n}
                                  << QList<int>{1, 0, 0, 0, 0, 0, 0};
        QTest::newRow("overtime on") << true << QVariantList{1, 30, 15, 10, 1, 36, 1, 1}
                                     << QList<int>{1, 30, 15, 10, 36, 1, 1};
        // Null in the first column gives 1, the same as a stored 1, whereas the next row shows
        // that a stored 0 gives 0. The 36 is dropped here because the flag before it is 0.
        QTest::newRow("null overtime flag counts as on") << true << QVariantList{n, 30, 15, 10, 0, 36, 0, 0}
                                                         << QList<int>{1, 30, 15, 10, 0, 0, 0};
        // With the first column at 0, the 30 is kept but 15 and 10 become 0. The 36th-hour value
        // 20 does not depend on that column and still comes through.
        QTest::newRow("overtime off keeps threshold only") << true << QVariantList{0, 30, 15, 10, 1, 20, 0, 1}
                                                           << QList<int>{0, 30, 0, 0, 20, 0, 1};
        // The 50 is ignored because its flag is 0. The last two columns hold 2 and give 0, so they
        // are not treated as "anything but zero is on".
        QTest::newRow("36th hour off") << true << QVariantList{1, n, n, n, 0, 50, 2, 2}
                                       << QList<int>{1, 0, 0, 0, 0, 0, 0};
    }
    void profile()
    {
        QFETCH(bool, hasRow);
        QFETCH(QVariantList, row);
        QFETCH(QList<int>, expected);
        TZetDayProfile p;
        if (hasRow) {
            // The row is filled by position, so the order of the columns in the table has to
            // follow the order of the fields in TZetProfileRow.
            TZetProfileRow r{row[0], row[1], row[2], row[3], row[4], row[5], row[6], row[7]};
            p = ComputeDayProfile(&r);
        } else {
            // A null pointer means that there is no profile row, and it has to give the same
            // defaults as a row full of nulls.
            p = ComputeDayProfile(nullptr);
        }
        QCOMPARE((QList<int>{p.S, p.M, p.B, p.P, p.N, p.G, p.D}), expected);
    }

    void justifications_data()
    {
        QTest::addColumn<QList<TZetJustificationRow>>("rows");
        QTest::addColumn<int>("scheduled");
        QTest::addColumn<QList<int>>("expected");  // justified, pms, hasIgnoring, ignoringMin, presenceFromCauses
        QTest::addColumn<QList<int>>("rewritten"); // ids rewritten to the scheduled minutes

        QTest::newRow("none") << QList<TZetJustificationRow>{} << 480 << QList<int>{0, 0, 0, 0, 0} << QList<int>{};
        // A whole-day justification takes the scheduled minutes: 360 becomes 480, and its id is
        // reported so that the stored duration can be brought into line.
        QTest::newRow("whole day rewritten") << QList<TZetJustificationRow>{giu(1, 360, 1)} << 480
                                             << QList<int>{480, 0, 0, 0, 0} << QList<int>{1};
        // A maximum equal to the present duration protects it: 360 stays 360 and no rewrite is
        // reported.
        QTest::newRow("whole day capped by its type") << QList<TZetJustificationRow>{giu(1, 360, 1, 360)} << 480
                                                      << QList<int>{360, 0, 0, 0, 0} << QList<int>{};
        // The maximum 400 differs from the duration 360, so it gives no protection. The result is
        // the full 480, not 400.
        QTest::newRow("whole day other cap rewritten") << QList<TZetJustificationRow>{giu(1, 360, 1, 400)} << 480
                                                       << QList<int>{480, 0, 0, 0, 0} << QList<int>{1};
        QTest::newRow("whole day already the day") << QList<TZetJustificationRow>{giu(1, 480, 1)} << 480
                                                   << QList<int>{480, 0, 0, 0, 0} << QList<int>{};
        // Zero scheduled minutes are a valid target: the 360 is rewritten to 0 and counts for
        // nothing.
        QTest::newRow("whole day on a day without shifts") << QList<TZetJustificationRow>{giu(1, 360, 1)} << 0
                                                           << QList<int>{0, 0, 0, 0, 0} << QList<int>{1};
        QTest::newRow("partial kept") << QList<TZetJustificationRow>{giu(1, 90, 0), giu(2, 30, 0)} << 480
                                      << QList<int>{120, 0, 0, 0, 0} << QList<int>{};
        // Kind 1 that comes from a cause is counted as presence. Being fictitious as well, it adds
        // 60 there and nothing to the justified minutes.
        QTest::newRow("fictitious presence from cause")
            << QList<TZetJustificationRow>{giu(1, 60, 0, 0, 1, 0, 0, 1, 1)} << 480
            << QList<int>{0, 0, 0, 0, 60} << QList<int>{};
        QTest::newRow("presence not from cause") << QList<TZetJustificationRow>{giu(1, 60, 0, 0, 0, 0, 0, 1, 0)}
                                                 << 480 << QList<int>{60, 0, 0, 0, 0} << QList<int>{};
        // All three rows count as justified, 60 + 30 + 10 = 100, but just the first two ignore the
        // profile, giving 90. The first row asks for the balance flag and a later 0 takes it back,
        // so row order affects the result.
        QTest::newRow("profile-ignoring, last decides the flag")
            << QList<TZetJustificationRow>{giu(1, 60, 0, 0, 0, 1, 1), giu(2, 30, 0, 0, 0, 1, 0), giu(3, 10, 0)}
            << 480 << QList<int>{100, 0, 1, 90, 0} << QList<int>{};
        // Fictitious wins over profile-ignoring: neither the 60 minutes nor the two flags reach
        // the result.
        QTest::newRow("fictitious ignoring type not counted")
            << QList<TZetJustificationRow>{giu(1, 60, 0, 0, 1, 1, 1)} << 480 << QList<int>{0, 0, 0, 0, 0}
            << QList<int>{};
    }
    void justifications()
    {
        QFETCH(QList<TZetJustificationRow>, rows);
        QFETCH(int, scheduled);
        QFETCH(QList<int>, expected);
        QFETCH(QList<int>, rewritten);
        const TZetDayJustifications r = ComputeDayJustifications(rows, scheduled);
        QCOMPARE((QList<int>{r.justifiedMinutes, r.plusMinusBalance, int(r.hasProfileIgnoringTypes),
                             r.profileIgnoringMinutes, r.presenceFromCauses}),
                 expected);
        QList<int> ids;
        // Each rewrite must carry the scheduled minutes, and the ids are collected in the order
        // returned, so a missing, extra or reordered rewrite fails the comparison below.
        for (const auto &w : r.rewrites) {
            ids << w.igiuid;
            QCOMPARE(w.duration, scheduled);
        }
        QCOMPARE(ids, rewritten);
    }

    // A band is written as kind, side and width. Sides 1 and 2 touch t, before and after it; sides
    // 3 and 4 lie beyond those. Kind 1 moves the clock-in to the later end of its band, kind 2 to
    // the earlier end, kind 3 to the end nearer t, and kind 4 accepts it unmoved. Result 0 goes
    // with acceptance, 2 with a clock-in that no band takes.
    void flexBands_data()
    {
        QTest::addColumn<QList<TZetFlexBand>>("bands");
        QTest::addColumn<int>("t");
        QTest::addColumn<int>("c");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("adjusted");
        QTest::addColumn<bool>("found");
        QTest::addColumn<int>("lo");
        QTest::addColumn<int>("hi");
        using B = QList<TZetFlexBand>;
        QTest::newRow("k3 s1 inside") << B{{3, 1, 10}} << 480 << 475 << 0 << 480 << true << 470 << 480;
        QTest::newRow("k3 s1 outside") << B{{3, 1, 10}} << 480 << 465 << 2 << 465 << false << 470 << 480;
        // The outer edge belongs to the band: 480 - 10 = 470 is still accepted, while 465 in the
        // row above is not.
        QTest::newRow("k3 s1 band edge") << B{{3, 1, 10}} << 480 << 470 << 0 << 480 << true << 470 << 480;
        QTest::newRow("k1 s1") << B{{1, 1, 10}} << 480 << 475 << 0 << 480 << true << 470 << 480;
        QTest::newRow("k2 s1") << B{{2, 1, 10}} << 480 << 475 << 0 << 470 << true << 470 << 480;
        // The band runs from 480 to 495 and kind 1 pushes 490 to its later end, 495; kind 2 in the
        // next row brings the same clock-in back to 480.
        QTest::newRow("k1 s2") << B{{1, 2, 15}} << 480 << 490 << 0 << 495 << true << 480 << 495;
        QTest::newRow("k2 s2") << B{{2, 2, 15}} << 480 << 490 << 0 << 480 << true << 480 << 495;
        QTest::newRow("k3 s2") << B{{3, 2, 15}} << 480 << 495 << 0 << 480 << true << 480 << 495;
        QTest::newRow("k1 s2 past the band") << B{{1, 2, 15}} << 480 << 496 << 2 << 496 << false << 480 << 495;
        // The first band covers 470 to 480 and the second the 20 minutes before it, 450 to 470.
        // Clock-in 460 falls in the second and moves to 470, its later end. The limits remain 470
        // and 480, so the outer band does not widen them.
        QTest::newRow("k1 s1 then k1 s3") << B{{1, 1, 10}, {1, 3, 20}} << 480 << 460 << 0 << 470 << true << 470 << 480;
        QTest::newRow("k2 s3") << B{{1, 1, 10}, {2, 3, 20}} << 480 << 460 << 0 << 450 << true << 470 << 480;
        QTest::newRow("k3 s3") << B{{1, 1, 10}, {3, 3, 20}} << 480 << 460 << 0 << 470 << true << 470 << 480;
        // Mirror image after t: the inner band ends at 490, the outer one at 490 + 20 = 510, and
        // 500 moves to 510.
        QTest::newRow("k1 s4") << B{{1, 2, 10}, {1, 4, 20}} << 480 << 500 << 0 << 510 << true << 480 << 490;
        QTest::newRow("k2 s4") << B{{1, 2, 10}, {2, 4, 20}} << 480 << 500 << 0 << 490 << true << 480 << 490;
        QTest::newRow("k3 s4") << B{{1, 2, 10}, {3, 4, 20}} << 480 << 500 << 0 << 490 << true << 480 << 490;
        // The second band is looked at although the first already matched: it raises the upper
        // limit to 490 but must not undo the result 0 or the adjusted 480.
        QTest::newRow("s1 match kept when s2 misses") << B{{3, 1, 10}, {1, 2, 10}} << 480 << 475 << 0 << 480
                                                      << true << 470 << 490;
        // Widths of kind 4 add up: 480 - 10 - 5 = 465, so 468 is accepted, while a single width of
        // 10 stops at 470 and refuses it. Found stays false for kind 4, so acceptance has to be
        // read from the result.
        QTest::newRow("two k4 s1") << B{{4, 1, 10}, {4, 1, 5}} << 480 << 468 << 0 << 468 << false << 465 << 480;
        QTest::newRow("one k4 s1 too short") << B{{4, 1, 10}} << 480 << 468 << 2 << 468 << false << 470 << 480;
        QTest::newRow("k4 s2") << B{{4, 2, 10}} << 480 << 490 << 0 << 490 << false << 480 << 490;
        QTest::newRow("k4 s2 late") << B{{4, 2, 10}} << 480 << 491 << 2 << 491 << false << 480 << 490;
        QTest::newRow("k4 s3") << B{{4, 3, 10}} << 480 << 471 << 0 << 471 << false << 470 << 480;
        QTest::newRow("k4 s4") << B{{4, 4, 10}} << 480 << 495 << 2 << 495 << false << 480 << 490;
        // On time is inside the band before the edge, and stays on time whatever the kind.
        QTest::newRow("c = t moving bands") << B{{1, 1, 10}, {1, 2, 10}} << 480 << 480 << 0 << 480 << true << 470 << 490;
        QTest::newRow("c = t k2 s1 not moved") << B{{2, 1, 10}} << 480 << 480 << 0 << 480 << true << 470 << 480;
        // A band after t does not take a clock-in exactly at t, even though the lower limit
        // reported is 480.
        QTest::newRow("c = t only a band after") << B{{1, 2, 10}} << 480 << 480 << 2 << 480 << false << 480 << 490;
        QTest::newRow("c = t k4") << B{{4, 1, 10}} << 480 << 480 << 0 << 480 << false << 470 << 480;
        // Kind 5 accepts a clock-in 380 minutes early and leaves it unmoved; its width has no
        // effect, so both limits stay at t.
        QTest::newRow("k5 free") << B{{5, 1, 10}} << 480 << 100 << 0 << 100 << true << 480 << 480;
        QTest::newRow("kind 0 and 6 do nothing") << B{{0, 1, 10}, {6, 2, 10}, {-1, 1, 5}} << 480 << 475 << 2 << 475
                                                 << false << 480 << 480;
        QTest::newRow("null side") << B{{1, 0, 10}, {4, 0, 10}} << 480 << 475 << 2 << 475 << false << 480 << 480;
        QTest::newRow("no bands") << B{} << 480 << 480 << 2 << 480 << false << 480 << 480;
    }
    void flexBands()
    {
        QFETCH(QList<TZetFlexBand>, bands);
        QFETCH(int, t);
        QFETCH(int, c);
        // The starting values are wrong on purpose: -1 is expected in no row, and found starts
        // true, so an output left unwritten shows up.
        int lo = -1, hi = -1, adjusted = -1;
        bool found = true;
        const int r = EvaluateFlexBandList(bands, t, c, lo, hi, adjusted, found);
        QTEST(r, "result");
        QTEST(adjusted, "adjusted");
        QTEST(found, "found");
        QTEST(lo, "lo");
        QTEST(hi, "hi");
    }

    // The second argument is the value returned for a code that is not a number. Pairing uses 0
    // and so treats "A1" like "00000"; with -1 the two can be told apart.
    void causeNumber_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("pairing");
        QTest::addColumn<int>("lookup");
        QTest::newRow("05") << "05" << 5 << 5;
        QTest::newRow("blanks") << " 5 " << 5 << 5;
        QTest::newRow("letters") << "A1" << 0 << -1;
        QTest::newRow("empty") << "" << 0 << -1;
        QTest::newRow("zeros") << "00000" << 0 << 0;
    }
    void causeNumber()
    {
        QFETCH(QString, code);
        QTEST(CauseNumber(code, 0), "pairing");
        QTEST(CauseNumber(code, -1), "lookup");
    }

    // Clock-ins are given as key, minute and code. The expected count is not a total: in the rows
    // that run to the end it is the number of clock-ins kept for the last cause, so 5, 5, 7, 7
    // gives 2 and not 4.
    void causePairs_data()
    {
        QTest::addColumn<QList<TZetCauseClockIn>>("clockIns");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("from");
        QTest::addColumn<QStringList>("to");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QStringList>("warnings");
        using L = QList<TZetCauseClockIn>;
        QTest::newRow("one pair") << L{{1, 600, "5"}, {2, 690, "5"}} << 2 << QStringList{"600"}
                                  << QStringList{"690"} << QStringList{"5", "5"} << QStringList{};
        // Codes are matched by number but stored as text with blanks trimmed, so "05" and " 5"
        // form a pair and the list keeps "05" and "5".
        QTest::newRow("05 and 5 are one cause") << L{{1, 600, "05"}, {2, 690, " 5"}} << 2 << QStringList{"600"}
                                                << QStringList{"690"} << QStringList{"05", "5"} << QStringList{};
        // When the cause changes while a start is still open, that start is taken back: 600 and
        // its code vanish from the lists and a warning names code 5.
        QTest::newRow("lone cause then a pair") << L{{1, 600, "5"}, {2, 630, "7"}, {3, 660, "7"}} << 2
                                                << QStringList{"630"} << QStringList{"660"}
                                                << QStringList{"7", "7"} << QStringList{warn("5")};
        QTest::newRow("two pairs") << L{{1, 600, "5"}, {2, 630, "5"}, {3, 700, "7"}, {4, 720, "7"}} << 2
                                   << QStringList{"600", "700"} << QStringList{"630", "720"}
                                   << QStringList{"5", "5", "7", "7"} << QStringList{};
        QTest::newRow("lone cause after a pair") << L{{1, 600, "5"}, {2, 630, "5"}, {3, 700, "7"}, {4, 720, "9"},
                                                      {5, 750, "9"}}
                                                 << 2 << QStringList{"600", "720"} << QStringList{"630", "750"}
                                                 << QStringList{"5", "5", "9", "9"} << QStringList{warn("7")};
        // 600 and 690 form a pair, 720 opens a second one that cause 7 interrupts. Just the 720 is
        // removed, so the finished pair survives.
        QTest::newRow("odd run drops its last clock-in")
            << L{{1, 600, "5"}, {2, 690, "5"}, {3, 720, "5"}, {4, 800, "7"}, {5, 830, "7"}} << 2
            << QStringList{"600", "800"} << QStringList{"690", "830"} << QStringList{"5", "5", "7", "7"}
            << QStringList{warn("5")};
        QTest::newRow("same cause twice makes two pairs")
            << L{{1, 600, "5"}, {2, 630, "5"}, {3, 700, "5"}, {4, 720, "5"}} << 4 << QStringList{"600", "700"}
            << QStringList{"630", "720"} << QStringList{"5", "5", "5", "5"} << QStringList{};
        // No later cause follows to trigger the removal, so 700 stays without a partner and
        // without a warning. The from list may therefore be one longer than the to list.
        QTest::newRow("trailing lone cause stays") << L{{1, 600, "5"}, {2, 630, "5"}, {3, 700, "7"}} << 1
                                                   << QStringList{"600", "700"} << QStringList{"630"}
                                                   << QStringList{"5", "5", "7"} << QStringList{};
        QTest::newRow("zero and letters skipped") << L{{1, 600, "5"}, {2, 610, "00000"}, {3, 620, "X"}, {4, 690, "5"}}
                                                  << 2 << QStringList{"600"} << QStringList{"690"}
                                                  << QStringList{"5", "5"} << QStringList{};
        // Key 0 ends the reading: the valid clock-in at 700 after it is not used, the start at 600
        // stays open, and the count is 0.
        QTest::newRow("bad key stops") << L{{1, 600, "5"}, {0, 690, "5"}, {3, 700, "5"}} << 0 << QStringList{"600"}
                                       << QStringList{} << QStringList{"5"} << QStringList{};
    }
    void causePairs()
    {
        QFETCH(QList<TZetCauseClockIn>, clockIns);
        const TZetCausePairs r = ComputeCausePairs(clockIns, QDate(2005, 3, 7), QStringLiteral("Rossi  Anna"));
        QTEST(r.count, "count");
        QTEST(r.fromList, "from");
        QTEST(r.toList, "to");
        QTEST(r.codeList, "codes");
        QTEST(r.warnings, "warnings");
    }

    // The error text is appended after a blank line, and the message names no single code, unlike
    // the warning for one cause.
    void causeInsertFailedText()
    {
        QCOMPARE(CauseInsertFailedText(QStringLiteral("Rossi"), QDate(2005, 3, 7), QStringLiteral("boom")),
                 QStringLiteral("Rossi\n\nIncongruenza nelle causali delle timbrature del giorno 07/03/2005.\n"
                                "Inserimento dei giustificativi non riuscito.\n\nboom"));
    }

    void sortClockIns()
    {
        QList<TZetClockIn> rows{tmb(720, "0"), tmb(720, "1"), tmb(480, "0"), noMinute("1"), tmb(0, "0")};
        SortDayClockIns(rows);
        QStringList seen;
        for (const auto &r : rows)
            seen << QStringLiteral("%1%2%3").arg(r.hasMinute ? QString::number(r.minute) : QStringLiteral("-"),
                                                 QStringLiteral("/"), r.verso);
        // A null minute sorts as 0; at equal minutes the exit comes first.
        QCOMPARE(seen, (QStringList{"-/1", "0/0", "480/0", "720/1", "720/0"}));
    }

    void dayClockInLists_data()
    {
        QTest::addColumn<QList<TZetClockIn>>("rows");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QStringList>("exits");
        QTest::addColumn<int>("presence");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("alternate");
        using L = QList<TZetClockIn>;
        // Presence is the sum of exits minus the sum of entries: (720 + 1020) - (480 + 840) = 420.
        // No pairing is needed for it.
        QTest::newRow("two stretches") << L{tmb(480, "0"), tmb(720, "1"), tmb(840, "0"), tmb(1020, "1")}
                                       << QStringList{"480", "840"} << QStringList{"720", "1020"} << 420 << 4 << true;
        QTest::newRow("cause on exit and re-entry stays")
            << L{tmb(480, "0"), tmb(600, "1", "5"), tmb(660, "0", "5"), tmb(840, "1")}
            << QStringList{"480", "660"} << QStringList{"600", "840"} << 300 << 4 << true;
        // The stretch from 600 to 720 has cause 7 at both ends and leaves the two lists, yet the
        // sums and the count still include it: (540 + 720) - (480 + 600) = 180.
        QTest::newRow("cause-enclosed stretch removed")
            << L{tmb(480, "0"), tmb(540, "1"), tmb(600, "0", "7"), tmb(720, "1", "7")}
            << QStringList{"480"} << QStringList{"540"} << 180 << 4 << true;
        QTest::newRow("same cause as last exit kept")
            << L{tmb(480, "0", "7"), tmb(540, "1", "3"), tmb(600, "0", "7"), tmb(720, "1", "3")}
            << QStringList{"480", "600"} << QStringList{"540", "720"} << 180 << 4 << true;
        // An exit at 0 and an entry at 1440 enclose no time. They are left out of the lists, the
        // sums and the count, so 2 remains of 4 rows.
        QTest::newRow("markers that close nothing left out")
            << L{tmb(0, "1"), tmb(480, "0"), tmb(720, "1"), tmb(1440, "0")} << QStringList{"480"}
            << QStringList{"720"} << 240 << 2 << true;
        QTest::newRow("midnight markers count") << L{tmb(0, "0"), tmb(360, "1"), tmb(1320, "0"), tmb(1440, "1")}
                                                << QStringList{"0", "1320"} << QStringList{"360", "1440"} << 480
                                                << 4 << true;
        // Without midnight markers the difference is 360 - 1320 = -960, so a negative presence
        // signals an open day. Alternation fails because the day starts with an exit.
        QTest::newRow("night ends and starts") << L{tmb(360, "1"), tmb(1320, "0")} << QStringList{"1320"}
                                               << QStringList{"360"} << -960 << 2 << false;
        QTest::newRow("exit before entry at one minute")
            << L{tmb(480, "0"), tmb(720, "1"), tmb(720, "0"), tmb(900, "1")} << QStringList{"480", "720"}
            << QStringList{"720", "900"} << 420 << 4 << true;
        QTest::newRow("two entries") << L{tmb(480, "0"), tmb(500, "0"), tmb(720, "1")} << QStringList{"480", "500"}
                                     << QStringList{"720"} << -260 << 3 << false;
        // Alternation says nothing about completeness: entry, exit, entry passes although the last
        // entry is open and the sum is 720 - 1280 = -560.
        QTest::newRow("odd but alternating") << L{tmb(480, "0"), tmb(720, "1"), tmb(800, "0")}
                                             << QStringList{"480", "800"} << QStringList{"720"} << -560 << 3 << true;
        QTest::newRow("null minutes skipped") << L{noMinute("0"), tmb(480, "0"), noMinute("1"), tmb(720, "1")}
                                              << QStringList{"480"} << QStringList{"720"} << 240 << 2 << true;
        QTest::newRow("no clock-ins") << L{} << QStringList{} << QStringList{} << 0 << 0 << true;
        // Rows without a usable direction add no minutes, but they are counted and they break the
        // alternation.
        QTest::newRow("no direction adds to neither list")
            << L{tmb(480, "0"), tmb(600, ""), tmb(650, "2"), tmb(720, "1")} << QStringList{"480"}
            << QStringList{"720"} << 240 << 4 << false;
    }
    void dayClockInLists()
    {
        QFETCH(QList<TZetClockIn>, rows);
        SortDayClockIns(rows);
        // Both lists start with a leftover entry, so the function has to clear them instead of
        // appending.
        QStringList entries{"stale"}, exits{"stale"};
        ComputeDayClockInLists(rows, entries, exits);
        QTEST(entries, "entries");
        QTEST(exits, "exits");
        QTEST(ComputeSumExitMinutes(rows) - ComputeSumEntryMinutes(rows), "presence");
        QTEST(ComputeCountDayClockIns(rows), "count");
        QTEST(ComputeClockInsAlternate(rows), "alternate");
    }

    // Minutes are expected as text padded with blanks to four characters. This also keeps text
    // order equal to time order: " 840" sorts before "1020", which "840" would not.
    void pausePairs_data()
    {
        QTest::addColumn<QList<TZetClockIn>>("rows");
        QTest::addColumn<QStringList>("entriesJ");
        QTest::addColumn<QStringList>("exitsJ");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QStringList>("exits");
        using L = QList<TZetClockIn>;
        QTest::newRow("plain day") << L{tmb(480, "0"), tmb(720, "1"), tmb(840, "0"), tmb(1020, "1")}
                                   << QStringList{" 480", " 840"} << QStringList{" 720", "1020"}
                                   << QStringList{" 480", " 840"} << QStringList{" 720", "1020"};
        // Out and back with a presence cause is bridged by both readers.
        QTest::newRow("presence cause")
            << L{tmb(480, "0"), tmb(600, "1", "5", 1), tmb(660, "0", "5", 1), tmb(840, "1")}
            << QStringList{" 480"} << QStringList{" 840"} << QStringList{" 480"} << QStringList{" 840"};
        // The exit at 600 is kept, but the return at 660 with an absence cause opens no new
        // stretch, and the exit at 840 is dropped with it.
        QTest::newRow("absence cause")
            << L{tmb(480, "0"), tmb(600, "1", "3", 2), tmb(660, "0", "3", 2), tmb(840, "1", "3", 2)}
            << QStringList{" 480"} << QStringList{" 600"} << QStringList{" 480"} << QStringList{" 600"};
        // Here the two readers differ: the one with justifications keeps the entry at 480 that has
        // a presence cause, the other leaves it out. The plain reader then returns no entry and
        // one exit, so its lists cannot be assumed to have equal length.
        QTest::newRow("presence entry then plain exit")
            << L{tmb(480, "0", "5", 1), tmb(600, "1", "5", 1), tmb(660, "0", "5", 1), tmb(840, "1")}
            << QStringList{" 480"} << QStringList{" 840"} << QStringList{} << QStringList{" 840"};
        QTest::newRow("other kind") << L{tmb(480, "0"), tmb(600, "1", "9", 0)} << QStringList{" 480"}
                                    << QStringList{" 600"} << QStringList{" 480"} << QStringList{" 600"};
        QTest::newRow("no direction") << L{tmb(480, "0"), tmb(600, " "), tmb(840, "1")} << QStringList{" 480"}
                                      << QStringList{" 840"} << QStringList{" 480"} << QStringList{" 840"};
        QTest::newRow("four-digit minutes") << L{tmb(1320, "0"), tmb(1440, "1")} << QStringList{"1320"}
                                            << QStringList{"1440"} << QStringList{"1320"} << QStringList{"1440"};
    }
    void pausePairs()
    {
        QFETCH(QList<TZetClockIn>, rows);
        QStringList e{"x"}, u{"x"};
        ComputePausePairsWithJustifications(rows, e, u);
        QTEST(e, "entriesJ");
        QTEST(u, "exitsJ");
        // The lists still hold the first reader's output, so this call also has to clear them.
        ComputePausePairs(rows, e, u);
        QTEST(e, "entries");
        QTEST(u, "exits");
    }

    void midnightPlan_data()
    {
        QTest::addColumn<QList<TZetClockIn>>("rows");
        QTest::addColumn<bool>("entryAt0");
        QTest::addColumn<bool>("exitAt1440");
        using L = QList<TZetClockIn>;
        QTest::newRow("exit 06 and entry 22") << L{tmb(360, "1"), tmb(1320, "0")} << true << true;
        QTest::newRow("only the exit at 06") << L{tmb(360, "1")} << true << false;
        QTest::newRow("only an entry at 22") << L{tmb(1320, "0")} << false << true;
        QTest::newRow("closed day") << L{tmb(480, "0"), tmb(720, "1")} << false << false;
        QTest::newRow("already completed") << L{tmb(0, "0"), tmb(360, "1"), tmb(1320, "0"), tmb(1440, "1")}
                                           << false << false;
        // Markers that enclose nothing are passed over when looking for the first and last
        // clock-in: the exit at 0 is skipped, 360 is the first exit, and an entry at 0 is still
        // needed.
        QTest::newRow("stored exit at 0 ignored") << L{tmb(0, "1"), tmb(360, "1")} << true << false;
        QTest::newRow("stored entry at 1440 ignored") << L{tmb(1320, "0"), tmb(1440, "0")} << false << true;
    }
    void midnightPlan()
    {
        QFETCH(QList<TZetClockIn>, rows);
        // Ids are given before sorting and start at 70, so the check at the end can tell an id
        // copied from a row from a small default.
        for (int i = 0; i < rows.size(); ++i)
            rows[i].ianabdgid = 70 + i;
        SortDayClockIns(rows);
        const TZetMidnightPlan plan = PlanMidnightClockIns(rows);
        QTEST(plan.entryAt0, "entryAt0");
        QTEST(plan.exitAt1440, "exitAt1440");
        QVERIFY(plan.ianabdgid >= 70);
    }

    // Runs the plan and the checks in sequence on a day that starts and ends inside a night shift,
    // which gives a count of 2 and no alternation before the markers are added.
    void midnightCompletionCloses()
    {
        // After the markers the night day counts four and alternates.
        QList<TZetClockIn> rows{tmb(360, "1"), tmb(1320, "0")};
        const TZetMidnightPlan plan = PlanMidnightClockIns(rows);
        if (plan.entryAt0)
            rows << tmb(0, "0");
        if (plan.exitAt1440)
            rows << tmb(1440, "1");
        // The markers were appended at the end, so the rows read 360, 1320, 0, 1440. Sorting puts
        // them at 0, 360, 1320 and 1440; without it the alternation check would see an exit first.
        SortDayClockIns(rows);
        QCOMPARE(ComputeCountDayClockIns(rows), 4);
        QVERIFY(ComputeClockInsAlternate(rows));
    }
};

// Runs with a QCoreApplication, so no display is needed. The include after it brings in the moc
// output, which a Q_OBJECT class defined in a .cpp file needs in order to link.
QTEST_GUILESS_MAIN(TestZetuQuadraCalc)
#include "tst_zetuquadracalc.moc"
