/*
 * Drives the terminals' download programs and works out which clock-in file, if any, a run
 * produced. GongDownload and TrexDownload supply what differs between the two: the parameters,
 * where the file name is stored and which log to read. They pass these as functions to
 * runDownload, which notes the file's state, runs the program, reads the log and compares the
 * state again. Paths found in the programs' own files go through LocalPath before use. The
 * settings class supplies the folders TrexDownload builds its paths from.
 */
#include "acquisition/ZetuAcqDownload.h"
#include <QDir>
#include <functional>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include "acquisition/ZetuAcqTmb.h"
#include "suite/QzError.h"
#include "suite/QzPaths.h"
#include "suite/QzTextCodec.h"

namespace
{
const QString kScarica = QStringLiteral("Scarica");
const QString kControl = QStringLiteral("control");
}

TZetGongSettings::TZetGongSettings(const QString &fileName) : m_ini(fileName) {}

QString TZetGongSettings::DefaultFile()
{
    return QzPaths::Resolve(QStringLiteral("ETC\\ZET\\TimbGong.ini"));
}

bool TZetGongSettings::Scarica() const { return m_ini.ReadBool(QStringLiteral("scarica"), kControl, false); }
bool TZetGongSettings::SetScarica(bool on) { return m_ini.WriteBool(kScarica, kControl, on); }
bool TZetGongSettings::DeleteAfter() const { return m_ini.ReadBool(QStringLiteral("Delete"), kControl, false); }
bool TZetGongSettings::SetDeleteAfter(bool on) { return m_ini.WriteBool(QStringLiteral("Delete"), kControl, on); }
bool TZetGongSettings::IsEcho() const { return m_ini.ReadBool(QStringLiteral("TrexLink"), QStringLiteral("IsEcho"), true); }
bool TZetGongSettings::SetIsEcho(bool on) { return m_ini.WriteBool(QStringLiteral("Trexlink"), QStringLiteral("IsEcho"), on); }

QString TZetGongSettings::TrexLinkPath() const
{
    return m_ini.ReadString(QStringLiteral("Trexlink"), QStringLiteral("path"), QStringLiteral("Nothing"));
}

bool TZetGongSettings::SetTrexLinkPath(const QString &path)
{
    return m_ini.WriteString(QStringLiteral("Trexlink"), QStringLiteral("path"), path);
}

QString TZetGongSettings::GongPath() const
{
    // The default hangs on the "Programmi" folder, so changing that entry in [Cartelle] moves it
    // too.
    const QString def = QzPaths::ResolveUnder(Folder(QStringLiteral("Programmi")),
                                              QStringLiteral("ZaroradaSpa\\usr\\zet\\Timbrature\\Rilevatori\\GongP4\\Wcmdg32.exe"));
    return m_ini.ReadString(QStringLiteral("WcmdGong"), QStringLiteral("path"), def);
}

bool TZetGongSettings::SetGongPath(const QString &path)
{
    return m_ini.WriteString(QStringLiteral("Wcmdgong"), QStringLiteral("Path"), path);
}

QString TZetGongSettings::Folder(const QString &name) const
{
    QString dir = m_ini.ReadString(QStringLiteral("Cartelle"), name).trimmed();
    // A blank entry counts as a missing one.
    if (dir.isEmpty())
        dir = QzPaths::Resolve(name);
    // A stored value may be a Windows path. The result ends in '/', so a relative path can follow
    // it directly.
    dir = ZetAcqDownload::LocalPath(dir);
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

bool TZetGongSettings::InstallValue(const QString &key, QString &value) const
{
    // Tested apart from the read, so a key stored without a value still returns true; value is
    // left untouched when the key is missing.
    if (!m_ini.ValueExists(QStringLiteral("Registro"), key))
        return false;
    value = m_ini.ReadString(QStringLiteral("Registro"), key);
    return true;
}

namespace ZetAcqDownload
{
QString LocalPath(const QString &path)
{
    QString p = path.trimmed();
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:[\\\\/]"));
    // Drops the letter, the colon and the separator: "C:\Zet\a.dat" is resolved as "Zet\a.dat".
    // The letter itself does not count, so C: and D: lead to the same place. "Zet\a.dat" has no
    // drive and just becomes "Zet/a.dat", still relative.
    if (drive.match(p).hasMatch())
        return QzPaths::Resolve(p.mid(3));
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p;
}

void RunAndWait(const QString &program, const QString &parameters, const QString &folder, const QString &failureText,
                int seconds)
{
    const QFileInfo fi(program);
    QProcess p;
    p.setProgram(program);
    // Splits at spaces but keeps double-quoted text together and removes the quotes, so FC="a b"
    // reaches the program as the one argument FC=a b.
    p.setArguments(QProcess::splitCommand(parameters));
    p.setWorkingDirectory(folder.isEmpty() ? fi.absolutePath() : folder);
    // The program's output goes straight to our own output streams; what callers show as the log
    // comes from the files it writes.
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start();
    if (!p.waitForStarted(-1))
        throw QzError(p.errorString());
    const QString failed = failureText.isEmpty()
        ? QStringLiteral("Esecuzione del programma \"%1\" fallita").arg(fi.fileName())
        : failureText;
    // The limit is turned into milliseconds: 30 waits 30000, while 0 kills a program that is still
    // running at once.
    if (!p.waitForFinished(seconds < 0 ? -1 : seconds * 1000)) {
        p.kill();
        // Gives the killed process up to five seconds to end before QProcess is destroyed.
        p.waitForFinished(5000);
        throw QzError(failed);
    }
    // a program that ends in error downloaded nothing we can rely on
    if (p.exitStatus() != QProcess::NormalExit)
        throw QzError(failed);
    // The exit code gets its own message even when the caller gave a failureText, which covers
    // only a timeout or a crash.
    if (p.exitCode() != 0)
        throw QzError(QStringLiteral("Il programma \"%1\" è terminato con errore (codice %2)")
                          .arg(fi.fileName())
                          .arg(p.exitCode()));
}

QStringList GongLogTail(const QStringList &lines)
{
    // Searched from the end: "a", "#", "b", "c" gives "b", "c". A "#" in the last line gives an
    // empty list.
    for (int i = int(lines.size()) - 1; i >= 0; --i)
        if (lines.at(i).contains(QLatin1Char('#')))
            return lines.mid(i + 1);
    return lines;
}

QString GongFileName(const QString &prmFile)
{
    const TQzIniFile prm(prmFile);
    // The default has no ";", so a missing key ends up as an empty name, like a value without one.
    const QString value = prm.ReadString(QStringLiteral("Timbrature"), QStringLiteral("FILE_NAME"), QStringLiteral(" "));
    const int semi = int(value.indexOf(QLatin1Char(';')));
    return semi < 0 ? QString() : value.left(semi).trimmed();
}

QStringList TrexLogFrom(const QStringList &lines, const QDateTime &started)
{
    // Seconds are cut off, so a run started at 14:07:40 takes lines stamped 14:07 and leaves out
    // those of 14:06. Lines of an earlier run in that same minute come along too.
    const QString from = started.toString(QStringLiteral("yyyyMMddhhmm"));
    static const QRegularExpression stamp(QStringLiteral("\\[(\\d{12})"));
    for (int i = 0; i < lines.size(); ++i) {
        const QRegularExpressionMatch m = stamp.match(lines.at(i));
        // Both sides are 12 digits from year down to minute, so comparing the text compares the
        // times. Once a line matches, the rest follows whole, unstamped lines included.
        if (m.hasMatch() && m.captured(1) >= from)
            return lines.mid(i);
    }
    return {};
}

QStringList ReadLines(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw QzError(QStringLiteral("Impossibile leggere il file \"%1\": %2").arg(QDir::toNativeSeparators(fileName), f.errorString()));
    QString text = QzDecodeText(f.readAll());
    // CR LF is folded before the lone CR, otherwise each Windows line end would count as two
    // breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    // A closing line break leaves one empty piece after it, which is no line. Only that one goes,
    // so a blank line before it stays; an empty file gives an empty list.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void WriteNamesFile(const QString &fileName, const QStringList &lines)
{
    QzPaths::EnsureDir(QFileInfo(fileName).absolutePath());
    if (QFileInfo::exists(fileName) && !QFile::remove(fileName))
        throw QzError(QStringLiteral("Impossibile cancellare il file \"%1\"").arg(fileName));
    QFile f(fileName);
    if (!f.open(QIODevice::WriteOnly))
        throw QzError(QStringLiteral("Impossibile scrivere il file \"%1\": %2").arg(fileName, f.errorString()));
    QByteArray out;
    for (const QString &l : lines)
        out += TZetAcqTmbImport::EncodeWindows1252(l) + "\r\n";
    // The flush is checked as well, because write may only fill a buffer and a full disk would
    // show up later.
    if (f.write(out) != out.size() || !f.flush())
        throw QzError(QStringLiteral("Impossibile scrivere il file \"%1\": %2").arg(fileName, f.errorString()));
}

QStringList KeepNameLines(const QStringList &lines)
{
    QStringList kept;
    for (const QString &l : lines)
        if (l.size() == 29)
            kept << l;
    return kept;
}

QString GongOptions(bool deleteFromTerminals, bool sendTime)
{
    // One of "-r" and "-x" is present in either case; deleting and sending the time together give
    // "-r -d".
    return QString(deleteFromTerminals ? QStringLiteral("-r") : QStringLiteral("-x")) +
           (sendTime ? QStringLiteral(" -d") : QString());
}

QString TrexOptions(bool syncTime)
{
    return QStringLiteral("AA AE LT=ALL") + (syncTime ? QStringLiteral(" SI") : QString());
}

FileState FileState::Of(const QString &fileName)
{
    FileState s;
    if (fileName.isEmpty())
        return s;
    const QFileInfo fi(fileName);
    // A folder or a missing file keeps the defaults, size -1 and no time, so two such states
    // compare equal.
    s.exists = fi.exists() && fi.isFile();
    if (s.exists) {
        s.size = fi.size();
        s.modified = fi.lastModified();
    }
    return s;
}

namespace
{
// Whether the run wrote the file: it changed since before the run, or it is another file
// written since the run began.
bool writtenByRun(const QString &before, const FileState &stateBefore, const QString &after, const QDateTime &started)
{
    const FileState now = FileState::Of(after);
    if (!now.exists)
        return false;
    // Under the same name, a change in existence, size or time is enough; an untouched file of an
    // earlier run is refused.
    if (after == before)
        return !(now == stateBefore);
    // Two seconds of slack, for file systems that store times coarsely: with a start at 10:00:05,
    // a file dated 10:00:03 still counts.
    return now.modified >= started.addSecs(-2);
}

QString noNewFile(const QString &program, const QString &file)
{
    if (file.isEmpty())
        return QStringLiteral("Il programma %1 non ha indicato nessun file di timbrature: acquisizione interrotta").arg(program);
    return QStringLiteral("Il programma %1 non ha scaricato nessun nuovo file di timbrature (\"%2\"): acquisizione interrotta")
        .arg(program, QDir::toNativeSeparators(file));
}

QString earlierNote(const QString &file)
{
    return QStringLiteral("Nessuno scarico eseguito: il file \"%1\" è di uno scarico precedente").arg(QDir::toNativeSeparators(file));
}

// One run of a download program: a missing program names the earlier download's file as
// such; otherwise the program runs with the parameters prepare gives and the file it wrote
// is taken, a file it did not write never.
TZetDownloadResult runDownload(const QFileInfo &fi, const QString &programName, const std::function<QString()> &prepare,
                               const std::function<QString()> &fileOf,
                               const std::function<QStringList(const QDateTime &)> &readLog)
{
    TZetDownloadResult r;
    if (!fi.exists() || !fi.isFile()) {
        r.message = QStringLiteral("File %1 inesistente nella directory \n").arg(programName) +
                    QDir::toNativeSeparators(fi.absolutePath());
        const QString earlier = fileOf();
        // An empty name does not exist either, so without an earlier file only the message is
        // returned.
        if (QFileInfo::exists(earlier)) {
            r.fileName = earlier;
            r.earlierFile = true;
            r.log << earlierNote(earlier);
        }
        return r;
    }
    // Runs before the program starts, since for TrexLink it also writes the names file.
    const QString parameters = prepare();
    // Asked for again after the run, because the program may store another name; both answers are
    // needed to tell a new file from an old one.
    const QString before = fileOf();
    const FileState stateBefore = FileState::Of(before);
    // the log of this run starts at the minute the run began
    const QDateTime started = QDateTime::currentDateTime();
    // Throws on failure, so no result, and no file name, comes back from a run that went wrong.
    RunAndWait(fi.filePath(), parameters);
    r.ran = true;
    r.log = readLog(started);
    const QString after = fileOf();
    if (!writtenByRun(before, stateBefore, after, started)) {
        // The log and ran are already set, so the page can still show what the program reported
        // although there is nothing to import.
        r.message = noNewFile(fi.fileName(), after);
        return r;
    }
    r.fileName = after;
    return r;
}
}

TZetDownloadResult GongDownload(const QString &exe, const QString &options)
{
    const QFileInfo fi(exe);
    const QString dir = fi.absolutePath() + QLatin1Char('/');
    const QString prm = QzPaths::ResolveUnder(dir, QStringLiteral("CmdGong.prm"));
    // The functions refer to locals of this call, which holds because runDownload uses them before
    // it returns and keeps none.
    return runDownload(
        fi, QStringLiteral("WCmdg32.exe"), [&options]() { return QStringLiteral("-yr ") + options; },
        [&prm]() { return QFileInfo::exists(prm) ? LocalPath(GongFileName(prm)) : QString(); },
        [&dir](const QDateTime &) {
            // ReadLines throws when the log cannot be read, which ends the download even if a file
            // was written.
            return GongLogTail(ReadLines(QzPaths::ResolveUnder(dir, QStringLiteral("cmdgong.log"))));
        });
}

TZetDownloadResult TrexDownload(const QString &exe, const QString &options, const QStringList &names,
                                const TZetGongSettings &settings)
{
    const QFileInfo fi(exe);
    const QString dir = fi.absolutePath() + QLatin1Char('/');
    const QString plant = QzPaths::ResolveUnder(dir, QStringLiteral("Data\\Plant\\Plant.dat"));
    const QString def = QzPaths::ResolveUnder(settings.Folder(QStringLiteral("ZaroradaData")),
                                              QStringLiteral("Talmero\\Timbrature\\tmb_trexom.dat"));
    auto prepare = [&]() {
        QString opts = options;
        const QStringList kept = KeepNameLines(names);
        // When no name has the right length, no file is written and the FC option is left out.
        if (!kept.isEmpty()) {
            WriteNamesFile(QzPaths::ResolveUnder(settings.Folder(QStringLiteral("ZaroradaData")),
                                                 QStringLiteral("Talmero\\AnagrafeTrexom\\Messaggi.txt")),
                           kept);
            opts += QStringLiteral(" FC=\"") + QzPaths::Resolve(QStringLiteral("ETC\\ZET\\ECHOcmdSendName.txt")) +
                    QLatin1Char('"');
        }
        return opts;
    };
    return runDownload(
        fi, QStringLiteral("TrexLink.exe"), prepare,
        [&]() {
            // Opened at each call, before and after the run, so the second call reads the settings
            // as the program left them.
            const TQzIniFile ini(plant);
            // Without the key, the file expected is tmb_trexom.dat under the "ZaroradaData"
            // folder.
            return LocalPath(ini.ReadString(QStringLiteral("Node001"), QStringLiteral("PersonalFilePath"), def).trimmed());
        },
        [&dir](const QDateTime &started) {
            return TrexLogFrom(ReadLines(QzPaths::ResolveUnder(dir, QStringLiteral("Data\\Log\\TL_Log.TXT"))), started);
        });
}
}
