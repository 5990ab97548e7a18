#pragma once
#include <QSqlDatabase>
#include <QStringList>
#include <QList>
#include "suite/QzConfig.h"

// One schema script shipped with the program.
struct QzSchemaScript
{
    int version = 0;
    QString name;     // file name, e.g. "001_suite_tables.sql"
    QString text;
};

namespace QzSchema
{
// The scripts built into the program, in version order.
QList<QzSchemaScript> Scripts();
int LatestVersion();

// Splits script text into statements: ';' ends a statement, "SET TERM x ;" changes the
// terminator (isql style) so PSQL bodies stay whole; comments and blank runs are dropped.
QStringList SplitStatements(const QString &script);

// Highest version recorded in the database; 0 when it has no version table.
int CurrentVersion(const QSqlDatabase &db);

// Applies the missing scripts in order, recording each; each script with its record is one
// transaction. An embedded database that already holds a schema is first copied beside itself
// (BackupCopy). Throws QzError (with the script's name, the failing statement and the copy)
// on failure, and when the database is newer than the program.
void Upgrade(const QSqlDatabase &db, QStringList *applied = nullptr, int upToVersion = 0x7fffffff);
// The same over a given list of scripts (in version order).
void Upgrade(const QSqlDatabase &db, const QList<QzSchemaScript> &scripts, QStringList *applied, int upToVersion);

// Copies the embedded database file beside itself as "<file>.v<version>-<time>.bak" and
// returns the copy's path (the connection is closed meanwhile and opened again); empty for a
// server's database. Throws QzError when it cannot.
QString BackupCopy(const QSqlDatabase &db, int version);

// Runs one schema script and records it: runs of definitions and the statements using them
// are transactions of their own (a definition is usable once committed). partial is set when
// a part of the script was committed before a failure. Throws QzError.
void RunScriptInUnits(const QSqlDatabase &db, const QzSchemaScript &script, bool *partial = nullptr);
// Puts the copy back in place of the embedded database file and opens the connection again.
bool RestoreCopy(const QSqlDatabase &db, const QString &copy);

// Runs a script of statements (the same splitting as the schema scripts). Throws QzError.
void RunScript(const QSqlDatabase &db, const QString &name, const QString &text);
// Loads the demo rows shipped with the program.
void LoadDemoData(const QSqlDatabase &db);

// Creates the database file through the Firebird client API (dialect 3, UTF8). Throws QzError.
void CreateDatabaseFile(const QzDbConfig &config);

// Creates the database, applies every script and gives the creating user the
// administrator profile. The connection is left closed. Throws QzError.
void CreateDatabase(const QzDbConfig &config);
}
