#pragma once
#include <QString>

// Check of an Italian fiscal code of a person: 16 characters (blanks around it ignored),
// upper or lower case, the letters that replace digits in homonym codes allowed, and the
// control character (the 16th) matching the first 15.
bool ControlCodiceFiscale(const QString &code);
