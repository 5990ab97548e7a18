/*
 * Takes a terminal's clock-in file out of the download program's way, and retires it once its
 * lines are in the backup copy. Take renames it to a private work name and holds a lock on it;
 * TakeLeftovers picks up work files whose import stopped. The caller then uses Read, AddToCopy and
 * Finish in that order, or PutBack to give the file back before copying has begun. The work file's
 * name records how far things went: a size at its end means the backup was about to be written
 * from that position.
 */
#include "acquisition/ZetuAcqFile.h"
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <QUuid>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
QByteArray native(const QString &path) { return QFile::encodeName(path); }

QString sysError(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

QString workPrefix(const QString &terminalFile)
{
    // For "tmb.dat" the work files start with "tmb.dat.acq-" and lie in the same folder.
    return QFileInfo(terminalFile).fileName() + QStringLiteral(".acq-");
}

// The descriptor is locked and the name still names the same file (it was not renamed or
// removed by the import that held it before).
bool lockedAndCurrent(int fd, const QString &path)
{
    // A file system without locks still lets the import run, as it did before locks.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        return false;
    struct stat a {}, b {};
    if (::fstat(fd, &a) != 0 || ::stat(native(path).constData(), &b) != 0)
        return false;
    // An import may open the file just before another renames it, and get the lock once the other
    // is done. Its descriptor then belongs to the renamed file, so device and inode no longer
    // match those found under the name.
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool writeAll(int fd, const QByteArray &data)
{
    qint64 done = 0;
    while (done < data.size()) {
        // write may take fewer bytes than asked, so the loop goes on from what was accepted; a
        // signal just repeats the call.
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += n;
    }
    return true;
}

// Bytes of fd from offset to its end.
bool readFrom(int fd, qint64 offset, QByteArray &out)
{
    out.clear();
    char buf[65536];
    while (true) {
        // pread leaves the descriptor's position alone, so Read can be called again and starts
        // from the first byte each time.
        const ssize_t n = ::pread(fd, buf, sizeof buf, off_t(offset));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return true;
        out.append(buf, int(n));
        offset += n;
    }
}
}

TZetAcqWorkFile::TZetAcqWorkFile(const QString &terminal, const QString &path, int fd, qint64 bckOffset)
    : m_terminal(terminal), m_path(path), m_fd(fd), m_bckOffset(bckOffset)
{
}

TZetAcqWorkFile::~TZetAcqWorkFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void TZetAcqWorkFile::syncDir(const QString &path)
{
    // A rename or removal lasts through a power cut only when the folder is synced too. A folder
    // that cannot be opened is skipped without an error.
    const int d = ::open(native(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (d >= 0) {
        ::fsync(d);
        ::close(d);
    }
}

TZetAcqWorkFile::TakeResult TZetAcqWorkFile::Take(const QString &terminalFile, std::unique_ptr<TZetAcqWorkFile> &out,
                                                  QString &error)
{
    out.reset();
    // Another import holds the lock only between opening and renaming: a short wait.
    for (int attempt = 0; attempt < 40; ++attempt) {
        const int fd = ::open(native(terminalFile).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            // The name is also gone while another import works on the file, which is reported as
            // Busy and not as Missing.
            if (errno == ENOENT)
                return HeldElsewhere(terminalFile) ? Busy : Missing;
            error = sysError(errno);
            return Failed;
        }
        if (!lockedAndCurrent(fd, terminalFile)) {
            ::close(fd);
            // Forty tries of 50 ms make about two seconds before the answer is Busy.
            QThread::msleep(50);
            continue;
        }
        // The token is 32 hex digits without a dot, so a dot after the prefix can only introduce
        // the size. Staying in the folder keeps the rename on one file system, and the lock
        // follows the open file to its new name.
        const QString work = QFileInfo(terminalFile).absolutePath() + QLatin1Char('/') + workPrefix(terminalFile) +
                             QUuid::createUuid().toString(QUuid::Id128);
        if (::rename(native(terminalFile).constData(), native(work).constData()) != 0) {
            error = sysError(errno);
            ::close(fd);
            return Failed;
        }
        syncDir(work);
        // An offset of -1 means that the backup has not been started.
        out.reset(new TZetAcqWorkFile(terminalFile, work, fd, -1));
        return Taken;
    }
    return Busy;
}

std::vector<std::unique_ptr<TZetAcqWorkFile>> TZetAcqWorkFile::TakeLeftovers(const QString &terminalFile)
{
    std::vector<std::unique_ptr<TZetAcqWorkFile>> out;
    const QFileInfo fi(terminalFile);
    const QString prefix = workPrefix(terminalFile);
    QFileInfoList entries = QDir(fi.absolutePath()).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    // Oldest first, so the leftovers are handed over in the order they were last written.
    std::sort(entries.begin(), entries.end(),
              [](const QFileInfo &a, const QFileInfo &b) { return a.lastModified() < b.lastModified(); });
    for (const QFileInfo &e : entries) {
        if (!e.fileName().startsWith(prefix))
            continue;
        // "<token>" or "<token>.<size of the copy when its writing began>"
        const QString rest = e.fileName().mid(prefix.size());
        const int dot = int(rest.indexOf(QLatin1Char('.')));
        // "tmb.dat.acq-<token>.5120" gives 5120, and a name without a size gives -1. Anything else
        // after the dot is not ours, and the file is left where it is.
        qint64 offset = -1;
        if (dot >= 0) {
            bool ok = false;
            offset = rest.mid(dot + 1).toLongLong(&ok);
            if (!ok || offset < 0)
                continue;
        }
        const int fd = ::open(native(e.absoluteFilePath()).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        // The lock is refused while the import that took the file still runs, so its work file is
        // not picked up here.
        if (!lockedAndCurrent(fd, e.absoluteFilePath())) {
            ::close(fd);
            continue;
        }
        out.emplace_back(new TZetAcqWorkFile(terminalFile, e.absoluteFilePath(), fd, offset));
    }
    return out;
}

bool TZetAcqWorkFile::HeldElsewhere(const QString &terminalFile)
{
    const QFileInfo fi(terminalFile);
    const QString prefix = workPrefix(terminalFile);
    for (const QFileInfo &e : QDir(fi.absolutePath()).entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!e.fileName().startsWith(prefix))
            continue;
        const int fd = ::open(native(e.absoluteFilePath()).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        // Only a trial: closing the descriptor gives up a lock obtained here.
        const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        ::close(fd);
        if (held)
            return true;
    }
    return false;
}

bool TZetAcqWorkFile::Read(QByteArray &data, QString &error)
{
    if (!readFrom(m_fd, 0, data)) {
        error = sysError(errno);
        return false;
    }
    return true;
}

void TZetAcqWorkFile::AddToCopy(const QByteArray &data)
{
    m_copy += data;
    // Without a line end, the first record of the next file would run on from the last one of this
    // file in the backup.
    if (!data.isEmpty() && !data.endsWith('\n') && !data.endsWith('\r'))
        m_copy += "\r\n";
}

bool TZetAcqWorkFile::Finish(QString &error, const std::function<void()> &onCopied)
{
    const QString bckName = BackupName(m_terminal);
    const int bck = ::open(native(bckName).constData(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (bck < 0) {
        error = QStringLiteral("Impossibile scrivere la copia \"%1\": %2").arg(bckName, sysError(errno));
        return false;
    }
    // Closed (and unlocked) on every way out, a stop in onCopied included.
    struct Closer { int fd; ~Closer() { if (fd >= 0) ::close(fd); } } bckGuard{bck};
    // One import appends at a time, so the recorded size is where this copy starts.
    while (::flock(bck, LOCK_EX) != 0 && errno == EINTR) {
    }
    // Reads errno when called, so it must directly follow the call that failed.
    auto fail = [&](const QString &what) {
        error = what.arg(bckName, sysError(errno));
        return false;
    };
    QByteArray toWrite = m_copy;
    if (m_bckOffset < 0) {
        struct stat st {};
        if (::fstat(bck, &st) != 0)
            return fail(QStringLiteral("Impossibile scrivere la copia \"%1\": %2"));
        // The size goes into the name before the first byte is written: with a backup of 5120
        // bytes the work file ends in ".5120". An import stopped at any later point leaves a file
        // that tells where its copy starts.
        const QString marked = m_path + QLatin1Char('.') + QString::number(qint64(st.st_size));
        if (::rename(native(m_path).constData(), native(marked).constData()) != 0)
            return fail(QStringLiteral("Impossibile preparare la copia \"%1\": %2"));
        syncDir(marked);
        m_path = marked;
        m_bckOffset = st.st_size;
    } else {
        // Taken over from an interrupted import: what it wrote of the copy is not written again.
        QByteArray written;
        if (!readFrom(bck, m_bckOffset, written))
            return fail(QStringLiteral("Impossibile leggere la copia \"%1\": %2"));
        // With a copy of 300 bytes of which 120 are found after the offset, the last 180 are
        // written. If the bytes there are not the start of this copy, for instance because another
        // import has appended since, the whole copy is written at the end.
        if (m_copy.startsWith(written))
            toWrite = m_copy.mid(written.size());
    }
    // The backup must be on disk before onCopied runs and the work file goes, since from then on
    // it is the only copy.
    if (!writeAll(bck, toWrite) || ::fsync(bck) != 0)
        return fail(QStringLiteral("Impossibile scrivere la copia \"%1\": %2"));
    // If this throws, the marked work file stays; a later Finish with the same data finds the copy
    // complete and adds nothing.
    if (onCopied)
        onCopied();
    if (::unlink(native(m_path).constData()) != 0 && errno != ENOENT)
        return fail(QStringLiteral("Impossibile rimuovere il file di lavoro accanto a \"%1\": %2"));
    syncDir(m_path);
    ::close(m_fd);
    // Keeps the destructor from closing the descriptor twice and makes a later PutBack do nothing.
    m_fd = -1;
    // The terminal file stays, empty, unless the download program has written a new one.
    const int t = ::open(native(m_terminal).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (t >= 0)
        ::close(t);
    return true;
}

void TZetAcqWorkFile::PutBack()
{
    // Once the name carries a size the backup may hold part of the data, so the file keeps its
    // work name for TakeLeftovers.
    if (m_fd < 0 || m_bckOffset >= 0)
        return;
    // A hard link fails when a new terminal file exists, which is then never replaced.
    if (::link(native(m_path).constData(), native(m_terminal).constData()) == 0) {
        ::unlink(native(m_path).constData());
        syncDir(m_terminal);
    }
}
