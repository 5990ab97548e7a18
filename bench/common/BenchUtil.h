#pragma once
// Helpers shared by the benchmark programs. Header-only: bench/CMakeLists.txt makes one
// program of every subfolder holding .cpp files, so this folder must hold none.
#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include "suite/QzConfig.h"
#include "suite/QzError.h"
#include "suite/QzSchema.h"

namespace BenchUtil {

// CPU time of the calling thread in milliseconds: unlike the clock on the wall it does not
// count the waits on the disk at each commit, which vary a lot on a shared machine.
inline double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// A bench fixture row that fails leaves nothing worth measuring.
inline void execOrDie(QSqlQuery &q)
{
    if (!q.exec()) {
        std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
        std::exit(1);
    }
}

// A new embedded database dir/file built from the schema scripts; throws QzError.
inline QzDbConfig newDatabase(const QString &dir, const QString &file)
{
    QzDbConfig cfg;
    cfg.location = dir + QLatin1Char('/') + file;
    cfg.user = QStringLiteral("SYSDBA");
    QzSchema::CreateDatabase(cfg);
    return cfg;
}

// newDatabase, then opens it as the QIBASE connection of the given name. On failure the
// error is printed and false returned.
inline bool openNewDatabase(const QString &dir, const QString &file, const QString &connection,
                            QzDbConfig &cfg, QSqlDatabase &db)
{
    try {
        cfg = newDatabase(dir, file);
    } catch (const QzError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return false;
    }
    db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), connection);
    db.setDatabaseName(cfg.databasePath());
    db.setUserName(cfg.user);
    db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    if (!db.open()) {
        std::fprintf(stderr, "%s\n", qPrintable(db.lastError().text()));
        return false;
    }
    return true;
}

// Value at position size * num / den (num < den) of the sorted list; 0 for an empty one.
inline double percentile(QList<double> v, int num, int den)
{
    if (v.isEmpty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.at(v.size() * num / den);
}

inline double median(const QList<double> &v) { return percentile(v, 1, 2); }

} // namespace BenchUtil
