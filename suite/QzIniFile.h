#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

// An INI file read and written by Windows rules: sections and keys compare without regard to
// letter case, values are kept raw (backslashes, quotes and blanks inside stay as written),
// lines that are not "key=value" or "[section]" are kept untouched, and the file is written
// back in the order it was read. Text is UTF-8 when it decodes as such, else windows-1252;
// it is written back in the encoding it was read in (new files in UTF-8). Reads see changes
// that other objects or programs made to the file since.
class TQzIniFile
{
public:
    explicit TQzIniFile(const QString &fileName);

    const QString &FileName() const { return m_file; }

    QString ReadString(const QString &section, const QString &key, const QString &def = QString()) const;
    // The value as a whole number; def when the key is missing or not a number.
    int ReadInteger(const QString &section, const QString &key, int def) const;
    bool ReadBool(const QString &section, const QString &key, bool def) const;
    bool ValueExists(const QString &section, const QString &key) const;
    bool SectionExists(const QString &section) const;
    QStringList ReadSections() const;
    QStringList ReadSection(const QString &section) const;   // the keys, in file order

    // Writes go to the file at once (the file and its folder are created when missing);
    // false when the file cannot be written.
    bool WriteString(const QString &section, const QString &key, const QString &value);
    bool WriteInteger(const QString &section, const QString &key, int value);
    bool WriteBool(const QString &section, const QString &key, bool value);
    bool DeleteKey(const QString &section, const QString &key);
    bool EraseSection(const QString &section);

    // Reads the file again.
    void Reload();

private:
    struct Line
    {
        QString text;      // the line as written
        QString section;   // section header name ("" when not a header)
        QString key;       // key of a key=value line ("" otherwise)
    };
    void refresh() const;
    void stamp() const;
    int findSection(const QString &section) const;
    int findKey(const QString &section, const QString &key) const;
    bool save();

    QString m_file;
    QVector<Line> m_lines;
    bool m_cp1252 = false;
    mutable qint64 m_size = -1;
    mutable qint64 m_mtime = -1;
};
