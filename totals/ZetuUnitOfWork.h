#pragma once
#include <QSqlDatabase>
#include <QSqlError>
#include "suite/QzError.h"
#include "suite/QzTransaction.h"

// Runs one unit of work in a transaction of its own, or inside the caller's one: a throw
// rolls back what the unit wrote; a failed commit throws QzError.
template <typename F>
auto ZetRunUnitOfWork(const QSqlDatabase &db, F unit) -> decltype(unit())
{
    TQzTransaction tr(db);
    const bool own = !QzInTransaction(db) && tr.StartTransaction();
    if constexpr (std::is_void_v<decltype(unit())>) {
        unit();
        if (own && !tr.Commit())
            throw QzError(db.lastError().text());
    } else {
        auto r = unit();
        if (own && !tr.Commit())
            throw QzError(db.lastError().text());
        return r;
    }
}
