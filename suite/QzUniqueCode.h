#pragma once
#include <QString>

class QzQueryCollection;

// Keeps a code unique among the live rows of a table: before the dataset posts, another
// live row with the same code (blanks and letter case ignored) refuses the post with a
// message; the row stays in edit. A post check the dataset had already runs first.
class QzUniqueCode
{
public:
    // live: the condition of a live row, SQL over fixed names ("DEND IS NULL AND DDELETE IS NULL").
    // message: shown on a duplicate, %1 the code.
    static void Install(QzQueryCollection *dataset, const QString &codeField, const QString &live,
                        const QString &message);
    // Whether another live row than the one of key carries the code (a null key: any row).
    static bool IsTaken(QzQueryCollection *dataset, const QString &codeField, const QString &live,
                        const QVariant &code, const QVariant &key);
};
