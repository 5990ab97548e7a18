#pragma once
#include <QString>
#include <QList>
#include <QVariant>
#include "suite/QzParams.h"

// One condition typed by the user in a search dialog or lookup edit.
struct QzSearchCondition
{
    enum Kind { StartsWith, Contains, Equals };
    QString column;   // a column of the statement, chosen by the program
    QVariant value;   // what the user typed: always bound, never pasted
    Kind kind = StartsWith;
};

struct QzSearchOrder
{
    QString column;
    bool descending = false;
};

// Fills "##WHERE##" with the conditions ("1=1" when there are none) and "##ORDERBY##" with
// the order; each value becomes a parameter :QZS_n added to params. Column names must be
// plain identifiers (optionally "alias.column"), else QzError is thrown.
QString QzFillSearchSql(const QString &sql, const QList<QzSearchCondition> &conditions,
                        const QList<QzSearchOrder> &order, QzParams &params);

// Escapes LIKE wildcards so a typed '%' or '_' matches itself (with ESCAPE '\').
QString QzLikeEscape(const QString &text);
