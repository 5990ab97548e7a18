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

// Applies the missing scripts in order, recording each. Throws QzError (with the script's
// name and the failing statement) on failure, and when the database is newer than the program.
void Upgrade(const QSqlDatabase &db, QStringList *applied = nullptr, int upToVersion = 0x7fffffff);
// The same over a given list of scripts (in version order).
void Upgrade(const QSqlDatabase &db, const QList<QzSchemaScript> &scripts, QStringList *applied, int upToVersion);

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
