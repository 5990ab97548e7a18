#pragma once
#include <QHash>
#include <QList>
#include <QStringList>
#include "reconciliation/ZetuQuadraCalc.h"

// The computation of one reconciliation day over the values read for it: no database, so
// every rule can be checked on its own. ZetuCalcGiornoDb reads the values and performs the
// writes the result asks for; TdmZetQuadra stores the result in the day row.

// Sign mode of the plus (TQAP_QUAPARAM): 1 no negative plus, 2 no positive plus, 3 no plus,
// 0 the plus keeps its sign.
int ComputeSignMode(int utiliGt, int utiliLt, int utili);

// Useful minus scheduled minutes under the sign mode; 0 when both are 0.
int ComputePlus(int useful, int scheduled, int signMode);

// Minutes of the intervals entries[k]..exits[k] inside the night band (from nightStart to
// the end of the day and from the start of the day to nightEnd), then
// (minutes div giftStep) * giftAmount. Unpaired entries count nothing. A band whose start is
// not after its end is read as the single stretch nightStart..nightEnd.
int ComputeNightMinutes(const QStringList &entries, const QStringList &exits, int nightStart,
                        int nightEnd);
int ComputeNightBonus(const QStringList &entries, const QStringList &exits, int nightStart, int nightEnd,
                      int giftStep, int giftAmount);

struct TZetSaldoInput
{
    int plus = 0;
    bool ignoring = false;      // the day has justifications whose type ignores the profile
    int plusToBalance = 0;      // LTSAPLUSMINSALDO of such a type
    int ignoringMinutes = 0;    // their minutes
    TZetDayProfile profile;
    int type12Minutes = 0;      // live 36th-hour minutes of the day row
    bool type12Exists = false;  // the person already has a live 36th-hour justification that day
    int type12Deducted = 0;     // 36th-hour minutes already out of the useful minutes (and so of the plus)
};

struct TZetSaldoResult
{
    int saldo = 0;
    int type12Insert = 0;  // minutes of the 36th-hour justification to insert; 0 none
};

TZetSaldoResult ComputeSaldo(const TZetSaldoInput &in);

// Everything one day's computation reads.
struct TZetDayValues
{
    bool hasDate = true;
    TZetDayShiftRules rules;              // count, scheduled minutes, pause, midnight, evening, night
    TZetShiftEdges shiftEntries;          // by shift entry minute
    TZetShiftEdges shiftExits;
    QHash<int, QList<TZetFlexBand>> flexBands;  // bands of each live flexibility of the edges
    QList<TZetClockIn> clockIns;          // the day's live clock-ins, sorted
    QList<TZetClockIn> typedClockIns;     // the same joined to their cause types (pause control only)
    TZetDayJustifications justifications;
    int wholeDayAbsence = 0;              // 1: a live whole-day justification of a real absence type
    int type12Minutes = 0;
    bool type12Exists = false;
    TZetDayProfile profile;
    int signMode = 0;
    bool noveOre = false;                 // the nine-hour cap of useful minutes
    int nightStart = 0;
    int nightEnd = 0;
};

// Whether the pause-control rule may need the typed clock-ins (the reader loads them then).
bool DayNeedsPausePairs(const TZetDayShiftRules &rules, const QList<TZetClockIn> &clockIns);

struct TZetDayResult
{
    bool computed = false;        // false for a day without a date
    int scheduled = 0;
    int anomaly = 0;              // 0 none, 1 grave, 2 light
    bool presenceSet = false;     // a grave day keeps presence and worked minutes as they were
    int presence = 0;
    bool workedSet = false;
    int worked = 0;
    int useful = 0;
    int plus = 0;
    int saldo = 0;
    TZetMidnightPlan midnight;    // markers to insert (already counted in this result)
    int type12Insert = 0;         // 36th-hour minutes to insert (already counted in this result)
    int type12Deducted = 0;       // the part of them the useful minutes already lack
    bool needsMidnight() const { return midnight.entryAt0 || midnight.exitAt1440; }
};

// The day's computed values. Recomputing after the writes it asks for were made gives the
// same values: the midnight markers and the 36th-hour minutes are counted once.
TZetDayResult ComputeDay(const TZetDayValues &v);
