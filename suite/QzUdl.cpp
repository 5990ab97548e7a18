/*
 * Turns an OLE DB connection description, given as a string or as a file, into an ordered list of
 * key and value pairs. ReadFile works out the encoding, checks the header, picks the line that
 * holds the init string and hands it to Parse. Parse scans from left to right and keeps one entry
 * per key. The lookups walk that list without regard to letter case.
 */
#include "suite/QzUdl.h"
#include "suite/QzError.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

// Each turn of the loop consumes one pair and leaves i just after its separator, or at the end of
// the string. Malformed pairs are skipped and raise no error.
QzUdlProperties QzUdlProperties::Parse(const QString &s)
{
    QzUdlProperties p;
    const int n = s.size();
    int i = 0;
    while (i < n) {
        const int eq = s.indexOf(QLatin1Char('='), i);
        const int semi = s.indexOf(QLatin1Char(';'), i);
        // A separator before the next '=' means the current piece has no value: in "a;b=c" the
        // piece "a" is passed over and reading resumes at "b".
        if (eq < 0 || (semi >= 0 && semi < eq)) {
            // a pair without a value
            if (semi < 0)
                break;
            i = semi + 1;
            continue;
        }
        const QString key = s.mid(i, eq - i).trimmed();
        int j = eq + 1;
        while (j < n && s.at(j).isSpace())
            ++j;
        QString value;
        // A quote counts as an opening one only as the first non-blank character of the value.
        // Without a closing quote the value runs to the end of the string.
        if (j < n && (s.at(j) == QLatin1Char('"') || s.at(j) == QLatin1Char('\''))) {
            const QChar q = s.at(j);
            ++j;
            while (j < n) {
                if (s.at(j) == q) {
                    // A doubled quote adds one quote and the value goes on, so "x""y;z" in double
                    // quotes yields x"y;z, separator included.
                    if (j + 1 < n && s.at(j + 1) == q) {
                        value += q;
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                value += s.at(j++);
            }
            // anything after the closing quote up to the separator is not part of the value
            const int next = s.indexOf(QLatin1Char(';'), j);
            i = next < 0 ? n : next + 1;
        } else {
            const int next = s.indexOf(QLatin1Char(';'), j);
            // Only the first '=' splits the pair, so an unquoted value may contain others: "k=a=b"
            // gives the value "a=b".
            value = s.mid(j, (next < 0 ? n : next) - j).trimmed();
            i = next < 0 ? n : next + 1;
        }
        if (key.isEmpty())
            continue;
        bool replaced = false;
        // A repeated key overwrites the earlier value but keeps the first position and spelling:
        // "A=1;B=2;a=3" ends as A=3, B=2.
        for (auto &item : p.m_items)
            if (item.first.compare(key, Qt::CaseInsensitive) == 0) {
                item.second = value;
                replaced = true;
            }
        if (!replaced)
            p.m_items.append({key, value});
    }
    return p;
}

QzUdlProperties QzUdlProperties::ReadFile(const QString &fileName)
{
    const QString shown = QFileInfo(fileName).fileName();
    QFile f(fileName);
    if (!f.exists())
        throw QzError(QStringLiteral("File di connessione %1 non trovato nella cartella %2")
                          .arg(shown, QDir::toNativeSeparators(QFileInfo(fileName).absolutePath())));
    if (!f.open(QIODevice::ReadOnly))
        throw QzError(QStringLiteral("File di connessione %1 non leggibile").arg(shown));
    const QByteArray bytes = f.readAll();
    std::optional<QStringConverter::Encoding> enc = QStringConverter::encodingForData(bytes);
    if (!enc) {
        // no mark: UTF-16 little endian shows as every second byte zero
        enc = bytes.size() >= 2 && bytes.at(1) == '\0' ? QStringConverter::Utf16LE : QStringConverter::Utf8;
    }
    QStringDecoder decode(*enc, QStringConverter::Flag::Stateless);
    QString text = decode(bytes);
    // A mark left in the text would stick to the first line and make the header comparison fail.
    if (!text.isEmpty() && text.at(0) == QChar(0xFEFF))
        text.remove(0, 1);

    bool header = false;
    QString init;
    for (QString line : text.split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        // Blank and comment lines are passed over in both states. The first other line must be the
        // header, and the next one is the init string; whatever follows is not read.
        if (!header) {
            if (line.compare(QLatin1String("[oledb]"), Qt::CaseInsensitive) != 0)
                break;
            header = true;
            continue;
        }
        init = line;
        break;
    }
    if (!header)
        throw QzError(QStringLiteral("File di connessione %1 non valido: manca l'intestazione [oledb]").arg(shown));
    if (init.isEmpty())
        throw QzError(QStringLiteral("File di connessione %1 non valido: nessuna connessione descritta").arg(shown));
    return Parse(init);
}

// An absent key and a key with an empty value both give an empty string; contains tells them
// apart.
QString QzUdlProperties::value(const QString &key) const
{
    for (const auto &item : m_items)
        if (item.first.compare(key, Qt::CaseInsensitive) == 0)
            return item.second;
    return QString();
}

bool QzUdlProperties::contains(const QString &key) const
{
    for (const auto &item : m_items)
        if (item.first.compare(key, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QStringList QzUdlProperties::keys() const
{
    QStringList out;
    for (const auto &item : m_items)
        out << item.first;
    return out;
}
