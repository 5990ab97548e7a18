#pragma once
#include <QString>

// Folders of the installation. Windows-style relative names ("ETC\ZET\") are kept as the
// programs know them, with '/' separators, and found without regard to letter case.
namespace QzPaths
{
// The installation's main folder, ending with '/'. Taken from TALMERO_MAINDIR, else the
// user setting "MainDir", else a per-user data folder.
QString GetMainDir();
void SetMainDirOverride(const QString &dir);  // for tests and tools; empty clears it

// Joins a relative Windows-style path to the main folder, matching existing
// components without regard to case; missing components keep the given spelling.
QString Resolve(const QString &relative);
QString ResolveUnder(const QString &base, const QString &relative);

QString ConfigDir();  // "ETC/ZET/"
QString LogDir();     // "VAR/LOG/ZET/"
QString DataDir();    // per-user data folder of the program (default database location)

// Creates the folder when missing; true when it exists afterwards.
bool EnsureDir(const QString &dir);
}
