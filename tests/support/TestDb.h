#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include "suite/QzConfig.h"

class TdmQzConnection;

// Test databases: one template is created per test run from the schema scripts (CTest's set-up
// step, or per process when a test runs alone) and copied for each test that writes, so no
// test shares state with another. The engine's lock folder is the run's own.
namespace TestDb
{
// A private main folder and working folder for this process.
QString workDir();
// The template database (the run's, else created on first use).
QString templatePath();
// Builds a template database at path (replacing a previous file); the error text, empty on success.
QString buildTemplate(const QString &path);
// A new copy of the template; its configuration points at it, through the test server when
// one is given (TALMERO_TEST_SERVER "host/port", password in TALMERO_TEST_SERVER_PASSWORD).
QzDbConfig freshCopy();
// The test server ("127.0.0.1/3135"), empty when the tests run on the embedded engine only.
QString serverLocation();
// Opens a connection with that name on the configuration (removing any previous one).
QSqlDatabase open(const QzDbConfig &cfg, const QString &connectionName);
void close(const QString &connectionName);
// Points the connection data module at cfg (a fresh copy when omitted), silently, and opens it;
// false, with conn.LastError(), when it cannot.
bool openConnection(TdmQzConnection &conn, const QzDbConfig &cfg = freshCopy());
// Every row of the query, its columns joined by '|', a null written "-".
QStringList rows(const QSqlDatabase &db, const QString &sql);
}
