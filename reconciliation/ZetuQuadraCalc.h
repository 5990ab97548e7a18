#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// The day readers' computation over row values, kept apart from the database so it can be
// checked on its own. ZetuQuadra reads the rows and calls these.

// ---- Shifts of a day --------------------------------------------------------------------

// One scheduled edge of a shift: the minute and the flexibility id there (0 = none).
struct TZetShiftEdge
{
    int minute = 0;
    int flesId = 0;
    QString text() const { return QString::number(minute); }
    bool operator==(const TZetShiftEdge &o) const { return minute == o.minute && flesId == o.flesId; }
};
using TZetShiftEdges = QList<TZetShiftEdge>;

// The TQTU_QUADTURNI columns the shift rules read (nulls already 0).
struct TZetShiftRuleRow
{
    int entry = 0;             // IOREMININ
    int exit = 0;              // IOREMINOUT
    int duration = 0;          // IQTUDURATA
    int pause = 0;             // LQTUPAUSA
    int pauseMin = 0;          // IQTUPAUSAMIN
    int pauseScaled = 0;       // LQTUPAUSASCALA
    int pauseControl = 0;      // LQTUCONTROLPAUSA
    int pauseAfter = 0;        // IQTUPAUSADOPOORE
    int eveningControl = 0;    // LQTUCONTROLSERALE
    int nightControl = 0;      // LQTUCONTROLNOTT
    int giftAfter = 0;         // IQTUGIFTAFTERMIN
    int giftMinutes = 0;       // IQTUGIFTHOWMANYMIN
    int giftInProfile = 0;     // LQTUGIFTINGPRFQUA
};

struct TZetDayShiftRules
{
    int count = 0;
    int minutes = 0;
    int minPause = 0;
    int pauseAfter = 0;
    int pauseScaled = 0;
    int pauseControl = 0;
    bool crossesMidnight = false;
    bool eveningControl = false;
    bool nightControl = false;
    // Written only by a shift with evening control; otherwise they keep what they held.
    int giftAfter = 0;
    int giftMinutes = 0;
    bool giftInProfile = false;
};

// Applies the shifts of a day, in the order read, to rules; the gift values keep the
// values rules held unless a shift with evening control supplies them.
void ComputeDayShiftRules(const QList<TZetShiftRuleRow> &shifts, TZetDayShiftRules &rules);

// ---- Profile of a day -------------------------------------------------------------------

// A TQPF_QUADPRFQUA row; a null QVariant is a null column.
struct TZetProfileRow
{
    QVariant stra;        // LPRFQUASTRA
    QVariant minStra;     // IPRFQUAMINSTRA
    QVariant csMin;       // IPRFQUACSMIN
    QVariant plusNeg;     // IPRFQUAPLUSNEG
    QVariant trentasei;   // LPRFTRENTASEIORA
    QVariant nrMin36;     // IPRFQUANRMIN36ORA
    QVariant saldoAddGiu; // LPRFSALDOADDGIU
    QVariant noDnMin;     // LPRFQUANODNMIN
};

struct TZetDayProfile
{
    int S = 1;  // overtime enabled
    int M = 0;  // minutes after which overtime counts
    int B = 0;  // block in which overtime is counted
    int P = 0;  // tolerated negative plus
    int N = 0;  // 36th-hour minutes
    int G = 0;  // the balance counts the justifications
    int D = 0;  // threshold minutes not counted in the balance
};

// The profile values of a day; row is null when the day has no profile row.
TZetDayProfile ComputeDayProfile(const TZetProfileRow *row);

// ---- Justifications of a day ------------------------------------------------------------

// A live justification joined to its type (nulls already 0).
struct TZetJustificationRow
{
    int igiuid = 0;
    int duration = 0;        // IGIUDURATA
    int allDay = 0;          // LALLGIORNO
    int fromCause = 0;       // LGIUFROMCAU
    int maxDuration = 0;     // ITSAMAXDURATA
    int fictitious = 0;      // LTSAFITTIZIA
    int ignoresProfile = 0;  // LTSAIGNORPRFQUA
    int plusMinusBalance = 0;// LTSAPLUSMINSALDO
    int kind = 0;            // IPREASSID
};

struct TZetDurationRewrite
{
    int igiuid = 0;
    int duration = 0;
    bool operator==(const TZetDurationRewrite &o) const { return igiuid == o.igiuid && duration == o.duration; }
};

struct TZetDayJustifications
{
    int justifiedMinutes = 0;
    int plusMinusBalance = 0;
    bool hasProfileIgnoringTypes = false;
    int profileIgnoringMinutes = 0;
    int presenceFromCauses = 0;
    // Whole-day justifications whose duration becomes the day's scheduled minutes.
    QList<TZetDurationRewrite> rewrites;
};

TZetDayJustifications ComputeDayJustifications(const QList<TZetJustificationRow> &rows,
                                               int scheduledMinutes);

// ---- Flexibility bands ------------------------------------------------------------------

// A band of TFTA_FASCEFLESS; a null kind or side is 0 (which matches no rule).
struct TZetFlexBand
{
    int kind = 0;    // ITFLID
    int side = 0;    // ITFFID
    int length = 0;  // IFTADURATA
};

// Applies the bands (ordered by side) to clock-in c against scheduled minute t.
// lo, hi and adjusted are reset to t, t and c; returns 0 within the flexibility, else 2.
int EvaluateFlexBandList(const QList<TZetFlexBand> &bands, int t, int c,
                         int &lo, int &hi, int &adjusted, bool &found);

// ---- Cause codes ------------------------------------------------------------------------

// A cause code read as a number: blanks trimmed; not a number gives notNumber.
int CauseNumber(const QString &code, int notNumber = 0);

// A clock-in with a non-empty cause code, in minute order.
struct TZetCauseClockIn
{
    int itmbiuqid = 0;
    int minute = 0;
    QString code;
};

struct TZetCausePairs
{
    int count = 0;
    QStringList fromList;
    QStringList toList;
    QStringList codeList;  // two entries per pair, the first at even positions
    QStringList warnings;  // texts of the runs that failed, in order
};

// Pairs consecutive clock-ins of the same cause number (date and name make the warnings).
TZetCausePairs ComputeCausePairs(const QList<TZetCauseClockIn> &clockIns, const QDate &date,
                                 const QString &personName);

// The warning of a failed pair insertion.
QString CauseInsertFailedText(const QString &personName, const QDate &date, const QString &error);

// ---- Clock-ins of a day -----------------------------------------------------------------

// A TTMBIUQ row of a day; hasMinute false for a null ITMBQORA.
struct TZetClockIn
{
    int itmbiuqid = 0;
    int ianabdgid = 0;
    bool hasMinute = true;
    int minute = 0;
    QString verso;       // STMBQVERSO
    QString code;        // STMBQCASUALCODE
    int kind = 0;        // IPREASSID of the cause's type (pause-pair readers only)
    bool isEntry() const { return verso.trimmed() == QLatin1String("0"); }
    bool isExit() const { return verso.trimmed() == QLatin1String("1"); }
};

// By minute, the exit before the entry at the same minute (stable otherwise).
void SortDayClockIns(QList<TZetClockIn> &clockIns);

// Entry and exit minutes with cause-enclosed stretches removed.
void ComputeDayClockInLists(const QList<TZetClockIn> &sorted, QStringList &entries, QStringList &exits);
void ComputePausePairsWithJustifications(const QList<TZetClockIn> &sorted, QStringList &entries,
                                         QStringList &exits);
void ComputePausePairs(const QList<TZetClockIn> &sorted, QStringList &entries, QStringList &exits);

int ComputeSumEntryMinutes(const QList<TZetClockIn> &clockIns);
int ComputeSumExitMinutes(const QList<TZetClockIn> &clockIns);
int ComputeCountDayClockIns(const QList<TZetClockIn> &clockIns);
bool ComputeClockInsAlternate(const QList<TZetClockIn> &sorted);

// The midnight markers a day lacks.
struct TZetMidnightPlan
{
    bool entryAt0 = false;
    bool exitAt1440 = false;
    int ianabdgid = 0;  // badge assignment of the first clock-in
};
TZetMidnightPlan PlanMidnightClockIns(const QList<TZetClockIn> &sorted);

// ---- Midnight split of the month preparation --------------------------------------------

// A live planned shift row of an assignment (tails of an earlier split left out).
struct TZetSplitRow
{
    int iqtuid = 0;
    QDate date;
    int entry = 0;     // IOREMININ
    int exit = 0;      // IOREMINOUT
    int iturid = 0;
    int itsaid = 0;
    int duration = 0;  // IQTUDURATA
    bool crossesMidnight() const { return entry > exit; }
    bool isNight() const { return crossesMidnight() && iturid > 0; }
};

struct TZetSplitCut
{
    int iqtuid = 0;
    int duration = 0;
    bool operator==(const TZetSplitCut &o) const { return iqtuid == o.iqtuid && duration == o.duration; }
};

// The part after midnight of a night shift, as a row of its own date.
struct TZetSplitTail
{
    QDate date;
    int iturid = 0;
    int entry = 0;
    int exit = 0;
    int itsaid = 0;
    int duration = 0;
    bool operator==(const TZetSplitTail &o) const
    {
        return date == o.date && iturid == o.iturid && entry == o.entry && exit == o.exit
               && itsaid == o.itsaid && duration == o.duration;
    }
};

struct TZetSplitPlan
{
    QList<TZetSplitCut> cuts;    // rows whose duration becomes their minutes before midnight
    QList<TZetSplitTail> tails;  // rows to insert
};

// Rows dated from the day before the range start to the range end, by date and entry.
// A run of night shifts keeps the full duration after its first shift, which is cut; the
// tail of the run goes on the next date. Rows of the day before are never cut.
// Cuts are listed only where the duration changes.
TZetSplitPlan PlanMidnightSplit(const QList<TZetSplitRow> &rows, const QDate &rangeStart,
                                const QDate &rangeEnd);
