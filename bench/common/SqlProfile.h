#pragma once
// Per-statement time of the program's own queries, for finding where a benchmark's time goes:
// TALMERO_SQL_PROFILE=1 prints, after a measured road, each statement text with its prepare,
// execution and fetch time and counts, most expensive last.
#include <QHash>
#include <QList>
#include <QString>
#include <algorithm>
#include <cstdio>
#include "suite/QzSql.h"

namespace SqlProfile {

struct Row
{
    qint64 nsecs[3] = {0, 0, 0};
    int calls[3] = {0, 0, 0};
};

// The table being filled: the road's own, or a Section's.
inline QHash<QString, Row> &roadRows()
{
    static QHash<QString, Row> r;
    return r;
}

inline QHash<QString, Row> *&activeRows()
{
    static QHash<QString, Row> *active = &roadRows();
    return active;
}

inline QHash<QString, Row> &rows() { return *activeRows(); }

inline void observe(const QString &sql, QzStatementPhase phase, qint64 nsecs)
{
    Row &r = rows()[sql];
    r.nsecs[int(phase)] += nsecs;
    ++r.calls[int(phase)];
}

inline bool enabled() { return qEnvironmentVariableIntValue("TALMERO_SQL_PROFILE") == 1; }

// Whether the road's own table is being filled between start() and report().
inline bool &roadCollecting()
{
    static bool on = false;
    return on;
}

// Starts collecting (when asked for by the environment).
inline void start()
{
    rows().clear();
    roadCollecting() = enabled();
    if (enabled())
        QzSetStatementObserver(&observe);
}

// Prints a table and returns its whole time in ms per unit.
inline double print(const char *title, int units, const QHash<QString, Row> &table)
{
    QList<QPair<qint64, QString>> order;
    qint64 all[3] = {0, 0, 0};
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        const qint64 sum = it->nsecs[0] + it->nsecs[1] + it->nsecs[2];
        order << qMakePair(sum, it.key());
        for (int i = 0; i < 3; ++i)
            all[i] += it->nsecs[i];
    }
    std::sort(order.begin(), order.end());
    const double per = units > 0 ? units * 1e6 : 1e6;
    std::fprintf(stderr, "-- %s: ms per unit (prepare/execute/fetch, calls) --\n", title);
    for (const auto &o : order) {
        const Row &r = table[o.second];
        std::fprintf(stderr, "%7.3f  p %6.3f (%5d)  e %6.3f (%6d)  f %6.3f  %s\n", o.first / per, r.nsecs[0] / per,
                     r.calls[0], r.nsecs[1] / per, r.calls[1], r.nsecs[2] / per,
                     qPrintable(o.second.simplified().left(140)));
    }
    std::fprintf(stderr, "total: prepare %.3f, execute %.3f, fetch %.3f ms per unit, %d statements\n", all[0] / per,
                 all[1] / per, all[2] / per, int(order.size()));
    return (all[0] + all[1] + all[2]) / per;
}

// Stops and prints what was collected under a title; per-unit figures divide by units.
// Returns the whole time in ms per unit (0 when not asked for).
inline double report(const char *title, int units)
{
    if (!enabled())
        return 0;
    QzSetStatementObserver(nullptr);
    roadCollecting() = false;
    return print(title, units, rows());
}

// One step of a road measured in pieces (resume() before each piece, pause() after), so
// that steps taken in turn inside one loop keep tables of their own.
struct Section
{
    QHash<QString, Row> table;
    void resume()
    {
        if (!enabled())
            return;
        activeRows() = &table;
        QzSetStatementObserver(&observe);
    }
    void pause()
    {
        if (!enabled())
            return;
        // back to the road's table, which goes on filling if the road is collecting
        activeRows() = &roadRows();
        QzSetStatementObserver(roadCollecting() ? &observe : nullptr);
    }
    double report(const char *title, int units) const { return enabled() ? print(title, units, table) : 0; }
};

} // namespace SqlProfile
