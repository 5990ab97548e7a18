#include "suite/QzCodiceFiscale.h"

namespace
{
// Values of the characters in odd positions (1st, 3rd, ...): digit d counts as the d-th letter.
constexpr int OddValues[26] = {1, 0, 5, 7, 9, 13, 15, 17, 19, 21, 2, 4, 18, 20, 11, 3, 6, 8, 12, 14, 16, 10, 22, 25, 24, 23};

bool isLetter(QChar c) { return c >= QLatin1Char('A') && c <= QLatin1Char('Z'); }
bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
// A digit place may hold the letter that stands for a digit in homonym codes.
bool isDigitPlace(QChar c) { return isDigit(c) || QStringLiteral("LMNPQRSTUV").contains(c); }

int index(QChar c) { return isDigit(c) ? c.unicode() - '0' : c.unicode() - 'A'; }
}

bool ControlCodiceFiscale(const QString &code)
{
    const QString cf = code.trimmed().toUpper();
    if (cf.size() != 16)
        return false;
    // Surname and name letters, year, month letter, day, town, control letter.
    static const QString layout = QStringLiteral("LLLLLLDDLDDLDDDL");
    for (int i = 0; i < 16; ++i) {
        const QChar c = cf.at(i);
        if (layout.at(i) == QLatin1Char('L') ? !isLetter(c) : !isDigitPlace(c))
            return false;
    }
    if (!QStringLiteral("ABCDEHLMPRST").contains(cf.at(8)))
        return false;
    int sum = 0;
    for (int i = 0; i < 15; ++i)
        sum += (i % 2 == 0) ? OddValues[index(cf.at(i))] : index(cf.at(i));
    return cf.at(15) == QChar(QLatin1Char('A').unicode() + sum % 26);
}
