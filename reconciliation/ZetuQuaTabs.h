#pragma once
#include <QString>
#include <QVariant>

class QWidget;
class TQzDataSource;
class TQzDBLookupEdit;

// What the day tabs under the reconciliation grid share.

// Set by the edit, post and delete of the day tabs; the reconciliation window tests it before
// the user leaves the grid and clears it when every day has been recomputed.
extern bool QuadModified;

// A flag cell: "Sì" centred in red when set, else "No" centred in the grid's colour.
QVariant YesNoCell(bool yes, int role);

// The minutes of a day (TOREMIN) as the time lookups list them.
extern const char *const kZetTimeLookupSql;

// A lookup of a time of day bound to field: picked from TOREMIN, its search opened by a
// typed letter or digit.
TQzDBLookupEdit *ZetTimeLookup(const char *name, TQzDataSource *src, const QString &field, QWidget *parent);

// A minutes text read with the sign rule of the totals: "-" anywhere makes the value minus
// the minutes of the text after the first "-".
int SignedTextToMinutes(const QString &text);
