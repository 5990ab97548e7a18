/*
 * Turns the values read for one day into its presence, worked, useful, plus and balance minutes,
 * with an anomaly grade and the rows still to be inserted. ComputeDay leads: it checks the
 * clock-ins, completes a day across midnight, and leaves early on a grave anomaly. Otherwise it
 * adjusts the clock-ins through the flexibility bands, takes off the pause, builds the useful
 * minutes and passes the plus to ComputeSaldo. When that asks for a 36th-hour justification,
 * useful minutes, plus and balance are worked out again with it counted.
 */
#include "reconciliation/ZetuCalcGiorno.h"
#include <algorithm>
#include <cstdlib>

namespace {

int minuteOf(const QString &text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    // Empty or non-numeric text becomes 0, which later steps cannot tell from midnight.
    return ok ? v : 0;
}

int overlap(int a, int b, int c, int d)
{
    const int lo = std::max(a, c);
    const int hi = std::min(b, d);
    return hi > lo ? hi - lo : 0;
}

// One edge's evaluation as EvaluateFlexBands does it, over the bands read beforehand.
int evaluateEdge(const TZetDayValues &v, const TZetShiftEdge &edge, int c, int &t, bool &found)
{
    found = false;
    // If this 2 is the last result adjustedSum sees, ComputeDay marks a light anomaly. As found
    // stays false, the search moves on to the next edge.
    if (edge.flesId <= 0)
        return 2;   // no flexibility: t stays as it was
    int lo = 0, hi = 0;
    return EvaluateFlexBandList(v.flexBands.value(edge.flesId), edge.minute, c, lo, hi, t, found);
}

// The sum of the clock-ins after the flexibility adjustment, and the last evaluation's result.
int adjustedSum(const TZetDayValues &v, const QStringList &clockIns, const TZetShiftEdges &edges, int &last)
{
    int sum = 0;
    for (const QString &text : clockIns) {
        const int c = minuteOf(text);
        int t = c;
        for (const TZetShiftEdge &edge : edges) {
            bool found = false;
            last = evaluateEdge(v, edge, c, t, found);
            // The first edge that reports found settles this clock-in. With no edges the raw
            // minute is summed and last keeps the caller's value.
            if (found)
                break;
        }
        sum += t;
    }
    return sum;
}

// Pair minutes moved through every edge in turn, each result feeding the next edge.
QList<int> movedThroughEdges(const TZetDayValues &v, const QStringList &items, const TZetShiftEdges &edges)
{
    QList<int> out;
    for (const QString &text : items) {
        int value = minuteOf(text);
        for (const TZetShiftEdge &edge : edges) {
            bool found = false;
            int t = value;
            evaluateEdge(v, edge, value, t, found);
            value = t;
        }
        out << value;
    }
    return out;
}

// Worked minutes after the pause rules (W > 0 on entry).
int applyPauseRules(const TZetDayValues &v, int n, int W, int C)
{
    const TZetDayShiftRules &r = v.rules;
    const int M = r.minPause;
    // The threshold beyond which a pause is due falls back to the day's scheduled minutes when no
    // explicit one is set.
    const int T = r.pauseAfter != 0 ? r.pauseAfter : r.minutes;
    if (M == 0)
        return W;
    if (n == 2) {
        if (W + C > T) {
            const int over = W + C - T;
            // One entry and one exit show no pause, so it is deducted here, but unless pauseScaled
            // is 1 never below the threshold. With T 360, M 30 and C 0, 400 worked minutes become
            // 370, while 380 become 360 (350 when scaled).
            W = (over > M || r.pauseScaled == 1) ? W - M : T;
        }
        return W;
    }
    if (n <= 2 || n % 2 != 0 || r.pauseControl != 1)
        return W;
    QStringList pe, px;
    if (W > T)
        ComputePausePairs(v.typedClockIns, pe, px);
    else if (W + C > T)
        ComputePausePairsWithJustifications(v.typedClockIns, pe, px);
    else
        return W;
    const QList<int> entries = movedThroughEdges(v, pe, v.shiftEntries);
    const QList<int> exits = movedThroughEdges(v, px, v.shiftExits);
    int taken = 0;
    // The pause taken is the gaps between pairs: entries 480 and 800 with exits 750 and 1020 give
    // 800 - 750 = 50. With fewer than two entries it stays 0.
    if (entries.size() >= 2) {
        for (int i = 1; i < entries.size(); ++i)
            taken += entries.at(i);
        for (int i = 0; i < exits.size() - 1; ++i)
            taken -= exits.at(i);
    }
    // Only the missing part of the pause is deducted. With M 30, 10 taken, T 360 and C 0, 400
    // worked minutes lose 20; 375 lose just the 15 above the threshold, unless pauseScaled is 1.
    if (taken < M) {
        const int shortBy = M - taken;
        const int over = W + C - T;
        if (r.pauseScaled == 1 || over > shortBy)
            W -= shortBy;
        else
            W -= over;
    }
    return W;
}

} // namespace

int ComputeSignMode(int utiliGt, int utiliLt, int utili)
{
    // The order is a precedence: with several flags at 1, the first one tested wins.
    if (utiliGt == 1)
        return 1;
    if (utiliLt == 1)
        return 2;
    if (utili == 1)
        return 3;
    return 0;
}

int ComputePlus(int useful, int scheduled, int signMode)
{
    if (useful == 0 && scheduled == 0)
        return 0;
    int plus = useful - scheduled;
    // With 450 useful and 480 scheduled minutes, the -30 survives in modes 0 and 2 and becomes 0
    // in modes 1 and 3.
    if (signMode == 3 || (signMode == 2 && plus > 0) || (signMode == 1 && plus < 0))
        plus = 0;
    return plus;
}

int ComputeNightMinutes(const QStringList &entries, const QStringList &exits, int nightStart, int nightEnd)
{
    int total = 0;
    const int pairs = std::min(entries.size(), exits.size());
    for (int k = 0; k < pairs; ++k) {
        const int from = minuteOf(entries.at(k));
        const int to = minuteOf(exits.at(k));
        // A band of 1320 to 360 wraps past midnight and is measured as two stretches: a pair 1260
        // to 1440 gives 120 minutes, a pair 0 to 400 gives 360.
        if (nightStart > nightEnd)
            total += overlap(from, to, nightStart, 1440) + overlap(from, to, 0, nightEnd);
        else
            total += overlap(from, to, nightStart, nightEnd);
    }
    return total;
}

int ComputeNightBonus(const QStringList &entries, const QStringList &exits, int nightStart, int nightEnd,
                      int giftStep, int giftAmount)
{
    // This also keeps the division below from dividing by zero.
    if (giftStep <= 0)
        return 0;
    const int night = ComputeNightMinutes(entries, exits, nightStart, nightEnd);
    // Only full steps count: 100 night minutes with a step of 30 and an amount of 15 give 3 * 15 =
    // 45.
    return night == 0 ? 0 : (night / giftStep) * giftAmount;
}

TZetSaldoResult ComputeSaldo(const TZetSaldoInput &in)
{
    TZetSaldoResult r;
    const TZetDayProfile &p = in.profile;
    int plus = in.plus;
    // The insert takes the whole plus up to p.N: with p.N 36, a plus of 50 gives 36 and a plus of
    // 20 gives 20.
    if (plus > 0 && p.N > 0 && !in.type12Exists)
        r.type12Insert = std::min(plus, p.N);
    // The 36th-hour minutes leave the plus once: those already out of the useful minutes not again.
    const int rest = in.type12Minutes + r.type12Insert - in.type12Deducted;
    if (rest > 0)
        plus -= rest;

    const int I = in.ignoringMinutes;
    // With ignoring minutes of 60 and a plus of 20, the balance is 20 when plusToBalance is 1,
    // otherwise 60.
    auto ignoringBalance = [&]() { return (in.plusToBalance == 1 && plus < I) ? plus : I; };
    int balance = 0;
    if (plus < 0) {
        if (in.ignoring)
            plus += I;
        // A shortfall up to and including p.P is forgiven whole; beyond it, all of it counts, not
        // just the excess.
        balance = std::abs(plus) <= p.P ? 0 : plus;
    } else if (p.S == 1) {
        if (in.ignoring) {
            balance = ignoringBalance();
        } else if (plus > p.M) {
            // The plus is rounded down to whole blocks of p.B: with p.M 10 and p.B 15, 50 becomes
            // 45, and p.D at 1 then lowers it to 35. A p.B of 0 skips the rounding, and so the
            // division.
            if (plus < p.B)
                plus = 0;
            else if (p.B > 0)
                plus = (plus / p.B) * p.B;
            balance = plus;
            if (p.D == 1 && plus > p.B)
                balance -= p.M;
        } else {
            balance = 0;
        }
    } else {
        if (in.ignoring && p.G == 0) {
            balance = ignoringBalance();
        } else {
            // Here p.M is a ceiling, whereas in the branch above it is a threshold to exceed.
            balance = plus > 0 ? std::min(plus, p.M) : plus;
            if (in.ignoring && p.G == 1 && I > 0)
                balance += I;
        }
    }
    r.saldo = balance;
    return r;
}

bool DayNeedsPausePairs(const TZetDayShiftRules &rules, const QList<TZetClockIn> &clockIns)
{
    // These tests mirror the ones applyPauseRules makes before using typedClockIns. Keep the two
    // in step, or that function will work on an empty list.
    if (rules.minPause == 0 || rules.pauseControl != 1)
        return false;
    return ComputeCountDayClockIns(clockIns) > 2;
}

TZetDayResult ComputeDay(const TZetDayValues &v)
{
    TZetDayResult r;
    if (!v.hasDate)
        return r;
    r.computed = true;
    r.scheduled = v.rules.minutes;
    r.anomaly = 0;

    QList<TZetClockIn> clk = v.clockIns;
    int n = ComputeCountDayClockIns(clk);
    bool alt = ComputeClockInsAlternate(clk);
    const TZetDayJustifications &J = v.justifications;
    // It reads n and alt by reference, so the second call judges the refreshed values. It only
    // ever raises the anomaly, which is why the flag is reset before that call.
    auto structural = [&]() {
        if ((n > 0 || v.rules.count > 0) && (n % 2 != 0 || !alt))
            r.anomaly = 1;
    };
    structural();

    // A day across midnight gets its missing entry at 0 and exit at 1440, then is checked again.
    if (r.anomaly == 1 && (v.rules.crossesMidnight || v.rules.nightControl)) {
        r.midnight = PlanMidnightClockIns(clk);
        if (r.midnight.entryAt0)
            clk << TZetClockIn{0, r.midnight.ianabdgid, true, 0, QStringLiteral("0"), QStringLiteral("00000"), 0};
        if (r.midnight.exitAt1440)
            clk << TZetClockIn{0, r.midnight.ianabdgid, true, 1440, QStringLiteral("1"), QStringLiteral("00000"), 0};
        SortDayClockIns(clk);
        r.anomaly = 0;
        n = ComputeCountDayClockIns(clk);
        alt = ComputeClockInsAlternate(clk);
        structural();
    }

    // Clock-ins on a day justified as a whole-day absence contradict each other, so the day is
    // grave even if they alternate properly.
    if (J.justifiedMinutes != 0 && n != 0 && v.wholeDayAbsence == 1)
        r.anomaly = 1;

    const bool ignoring = J.hasProfileIgnoringTypes;
    const int G = ignoring ? J.profileIgnoringMinutes : 0;

    auto saldoInput = [&](int plus, int type12, bool exists, int deducted) {
        TZetSaldoInput in;
        in.plus = plus;
        in.ignoring = ignoring;
        in.plusToBalance = J.plusMinusBalance;
        in.ignoringMinutes = G;
        in.profile = v.profile;
        in.type12Minutes = type12;
        in.type12Exists = exists;
        in.type12Deducted = deducted;
        return in;
    };

    if (r.anomaly == 1) {
        r.useful = 0;
        // The scheduled minutes are left out, so a grave day does not build a shortfall from them.
        // A plus of 0 also means ComputeSaldo asks for no insert, though existing 36th-hour
        // minutes can still lower the balance.
        r.plus = ComputePlus(0, 0, v.signMode);
        TZetSaldoInput in = saldoInput(r.plus, v.type12Minutes, v.type12Exists, 0);
        in.ignoring = false;
        in.plusToBalance = 0;
        in.ignoringMinutes = 0;
        const TZetSaldoResult s = ComputeSaldo(in);
        r.saldo = s.saldo;
        r.type12Insert = s.type12Insert;
        return r;
    }

    r.presenceSet = true;
    // Subtracting the sums adds up all pairs at once: exits 750 and 1020 less entries 480 and 780
    // give 510. These are the minutes before any flexibility adjustment.
    r.presence = ComputeSumExitMinutes(clk) - ComputeSumEntryMinutes(clk);

    QStringList ce, cx;
    ComputeDayClockInLists(clk, ce, cx);
    int E = 0, X = 0, rE = 0, rX = 0;
    if (n > 0) {
        E = adjustedSum(v, ce, v.shiftEntries, rE);
        X = adjustedSum(v, cx, v.shiftExits, rX);
        if (rE == 2 || rX == 2)
            r.anomaly = 2;
    }

    // Sums equal or reversed give no worked time (rather than keeping the row's old values).
    int W = 0;
    if (X > E)
        W = applyPauseRules(v, n, X - E, J.presenceFromCauses);
    r.workedSet = true;
    r.worked = W;
    const bool noClockMinutes = E == 0 && X == 0;
    if (noClockMinutes)
        r.worked = 0;

    const bool bonusApplies = !cx.isEmpty() && v.rules.eveningControl && v.rules.giftAfter > 0
                              && v.rules.giftMinutes > 0;
    const int bonus = bonusApplies ? ComputeNightBonus(ce, cx, v.nightStart, v.nightEnd, v.rules.giftAfter,
                                                       v.rules.giftMinutes)
                                   : 0;
    auto cap = [&](int u) { return (v.noveOre && u > 540) ? 540 : u; };
    auto usefulWith = [&](int type12, int &deducted) {
        if (noClockMinutes) {
            deducted = 0;
            // Nothing is deducted here, so ComputeSaldo takes the whole of the 36th-hour minutes
            // off the plus.
            return J.justifiedMinutes - G;
        }
        int u = W + J.justifiedMinutes;
        if (ignoring)
            u -= G;
        // Only what the nine-hour cap leaves of the 36th-hour minutes is out of the useful
        // minutes; the balance takes off the rest.
        deducted = cap(u) - cap(u - type12);
        // With the cap on, u at 570 and type12 at 40, the capped values are 540 and 530: 10
        // minutes count as deducted and ComputeSaldo takes the other 30.
        u = cap(u - type12);
        // The bonus is added after the cap, so useful minutes may exceed 540 through it.
        if (bonusApplies && !v.rules.giftInProfile)
            u += bonus;
        return u;
    };

    int type12 = v.type12Minutes;
    bool exists = v.type12Exists;
    int deducted = 0;
    r.useful = usefulWith(type12, deducted);
    r.plus = ComputePlus(r.useful, r.scheduled, v.signMode);
    // A 36th-hour justification made now counts as if it had been there from the start.
    const TZetSaldoResult first = ComputeSaldo(saldoInput(r.plus, type12, exists, deducted));
    if (first.type12Insert > 0) {
        r.type12Insert = first.type12Insert;
        type12 += first.type12Insert;
        exists = true;
        // With 510 useful, 480 scheduled, sign mode 0 and p.N 36, the first pass asks for 30. This
        // pass then gives 480 useful, a plus of 0 and 30 deducted, so the balance does not
        // subtract them again.
        r.useful = usefulWith(type12, deducted);
        r.plus = ComputePlus(r.useful, r.scheduled, v.signMode);
    }
    r.type12Deducted = deducted;
    r.saldo = ComputeSaldo(saldoInput(r.plus, type12, exists, deducted)).saldo;
    // Added after ComputeSaldo, the bonus escapes the profile's limits. The same flag kept it out
    // of the useful minutes, so it counts once.
    if (bonusApplies && v.rules.giftInProfile)
        r.saldo += bonus;
    return r;
}
