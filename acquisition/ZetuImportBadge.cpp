/*
 * Reads a TAB-separated badge list and gives each person found a badge, creating it when its code
 * is not stored yet. ImportBadgeFile decodes the whole file, reports malformed lines and those
 * whose person already had that badge, and hands the rest to ImportBadgeRecord. That method looks
 * up person and badge, writes, and commits one record at a time, so a failing record leaves the
 * earlier ones in place. Lookups answer 0 for nothing found, while the writing methods throw
 * QzError and leave the rollback to ImportBadgeRecord. Outcomes pass through write to Log and
 * OnLine.
 */
#include "acquisition/ZetuImportBadge.h"
#include <QFile>
#include <QStringDecoder>
#include "acquisition/ZetuAcqTmb.h"
#include "suite/QzCodiceFiscale.h"
#include "suite/QzError.h"
#include "suite/QzGlobalValues.h"
#include "suite/QzIndexStatistics.h"
#include "suite/QzSql.h"
#include "suite/QzTransaction.h"

namespace
{
// A badge matches a code by its number, or, when it has none (badges of the staff pages),
// by its text code, which is kept without leading zeros.
const QString BadgeMatch = QStringLiteral(
    "(BDG.IBDGCOD = :IBDGOCD OR (BDG.IBDGCOD IS NULL AND BDG.SBDGCOD = :SBDGCOD))");

// A code that is not a number matches no badge: not even one numbered 0 or -1.
void bindBadge(QzQuery &q, const QString &line)
{
    // A query containing BadgeMatch needs both values bound here. For "00123" they are 123 and
    // "123"; for "12A" both are NULL, and since no SQL comparison with NULL is true, the query
    // finds no row.
    bool ok = false;
    const int n = TZetImportBadge::BadgeNumber(line, &ok);
    q.bind(QStringLiteral("IBDGOCD"), ok ? QVariant(n) : QVariant(QMetaType(QMetaType::Int)));
    q.bind(QStringLiteral("SBDGCOD"), ok ? QVariant(QString::number(n)) : QVariant(QMetaType(QMetaType::QString)));
}

// A QzError ends here as 0, so a failed lookup takes the same path as one that finds nothing and
// does not reach the catch in ImportBadgeRecord.
int firstInt(QzQuery &q)
{
    try {
        return q.scalar(0).toInt();
    } catch (const QzError &) {
        return 0;
    }
}

QString who(const QString &line)
{
    return TZetImportBadge::Field(line, 4) + QLatin1Char(' ') + TZetImportBadge::Field(line, 3);
}
}

TZetImportBadge::TZetImportBadge(const QSqlDatabase &db) : m_db(db) {}

void TZetImportBadge::write(const QString &text)
{
    Log << text;
    if (OnLine)
        OnLine(text);
}

QStringList TZetImportBadge::BadgeLines(const QByteArray &data)
{
    // Lists written on office computers are in the Windows code page; UTF-8 is read as such.
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The assignment to QString is what runs the decoder, so hasError() has a meaning only after
    // it. The fallback starts again from the raw bytes, not from the damaged text.
    QString text = utf8(data);
    if (utf8.hasError())
        text = TZetAcqTmbImport::DecodeWindows1252(data);
    QStringList lines = text.split(QLatin1Char('\n'));
    // Only the piece after a final LF goes; blank lines elsewhere stay, and are counted and
    // reported as malformed. "a\r\nb\r\n" splits into "a\r", "b\r" and "", and ends as "a" and
    // "b". Empty data gives no lines.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString &line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    return lines;
}

bool TZetImportBadge::IsBadgeLineValid(const QString &line)
{
    // Empty pieces are skipped here but counted in Field, so a line of six positions with one left
    // empty gives 5 and is refused. The unused fifth field must therefore hold some text.
    return line.split(QLatin1Char('\t'), Qt::SkipEmptyParts).size() == 6;
}

QString TZetImportBadge::Field(const QString &line, int n)
{
    const QStringList parts = line.split(QLatin1Char('\t'));
    return n >= 1 && n <= parts.size() ? parts.at(n - 1) : QString();
}

// Plain ASCII digits and capitals only: a lowercase or accented letter fails, and an empty text
// passes, so callers must check the length themselves.
bool TZetImportBadge::IsUpperAlnumText(const QString &text)
{
    for (const QChar c : text)
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))))
            return false;
    return true;
}

bool TZetImportBadge::IsUsableFiscalCode(const QString &code)
{
    // The control check runs last, on text already known to be long enough and in capitals. A code
    // refused here does not reject the record: the person searches simply leave the fiscal code
    // out.
    return !code.isEmpty() && code.size() >= 16 && IsUpperAlnumText(code) && ControlCodiceFiscale(code);
}

int TZetImportBadge::BadgeNumber(const QString &line, bool *ok)
{
    // The conversion ignores leading zeros, so "0042" is 42; an empty, non-numeric or too large
    // field sets ok to false and returns 0.
    return Field(line, 6).toInt(ok);
}

QString TZetImportBadge::PaddedNumber(const QString &field)
{
    // "1234" becomes "0000001234"; a field already longer than 10 characters is kept whole, not
    // cut.
    return field.rightJustified(10, QLatin1Char('0'));
}

int TZetImportBadge::FindStaffForBadge(const QString &line) const
{
    const QString cf = Field(line, 1).trimmed();
    const bool useCf = IsUsableFiscalCode(cf);
    // The test on CAG in the WHERE clause drops people without a matching registration number, in
    // spite of the LEFT JOIN. useCf decides both the extra condition and its binding, and the two
    // must change together.
    QzQuery q(m_db, QStringLiteral("SELECT FIRST 1 ANA.IANAID FROM TANA_ANAGRAFICHE ANA "
                                   "LEFT JOIN TANACAG CAG ON CAG.IANAID = ANA.IANAID "
                                   "WHERE ANA.SANACOGNOME = :COGNOME AND ANA.SANANOME = :NOME "
                                   "AND CAG.SANACAGCODE = :MATRICOLA")
                        + (useCf ? QStringLiteral(" AND ANA.SANACODFISCALE = :FISCALE") : QString()));
    q.bind(QStringLiteral("COGNOME"), Field(line, 4));
    q.bind(QStringLiteral("NOME"), Field(line, 3));
    q.bind(QStringLiteral("MATRICOLA"), PaddedNumber(Field(line, 2)));
    if (useCf)
        q.bind(QStringLiteral("FISCALE"), cf);
    return firstInt(q);
}

// Neither DEND nor DDELETE is tested, so an ended or deleted assignment of this code to this
// person counts as well, and the file import then skips the line.
int TZetImportBadge::StaffHasBadgeCode(const QString &line) const
{
    const QString cf = Field(line, 1);
    const bool useCf = IsUsableFiscalCode(cf);
    QzQuery q(m_db, QStringLiteral("SELECT FIRST 1 ANA.IANAID FROM TANA_ANAGRAFICHE ANA "
                                   "LEFT JOIN TANACAG CAG ON CAG.IANAID = ANA.IANAID "
                                   "LEFT JOIN TANABDG ANABDG ON ANABDG.IANAID = ANA.IANAID "
                                   "LEFT JOIN TBDG_BADGE BDG ON BDG.IBDGID = ANABDG.IBDGID "
                                   "WHERE ANA.SANACOGNOME = :COGNOME AND ANA.SANANOME = :NOME "
                                   "AND CAG.SANACAGCODE = :MATRICOLA AND ")
                        + BadgeMatch + (useCf ? QStringLiteral(" AND ANA.SANACODFISCALE = :FISCALE") : QString()));
    q.bind(QStringLiteral("COGNOME"), Field(line, 4));
    q.bind(QStringLiteral("NOME"), Field(line, 3));
    q.bind(QStringLiteral("MATRICOLA"), PaddedNumber(Field(line, 2)));
    bindBadge(q, line);
    if (useCf)
        q.bind(QStringLiteral("FISCALE"), cf);
    return firstInt(q);
}

// An assignment is current while DEND and DDELETE are both null; the badge itself must not be
// deleted either. FindBadgeHolder uses the same rule.
int TZetImportBadge::FindStaffBadge(int ianaid) const
{
    QzQuery q(m_db, QStringLiteral("SELECT FIRST 1 BDG.IBDGID FROM TANABDG ANABDG "
                                   "INNER JOIN TBDG_BADGE BDG ON BDG.IBDGID = ANABDG.IBDGID "
                                   "WHERE ANABDG.IANAID = :IANAID AND ANABDG.DEND IS NULL "
                                   "AND ANABDG.DDELETE IS NULL AND BDG.DDELETE IS NULL"));
    q.bind(QStringLiteral("IANAID"), ianaid);
    return firstInt(q);
}

int TZetImportBadge::FindBadgeByCode(const QString &line) const
{
    // The order makes the choice repeatable when several badges share a code: the lowest id is
    // taken.
    QzQuery q(m_db, QStringLiteral("SELECT FIRST 1 BDG.IBDGID FROM TBDG_BADGE BDG WHERE BDG.DDELETE IS NULL AND ")
                        + BadgeMatch + QStringLiteral(" ORDER BY BDG.IBDGID"));
    bindBadge(q, line);
    return firstInt(q);
}

// Searches by code rather than by badge id, so a current assignment of another badge with the same
// code also makes the code taken.
int TZetImportBadge::FindBadgeHolder(const QString &line) const
{
    QzQuery q(m_db, QStringLiteral("SELECT FIRST 1 ANABDG.IANAID FROM TANABDG ANABDG "
                                   "INNER JOIN TBDG_BADGE BDG ON BDG.IBDGID = ANABDG.IBDGID "
                                   "WHERE ANABDG.DEND IS NULL AND ANABDG.DDELETE IS NULL AND BDG.DDELETE IS NULL AND ")
                        + BadgeMatch);
    bindBadge(q, line);
    return firstInt(q);
}

int TZetImportBadge::InsertBadge(const QString &line)
{
    bool ok = false;
    const int n = BadgeNumber(line, &ok);
    // Thrown before any row is written; ImportBadgeRecord catches it, rolls back and logs the
    // text.
    if (!ok)
        throw QzError(QStringLiteral("il codice badge \"%1\" non e' un numero intero").arg(Field(line, 6)));
    // The text code is the one the clock-in check reads.
    QzQuery q(m_db, QStringLiteral("INSERT INTO TBDG_BADGE (IBDGID, IBDGCOD, SBDGCOD, LBDGENABLE) "
                                   "VALUES ((SELECT L_ICNTID FROM PYSETGETID('TBDG_BADGE', 0)), :IBDGCOD, :SBDGCOD, 1)"));
    q.bind(QStringLiteral("IBDGCOD"), n);
    q.bind(QStringLiteral("SBDGCOD"), QString::number(n));
    q.exec();
    return q.numRowsAffected();
}

QDate TZetImportBadge::defaultStart() const
{
    const QDate today = QDate::currentDate();
    try {
        QzQuery q(m_db, QStringLiteral("SELECT DANSINIZIO FROM TANS_ANNISCOLAST WHERE IANSID = :IANSID"));
        q.bind(QStringLiteral("IANSID"), GetQzuParamValue(QStringLiteral("QZUP_AnsId")).toInt());
        // A start still to come is not used. On 10 October a year begun on 1 September gives 1
        // September; on 20 August the same year gives 20 August. A missing date or a database
        // error also falls back to today.
        const QDate start = q.scalar().toDate();
        if (start.isValid() && start <= today)
            return start;
    } catch (const QzError &) {
    }
    return today;
}

QDate TZetImportBadge::AssignmentStart(int ibdgid) const
{
    QDate start = StartDate.isValid() ? StartDate : defaultStart();
    // Never over the days of an earlier holder of the same badge.
    QzQuery q(m_db, QStringLiteral("SELECT MAX(DEND) FROM TANABDG WHERE IBDGID = :IBDGID AND DDELETE IS NULL"));
    q.bind(QStringLiteral("IBDGID"), ibdgid);
    const QDate lastEnd = q.scalar().toDate();
    // The end day still belongs to the earlier holder, hence the extra day: with a start of 1
    // September, a last end of 15 October gives 16 October, and one of 31 August changes nothing.
    // Without earlier ends MAX is null, the date is invalid and the start stays.
    if (lastEnd.isValid() && lastEnd >= start)
        start = lastEnd.addDays(1);
    return start;
}

int TZetImportBadge::LinkBadgeToStaff(const QString &, int ianaid, int ibdgid)
{
    // Catches the case where the badge just inserted is not found again by its code; throwing
    // undoes that insert too.
    if (ibdgid <= 0)
        throw QzError(QStringLiteral("badge non trovato dopo l'inserimento"));
    // DEND is not set, which is what makes the assignment current for the later lookups.
    QzQuery q(m_db, QStringLiteral("INSERT INTO TANABDG (IANABDGID, IANAID, IBDGID, DSTART) "
                                   "VALUES ((SELECT L_ICNTID FROM PYSETGETID('TANABDG', 0)), :IANAID, :IBDGID, :DSTART)"));
    q.bind(QStringLiteral("IANAID"), ianaid);
    q.bind(QStringLiteral("IBDGID"), ibdgid);
    q.bind(QStringLiteral("DSTART"), AssignmentStart(ibdgid));
    q.exec();
    return q.numRowsAffected();
}

int TZetImportBadge::ImportBadgeRecord(const QString &line)
{
    const QString badge = Field(line, 6);
    const QString failed = QStringLiteral("Bagde: ") + badge + QStringLiteral(" non assegnato a ") + who(line)
                           + QStringLiteral(", operazione annullata: ");
    TQzTransaction tx(m_db);
    if (tx.Begin() == QzTxOutcome::Refused) {
        write(failed + tx.LastError());
        return 0;
    }
    try {
        const int ianaid = FindStaffForBadge(line);
        if (ianaid == 0) {
            write(QStringLiteral("Il soggetto anagrafico ") + who(line)
                  + QStringLiteral(" non e' stato trovato in anagrafe"));
            return 0;
        }
        // One current badge per person: this comes before any write, so a person who has one gets
        // no second badge and no unused badge is created.
        if (FindStaffBadge(ianaid) != 0) {
            write(QStringLiteral("Il soggetto anagrafico ") + who(line)
                  + QStringLiteral(" ha un  gia' un badge assegnato"));
            return 0;
        }
        int result = 0;
        // The outcome is held until the commit succeeds, so the log does not announce an
        // assignment that was then undone.
        QString text;
        const QString assigned = QStringLiteral("Bagde: ") + badge + QStringLiteral(" assegnato a ") + who(line);
        int ibdgid = FindBadgeByCode(line);
        if (ibdgid == 0) {
            if (InsertBadge(line) > 0) {
                // InsertBadge returns a row count, not the new id, so the id is read back by code
                // within the same transaction.
                ibdgid = FindBadgeByCode(line);
                LinkBadgeToStaff(line, ianaid, ibdgid);
                text = assigned;
                result = 1;
            }
        } else {
            const int holder = FindBadgeHolder(line);
            if (holder == 0) {
                LinkBadgeToStaff(line, ianaid, ibdgid);
                text = assigned;
                result = 1;
            } else if (holder != ianaid) {
                text = QStringLiteral("Bagde: ") + badge + QStringLiteral(" badge gia' assegnato ad altro soggetto anagrafico");
            } else {
                text = QStringLiteral("Bagde: ") + badge + QStringLiteral(" badge gia' assegnato al soggetto selezionato");
            }
        }
        // A failed commit returns 0 whatever result holds, which keeps the total of inserted
        // badges true.
        if (!tx.Commit()) {
            write(failed + tx.LastError());
            return 0;
        }
        if (!text.isEmpty())
            write(text);
        return result;
    } catch (const QzError &e) {
        tx.Rollback();
        write(failed + e.message());
        return 0;
    }
}

void TZetImportBadge::ImportBadgeFile(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw QzError(QStringLiteral("Impossibile aprire il file %1: %2").arg(fileName, f.errorString()));
    const QByteArray data = f.readAll();
    // readAll returns whatever it managed to read, so a broken read shows only in error().
    // Checking it before the loop keeps a partial list from being imported.
    if (f.error() != QFileDevice::NoError)
        throw QzError(QStringLiteral("Impossibile leggere il file %1: %2").arg(fileName, f.errorString()));
    f.close();
    const QStringList lines = BadgeLines(data);
    int read = 0;
    int inserted = 0;
    for (const QString &line : lines) {
        ++read;
        if (!IsBadgeLineValid(line))
            write(QStringLiteral("Riga ") + line + QStringLiteral(" non corretta"));
        else if (StaffHasBadgeCode(line) != 0)
            write(QStringLiteral("il badge ") + Field(line, 6) + QStringLiteral(" era gia' stata assegnato a ")
                  + who(line));
        else
            inserted += ImportBadgeRecord(line);
    }
    // Skipped when nothing was assigned, as neither table gained rows through this import.
    if (inserted > 0)
        QzUpdateIndexStatistics(m_db, {QStringLiteral("TBDG_BADGE"), QStringLiteral("TANABDG")});
    write(QStringLiteral("Record letti: ") + QString::number(read));
    write(QStringLiteral("Bagde inseriti: ") + QString::number(inserted));
}
