#pragma once
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include "suite/QzIniFile.h"

// Settings of the terminal download programs, kept in "TimbGong.ini" of the configuration
// folder. Every change is written at once. The fixed folders the terminals' programs are
// installed in, and the values their installers leave for us, are settings of the same file.
class TZetGongSettings
{
public:
    explicit TZetGongSettings(const QString &fileName = DefaultFile());
    static QString DefaultFile();
    TQzIniFile &Ini() { return m_ini; }

    bool Scarica() const;
    bool SetScarica(bool on);
    bool DeleteAfter() const;
    bool SetDeleteAfter(bool on);
    bool IsEcho() const;
    bool SetIsEcho(bool on);
    // "Nothing" when none is stored.
    QString TrexLinkPath() const;
    bool SetTrexLinkPath(const QString &path);
    QString GongPath() const;
    bool SetGongPath(const QString &path);

    // A fixed folder of the terminals' programs ("Programmi", "ZaroradaData",
    // "Trexom_Software"): [Cartelle] <name>, by default that name under the main folder.
    QString Folder(const QString &name) const;
    // A value the TrexLink installer leaves ([Registro] "TrexomDirectory" or
    // "TrexLinkInstallLocation"); false when the key is missing.
    bool InstallValue(const QString &key, QString &value) const;

private:
    TQzIniFile m_ini;
};

// What a download gives the import page.
struct TZetDownloadResult
{
    QStringList log;        // the outside program's log lines of this run
    QString fileName;       // the clock-in file to import; empty when none
    QString message;        // shown to the user when not empty
    bool ran = false;       // the outside program was run
    bool earlierFile = false;  // the file is of an earlier download, not of this run
};

// Runs the terminals' own communication programs and reads back what they wrote.
namespace ZetAcqDownload
{
// A path written by the terminals' programs as this system finds it: a Windows drive path
// lies under the main folder, backslashes become '/'.
QString LocalPath(const QString &path);
// Starts the program with the parameters (split as a command line) in the folder (the
// program's own when empty) and waits; seconds < 0 waits without limit. Throws QzError
// when it cannot start, the wait fails, or it ends with an error.
void RunAndWait(const QString &program, const QString &parameters, const QString &folder = QString(),
                const QString &failureText = QString(), int seconds = -1);
// The lines after the last one holding "#" (all when none does).
QStringList GongLogTail(const QStringList &lines);
// [Timbrature] FILE_NAME of "CmdGong.prm" up to its first ";", trimmed; empty without ";".
QString GongFileName(const QString &prmFile);
// Log lines of a run: from the first line stamped "[yyyymmddhhnn" at or after the minute
// the run started; none when no line is.
QStringList TrexLogFrom(const QStringList &lines, const QDateTime &started);
// The text lines of a file (UTF-8 or the Windows code page); throws QzError when it cannot be read.
QStringList ReadLines(const QString &fileName);
// Writes the names file for the terminals (CR LF, Windows code page), replacing an old one.
void WriteNamesFile(const QString &fileName, const QStringList &lines);
// The names lines kept for the terminals: exactly 29 characters.
QStringList KeepNameLines(const QStringList &lines);

QString GongOptions(bool deleteFromTerminals, bool sendTime);
QString TrexOptions(bool syncTime);

// Gong terminals: runs Wcmdg32.exe with "-yr " + options and reads its log and file name.
TZetDownloadResult GongDownload(const QString &exe, const QString &options);
// Trexom terminals: runs TrexLink.exe with the options (the names command added when
// names are given) and reads its log and file name.
TZetDownloadResult TrexDownload(const QString &exe, const QString &options, const QStringList &names,
                                const TZetGongSettings &settings);
// Whether the clock-in file was written since the state taken before the run.
struct FileState
{
    bool exists = false;
    qint64 size = -1;
    QDateTime modified;
    static FileState Of(const QString &fileName);
    bool operator==(const FileState &o) const { return exists == o.exists && size == o.size && modified == o.modified; }
};
}
