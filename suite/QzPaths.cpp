/*
 * Works out the installation's folders and turns backslash-separated relative names into paths
 * that match what is on disk. Resolve hands the main folder to ResolveUnder, which walks the name
 * one component at a time. The main folder is looked up afresh on each call, so a new override
 * takes effect at once.
 */
#include "suite/QzPaths.h"
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QCoreApplication>

namespace {
QString &overrideDir()
{
    static QString dir;
    return dir;
}

QString withSlash(QString d)
{
    d = QDir::cleanPath(d);
    if (!d.endsWith(QLatin1Char('/')))
        d += QLatin1Char('/');
    return d;
}
}

namespace QzPaths {

QString DataDir()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return withSlash(base + QStringLiteral("/talmero"));
}

void SetMainDirOverride(const QString &dir)
{
    overrideDir() = dir;
}

QString GetMainDir()
{
    // An override wins over the environment variable, the user setting and the default.
    if (!overrideDir().isEmpty())
        return withSlash(overrideDir());
    const QString env = qEnvironmentVariable("TALMERO_MAINDIR");
    if (!env.isEmpty())
        return withSlash(env);
    QSettings s(QStringLiteral("talmero"), QStringLiteral("talmero"));
    const QString set = s.value(QStringLiteral("MainDir")).toString();
    if (!set.isEmpty())
        return withSlash(set);
    return DataDir();
}

// With a base /m that holds only etc, "ETC\ZET\" splits into ETC and ZET: ETC becomes etc, ZET
// keeps its spelling, and the result is /m/etc/ZET/. An exact match is taken before a
// case-insensitive one.
QString ResolveUnder(const QString &base, const QString &relative)
{
    QString rel = relative;
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const bool trailing = rel.endsWith(QLatin1Char('/'));
    const QStringList parts = rel.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString cur = QDir::cleanPath(base);
    bool exists = QFileInfo(cur).isDir();
    for (const QString &part : parts) {
        QString next = part;
        if (exists) {
            const QDir d(cur);
            if (!d.exists(part)) {
                const QStringList entries = d.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
                for (const QString &e : entries)
                    if (e.compare(part, Qt::CaseInsensitive) == 0) { next = e; break; }
            }
        }
        cur += QLatin1Char('/') + next;
        // Below a missing component there is nothing to list, so the remaining ones are appended
        // as given.
        exists = exists && QFileInfo(cur).exists();
    }
    if (trailing || parts.isEmpty())
        cur = withSlash(cur);
    return cur;
}

QString Resolve(const QString &relative)
{
    return ResolveUnder(GetMainDir(), relative);
}

QString ConfigDir() { return Resolve(QStringLiteral("ETC\\ZET\\")); }
QString LogDir() { return Resolve(QStringLiteral("VAR\\LOG\\ZET\\")); }

bool EnsureDir(const QString &dir)
{
    return QDir().mkpath(dir);
}

}
