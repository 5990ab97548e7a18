#pragma once
#include <QDate>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <memory>
#include "reconciliation/ZetuCalcGiorno.h"
#include "suite/QzConnection.h"

class QzQueryCollection;

// Thin readers and writers of the day computation. Database errors propagate as QzError;
// every write commits at once unless the caller holds a transaction.

// Sign mode of the plus from the first TQAP_QUAPARAM row (ComputeSignMode); 0 without a row.
int ReadQuaParam(const QSqlDatabase &db = qqoQzGlobConn());

// The night band of the evening bonus from the global values (unset counts 0).
void ReadNightBand(int &nightStart, int &nightEnd);

// A walk over the days of one person's period inside one transaction (the grid's "compute
// every day"). While it lasts, the day readers of its connection read the person's shifts,
// clock-ins, justifications and profile copies of the whole period once, at the first day
// asked for, and the reconciliation parameters and flexibility bands once, instead of per
// day. Only the day computation may write those rows of the person while it lasts: its own
// writes make their day read again on its own.
class TZetDayWalk
{
public:
    TZetDayWalk(const QSqlDatabase &db, int ianaid, const QDate &from, const QDate &to);
    // The person and dates of the day rows of a day grid (IANAID, DQUGDATE).
    TZetDayWalk(const QSqlDatabase &db, const QzQueryCollection &days);
    ~TZetDayWalk();
    TZetDayWalk(const TZetDayWalk &) = delete;
    TZetDayWalk &operator=(const TZetDayWalk &) = delete;

private:
    void start(int ianaid, const QDate &from, const QDate &to);
    QString m_conn;
    struct Saved;
    std::unique_ptr<Saved> m_outer;   // the walk it hides, if any
};

// The day's reads, run in one transaction of their own when none is open (a recomputation
// after an edit is what the user waits for).
class TZetDayReader
{
public:
    explicit TZetDayReader(const QSqlDatabase &db);
    ~TZetDayReader();
    // The nine-hour cap comes from the reconciliation parameters like the sign mode.
    TZetDayValues Read(int ianaid, const QDate &date, int iqugid);
    int QuaParam();
    int QuaParam(bool &noveOre);
    QSqlDatabase Database() const { return m_db; }
    // The day's rows were written: within a walk the day is read on its own again.
    void Forget(const QDate &date);

private:
    struct Stmt;
    struct Period;
    // Runs the statement of a slot with the named values.
    QSqlQuery &run(int slot, const char *sql, std::initializer_list<QPair<const char *, QVariant>> values);
    // The walk's reads that serve this day (loaded at the walk's first day); null: read the day.
    Period *period(int ianaid, const QDate &date, int iqugid);
    void loadPeriod(Period &p);
    QSqlDatabase m_db;
    QHash<int, std::shared_ptr<Stmt>> m_stmts;
    std::unique_ptr<Period> m_period;
};

// Everything the computation of the person's day reads; whole-day justifications are
// rewritten to the scheduled minutes on the way (each rewrite effective at once).
TZetDayValues ReadDayValues(int ianaid, const QDate &date, int iqugid,
                            const QSqlDatabase &db = qqoQzGlobConn());

// Inserts the midnight markers and the 36th-hour justification a result asks for.
void ApplyDayWrites(int ianaid, const QDate &date, int iqugid, const TZetDayResult &result,
                    const QSqlDatabase &db = qqoQzGlobConn());

// Reads, computes and makes the result's writes; a day whose markers were just inserted is
// read and computed once more, so the result matches what the database now holds.
TZetDayResult CalcDayInDb(int ianaid, const QDate &date, int iqugid,
                          const QSqlDatabase &db = qqoQzGlobConn());
TZetDayResult CalcDayInDb(TZetDayReader &reader, int ianaid, const QDate &date, int iqugid);
