#pragma once
#include <QString>

// Appends one stamped line ("yyyymmdd-hh:mm:ss text") to the log of the outside sources,
// "ZETImpOtherSource.log" in the log folder. Callers never pass connection details.
void ZetImpLogLine(const QString &text);
// The file written by ZetImpLogLine.
QString ZetImpLogFile();
