#pragma once
#include <QString>

// A short Italian explanation of a connection failure that an outside source's driver reports
// in its own English words, for the common cases (server unreachable, login refused, missing
// database or ODBC data source, file that is not an archive); empty when the text is none of
// them. The driver's own text belongs in the log, the explanation in front of the user.
QString QzConnectionHint(const QString &driverText);
