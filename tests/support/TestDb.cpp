/*
 * Gives tests Firebird databases by copying a template file instead of running the schema scripts
 * for each one. freshCopy() takes its source from templatePath(), which uses the file named in
 * TALMERO_TEST_TEMPLATE or has buildTemplate() create one under workDir(). The folder, the
 * template path and the copy counter are function-local statics, so they last as long as the
 * process. A failure to prepare, copy or open() a database ends the process through qFatal, while
 * openConnection() reports it in its result.
 */
#include "tests/support/TestDb.h"
#include "suite/QzConnection.h"
#include "suite/QzPaths.h"
#include "suite/QzSchema.h"
#include "suite/QzError.h"
#include "suite/QzSql.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

namespace TestDb {

QString workDir()
{
    // The static object owns the folder: it is deleted with its contents when the process's
    // statics are destroyed, so no path below it outlives a normal exit.
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/talmero-test-XXXXXX"));
    static bool init = false;
    if (!init) {
        init = true;
        // run alone, outside CTest: the engine's folders are this process's own too
        for (const char *var : {"FIREBIRD_LOCK", "FIREBIRD_TMP"})
            if (qEnvironmentVariableIsEmpty(var)) {
                const QString folder = dir.path() + QStringLiteral("/fb");
                QDir().mkpath(folder);
                qputenv(var, QFile::encodeName(folder));
            }
        QzPaths::SetMainDirOverride(dir.path() + QStringLiteral("/main"));
        QDir().mkpath(dir.path() + QStringLiteral("/main"));
    }
    return dir.path();
}

QString templatePath()
{
    static QString path;
    if (path.isEmpty()) {
        // Called for its side effects: even with a shared template, the engine folders and the
        // main folder override must be set before a database is opened.
        workDir();
        // built once per test run by CTest's set-up step
        const QString shared = qEnvironmentVariable("TALMERO_TEST_TEMPLATE");
        // A variable naming a missing file is ignored, and the template is built locally.
        if (!shared.isEmpty() && QFileInfo::exists(shared)) {
            path = shared;
            return path;
        }
        const QString p = workDir() + QStringLiteral("/template.fdb");
        const QString error = buildTemplate(p);
        if (!error.isEmpty())
            qFatal("template database: %s", qPrintable(error));
        path = p;
    }
    return path;
}

QString buildTemplate(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::remove(path);
    QzDbConfig cfg;
    cfg.location = path;
    cfg.user = QStringLiteral("SYSDBA");
    try {
        QzSchema::CreateDatabase(cfg);
    } catch (const QzError &e) {
        return e.message();
    }
    return QString();
}

QzDbConfig freshCopy()
{
    static int n = 0;
    const QString src = templatePath();
    const QString dst = workDir() + QStringLiteral("/db%1.fdb").arg(++n);
    // QFile::copy refuses to overwrite an existing file.
    QFile::remove(dst);
    if (!QFile::copy(src, dst))
        qFatal("cannot copy the template database");
    // The copy inherits the template's permissions, so a read-only template would otherwise give a
    // database that cannot be written.
    QFile::setPermissions(dst, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QzDbConfig cfg;
    cfg.location = dst;
    cfg.user = QStringLiteral("SYSDBA");
    const QString server = serverLocation();
    if (!server.isEmpty()) {
        cfg.location = server + QLatin1Char(':') + dst;
        cfg.password = qEnvironmentVariable("TALMERO_TEST_SERVER_PASSWORD");
    }
    return cfg;
}

QString serverLocation()
{
    return qEnvironmentVariable("TALMERO_TEST_SERVER");
}

QSqlDatabase open(const QzDbConfig &cfg, const QString &connectionName)
{
    close(connectionName);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), connectionName);
    db.setDatabaseName(cfg.databasePath());
    db.setHostName(cfg.host());
    db.setPort(cfg.port());
    db.setUserName(cfg.user);
    db.setPassword(cfg.password);
    db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    if (!db.open())
        qFatal("cannot open %s: %s", qPrintable(cfg.location), qPrintable(db.lastError().text()));
    return db;
}

void close(const QString &connectionName)
{
    if (!QSqlDatabase::contains(connectionName))
        return;
    {
        // The handle must be gone before removeDatabase(), which otherwise warns that the
        // connection is still in use; false keeps the lookup from opening it.
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

bool openConnection(TdmQzConnection &conn, const QzDbConfig &cfg)
{
    conn.SetConfig(cfg);
    conn.SetSilent(true);
    return conn.OpenConnection();
}

QStringList rows(const QSqlDatabase &db, const QString &sql)
{
    QzQuery q(db, sql);
    q.open();
    QStringList out;
    while (q.next()) {
        // The values 5, null and x become "5|-|x"; a text that is itself "-" looks the same as a
        // null.
        QStringList r;
        for (int i = 0; i < q.record().count(); ++i)
            r << (q.value(i).isNull() ? QStringLiteral("-") : q.value(i).toString());
        out << r.join(QLatin1Char('|'));
    }
    return out;
}

}
