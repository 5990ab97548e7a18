/*
 * Keeps a growing log in a temporary file and copies it out on request. Append writes at the
 * file's current position, so SaveAs, which rewinds to read, must move back to the end before it
 * returns; Text avoids that by reading through a second handle after a flush.
 */
#include "acquisition/ZetuAcqLog.h"
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryFile>
#include "acquisition/ZetuAcqTmb.h"

TZetAcqLogFile::TZetAcqLogFile() { Clear(); }

TZetAcqLogFile::~TZetAcqLogFile() = default;

void TZetAcqLogFile::Clear()
{
    m_file = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/ZETAcqLog-XXXXXX.LOG"));
    m_file->open();
    m_lines = 0;
}

void TZetAcqLogFile::Append(const QString &line)
{
    if (!m_file->isOpen())
        return;
    m_file->write(TZetAcqTmbImport::EncodeWindows1252(line));
    m_file->write("\r\n", 2);
    ++m_lines;
}

bool TZetAcqLogFile::SaveAs(const QString &fileName, QString &error)
{
    if (!m_file->flush() || !m_file->seek(0)) {
        error = m_file->errorString();
        return false;
    }
    // QSaveFile leaves an existing file of this name untouched until commit, so a copy that fails
    // halfway does not destroy a log saved earlier.
    QSaveFile out(fileName);
    if (!out.open(QIODevice::WriteOnly)) {
        error = out.errorString();
        m_file->seek(m_file->size());
        return false;
    }
    bool ok = true;
    while (ok && !m_file->atEnd()) {
        const QByteArray chunk = m_file->read(1 << 20);
        ok = out.write(chunk) == chunk.size();
    }
    m_file->seek(m_file->size());
    if (!ok || !out.commit()) {
        error = out.errorString();
        return false;
    }
    return true;
}

QString TZetAcqLogFile::Text()
{
    m_file->flush();
    QFile in(m_file->fileName());
    if (!in.open(QIODevice::ReadOnly))
        return QString();
    QString text = TZetAcqTmbImport::DecodeWindows1252(in.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}
