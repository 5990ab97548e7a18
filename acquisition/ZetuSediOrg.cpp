/*
 * Builds a readable report of the last clock-in at each terminal. LastClockInsText runs one query,
 * turns each row into a block of lines and uses LastClockInDirection for the direction word; when
 * no block results, a fixed sentence takes its place.
 */
#include "acquisition/ZetuSediOrg.h"
#include <QDate>
#include "core/ZETuUtil.h"
#include "suite/QzSql.h"

QString LastClockInDirection(const QString &verso)
{
    if (verso == QLatin1String("0"))
        return QStringLiteral("ENTRATA");
    if (verso == QLatin1String("1"))
        return QStringLiteral("USCITA");
    // Any other value, an empty one included, counts as no direction.
    return QStringLiteral("NESSUN VERSO");
}

QString LastClockInsText(const QSqlDatabase &db)
{
    // The inner joins follow the badge assignment to its person and staff record, so a row lacking
    // one of these is left out. Qualification and category are optional and print as empty text.
    QzQuery q(db, QStringLiteral(
        "SELECT SP.STMBQORG_OUT, SP.DTMB, SP.ITMBQORA, SP.STMBQVERSO, SP.STMBQCAUSALE, BDG.SBDGCOD, ANA.SANANOME, "
        "ANA.SANACOGNOME, QUAP.SQUAPLDESC, DCT.SDCTLDESC, "
        "CASE WHEN PER.ISTABTALMEROID = 1 THEN 'Attivato' ELSE 'Disattivato' END AS TALMERO "
        "FROM PZET_SELSEDIORG SP "
        "INNER JOIN TANABDG ANABDG ON ANABDG.IANABDGID = SP.IANABDGID "
        "INNER JOIN TBDG_BADGE BDG ON BDG.IBDGID = ANABDG.IBDGID "
        "INNER JOIN TANA_ANAGRAFICHE ANA ON ANA.IANAID = ANABDG.IANAID "
        "INNER JOIN TANACAG CAG ON CAG.IANAID = ANA.IANAID "
        "INNER JOIN TANAPER_PERSONALE PER ON PER.IANACAGID = CAG.IANACAGID "
        "LEFT JOIN TQUAP_QUALPERS QUAP ON QUAP.IQUAPID = PER.IQUAPID "
        "LEFT JOIN TDCT_DOCENTEATA DCT ON DCT.IDCTID = PER.IDCTID"));
    q.open();
    QString text;
    bool first = true;
    while (q.next()) {
        const QString org = q.value(QStringLiteral("STMBQORG_OUT")).toString();
        // An empty terminal number on the first row means there is nothing to show and leads to
        // the fixed sentence below. On later rows it does not stop the loop, since first is
        // cleared by then.
        if (first && org.isEmpty())
            break;
        first = false;
        // The time is stored in minutes and needs MinutesToText. TALMERO is trimmed so that blanks
        // around the value cannot get into the sentence.
        text += QStringLiteral("- Nr. Orologio : ") + org + QStringLiteral("\r\n")
                + QStringLiteral("      Ultima timbratura di ") + q.value(QStringLiteral("SANACOGNOME")).toString()
                + QLatin1Char(' ') + q.value(QStringLiteral("SANANOME")).toString() + QStringLiteral(" badge nr.: ")
                + q.value(QStringLiteral("SBDGCOD")).toString() + QStringLiteral("\r\n")
                + QStringLiteral("      categoria: ") + q.value(QStringLiteral("SDCTLDESC")).toString().toUpper()
                + QStringLiteral(" qualifica: ") + q.value(QStringLiteral("SQUAPLDESC")).toString().toUpper()
                + QStringLiteral("\r\n") + QStringLiteral("      Eseguita il giorno: ")
                + q.value(QStringLiteral("DTMB")).toDate().toString(QStringLiteral("dd/MM/yyyy"))
                + QStringLiteral(" alle ore: ") + MinutesToText(q.value(QStringLiteral("ITMBQORA")).toInt())
                + QStringLiteral(" con verso: ") + LastClockInDirection(q.value(QStringLiteral("STMBQVERSO")).toString())
                + QStringLiteral("\r\n") + QStringLiteral("      Il dipendente risulta attualmente ")
                + q.value(QStringLiteral("TALMERO")).toString().trimmed().toUpper() + QStringLiteral(" in talmero.")
                + QStringLiteral("\r\r\n");
    }
    if (text.isEmpty())
        text = QStringLiteral("Non sono ancora state acquisite timbrature,nessun attualmente in uso");
    return text;
}
