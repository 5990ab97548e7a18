// A badge list: the file's bytes cut into lines as the import cuts them, and from each line
// everything the import reads before it asks the database (the six-word rule, the fields, the
// fiscal code checks, the padded registration number, and the badge number).
#include "FuzzCommon.h"
#include "acquisition/ZetuImportBadge.h"
#include "suite/QzCodiceFiscale.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::init();
    return 0;
}

namespace {
// The words of the six-word rule, counted by hand.
int words(const QString &line)
{
    int n = 0;
    bool inWord = false;
    for (const QChar c : line) {
        const bool tab = c == QLatin1Char('\t');
        if (!tab && !inWord)
            ++n;
        inWord = !tab;
    }
    return n;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray raw = Fuzz::bytes(data, size);
    const QStringList lines = TZetImportBadge::BadgeLines(raw);
    if (lines.size() > raw.count('\n') + 1)
        abort();
    // One CR before the LF is dropped; a line may keep another.
    const bool doubleCr = raw.contains("\r\r");
    for (const QString &line : lines) {
        if (line.contains(QLatin1Char('\n')) || (line.endsWith(QLatin1Char('\r')) && !doubleCr))
            abort();
        if (TZetImportBadge::IsBadgeLineValid(line) != (words(line) == 6))
            abort();
        // Every TAB counts for the fields: put back together they give the line.
        const int fields = int(line.count(QLatin1Char('\t'))) + 1;
        QStringList parts;
        for (int n = 1; n <= fields; ++n) {
            const QString f = TZetImportBadge::Field(line, n);
            if (f.contains(QLatin1Char('\t')))
                abort();
            parts << f;
        }
        if (parts.join(QLatin1Char('\t')) != line)
            abort();
        if (!TZetImportBadge::Field(line, 0).isEmpty() || !TZetImportBadge::Field(line, fields + 1).isEmpty()
            || !TZetImportBadge::Field(line, -1).isEmpty())
            abort();

        // The fiscal code as each search takes it: trimmed, and as written.
        const QString cf = TZetImportBadge::Field(line, 1);
        for (const QString &code : {cf, cf.trimmed()}) {
            const bool usable = TZetImportBadge::IsUsableFiscalCode(code);
            if (usable && (code.size() != 16 || !TZetImportBadge::IsUpperAlnumText(code)))
                abort();
            (void)ControlCodiceFiscale(code);
        }

        const QString number = TZetImportBadge::Field(line, 2);
        const QString padded = TZetImportBadge::PaddedNumber(number);
        if (padded.size() < 10 || !padded.endsWith(number))
            abort();

        bool ok = false;
        const int badge = TZetImportBadge::BadgeNumber(line, &ok);
        if (ok) {
            // The text code written with a new badge reads back as the same number.
            bool again = false;
            if (QString::number(badge).toInt(&again) != badge || !again)
                abort();
        } else if (badge != 0) {
            abort();
        }
    }
    return 0;
}
