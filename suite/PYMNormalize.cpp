/*
 * Cleans names for comparison and derives a numeric code from a person's data. Generate passes
 * surname and name through a default TPYMFilterString, so accents, blanks and case are gone before
 * hashing; NormalizeString works on its own.
 */
#include "suite/PYMNormalize.h"

QString TPYMNormalizeString::NormalizeString(const QString &text) const
{
    QString out;
    bool pending = false;
    // A separator is written only when a later letter or digit follows, so " D'Angelo-Rossi."
    // gives "D Angelo Rossi".
    for (const QChar c : text) {
        if (c.isLetterOrNumber()) {
            if (pending && !out.isEmpty())
                out += Separator;
            pending = false;
            out += c;
        } else {
            pending = true;
        }
    }
    return out;
}

QString TPYMFilterString::filterString(const QString &text) const
{
    QString s = text;
    if (!KeepAccent) {
        // decomposed, the accents are marks of their own that can be dropped
        const QString d = s.normalized(QString::NormalizationForm_D);
        s.clear();
        for (const QChar c : d)
            if (c.category() != QChar::Mark_NonSpacing)
                s += c;
        s = s.normalized(QString::NormalizationForm_C);
    }
    if (!KeepSpace) {
        QString t;
        for (const QChar c : s)
            if (!c.isSpace())
                t += c;
        s = t;
    }
    if (StringOption == xuAnsiUpperCase)
        s = s.toUpper();
    return s;
}

int TPYMAnaIoccGen::Generate() const
{
    TPYMFilterString f;
    // The bar keeps the parts apart: "ROSSI|A" and "ROSS|IA" differ. An invalid date leaves the
    // last part empty.
    const QString key = f.filterString(Cognome) + QLatin1Char('|') + f.filterString(Nome) + QLatin1Char('|')
                        + (DataNascita.isValid() ? DataNascita.toString(QStringLiteral("yyyyMMdd")) : QString());
    // 32-bit FNV-1a over the UTF-8 text, kept positive
    quint32 h = 2166136261u;
    for (const char b : key.toUtf8()) {
        h ^= static_cast<quint8>(b);
        h *= 16777619u;
    }
    // Clearing the top bit gives 0 to 2147483647.
    return static_cast<int>(h & 0x7fffffffu);
}
