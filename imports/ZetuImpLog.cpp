/*
 * Appends stamped lines to a text log, reopening the file for each one; a line is silently dropped
 * when the folder or file cannot be opened.
 */
#include "imports/ZetuImpLog.h"
#include "suite/QzPaths.h"
#include <QDateTime>
#include <QFile>

QString ZetImpLogFile() { return QzPaths::LogDir() + QStringLiteral("ZETImpOtherSource.log"); }

void ZetImpLogLine(const QString &text)
{
    if (!QzPaths::EnsureDir(QzPaths::LogDir()))
        return;
    QFile f(ZetImpLogFile());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;
    QString line = text;
    // A multi-line text still makes one log line.
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    f.write((QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hh:mm:ss ")) + line + QLatin1Char('\n')).toUtf8());
}
