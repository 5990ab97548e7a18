/*
 * Translates a driver's English error text into an Italian explanation by searching it for known
 * phrases. The table is read from the top and the first phrase found decides, so the order of its
 * rows is part of the logic.
 */
#include "suite/QzConnectionHint.h"

namespace {
// The words are compared as Latin-1 and must stay plain ASCII; the explanations hold accented
// letters and are decoded as UTF-8.
struct Hint
{
    const char *words;   // as the drivers write them, any case
    const char *text;
};

// the more particular cases first: one failure may carry several of these words
const Hint hints[] = {
    {"Unable to complete network request to host",
     "il server del database non risponde: controllare che il computer indicato sia acceso e raggiungibile "
     "e che il servizio del database sia avviato."},
    {"Connection refused", "il server del database rifiuta la connessione: controllare che il servizio del database sia avviato."},
    {"user name and password are not defined", "nome utente o password non accettati dal database."},
    {"Login failed", "nome utente o password non accettati dal database."},
    {"Invalid user ID or password", "nome utente o password non accettati dal database."},
    {"Data source name not found",
     "l'origine dati ODBC indicata nel file di connessione non è configurata su questo computer."},
    {"Can't open lib", "il driver ODBC indicato nel file di connessione non è installato su questo computer."},
    {"file is not a database", "il file indicato non è un database valido (file danneggiato o di altro tipo)."},
    {"database disk image is malformed", "l'archivio indicato è danneggiato."},
    {"unable to open database file", "impossibile aprire il file dell'archivio indicato."},
    {"No such file or directory", "il database indicato non esiste o non è accessibile."},
    {"Error while trying to open file", "il database indicato non esiste o non è accessibile."},
};
}

QString QzConnectionHint(const QString &driverText)
{
    // A text with both "unable to open database file" and "No such file or directory" gets the
    // explanation of the first, which stands higher in the table.
    for (const Hint &h : hints)
        if (driverText.contains(QLatin1String(h.words), Qt::CaseInsensitive))
            return QString::fromUtf8(h.text);
    return QString();
}
