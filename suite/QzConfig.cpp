/*
 * Reads and writes the database connection settings in an INI file and splits the location string
 * into host, port and path. The location is stored whole, and its parts are worked out from the
 * first colon on each call. Loading fills in a default location and user and may narrow the file's
 * access rights; saving sets them to owner only.
 */
#include "suite/QzConfig.h"
#include "suite/QzPaths.h"
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QDir>

static const char *kSection = "Database";

bool QzDbConfig::isEmbedded() const
{
    return host().isEmpty();
}

QString QzDbConfig::host() const
{
    // "host:/path" or "host/port:/path"; a one-letter prefix is a drive, not a host.
    const int colon = location.indexOf(QLatin1Char(':'));
    // Also covers no colon (-1) and a leading one (0). For "srv/3051:/db/a.fdb" the colon is at 8,
    // and cutting "srv/3051" at the slash leaves "srv".
    if (colon <= 1)
        return QString();
    QString h = location.left(colon);
    const int slash = h.indexOf(QLatin1Char('/'));
    if (slash >= 0)
        h = h.left(slash);
    return h;
}

int QzDbConfig::port() const
{
    const int colon = location.indexOf(QLatin1Char(':'));
    if (colon <= 1)
        return -1;
    const QString h = location.left(colon);
    const int slash = h.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return -1;
    bool ok = false;
    const int p = h.mid(slash + 1).toInt(&ok);
    // A port that is not a number gives -1, the same as no port.
    return ok ? p : -1;
}

QString QzDbConfig::databasePath() const
{
    if (isEmbedded())
        return location;
    // Only the first colon separates, so "srv:C:/db/a.fdb" keeps its drive and yields
    // "C:/db/a.fdb".
    return location.mid(location.indexOf(QLatin1Char(':')) + 1);
}

QString QzDbConfig::configFile()
{
    return QzPaths::ConfigDir() + QStringLiteral("talmero.ini");
}

QString QzDbConfig::defaultLocation()
{
    return QzPaths::DataDir() + QStringLiteral("talmero.fdb");
}

QzDbConfig QzDbConfig::load()
{
    return load(configFile());
}

QzDbConfig QzDbConfig::load(const QString &file)
{
    QzDbConfig c;
    if (QFileInfo::exists(file)) {
        QSettings s(file, QSettings::IniFormat);
        s.beginGroup(QLatin1String(kSection));
        c.location = s.value(QStringLiteral("Location")).toString().trimmed();
        c.user = s.value(QStringLiteral("User")).toString().trimmed();
        // Not trimmed like the others, since blanks can be part of a password.
        c.password = s.value(QStringLiteral("Password")).toString();
        c.role = s.value(QStringLiteral("Role")).toString().trimmed();
        s.endGroup();
        // a file holding a password is readable by its owner only
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::ReadOther
                                                | QFileDevice::WriteGroup | QFileDevice::WriteOther;
        if (!c.password.isEmpty() && (QFile::permissions(file) & others))
            QFile::setPermissions(file, QFile::permissions(file) & ~others);
    }
    // Applies to a missing file as well as a blank entry.
    if (c.location.isEmpty())
        c.location = defaultLocation();
    if (c.user.isEmpty())
        c.user = QStringLiteral("SYSDBA");
    return c;
}

bool QzDbConfig::save(const QString &file) const
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    {
        QSettings s(file, QSettings::IniFormat);
        s.beginGroup(QLatin1String(kSection));
        s.setValue(QStringLiteral("Location"), location);
        s.setValue(QStringLiteral("User"), user);
        // Removing the key keeps an earlier password from staying in the file.
        if (password.isEmpty())
            s.remove(QStringLiteral("Password"));
        else
            s.setValue(QStringLiteral("Password"), password);
        if (role.isEmpty())
            s.remove(QStringLiteral("Role"));
        else
            s.setValue(QStringLiteral("Role"), role);
        s.endGroup();
        // Writes now, so that status() reports whether the file could be written.
        s.sync();
        if (s.status() != QSettings::NoError)
            return false;
    }
    return QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
