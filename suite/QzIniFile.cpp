/*
 * Reads and edits an INI file while keeping its comments, blank lines and order. The file is held
 * as a list of lines, where a header line carries a section name and an entry line a key; a
 * section runs from its header to the next one. Lookups pass through refresh, which reloads the
 * file when its size or time has changed, and each edit changes the list and then has save rewrite
 * the whole file.
 */
#include "suite/QzIniFile.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {
// "[ Main ]" gives "Main". An empty result means the line is no header, so "[]" is kept as
// ordinary text.
QString headerName(const QString &trimmed)
{
    if (trimmed.size() >= 2 && trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']')))
        return trimmed.mid(1, trimmed.size() - 2).trimmed();
    return QString();
}

bool isComment(const QString &trimmed)
{
    return trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#'));
}
}

TQzIniFile::TQzIniFile(const QString &fileName) : m_file(fileName)
{
    Reload();
}

void TQzIniFile::stamp() const
{
    const QFileInfo fi(m_file);
    // -1 marks a missing file, which keeps it distinct from an empty one of size 0.
    m_size = fi.exists() ? fi.size() : -1;
    m_mtime = fi.exists() ? fi.lastModified().toMSecsSinceEpoch() : -1;
}

// A reload replaces m_lines, so a line index is good only until the next call that may refresh,
// such as findSection or findKey.
void TQzIniFile::refresh() const
{
    const QFileInfo fi(m_file);
    const qint64 size = fi.exists() ? fi.size() : -1;
    const qint64 mtime = fi.exists() ? fi.lastModified().toMSecsSinceEpoch() : -1;
    if (size != m_size || mtime != m_mtime)
        const_cast<TQzIniFile *>(this)->Reload();
}

void TQzIniFile::Reload()
{
    m_lines.clear();
    m_cp1252 = false;
    // Stamped before reading, so that a change made during the read still shows as a difference at
    // the next lookup.
    stamp();
    QFile f(m_file);
    if (!f.open(QIODevice::ReadOnly))
        return;
    QByteArray data = f.readAll();
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(data);
    // Bytes that are not valid UTF-8 are taken as Windows-1252, and the flag makes save write the
    // same encoding back.
    if (utf8.hasError()) {
        QStringDecoder ansi("windows-1252");
        text = ansi.isValid() ? ansi.decode(data) : QString::fromLatin1(data);
        m_cp1252 = true;
    }
    // The pairs go first; otherwise each "\r\n" would turn into two line ends.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    // A final line end leaves an empty last piece. Since save ends every line itself, keeping that
    // piece would add a blank line with each rewrite.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    bool inSection = false;
    for (const QString &raw : lines) {
        Line l;
        l.text = raw;
        const QString t = raw.trimmed();
        const QString h = headerName(t);
        if (!h.isEmpty()) {
            l.section = h;
            inSection = true;
        } else if (inSection && !t.isEmpty() && !isComment(t)) {
            // The first "=" ends the key, so "Name = Anna" gives "Name". A line starting with "="
            // gets no key and is kept only as text.
            const int eq = raw.indexOf(QLatin1Char('='));
            if (eq > 0)
                l.key = raw.left(eq).trimmed();
        }
        m_lines << l;
    }
}

int TQzIniFile::findSection(const QString &section) const
{
    refresh();
    // When a section appears twice, the first one is used.
    for (int i = 0; i < m_lines.size(); ++i)
        if (!m_lines.at(i).section.isEmpty()
            && m_lines.at(i).section.compare(section.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int TQzIniFile::findKey(const QString &section, const QString &key) const
{
    const int s = findSection(section);
    if (s < 0)
        return -1;
    // Only headers have a section name, so the loop stops at the next one. The test for an empty
    // key keeps an empty search name from matching comments and blank lines.
    for (int i = s + 1; i < m_lines.size() && m_lines.at(i).section.isEmpty(); ++i)
        if (m_lines.at(i).key.compare(key.trimmed(), Qt::CaseInsensitive) == 0 && !m_lines.at(i).key.isEmpty())
            return i;
    return -1;
}

QString TQzIniFile::ReadString(const QString &section, const QString &key, const QString &def) const
{
    const int i = findKey(section, key);
    if (i < 0)
        return def;
    const QString &t = m_lines.at(i).text;
    // Only the first "=" separates, so "Path=a=b" reads as "a=b".
    return t.mid(t.indexOf(QLatin1Char('=')) + 1).trimmed();
}

int TQzIniFile::ReadInteger(const QString &section, const QString &key, int def) const
{
    bool ok = false;
    const int v = ReadString(section, key).toInt(&ok);
    // Text that is not a whole number, such as "12a", gives def.
    return ok ? v : def;
}

bool TQzIniFile::ReadBool(const QString &section, const QString &key, bool def) const
{
    // Every number but 0 is true; the word "true" is not a number and gives def.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

bool TQzIniFile::ValueExists(const QString &section, const QString &key) const
{
    return findKey(section, key) >= 0;
}

bool TQzIniFile::SectionExists(const QString &section) const
{
    return findSection(section) >= 0;
}

QStringList TQzIniFile::ReadSections() const
{
    refresh();
    QStringList out;
    for (const Line &l : m_lines)
        if (!l.section.isEmpty())
            out << l.section;
    return out;
}

QStringList TQzIniFile::ReadSection(const QString &section) const
{
    QStringList out;
    const int s = findSection(section);
    if (s < 0)
        return out;
    for (int i = s + 1; i < m_lines.size() && m_lines.at(i).section.isEmpty(); ++i)
        if (!m_lines.at(i).key.isEmpty())
            out << m_lines.at(i).key;
    return out;
}

bool TQzIniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    Line l;
    l.key = key.trimmed();
    l.text = l.key + QLatin1Char('=') + value;
    const int k = findKey(section, key);
    if (k >= 0) {
        l.key = m_lines.at(k).key;   // keep the spelling of the file
        l.text = l.key + QLatin1Char('=') + value;
        m_lines[k] = l;
        return save();
    }
    int s = findSection(section);
    if (s < 0) {
        // A blank line sets the new section apart, unless the file is empty or already ends with
        // one.
        if (!m_lines.isEmpty() && !m_lines.last().text.trimmed().isEmpty())
            m_lines << Line();
        Line h;
        h.section = section.trimmed();
        h.text = QLatin1Char('[') + h.section + QLatin1Char(']');
        m_lines << h << l;
        return save();
    }
    // after the section's last key (blank lines before the next section stay after it)
    int pos = s + 1;
    // With the lines "[A]", "x=1", a blank and "[B]", pos ends at 2, so the new key lands right
    // below "x=1". Comments count as text here, so the key goes after them too.
    for (int i = s + 1; i < m_lines.size() && m_lines.at(i).section.isEmpty(); ++i)
        if (!m_lines.at(i).text.trimmed().isEmpty())
            pos = i + 1;
    m_lines.insert(pos, l);
    return save();
}

bool TQzIniFile::WriteInteger(const QString &section, const QString &key, int value)
{
    return WriteString(section, key, QString::number(value));
}

bool TQzIniFile::WriteBool(const QString &section, const QString &key, bool value)
{
    return WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TQzIniFile::DeleteKey(const QString &section, const QString &key)
{
    const int k = findKey(section, key);
    // A key that is not there counts as deleted, and the file is not written.
    if (k < 0)
        return true;
    m_lines.remove(k);
    return save();
}

bool TQzIniFile::EraseSection(const QString &section)
{
    const int s = findSection(section);
    if (s < 0)
        return true;
    // e stops at the next header or the end of the list, so comments standing just above the next
    // header go with the erased section.
    int e = s + 1;
    while (e < m_lines.size() && m_lines.at(e).section.isEmpty())
        ++e;
    m_lines.remove(s, e - s);
    return save();
}

bool TQzIniFile::save()
{
    QDir().mkpath(QFileInfo(m_file).absolutePath());
    QString text;
    // Lines are written with "\r\n" whatever ending the file had when it was read.
    for (const Line &l : m_lines)
        text += l.text + QLatin1String("\r\n");
    QByteArray data;
    if (m_cp1252) {
        QStringEncoder ansi("windows-1252");
        data = ansi.isValid() ? QByteArray(ansi.encode(text)) : text.toLatin1();
    } else {
        data = text.toUtf8();
    }
    // QSaveFile writes to a temporary file and replaces the real one at commit, so a failed write
    // leaves the old content in place.
    QSaveFile f(m_file);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(data);
    const bool ok = f.commit();
    // Takes note of the file's new size and time, or the next lookup would treat this write as an
    // outside change and reload.
    stamp();
    return ok;
}
