/*
 * Builds days in memory from shifts, clock-ins and justifications, runs ComputeDay over them and
 * compares the resulting minutes with fixed numbers. valuesOf turns a Day of the table into the
 * TZetDayValues that ComputeDay takes. afterWrites folds the writes a result asks for back into
 * those values, so that days() can compute a second time and then hold ComputePlus and
 * ComputeSaldo to the same figures. The other slots call the smaller functions directly or check a
 * single day. Times are minutes from midnight: 480 is 08.00 and 1320 is 22.00.
 */
#include <QtTest>
#include "reconciliation/ZetuCalcGiorno.h"

// The day computation over plain values: one table of days, each also recomputed after the
// writes it asked for, which must change nothing.

namespace {

const int kFree = 1;    // flexibility that accepts anything and moves nothing
const int kBand15 = 2;  // 15 minutes before and after, moved onto the edge
const int kTol = 3;     // 10 minutes either side, tolerance only
const int kApart = 4;   // an entry after the edge moves later, an exit before it earlier

// The cases fill this by position, as in Shift{480, 840, 360, kBand15}, so a new member must go
// after the first four. The duration is given and not derived, because a shift past midnight such
// as 1320 to 360 has its exit below its entry.
struct Shift
{
    int in, out, duration;
    int flex = kFree;
    int pauseMin = 0;
    int pauseScaled = 0;
    int pauseControl = 0;
    int pauseAfter = 0;
    int evening = 0;
    int giftAfter = 0;
    int giftMinutes = 0;
    int giftInProfile = 0;
    int nightControl = 0;
};

// Also filled by position: Just{40, 0, 1, 0, 0, 0, 1} is 40 minutes, not all day, kind 1, with
// fromCause set. Reordering the members would change the meaning of those cases without a compile
// error.
struct Just
{
    int duration;
    int allDay = 0;
    int kind = 1;           // IPREASSID
    int ignoresProfile = 0;
    int plusToBalance = 0;
    int fictitious = 0;
    int fromCause = 0;
};

struct Day
{
    QList<Shift> shifts;
    QList<QPair<int, const char *>> clock;   // minute, direction
    QList<Just> justs;
    TZetDayProfile profile;
    // The members from here on are not parameters of the day lambda in cases(); a case that needs
    // them sets them on the Day before adding it.
    int signMode = 0;
    bool noveOre = false;
    int type12 = 0;
    bool hasDate = true;
};

// Order matters inside: the shift rules come first because the justifications are computed against
// v.rules.minutes, and the clock-ins are sorted before they are copied.
TZetDayValues valuesOf(const Day &d)
{
    TZetDayValues v;
    v.hasDate = d.hasDate;
    QList<TZetShiftRuleRow> rows;
    for (const Shift &s : d.shifts) {
        TZetShiftRuleRow r;
        r.entry = s.in;
        r.exit = s.out;
        r.duration = s.duration;
        // The pause flag follows from the minimum, so a case turns the pause on just by giving
        // pauseMin.
        r.pause = s.pauseMin > 0 ? 1 : 0;
        r.pauseMin = s.pauseMin;
        r.pauseScaled = s.pauseScaled;
        r.pauseControl = s.pauseControl;
        r.pauseAfter = s.pauseAfter;
        r.eveningControl = s.evening;
        r.giftAfter = s.giftAfter;
        r.giftMinutes = s.giftMinutes;
        r.giftInProfile = s.giftInProfile;
        r.nightControl = s.nightControl;
        rows << r;
        // Both edges of a shift share one flexibility id; a case cannot give entry and exit
        // different ones.
        v.shiftEntries << TZetShiftEdge{s.in, s.flex};
        v.shiftExits << TZetShiftEdge{s.out, s.flex};
    }
    ComputeDayShiftRules(rows, v.rules);
    // The four tables go into every day and the id on the shift edge picks one. Id 0 has no table,
    // which is why the case with no flexibility expects anomaly 2 even for clock-ins exactly on
    // the edges.
    v.flexBands.insert(kFree, {{5, 1, 0}});
    v.flexBands.insert(kBand15, {{3, 1, 15}, {3, 2, 15}});
    v.flexBands.insert(kTol, {{4, 1, 10}, {4, 2, 10}});
    v.flexBands.insert(kApart, {{2, 1, 20}, {1, 2, 20}});
    // One counter serves clock-ins and justifications, so no two rows of a day share an id.
    int id = 0;
    for (const auto &c : d.clock) {
        // "1:5" is an exit with cause code 5.
        const QStringList parts = QString::fromLatin1(c.second).split(QLatin1Char(':'));
        TZetClockIn k;
        k.itmbiuqid = ++id;
        k.ianabdgid = 7;
        k.minute = c.first;
        k.verso = parts.at(0);
        // value(1) gives an empty string for a direction without a colon, where at(1) would be out
        // of range.
        k.code = parts.value(1);
        v.clockIns << k;
    }
    SortDayClockIns(v.clockIns);
    // Copied after the sort, so both lists start out identical and in the same order.
    v.typedClockIns = v.clockIns;
    QList<TZetJustificationRow> jr;
    for (const Just &j : d.justs) {
        TZetJustificationRow r;
        r.igiuid = ++id;
        r.duration = j.duration;
        r.allDay = j.allDay;
        r.kind = j.kind;
        r.ignoresProfile = j.ignoresProfile;
        r.plusMinusBalance = j.plusToBalance;
        r.fictitious = j.fictitious;
        r.fromCause = j.fromCause;
        jr << r;
        // The absence flag is worked out here, from a kind 2 row that covers the whole day and is
        // not fictitious. A case with Just{360, 1, 2} sets it, while Just{360, 0, 2} with the same
        // minutes does not.
        if (j.kind == 2 && j.allDay == 1 && j.fictitious == 0)
            v.wholeDayAbsence = 1;
    }
    v.justifications = ComputeDayJustifications(jr, v.rules.minutes);
    v.type12Minutes = d.type12;
    // Existence is passed apart from the minutes; here it follows from them, so a day with type12
    // at 0 counts as having no such entry.
    v.type12Exists = d.type12 > 0;
    v.profile = d.profile;
    v.signMode = d.signMode;
    v.noveOre = d.noveOre;
    // The night band runs from 22.00 to 06.00, so its start is greater than its end and it wraps
    // past midnight.
    v.nightStart = 1320;
    v.nightEnd = 360;
    return v;
}

// What the database holds after the result's writes.
TZetDayValues afterWrites(TZetDayValues v, const TZetDayResult &r)
{
    // Ids 90 and 91 stay clear of those valuesOf hands out from 1 upwards, and 7 is the ianabdgid
    // it gives the day's own clock-ins.
    if (r.midnight.entryAt0)
        v.clockIns << TZetClockIn{90, 7, true, 0, QStringLiteral("0"), QStringLiteral("00000"), 0};
    if (r.midnight.exitAt1440)
        v.clockIns << TZetClockIn{91, 7, true, 1440, QStringLiteral("1"), QStringLiteral("00000"), 0};
    // The markers were appended at the end and have to reach their places: 360 and 1320 become 0,
    // 360, 1320, 1440, which pairs up as two stretches.
    SortDayClockIns(v.clockIns);
    v.typedClockIns = v.clockIns;
    // The inserted minutes go to the type 12 total and not among the justifications. Setting the
    // flag is what lets the second computation find the entry and ask for no other.
    if (r.type12Insert > 0) {
        v.type12Minutes += r.type12Insert;
        v.type12Exists = true;
    }
    return v;
}

TZetDayProfile overtime(int M = 0, int B = 0, int P = 0, int N = 0)
{
    TZetDayProfile p;
    p.S = 1;
    p.M = M;
    p.B = B;
    p.P = P;
    p.N = N;
    return p;
}

// Filled by position as well. With -1 in presence or worked, days() requires that the result did
// not set the value, as on grave days; 0 is a real expectation. The last two can be left out when
// the day asks for no writes.
struct Expect
{
    int anomaly, presence, worked, useful, plus, saldo;  // -1 presence/worked: left as they were
    int type12Insert = 0;
    bool midnight = false;
};

// The name becomes the label of the QTest row, so it should be unique enough to find a failing
// case by.
struct Case
{
    const char *name;
    Day day;
    Expect expect;
};

// The list is filled on the first call and reused, so an index handed out by days_data still means
// the same row in days(). Each Case holds its own copy of the Day, which is why d and h below can
// be changed after they were added.
QList<Case> &cases()
{
    static QList<Case> list;
    if (!list.isEmpty())
        return list;
    const Shift morning{480, 840, 360, kBand15};
    // Same hours as morning, but accepting any clock-in and moving none, so the pause, cap and
    // 36th hour cases show their own arithmetic without edge adjustments.
    Shift freeMorning{480, 840, 360, kFree};
    Shift pause2 = freeMorning;
    pause2.pauseMin = 30;
    Shift pause2Scaled = pause2;
    pause2Scaled.pauseScaled = 1;
    Shift pauseCtl = pause2;
    pauseCtl.pauseControl = 1;
    Shift pauseCtlScaled = pauseCtl;
    pauseCtlScaled.pauseScaled = 1;
    // Flexibility 0 is deliberate here: the night case expects anomaly 2 together with the
    // midnight completion, while nightEvening further down uses kFree and expects 0.
    Shift night{1320, 360, 480, 0};
    night.nightControl = 1;
    Shift evening{1200, 1410, 210, kFree};
    evening.evening = 1;
    evening.giftAfter = 30;
    evening.giftMinutes = 10;
    Shift eveningToBalance = evening;
    eveningToBalance.giftInProfile = 1;

    auto day = [](QList<Shift> s, QList<QPair<int, const char *>> c, QList<Just> j = {},
                  TZetDayProfile p = TZetDayProfile()) {
        Day d;
        d.shifts = s;
        d.clock = c;
        d.justs = j;
        d.profile = p;
        return d;
    };
    using C = QList<QPair<int, const char *>>;

    // Presence keeps the raw times, 845 - 478 = 367. Worked uses the moved ones, 840 - 480 = 360.
    list << Case{"ordinary day, clock-ins moved onto the edges", day({morning}, C{{478, "0"}, {845, "1"}}),
                 {0, 367, 360, 360, 0, 0}};
    list << Case{"late entry within the band", day({morning}, C{{490, "0"}, {842, "1"}}), {0, 352, 360, 360, 0, 0}};
    // 500 is 20 minutes late, outside the band of 15, and stays where it is; 842 still moves to
    // 840. Worked is 840 - 500 = 340, which is 20 under the day.
    list << Case{"late entry beyond the band", day({morning}, C{{500, "0"}, {842, "1"}}),
                 {2, 342, 340, 340, -20, -20}};
    // On time is inside a band of moving kind, entry and exit alike.
    list << Case{"exit at the edge with moving bands only", day({morning}, C{{478, "0"}, {840, "1"}}),
                 {0, 362, 360, 360, 0, 0}};
    list << Case{"on-time entry and exit with moving bands", day({morning}, C{{480, "0"}, {840, "1"}}),
                 {0, 360, 360, 360, 0, 0}};
    // These bands push an entry after the edge later and an exit before it earlier. Exactly on the
    // edge neither may move, or the 360 minutes would shrink by 40.
    list << Case{"on-time entry with bands that move apart", day({Shift{480, 840, 360, kApart}}, C{{480, "0"}, {840, "1"}}),
                 {0, 360, 360, 360, 0, 0}};
    // A tolerance accepts the early entry without moving it, so the 2 minutes before 480 count as
    // worked and reach the balance.
    list << Case{"exit at the edge with a tolerance", day({Shift{480, 840, 360, kTol}}, C{{478, "0"}, {840, "1"}}),
                 {0, 362, 362, 362, 2, 2}};
    list << Case{"edge without flexibility", day({Shift{480, 840, 360, 0}}, C{{480, "0"}, {840, "1"}}),
                 {2, 360, 360, 360, 0, 0}};
    // A grave day leaves presence and worked unset and has useful, plus and balance at 0, not at
    // minus the scheduled minutes.
    list << Case{"missing exit is grave", day({morning}, C{{478, "0"}}), {1, -1, -1, 0, 0, 0}};
    list << Case{"three clock-ins are grave", day({morning}, C{{478, "0"}, {600, "1"}, {610, "0"}}),
                 {1, -1, -1, 0, 0, 0}};
    list << Case{"exit before entry is grave", day({freeMorning}, C{{600, "1"}, {700, "0"}}),
                 {1, -1, -1, 0, 0, 0}};
    list << Case{"whole-day absence with clock-ins is grave",
                 day({freeMorning}, C{{480, "0"}, {840, "1"}}, {Just{360, 1, 2}}), {1, -1, -1, 0, 0, 0}};
    {
        // The exit at 360 ends the night before and the entry at 1320 starts the next one.
        // Completed at 0 and 1440 they give 360 + 120 = 480 minutes.
        Day d = day({night}, C{{360, "1"}, {1320, "0"}});
        list << Case{"night shift completed at midnight", d, {2, 480, 480, 480, 0, 0, 0, true}};
    }
    // Unlike a grave day, an empty one is computed in full: nothing worked against 360 scheduled
    // leaves -360.
    list << Case{"shifts without clock-ins", day({freeMorning}, C{}), {0, 0, 0, 0, -360, -360}};
    list << Case{"shifts without clock-ins, justified", day({freeMorning}, C{}, {Just{360, 0, 2}}),
                 {0, 0, 0, 360, 0, 0}};
    list << Case{"clock-ins without shifts", day({}, C{{480, "0"}, {500, "1"}}), {0, 20, 20, 20, 20, 20}};
    list << Case{"no clock-ins and no shifts", day({}, C{}), {0, 0, 0, 0, 0, 0}};
    // 490 moves to 500 and 495 to 480: no worked time, whatever the row held before.
    list << Case{"adjusted sums reversed", day({Shift{480, 500, 20, kApart}}, C{{490, "0"}, {495, "1"}}, {Just{60, 0, 2}}),
                 {0, 5, 0, 60, 40, 40}};
    // Two clock-ins and a 30-minute pause minimum on a 360-minute day.
    list << Case{"pause: 10 over, not more than the minimum", day({pause2}, C{{480, "0"}, {850, "1"}}),
                 {0, 370, 360, 360, 0, 0}};
    // The scaled pause takes the full 30 minutes, 370 - 30 = 340, even though that falls below the
    // day. Without scaling the row above stops at 360.
    list << Case{"pause: scaled", day({pause2Scaled}, C{{480, "0"}, {850, "1"}}), {0, 370, 340, 340, -20, -20}};
    // 60 over the day is more than the minimum, so the whole 30 come off: 420 - 30 = 390.
    list << Case{"pause: 60 over", day({pause2}, C{{480, "0"}, {900, "1"}}), {0, 420, 390, 390, 30, 30}};
    list << Case{"pause: below the day", day({pause2}, C{{480, "0"}, {830, "1"}}), {0, 350, 350, 350, -10, -10}};
    // 350 worked plus 40 from the cause make 390, which is 30 over the day and not more than the
    // minimum. Worked is expected at 360 and the 40 come on top, giving 400.
    list << Case{"pause: cause minutes push over", day({pause2}, C{{480, "0"}, {830, "1"}}, {Just{40, 0, 1, 0, 0, 0, 1}}),
                 {0, 350, 360, 400, 40, 40}};
    // Worked 330 under the 360 of the day, 40 cause minutes over it: the pairs are read with
    // the justifications, the 20-minute gap is 10 short and the overtime (10) goes.
    list << Case{"pause control: cause minutes push over",
                 day({pauseCtl}, C{{480, "0"}, {720, "1"}, {740, "0"}, {830, "1"}}, {Just{40, 0, 1, 0, 0, 0, 1}}),
                 {0, 330, 320, 360, 0, 0}};
    // Out and back in with the same cause: the stretch stays worked, the cause's presence
    // justification adds its minutes.
    list << Case{"cause-coded clock-ins", day({freeMorning}, C{{480, "0"}, {600, "1:5"}, {660, "0:5"}, {840, "1"}},
                                              {Just{60, 0, 1, 0, 0, 0, 1}}),
                 {0, 300, 300, 360, 0, 0}};
    // The stretch from 780 to 840 has the same cause code at both ends. Presence counts it, 240 +
    // 60 = 300, but worked keeps just the first 240; the justification then adds its 60.
    list << Case{"cause-enclosed stretch", day({freeMorning}, C{{480, "0"}, {720, "1"}, {780, "0:7"}, {840, "1:7"}},
                                               {Just{60, 0, 2}}),
                 {0, 300, 240, 300, -60, -60}};
    // Four clock-ins, pause control, a 20-minute gap against a 30-minute minimum.
    list << Case{"pause control: short gap", day({pauseCtl}, C{{480, "0"}, {720, "1"}, {740, "0"}, {900, "1"}}),
                 {0, 400, 390, 390, 30, 30}};
    // Presence is 240 + 125 = 365. The gap is 10 short of the minimum but only 5 minutes lie over
    // the day, so 5 are taken and the day stays at 360.
    list << Case{"pause control: only the overtime",
                 day({pauseCtl}, C{{480, "0"}, {720, "1"}, {740, "0"}, {865, "1"}}), {0, 365, 360, 360, 0, 0}};
    // With scaling the same shortfall of 10 comes off whole, 365 - 10 = 355, and the day ends 5
    // under.
    list << Case{"pause control: scaled",
                 day({pauseCtlScaled}, C{{480, "0"}, {720, "1"}, {740, "0"}, {865, "1"}}), {0, 365, 355, 355, -5, -5}};
    list << Case{"pause control: long enough gap",
                 day({pauseCtl}, C{{480, "0"}, {720, "1"}, {750, "0"}, {900, "1"}}), {0, 390, 390, 390, 30, 30}};
    // 120 + 90 = 210 does not reach the 360 of the day, so the 10-minute gap costs nothing.
    list << Case{"pause control: under the threshold",
                 day({pauseCtl}, C{{480, "0"}, {600, "1"}, {610, "0"}, {700, "1"}}), {0, 210, 210, 210, -150, -150}};
    {
        Day d = day({freeMorning}, C{{480, "0"}, {1140, "1"}});
        list << Case{"600+ useful without the nine-hour cap", d, {0, 660, 660, 660, 300, 300}};
        d.noveOre = true;
        // The cap touches the useful minutes and not the worked ones: 660 becomes 540, and 540 -
        // 360 leaves 180.
        list << Case{"nine-hour cap", d, {0, 660, 660, 540, 180, 180}};
        // The cap already hides the 36th hour: the balance loses it instead.
        Day h = day({freeMorning}, C{{480, "0"}, {1080, "1"}}, {}, overtime(0, 0, 0, 60));
        h.noveOre = true;
        // 600 less the 60 of the 36th hour is 540, the same as the cap gives, so the useful
        // minutes do not show the deduction. The balance takes it: 180 - 60 = 120.
        list << Case{"nine-hour cap with a 36th hour", h, {0, 600, 600, 540, 180, 120, 60}};
        h.clock = C{{480, "0"}, {1040, "1"}};
        // 560 - 60 = 500 useful, but the cap alone would already give 540. Just 40 of the 60 show
        // there, and the other 20 come off the balance: 140 - 20 = 120.
        list << Case{"nine-hour cap hiding part of a 36th hour", h, {0, 560, 560, 500, 140, 120, 60}};
        h.noveOre = false;
        // Without the cap the 60 are fully visible in the useful minutes, 560 - 60 = 500, so the
        // balance equals the plus.
        list << Case{"36th hour without the cap", h, {0, 560, 560, 500, 140, 140, 60}};
    }
    // 1320 to 1410 is 90 minutes in the night band, three steps of 30 at 10 minutes each: 210 + 30
    // = 240 useful.
    list << Case{"evening bonus to useful minutes", day({evening}, C{{1200, "0"}, {1410, "1"}}),
                 {0, 210, 210, 240, 30, 30}};
    // The same 30 minutes bypass the useful minutes and the plus, and appear in the balance alone.
    list << Case{"evening bonus to the balance", day({eveningToBalance}, C{{1200, "0"}, {1410, "1"}}),
                 {0, 210, 210, 210, 0, 30}};
    {
        // 06.00 end of the night before and 22.00 start: completed at 0 and 1440, all 480
        // minutes in the night band give 16 steps of 10.
        Shift nightEvening{1320, 360, 480, kFree};
        nightEvening.nightControl = 1;
        nightEvening.evening = 1;
        nightEvening.giftAfter = 30;
        nightEvening.giftMinutes = 10;
        list << Case{"evening bonus on a day completed at midnight", day({nightEvening}, C{{360, "1"}, {1320, "0"}}),
                     {0, 480, 480, 640, 160, 160, 0, true}};
    }
    // The 60 minutes stay out of the useful total, so the plus is -60, and are added to the
    // balance, which returns to 0.
    list << Case{"profile-ignoring justification",
                 day({freeMorning}, C{{480, "0"}, {780, "1"}}, {Just{60, 0, 2, 1}}), {0, 300, 300, 300, -60, 0}};
    list << Case{"fictitious justification counts nothing",
                 day({freeMorning}, C{{480, "0"}, {780, "1"}}, {Just{60, 0, 2, 0, 0, 1}}),
                 {0, 300, 300, 300, -60, -60}};
    // 40 minutes over the day are less than the 60 the profile allows, so 40 are inserted and
    // leave the useful minutes: 400 - 40 = 360.
    list << Case{"36th hour inserted from the plus", day({freeMorning}, C{{480, "0"}, {880, "1"}}, {}, overtime(0, 0, 0, 60)),
                 {0, 400, 400, 360, 0, 0, 40}};
    // Here 120 are over the day and the insert stops at 60, leaving 480 - 60 = 420 useful and 60
    // in the balance.
    list << Case{"36th hour capped by the profile", day({freeMorning}, C{{480, "0"}, {960, "1"}}, {}, overtime(0, 0, 0, 60)),
                 {0, 480, 480, 420, 60, 60, 60}};
    {
        Day d = day({freeMorning}, C{{480, "0"}, {880, "1"}}, {}, overtime(0, 0, 0, 60));
        d.type12 = 40;
        // The stored 40 are deducted just as fresh ones would be, but nothing is inserted a second
        // time.
        list << Case{"36th hour already there", d, {0, 400, 400, 360, 0, 0}};
    }
    // With no worked minutes to take them from, the 30 leave the useful 420 untouched and come off
    // the balance: 60 - 30 = 30.
    list << Case{"36th hour on a day without clock-in minutes",
                 day({freeMorning}, C{}, {Just{420, 0, 2}}, overtime(0, 0, 0, 30)), {0, 0, 0, 420, 60, 30, 30}};
    {
        Day d = day({morning}, C{{478, "0"}}, {}, overtime(0, 0, 0, 60));
        d.type12 = 30;
        // The stored 30 minutes still weigh on the balance, although the rest of the grave day
        // counts 0.
        list << Case{"grave day with a 36th hour", d, {1, -1, -1, 0, 0, -30}};
    }
    {
        Day d = day({freeMorning}, C{{480, "0"}, {780, "1"}});
        d.signMode = 1;
        list << Case{"sign mode 1 drops a negative plus", d, {0, 300, 300, 300, 0, 0}};
    }
    return list;
}

} // namespace

// QtTest calls a slot ending in _data first and then runs the slot of the same name once for each
// row it added.
class TestCalcGiorno : public QObject
{
    Q_OBJECT
private slots:
    void days_data()
    {
        // The column carries an index into cases() and not the Case itself, which would have to be
        // registered as a meta-type.
        QTest::addColumn<int>("index");
        for (int i = 0; i < cases().size(); ++i)
            QTest::newRow(cases().at(i).name) << i;
    }
    void days()
    {
        QFETCH(int, index);
        const Case &c = cases().at(index);
        const TZetDayValues v = valuesOf(c.day);
        const TZetDayResult r = ComputeDay(v);
        QVERIFY(r.computed);
        QCOMPARE(r.anomaly, c.expect.anomaly);
        // Whether a value was set is checked apart from the value, so a grave day that wrote 0
        // would fail here.
        QCOMPARE(r.presenceSet, c.expect.presence >= 0);
        if (r.presenceSet)
            QCOMPARE(r.presence, c.expect.presence);
        QCOMPARE(r.workedSet, c.expect.worked >= 0);
        if (r.workedSet)
            QCOMPARE(r.worked, c.expect.worked);
        QCOMPARE(r.useful, c.expect.useful);
        QCOMPARE(r.plus, c.expect.plus);
        QCOMPARE(r.saldo, c.expect.saldo);
        QCOMPARE(r.type12Insert, c.expect.type12Insert);
        QCOMPARE(r.needsMidnight(), c.expect.midnight);

        // Computing again over what the writes left gives the same day and asks for nothing.
        const TZetDayResult again = ComputeDay(afterWrites(v, r));
        QCOMPARE(again.anomaly, r.anomaly);
        QCOMPARE(again.presence, r.presence);
        QCOMPARE(again.worked, r.worked);
        QCOMPARE(again.useful, r.useful);
        QCOMPARE(again.plus, r.plus);
        QCOMPARE(again.saldo, r.saldo);
        QCOMPARE(again.type12Insert, 0);
        QVERIFY(!again.needsMidnight());

        // The grid's road with the useful minutes shown gives the same plus and balance (it
        // adds no evening bonus to the balance, and a grave day's 0 is no typed value).
        const TZetDayValues after = afterWrites(v, r);
        if (r.anomaly != 1 && !(after.rules.eveningControl && after.rules.giftInProfile)) {
            TZetSaldoInput in;
            // The plus is rebuilt from the useful minutes of the second computation, as if that
            // figure had been typed, and has to match the first result before the balance is
            // compared.
            in.plus = ComputePlus(again.useful, again.scheduled, after.signMode);
            in.ignoring = after.justifications.hasProfileIgnoringTypes;
            in.plusToBalance = after.justifications.plusMinusBalance;
            in.ignoringMinutes = in.ignoring ? after.justifications.profileIgnoringMinutes : 0;
            in.profile = after.profile;
            in.type12Minutes = after.type12Minutes;
            in.type12Exists = after.type12Exists;
            // Carries over how much of the 36th hour is already out of the useful minutes; without
            // it ComputeSaldo would take those minutes from the balance again.
            in.type12Deducted = again.type12Deducted;
            QCOMPARE(in.plus, r.plus);
            const TZetSaldoResult typed = ComputeSaldo(in);
            QCOMPARE(typed.saldo, r.saldo);
            QCOMPARE(typed.type12Insert, 0);
        }
    }

    void dayWithoutDate()
    {
        Day d;
        d.hasDate = false;
        QVERIFY(!ComputeDay(valuesOf(d)).computed);
    }

    void midnightMarkers()
    {
        Day d;
        Shift s{1320, 360, 480, 0};
        s.nightControl = 1;
        d.shifts = {s};
        d.clock = {{360, "1"}, {1320, "0"}};
        const TZetDayResult r = ComputeDay(valuesOf(d));
        QVERIFY(r.midnight.entryAt0);
        QVERIFY(r.midnight.exitAt1440);
        // The 7 is the one valuesOf puts on the clock-ins, so the markers belong to the same
        // ianabdgid as the entries they complete.
        QCOMPARE(r.midnight.ianabdgid, 7);
        // Without a midnight or night-control shift the same day stays grave.
        d.shifts = {Shift{480, 840, 360, kFree}};
        const TZetDayResult g = ComputeDay(valuesOf(d));
        QCOMPARE(g.anomaly, 1);
        QVERIFY(!g.needsMidnight());
    }

    // The rows show the modes as filters on useful - scheduled: 1 drops a negative result, 2 a
    // positive one, 3 both, and 0 keeps the sign. Thus 300 against 360 gives -60 in modes 0 and 2.
    void plus_data()
    {
        QTest::addColumn<int>("useful");
        QTest::addColumn<int>("scheduled");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("plus");
        for (int mode = 0; mode <= 3; ++mode)
            QTest::addRow("0/0 mode %d", mode) << 0 << 0 << mode << 0;
        QTest::newRow("300/360 m0") << 300 << 360 << 0 << -60;
        QTest::newRow("300/360 m1") << 300 << 360 << 1 << 0;
        QTest::newRow("300/360 m2") << 300 << 360 << 2 << -60;
        QTest::newRow("300/360 m3") << 300 << 360 << 3 << 0;
        QTest::newRow("400/360 m0") << 400 << 360 << 0 << 40;
        QTest::newRow("400/360 m1") << 400 << 360 << 1 << 40;
        QTest::newRow("400/360 m2") << 400 << 360 << 2 << 0;
        QTest::newRow("400/360 m3") << 400 << 360 << 3 << 0;
        QTest::newRow("useful 0, scheduled 0 not both") << 0 << 60 << 0 << -60;
    }
    void plus()
    {
        QFETCH(int, useful);
        QFETCH(int, scheduled);
        QFETCH(int, mode);
        QTEST(ComputePlus(useful, scheduled, mode), "plus");
    }

    // The first argument that is set decides, so 1, 1, 1 gives 1 and not a combination.
    void signMode()
    {
        QCOMPARE(ComputeSignMode(1, 1, 1), 1);
        QCOMPARE(ComputeSignMode(0, 1, 1), 2);
        QCOMPARE(ComputeSignMode(0, 0, 1), 3);
        QCOMPARE(ComputeSignMode(0, 0, 0), 0);
    }

    // Column order matters, because the values are streamed by position.
    void saldo_data()
    {
        QTest::addColumn<int>("S");
        QTest::addColumn<int>("M");
        QTest::addColumn<int>("B");
        QTest::addColumn<int>("P");
        QTest::addColumn<int>("G");
        QTest::addColumn<int>("D");
        QTest::addColumn<int>("plus");
        QTest::addColumn<bool>("ignoring");
        QTest::addColumn<int>("I");
        QTest::addColumn<int>("toBalance");
        QTest::addColumn<int>("saldo");
        // 40 holds two whole blocks of 15, so 30 count and the remaining 10 are dropped. Three
        // rows down, taking the minimum off first leaves 10, less than one block, and the balance
        // is 0.
        QTest::newRow("blocks of 15") << 1 << 30 << 15 << 0 << 0 << 0 << 40 << false << 0 << 0 << 30;
        QTest::newRow("under the minimum") << 1 << 30 << 15 << 0 << 0 << 0 << 25 << false << 0 << 0 << 0;
        QTest::newRow("no block") << 1 << 30 << 0 << 0 << 0 << 0 << 40 << false << 0 << 0 << 40;
        QTest::newRow("minimum deducted") << 1 << 30 << 15 << 0 << 0 << 1 << 40 << false << 0 << 0 << 0;
        QTest::newRow("less than a block") << 1 << 10 << 60 << 0 << 0 << 0 << 40 << false << 0 << 0 << 0;
        QTest::newRow("other profile capped") << 0 << 60 << 0 << 0 << 0 << 0 << 90 << false << 0 << 0 << 60;
        QTest::newRow("other profile below") << 0 << 60 << 0 << 0 << 0 << 0 << 40 << false << 0 << 0 << 40;
        QTest::newRow("other profile zero") << 0 << 60 << 0 << 0 << 0 << 0 << 0 << false << 0 << 0 << 0;
        QTest::newRow("tolerated -10") << 1 << 0 << 0 << 15 << 0 << 0 << -10 << false << 0 << 0 << 0;
        // Past the tolerance of 15 the shortage counts in full: -20 stays -20 and is not reduced
        // to -5.
        QTest::newRow("untolerated -20") << 1 << 0 << 0 << 15 << 0 << 0 << -20 << false << 0 << 0 << -20;
        QTest::newRow("-20 with I 30, tolerated") << 1 << 0 << 0 << 15 << 0 << 0 << -20 << true << 30 << 0 << 0;
        QTest::newRow("-20 with I 30, no tolerance") << 1 << 0 << 0 << 0 << 0 << 0 << -20 << true << 30 << 0 << 10;
        // The next four rows set a plus of 20 against 50 profile-ignoring minutes. Depending on
        // the settings the balance is the 50, the 20 or their sum of 70.
        QTest::newRow("ignoring on overtime") << 1 << 0 << 0 << 0 << 0 << 0 << 20 << true << 50 << 0 << 50;
        QTest::newRow("ignoring, plus to balance") << 1 << 0 << 0 << 0 << 0 << 0 << 20 << true << 50 << 1 << 20;
        QTest::newRow("ignoring added (G 1)") << 0 << 60 << 0 << 0 << 1 << 0 << 20 << true << 50 << 0 << 70;
        QTest::newRow("ignoring, G 0, other profile") << 0 << 60 << 0 << 0 << 0 << 0 << 20 << true << 50 << 0 << 50;
        QTest::newRow("no profile row: plus whole") << 1 << 0 << 0 << 0 << 0 << 0 << 70 << false << 0 << 0 << 70;
        QTest::newRow("no profile row: minus whole") << 1 << 0 << 0 << 0 << 0 << 0 << -70 << false << 0 << 0 << -70;
        // 2 goes the way of the 0 rows, where the plus is capped; with a cap of 0 the 50
        // disappear.
        QTest::newRow("odd S as other") << 2 << 0 << 0 << 0 << 0 << 0 << 50 << false << 0 << 0 << 0;
    }
    void saldo()
    {
        QFETCH(int, S);
        QFETCH(int, M);
        QFETCH(int, B);
        QFETCH(int, P);
        QFETCH(int, G);
        QFETCH(int, D);
        TZetSaldoInput in;
        in.profile.S = S;
        in.profile.M = M;
        in.profile.B = B;
        in.profile.P = P;
        in.profile.G = G;
        in.profile.D = D;
        QFETCH(int, plus);
        QFETCH(bool, ignoring);
        QFETCH(int, I);
        QFETCH(int, toBalance);
        in.plus = plus;
        in.ignoring = ignoring;
        in.ignoringMinutes = I;
        in.plusToBalance = toBalance;
        const TZetSaldoResult r = ComputeSaldo(in);
        QTEST(r.saldo, "saldo");
        QCOMPARE(r.type12Insert, 0);
    }

    // The same input object is carried through the steps, so the order of the assignments is part
    // of the test.
    void saldo36thHour()
    {
        TZetSaldoInput in;
        in.profile.N = 60;
        in.plus = 40;
        TZetSaldoResult r = ComputeSaldo(in);
        QCOMPARE(r.type12Insert, 40);
        QCOMPARE(r.saldo, 0);
        // The second computation on the grid's road finds it and inserts nothing.
        in.type12Exists = true;
        in.type12Minutes = 40;
        r = ComputeSaldo(in);
        QCOMPARE(r.type12Insert, 0);
        QCOMPARE(r.saldo, 0);
        // Minutes already out of the useful minutes are not taken again.
        in.plus = 0;
        in.type12Deducted = 40;
        QCOMPARE(ComputeSaldo(in).saldo, 0);
        in.type12Deducted = 0;
        // With nothing deducted beforehand and a plus of 0, the stored 40 minutes push the balance
        // to -40.
        QCOMPARE(ComputeSaldo(in).saldo, -40);
    }

    void night_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QStringList>("exits");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<int>("bonus");
        QTest::newRow("20.00-23.30") << QStringList{"1200"} << QStringList{"1410"} << 1320 << 360 << 90 << 30;
        QTest::newRow("from 22.00 exactly") << QStringList{"1320"} << QStringList{"1410"} << 1320 << 360 << 90 << 30;
        // The first pair lies wholly before 06.00 and gives 120; the second counts from 300 to 360
        // only, 60 more. The 180 minutes make six steps of 30.
        QTest::newRow("early morning") << QStringList{"0", "300"} << QStringList{"120", "420"} << 1320 << 360 << 180 << 60;
        QTest::newRow("day only") << QStringList{"480"} << QStringList{"840"} << 1320 << 360 << 0 << 0;
        QTest::newRow("under one step") << QStringList{"1320"} << QStringList{"1345"} << 1320 << 360 << 25 << 0;
        // The entry at 1400 has no exit to pair with and is left out, so just 1320 to 1380 counts.
        QTest::newRow("exit missing") << QStringList{"1320", "1400"} << QStringList{"1380"} << 1320 << 360 << 60 << 20;
        // A start below the end is a band within the day. Its 100 minutes hold three full steps,
        // and the last 10 earn nothing.
        QTest::newRow("day band") << QStringList{"480"} << QStringList{"840"} << 600 << 700 << 100 << 30;
    }
    void night()
    {
        QFETCH(QStringList, entries);
        QFETCH(QStringList, exits);
        QFETCH(int, start);
        QFETCH(int, end);
        QTEST(ComputeNightMinutes(entries, exits, start, end), "minutes");
        QTEST(ComputeNightBonus(entries, exits, start, end, 30, 10), "bonus");
    }
};

// Runs without an application object, which is enough for computations over plain values.
QTEST_APPLESS_MAIN(TestCalcGiorno)
#include "tst_calcgiorno.moc"
