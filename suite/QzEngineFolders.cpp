/*
 * Sets the environment variables that tell an embedded Firebird engine where to keep its lock and
 * temporary files; for other configurations it changes nothing.
 */
#include "suite/QzEngineFolders.h"
#include <QDir>
#include <QFile>
#include <QStandardPaths>

static void setFolder(const char *variable, const QString &folder)
{
    // A variable that is set but empty counts as not set.
    if (qEnvironmentVariableIsSet(variable) && !qEnvironmentVariableIsEmpty(variable))
        return;
    QDir().mkpath(folder);
    // the lock table is the user's own: nobody else's engine may wait on it
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv(variable, QFile::encodeName(folder));
}

void QzUsePrivateEngineFolders(const QzDbConfig &config)
{
    if (!config.isEmbedded())
        return;
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // Without a runtime folder the user name keeps users apart: for "anna" the temporary path is
    // followed by "/runtime-anna".
    if (runtime.isEmpty())
        runtime = QDir::tempPath() + QStringLiteral("/runtime-") + qEnvironmentVariable("USER", QStringLiteral("talmero"));
    QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty())
        cache = runtime;
    setFolder("FIREBIRD_LOCK", runtime + QStringLiteral("/talmero-firebird"));
    setFolder("FIREBIRD_TMP", cache + QStringLiteral("/talmero/firebird-tmp"));
}
