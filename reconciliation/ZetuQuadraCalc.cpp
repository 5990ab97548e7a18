/*
 * Computes the day figures of the reconciliation and the plans for midnight from rows that are
 * already read; nothing here queries or writes a database. The functions share no state: each
 * works from its arguments and gives back sums, lists or a plan of changes, such as duration
 * rewrites, midnight clock-ins, cuts and tails, for the caller to carry out. Most of the clock-in
 * functions walk the day once and judge a row by the causes and directions before it, so they need
 * the order that SortDayClockIns makes. The midnight split likewise depends on its rows coming in
 * date order.
 */
#include "reconciliation/ZetuQuadraCalc.h"
#include <algorithm>

namespace {

// Null reads as 0, so an unset column means "off". The profile also uses it for a plain number of
// minutes, not just for switches.
int flag(const QVariant &v) { return v.isNull() ? 0 : v.toInt(); }

// Padded with blanks to four characters, so the texts of minutes 0 to 1440 compare in the same
// order as the numbers.
QString pauseText(int minute) { return QString::asprintf("%4d", minute); }

// The check is needed because removeLast must not be called on an empty list, and a day can begin
// with an exit that has no entry listed before it.
void dropLast(QStringList &list)
{
    if (!list.isEmpty())
        list.removeLast();
}

QString shortDate(const QDate &d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

QString causeHeader(const QString &personName, const QDate &date)
{
    return personName + QStringLiteral("\n\n")
           + QStringLiteral("Incongruenza nelle causali delle timbrature del giorno ")
           + shortDate(date) + QStringLiteral(".\n");
}

} // namespace

// ---- Shifts -----------------------------------------------------------------------------

void ComputeDayShiftRules(const QList<TZetShiftRuleRow> &shifts, TZetDayShiftRules &rules)
{
    rules.count = 0;
    rules.minutes = 0;
    rules.minPause = 0;
    rules.pauseAfter = 0;
    rules.pauseScaled = 0;
    rules.pauseControl = 0;
    rules.crossesMidnight = false;
    rules.eveningControl = false;
    rules.nightControl = false;
    for (const TZetShiftRuleRow &s : shifts) {
        ++rules.count;
        rules.minutes += s.duration;
        // In both minimums 0 stands for "none yet", so the first shift with a pause sets them and
        // later ones can only lower them.
        if (s.pause == 1) {
            // The smallest pause of the shifts read so far wins.
            if (rules.minPause == 0 || s.pauseMin < rules.minPause)
                rules.minPause = s.pauseMin;
            if (rules.pauseAfter == 0 || s.pauseAfter < rules.pauseAfter)
                rules.pauseAfter = s.pauseAfter;
            if (s.pauseScaled == 1)
                rules.pauseScaled = 1;
            if (s.pauseControl == 1)
                rules.pauseControl = 1;
        } else {
            // A shift without a pause clears both minimums, and only the pause shifts after it
            // count: pauses of 30, none and 45 give 45. The scaled and control marks stay set once
            // a shift has set them.
            rules.minPause = 0;
            rules.pauseAfter = 0;
        }
        if (s.entry > s.exit)
            rules.crossesMidnight = true;
        // Only the first shift with evening control supplies the gift values; later ones find the
        // mark already set and change nothing.
        if (s.eveningControl == 1 && !rules.eveningControl) {
            rules.eveningControl = true;
            rules.giftAfter = s.giftAfter;
            rules.giftMinutes = s.giftMinutes;
            rules.giftInProfile = s.giftInProfile == 1;
        }
        if (s.nightControl == 1)
            rules.nightControl = true;
    }
}

// ---- Profile ----------------------------------------------------------------------------

TZetDayProfile ComputeDayProfile(const TZetProfileRow *row)
{
    TZetDayProfile p;
    // Without a profile row the caller gets the default values of the struct.
    if (!row)
        return p;
    if (!row->stra.isNull())
        p.S = row->stra.toInt();
    // S decides which columns are read: 1 takes M, B and P, 0 takes M alone, and other values take
    // none of them. A null column leaves the default in place.
    if (p.S == 1) {
        if (!row->minStra.isNull())
            p.M = row->minStra.toInt();
        if (!row->csMin.isNull())
            p.B = row->csMin.toInt();
        if (!row->plusNeg.isNull())
            p.P = row->plusNeg.toInt();
    } else if (p.S == 0) {
        if (!row->minStra.isNull())
            p.M = row->minStra.toInt();
    }
    // The minutes count only while their switch is 1; otherwise N is 0 whatever the minutes column
    // holds.
    p.N = flag(row->trentasei) == 1 ? flag(row->nrMin36) : 0;
    p.G = flag(row->saldoAddGiu) == 1 ? 1 : 0;
    p.D = flag(row->noDnMin) == 1 ? 1 : 0;
    return p;
}

// ---- Justifications ---------------------------------------------------------------------

TZetDayJustifications ComputeDayJustifications(const QList<TZetJustificationRow> &rows,
                                               int scheduledMinutes)
{
    TZetDayJustifications r;
    for (const TZetJustificationRow &j : rows) {
        // d is the duration that counts in all the sums below. With 480 scheduled minutes, a
        // whole-day row of 360 and no maximum is planned for a rewrite and summed as 480; with a
        // maximum of 360 it stays at 360.
        int d = j.duration;
        // A whole-day justification lasts the scheduled day, unless its type caps it at
        // exactly the duration it already has.
        if (j.allDay == 1 && d != scheduledMinutes && (j.maxDuration == 0 || j.maxDuration != d)) {
            r.rewrites << TZetDurationRewrite{j.igiuid, scheduledMinutes};
            d = scheduledMinutes;
        }
        // A fictitious row adds nothing to the justified minutes, but it can still be rewritten
        // above and still counts below as presence from causes.
        if (j.fictitious == 0) {
            r.justifiedMinutes += d;
            if (j.ignoresProfile == 1) {
                r.hasProfileIgnoringTypes = true;
                // Not a sum: the last row that ignores the profile decides the value.
                r.plusMinusBalance = j.plusMinusBalance;
                r.profileIgnoringMinutes += d;
            }
        }
        if (j.kind == 1 && j.fromCause == 1)
            r.presenceFromCauses += d;
    }
    return r;
}

// ---- Flexibility bands ------------------------------------------------------------------

int EvaluateFlexBandList(const QList<TZetFlexBand> &bands, int t, int c,
                         int &lo, int &hi, int &adjusted, bool &found)
{
    // lo and hi start at the scheduled minute and widen as bands are read, so the order of the
    // bands matters: the outer sides 3 and 4 are measured from the edges that sides 1 and 2 have
    // already moved.
    found = false;
    lo = t;
    hi = t;
    adjusted = c;
    int result = 2;
    for (const TZetFlexBand &b : bands) {
        const int k = b.kind;
        const int d = b.length;
        if (k >= 1 && k <= 3) {
            bool match = false;
            int adj = c;
            switch (b.side) {
            case 1:
                // A clock-in at the scheduled minute itself is inside and stays where it is.
                lo -= d;
                match = t - d <= c && c <= t;
                // Kind 2 moves the clock-in to the far edge of an early band, any other kind to
                // the near one. With t 480, length 15 and c 470, kind 2 gives 465 and kind 1 gives
                // 480.
                adj = c == t ? c : (k == 2 ? t - d : t);
                break;
            case 2:
                hi += d;
                // Strictly after t, because the scheduled minute itself belongs to side 1. On the
                // late sides it is kind 1 that moves to the far edge.
                match = t < c && c <= t + d;
                adj = k == 1 ? t + d : t;
                break;
            case 3:
                // Continues where side 1 stopped: with t 480 and a side 1 band of 15, lo is 465,
                // and a side 3 band of 10 takes 455 to 464. lo itself is not moved here.
                match = lo - d <= c && c < lo;
                adj = k == 2 ? lo - d : lo;
                break;
            case 4:
                match = hi < c && c <= hi + d;
                adj = k == 1 ? hi + d : hi;
                break;
            default:
                break;
            }
            if (match) {
                adjusted = adj;
                found = true;
                result = 0;
            }
        } else if (k == 4) {
            // Kind 4 only widens the limits and sets the result against the edge it moved;
            // adjusted and found keep what they had.
            if (b.side == 1 || b.side == 3) {
                lo -= d;
                result = lo > c ? 2 : 0;
            } else if (b.side == 2 || b.side == 4) {
                hi += d;
                result = hi < c ? 2 : 0;
            }
        } else if (k == 5) {
            // Kind 5 accepts the clock-in at whatever minute, without adjusting it.
            found = true;
            result = 0;
        }
    }
    return result;
}

// ---- Cause codes ------------------------------------------------------------------------

int CauseNumber(const QString &code, int notNumber)
{
    // Codes are compared as numbers, so "00012" and "12" are the same cause. Empty or non-numeric
    // text gives notNumber.
    bool ok = false;
    const int n = code.trimmed().toInt(&ok);
    return ok ? n : notNumber;
}

QString CauseInsertFailedText(const QString &personName, const QDate &date, const QString &error)
{
    return causeHeader(personName, date) + QStringLiteral("Inserimento dei giustificativi non riuscito.")
           + QStringLiteral("\n\n") + error;
}

TZetCausePairs ComputeCausePairs(const QList<TZetCauseClockIn> &clockIns, const QDate &date,
                                 const QString &personName)
{
    // A run is a stretch of clock-ins with the same cause, taken in turn as start and end. Cause
    // 12 at 600 and 660, then 15 at 700 and 720, gives starts 600 and 700, ends 660 and 720, and
    // codes 12, 12, 15, 15: one code per clock-in, so two per pair.
    TZetCausePairs r;
    QString current;
    for (const TZetCauseClockIn &ci : clockIns) {
        // A row without a valid id ends the reading; the pairs already collected stay in the
        // lists.
        if (ci.itmbiuqid <= 0) {
            r.count = 0;
            break;
        }
        const int n = CauseNumber(ci.code, 0);
        // Clock-ins without a cause are skipped and do not break a run.
        if (n <= 0)
            continue;
        if (!current.isEmpty() && n != CauseNumber(current, 0)) {
            // A run left with an odd number of clock-ins has a start without an end: its
            // last clock-in is dropped, so the pairs after it stay aligned with their codes.
            if (r.count % 2 == 1) {
                r.warnings << causeHeader(personName, date)
                                  + QStringLiteral("Inserimento del giustificativo con codice ")
                                  + (r.codeList.isEmpty() ? QString() : r.codeList.last().trimmed())
                                  + QStringLiteral(" non riuscito.");
                dropLast(r.codeList);
                dropLast(r.fromList);
            }
            r.count = 0;
        }
        const QString minute = QString::number(ci.minute);
        if (r.count == 0) {
            r.fromList << minute;
            current = ci.code.trimmed();
        } else if (r.count % 2 == 1) {
            r.toList << minute;
        } else {
            r.fromList << minute;
        }
        r.codeList << ci.code.trimmed();
        // Counts within the current run only, so its parity tells whether the next clock-in is a
        // start or an end. After the loop an odd count means that the last start has no end.
        ++r.count;
    }
    return r;
}

// ---- Clock-ins --------------------------------------------------------------------------

namespace {
// A row without a minute sorts as if it were at 0.
int sortMinute(const TZetClockIn &c) { return c.hasMinute ? c.minute : 0; }
bool isExitDir(const TZetClockIn &c) { return c.verso.trimmed() == QLatin1String("1"); }
// Marker rows left out of counts and lists: an exit at 0, an entry at 1440.
bool isOutsideMarker(const TZetClockIn &c)
{
    return (isExitDir(c) && c.minute == 0) || (c.isEntry() && c.minute == 1440);
}
} // namespace

void SortDayClockIns(QList<TZetClockIn> &clockIns)
{
    std::stable_sort(clockIns.begin(), clockIns.end(), [](const TZetClockIn &a, const TZetClockIn &b) {
        if (sortMinute(a) != sortMinute(b))
            return sortMinute(a) < sortMinute(b);
        // Descending direction puts "1" before "0". When one shift ends and the next begins at the
        // same minute, the exit then closes the first pair before the entry opens the second, and
        // the directions still alternate.
        return a.verso.trimmed() > b.verso.trimmed();
    });
}

void ComputeDayClockInLists(const QList<TZetClockIn> &sorted, QStringList &entries, QStringList &exits)
{
    entries.clear();
    exits.clear();
    int lastEntryCause = 0;
    int lastExitCause = 0;
    for (const TZetClockIn &ci : sorted) {
        if (!ci.hasMinute)
            continue;
        const int c = CauseNumber(ci.code, 0);
        if (ci.isEntry()) {
            if (ci.minute < 1440) {
                entries << QString::number(ci.minute);
                lastEntryCause = c;
            }
            continue;
        }
        if (!isExitDir(ci) || ci.minute <= 0)
            continue;
        // An exit without a cause is an ordinary one and also forgets the cause of the last exit.
        if (c == 0) {
            exits << QString::number(ci.minute);
            lastExitCause = 0;
        } else if (c != lastEntryCause) {
            exits << QString::number(ci.minute);
            // Remembered so that a way out and back with one cause is recognised: exit 12 at 600,
            // entry 12 at 660 and exit 12 at 720 keeps the last exit, since that entry was a
            // return to work.
            lastExitCause = c;
        } else if (c == lastExitCause) {
            exits << QString::number(ci.minute);
        } else {
            // Entry and exit with the same cause enclose time that is not worked.
            dropLast(entries);
        }
    }
}

void ComputePausePairsWithJustifications(const QList<TZetClockIn> &sorted, QStringList &entries,
                                         QStringList &exits)
{
    entries.clear();
    exits.clear();
    int lastEntryCause = 0;
    int lastExitCause = -1;
    int lastExitKind = 0;
    for (const TZetClockIn &ci : sorted) {
        if (!ci.hasMinute)
            continue;
        const int c = CauseNumber(ci.code, 0);
        if (ci.isEntry()) {
            lastEntryCause = c;
            // Leaving and returning with the same presence-kind cause counts as unbroken: entry
            // 480, exit 600 and entry 660 with cause 12, exit 1020 leaves only 480 and 1020.
            if (c == lastExitCause && lastExitCause > 0 && lastExitKind == 1)
                dropLast(exits);  // a presence-kind absence from work is bridged
            else
                entries << pauseText(ci.minute);
        } else if (isExitDir(ci)) {
            lastExitCause = c;
            lastExitKind = ci.kind;
            // Entry and exit with the same kind 2 cause enclose time that is no presence, so the
            // entry goes and the exit is not listed.
            if (ci.kind == 2 && c == lastEntryCause && c > 0)
                dropLast(entries);
            else
                exits << pauseText(ci.minute);
        }
    }
}

void ComputePausePairs(const QList<TZetClockIn> &sorted, QStringList &entries, QStringList &exits)
{
    entries.clear();
    exits.clear();
    int lastEntryCause = 0;
    int currentKind = 0;
    int previousKind = 0;
    for (const TZetClockIn &ci : sorted) {
        if (!ci.hasMinute)
            continue;
        const int c = CauseNumber(ci.code, 0);
        if (ci.isEntry()) {
            entries << pauseText(ci.minute);
            lastEntryCause = c;
        } else if (isExitDir(ci)) {
            const int k = ci.kind;
            currentKind = k;
            // An exit of kind 1 is not listed, so presence runs on past it. If the last entry had
            // a cause, it was a return inside the same stretch and is removed too.
            if (c != 0 && k == 1) {
                if (lastEntryCause != 0)
                    dropLast(entries);
            } else if (c != 0 && k == 2) {
                if (c == lastEntryCause)
                    dropLast(entries);
                else
                    exits << pauseText(ci.minute);
            } else if (c != 0) {
                exits << pauseText(ci.minute);
            } else {
                // previousKind is the kind of the exit before this one. After entry 480, exit 600
                // of kind 1 and entry 660, both with cause 12, a plain exit at 1020 removes 660
                // and leaves 480 to 1020.
                if (lastEntryCause != 0 && previousKind == 1)
                    dropLast(entries);
                exits << pauseText(ci.minute);
            }
        }
        // Set on entries too, where currentKind is unchanged, so the kind of the last exit
        // survives the entry that follows it.
        previousKind = currentKind;
    }
}

int ComputeSumEntryMinutes(const QList<TZetClockIn> &clockIns)
{
    int sum = 0;
    for (const TZetClockIn &ci : clockIns)
        if (ci.hasMinute && ci.isEntry() && ci.minute < 1440)
            sum += ci.minute;
    return sum;
}

// With complete pairs, the exit sum less the entry sum is the time present: 480 to 720 and 780 to
// 1020 gives 1740 - 1260 = 480.
int ComputeSumExitMinutes(const QList<TZetClockIn> &clockIns)
{
    int sum = 0;
    for (const TZetClockIn &ci : clockIns)
        if (ci.hasMinute && isExitDir(ci) && ci.minute > 0)
            sum += ci.minute;
    return sum;
}

int ComputeCountDayClockIns(const QList<TZetClockIn> &clockIns)
{
    int n = 0;
    for (const TZetClockIn &ci : clockIns)
        if (ci.hasMinute && !isOutsideMarker(ci))
            ++n;
    return n;
}

bool ComputeClockInsAlternate(const QList<TZetClockIn> &sorted)
{
    int number = 0;
    for (const TZetClockIn &ci : sorted) {
        if (!ci.hasMinute || isOutsideMarker(ci))
            continue;
        // Counts only the rows kept, so markers do not shift the expected direction. An empty day
        // passes, and so does one that ends on an entry.
        ++number;
        const QString dir = ci.verso.trimmed();
        if (dir != ((number % 2 == 1) ? QLatin1String("0") : QLatin1String("1")))
            return false;
    }
    return true;
}

TZetMidnightPlan PlanMidnightClockIns(const QList<TZetClockIn> &sorted)
{
    TZetMidnightPlan plan;
    const TZetClockIn *first = nullptr;
    const TZetClockIn *last = nullptr;
    for (const TZetClockIn &ci : sorted) {
        // An exit at 0 belongs to the day before, so it must not be taken as the day's first
        // clock-in; an entry at 1440 is passed over in the same way from the other end.
        if (!(isExitDir(ci) && sortMinute(ci) == 0)) {
            first = &ci;
            break;
        }
    }
    for (auto it = sorted.crbegin(); it != sorted.crend(); ++it) {
        if (!(it->isEntry() && sortMinute(*it) == 1440)) {
            last = &*it;
            break;
        }
    }
    // A day that opens with an exit at 360 needs an entry at 0, and one that closes with an entry
    // at 1320 needs an exit at 1440. Once those rows exist, the plan asks for nothing more.
    if (first && isExitDir(*first))
        plan.entryAt0 = true;
    if (last && last->isEntry())
        plan.exitAt1440 = true;
    // The fallback to last matters when the day holds nothing but an exit at 0; 0 means there was
    // no row at all.
    plan.ianabdgid = first ? first->ianabdgid : (last ? last->ianabdgid : 0);
    return plan;
}

// ---- Midnight split of the month preparation --------------------------------------------

TZetSplitPlan PlanMidnightSplit(const QList<TZetSplitRow> &rows, const QDate &rangeStart,
                                const QDate &rangeEnd)
{
    TZetSplitPlan plan;
    auto tailOf = [](const TZetSplitRow &p, const QDate &date) {
        // For a stretch that starts at midnight the exit minute is also its length: 360 for an
        // exit at 06.00.
        return TZetSplitTail{date, p.iturid, p.entry, p.exit, p.itsaid, p.exit};
    };

    TZetSplitRow prev;
    // An early date, so that the first row is not taken as following a previous one.
    prev.date = QDate(1950, 1, 1);
    bool prevNight = false;
    bool tailInserted = false;
    int i = 0;
    const int n = int(rows.size());

    // The day before belongs to the preceding range: its last row only hands over its tail.
    const QDate dayBefore = rangeStart.addDays(-1);
    if (n > 0 && rows.at(0).date == dayBefore) {
        while (i < n && rows.at(i).date == dayBefore)
            prev = rows.at(i++);
        // If the range start has a shift of its own, prevNight stays set and the loop below
        // decides between a tail beside a day shift and a continued run of nights.
        prevNight = prev.isNight();
        if (prevNight && (i == n || rows.at(i).date > rangeStart)) {
            // The range start has no shift: the tail stands alone there and is used up.
            plan.tails << tailOf(prev, rangeStart);
            prevNight = false;
        }
    }

    for (; i < n; ++i) {
        const TZetSplitRow &r = rows.at(i);
        const bool nextDay = r.date == prev.date.addDays(1);
        if (r.crossesMidnight()) {
            // A second night in a row keeps its full duration, because its date also holds the end
            // of the night before. For two shifts from 1320 to 360, the first is cut to 120, the
            // second stays at 480 (360 + 120) and the tail after it is 360: 960 in all, twice 480.
            const bool continuesRun = prevNight && nextDay;
            const bool sameShiftNextDay = (r.entry == prev.entry || r.exit == prev.exit) && nextDay;
            if (!continuesRun && !sameShiftNextDay) {
                const int cut = 1440 - r.entry;
                // A row already cut has this duration, so planning the same rows again does not
                // cut it twice.
                if (cut != r.duration)
                    plan.cuts << TZetSplitCut{r.iqtuid, cut};
            }
        }
        // A day shift after a night: the night's tail goes beside it.
        if (r.entry < r.exit && prevNight && !tailInserted && nextDay)
            plan.tails << tailOf(prev, r.date);
        tailInserted = false;
        prevNight = r.isNight();
        prev = r;
        if (prevNight) {
            // Only the next row is looked at, so the rows must be in date order with a night shift
            // last in its date. A night on the range end itself gets no tail here; the following
            // range picks it up as its day before.
            const bool hasNext = i + 1 < n;
            // No shift on the next date: the tail becomes its only row. A night shift before
            // the range end with nothing after it gets its tail too, since no later range
            // looks back further than one day.
            if ((hasNext && rows.at(i + 1).date != prev.date.addDays(1))
                || (!hasNext && prev.date < rangeEnd)) {
                plan.tails << tailOf(prev, prev.date.addDays(1));
                tailInserted = true;
            }
        }
    }
    return plan;
}
