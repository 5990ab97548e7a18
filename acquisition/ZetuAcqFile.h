#pragma once
#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

// A terminal file taken away for one import. The file is renamed to a working name beside
// it ("<file>.acq-<token>"), so a download program can write a new terminal file meanwhile,
// and it stays locked while it is read, imported and copied to "<file>.bck". Before the
// copy is written the working file is renamed once more with the size the copy had
// ("<file>.acq-<token>.<size>"): a working file left by a crash then says whether its
// records still need importing and where its copy starts, so the copy holds it once.
class TZetAcqWorkFile
{
public:
    enum TakeResult { Taken, Missing, Busy, Failed };

    ~TZetAcqWorkFile();
    TZetAcqWorkFile(const TZetAcqWorkFile &) = delete;
    TZetAcqWorkFile &operator=(const TZetAcqWorkFile &) = delete;

    static QString BackupName(const QString &terminalFile) { return terminalFile + QStringLiteral(".bck"); }

    // Takes the terminal file: locks it and renames it to a working name. Busy: another
    // import is taking it or holds a working file of it.
    static TakeResult Take(const QString &terminalFile, std::unique_ptr<TZetAcqWorkFile> &out, QString &error);
    // The working files of this terminal file left by interrupted imports, oldest first,
    // each locked; those another import holds are left alone.
    static std::vector<std::unique_ptr<TZetAcqWorkFile>> TakeLeftovers(const QString &terminalFile);
    // Whether another import holds a working file of this terminal file.
    static bool HeldElsewhere(const QString &terminalFile);

    QString Path() const { return m_path; }
    // Every record was stored already: only the copy is left to finish.
    bool CopyStarted() const { return m_bckOffset >= 0; }
    // The whole content as it is now; false with error when it cannot be read.
    bool Read(QByteArray &data, QString &error);
    // Adds content read and imported to what the copy will hold.
    void AddToCopy(const QByteArray &data);

    // Appends the imported content to the ".bck" once, syncs it, removes the working file
    // and leaves an empty terminal file when no new one has appeared. onCopied runs once the
    // copy is safe and before the working file goes (tests stop there).
    bool Finish(QString &error, const std::function<void()> &onCopied = {});
    // Gives a file taken by this import back its terminal name when no new terminal file has
    // appeared; otherwise it stays as a working file, imported first next time.
    void PutBack();

private:
    TZetAcqWorkFile(const QString &terminal, const QString &path, int fd, qint64 bckOffset);
    static void syncDir(const QString &path);

    QString m_terminal;
    QString m_path;
    int m_fd = -1;
    qint64 m_bckOffset = -1;
    QByteArray m_copy;
};
