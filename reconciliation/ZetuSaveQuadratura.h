#pragma once
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVector>
#include <functional>
#include "suite/QzConnection.h"

class QzQueryCollection;
class TdmZetQuadra;

// One service or absence type of the period: its management kind (1 hours and minutes)
// and its total, minutes for kind 1 and a count otherwise.
struct TsaTotalRec
{
    int ITSAID = 0;
    int ITGSID = 0;
    int NUMREC = 0;
};

// What the totals page hands to the save: the six month totals of the items and the
// per-type totals, all as the user left them.
struct TZetQuadTotals
{
    int TotOreOrario = 0;     // item 1
    int TotOreLavorate = 0;   // item 2
    int TotOreUtili = 0;      // item 3
    int TotPlus = 0;          // item 4
    int TotSaldo = 0;         // item 5, before the cap
    int TotOrePresenza = 0;   // item 6
    QVector<TsaTotalRec> TsaTotals;
};

enum class TZetSaveResult {
    Saved,        // day rows, month and school-year totals and holiday counters written
    DayRowsOnly,  // the user kept a manual change: day rows and holiday counters only
    NotSaved,     // nothing written; the user has been told why
    NotAllowed    // nothing written: the caller's own check refused the save, and the caller tells why
};

// Whether the user may save, asked at the start of the save's transaction (a read on the
// save's connection then runs in it).
using TZetSaveCheck = std::function<bool()>;

// The day-row statement used when the data module supplies none.
QString DefaultDayRowUpdate();
// Writes every row of the day dataset, first to last, with the day-row statement: its
// parameters are bound from the row's fields of the same name, a null number as 0 and a
// null comment as an empty text.
void WriteDayRows(QzQueryCollection &xqcQuadra, const QString &dayRowUpdate,
                  const QSqlDatabase &db = qqoQzGlobConn());

// The whole save of a period. First the check of allowed (when given: inside the save's
// transaction, and a refusal moves and says nothing), then the manual-change question and
// the Saldo cap (with its messages), neither asked with a transaction open; then in one
// transaction: day rows, month per-type rows, items 1, 6, 2, 3, 4, 5 with their school-year
// rows, the holiday counters, commit. Any failure rolls everything back and is told once
// the transaction is over.
// xqcQuadra holds the day rows of one person's period ordered by date; its first row's date
// is the reference date of every month-level write.
TZetSaveResult SaveQuadratura(QzQueryCollection &xqcQuadra, const QString &dayRowUpdate,
                              const TZetQuadTotals &totals, const QSqlDatabase &db = qqoQzGlobConn(),
                              const TZetSaveCheck &allowed = {});

// The same on the reconciliation data module: its day grid xqcQuadra, its day-row statement
// and its connection.
TZetSaveResult SaveQuadratura(TdmZetQuadra &dm, const TZetQuadTotals &totals, const TZetSaveCheck &allowed = {});

// The month's per-type rows from the totals, then the school-year row of every type.
void RebuildTotMensTsa(int ianaid, const QDate &refDate, const QVector<TsaTotalRec> &tsaTotals, int iansid,
                       const QSqlDatabase &db = qqoQzGlobConn());

// The month's Saldo after the school-year maximum (ZETP_SALDO_TCM_MAX_ORE and _MIN); warns
// when it changes the value. False, after its error message, when the maximum is malformed:
// the caller must not save.
bool CapSaldoTcm(int ianaid, int saldo, int iansid, const QDate &refDate, int &result,
                 const QSqlDatabase &db = qqoQzGlobConn());

// The person's holiday days taken in the school year, and the entitlements from the
// personnel module when the record asks for them. Nothing when holidays are not managed.
void UpdateFerieCounters(int ianaid, int iansid, const QSqlDatabase &db = qqoQzGlobConn());
