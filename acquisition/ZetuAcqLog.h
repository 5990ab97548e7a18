#pragma once
#include <QString>
#include <memory>

class QTemporaryFile;

// The log of the acquisition, written to a file as it grows (windows-1252, CR LF, as the
// saved log), so a large file's log is never held in memory.
class TZetAcqLogFile
{
public:
    TZetAcqLogFile();
    ~TZetAcqLogFile();
    // Starts an empty log.
    void Clear();
    void Append(const QString &line);
    bool IsEmpty() const { return m_lines == 0; }
    qint64 LineCount() const { return m_lines; }
    // Copies the whole log to a file; false with error on failure.
    bool SaveAs(const QString &fileName, QString &error);
    // The whole log as text (for small logs and tests).
    QString Text();

private:
    std::unique_ptr<QTemporaryFile> m_file;
    qint64 m_lines = 0;
};
