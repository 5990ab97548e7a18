#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

// What the outside products' statements expect of their server, given to a SQLite file that
// stands in for one: the "dba." owner prefix and the dateformat(value, format) function.
namespace QzSqliteSource
{
// The date or time stamp text (ISO form) written with a format of "yyyy", "yy", "mm", "dd",
// "hh", "nn" (minutes) and "ss", any other character kept; a null value or a text that is
// not a date gives a null.
QVariant DateFormat(const QVariant &value, const QString &format);

// On an open SQLite connection to the file: registers dateformat and attaches the same file
// under the name "dba". Throws QzError when the connection is not a SQLite one or refuses.
void Prepare(const QSqlDatabase &db, const QString &fileName);
}
