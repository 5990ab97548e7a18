/*
 * Imports a terminal's clock-in file into the database, one record at a time. ImportFileTmb reads
 * the terminal's layout, finishes working files left by earlier imports, then handles the named
 * file; importContent cuts the text into lines and records, ParseRecordTmb checks the fields, and
 * StoreTmb checks badge and cause and writes. Bad records come back as negative codes, which are
 * logged and passed over, while exceptions end the import and are turned into a result by
 * ImportFileTmb. The counters and caches shared by these methods start afresh with each
 * ImportFileTmb call.
 */
#include "acquisition/ZetuAcqTmb.h"
#include <QSaveFile>
#include <QFile>
#include <QFileInfo>
#include "acquisition/ZEtuXTrc.h"
#include "acquisition/ZETmOrg.h"
#include "acquisition/ZetuAcqBatch.h"
#include "acquisition/ZetuAcqFile.h"
#include "core/ZETuUtil.h"
#include "suite/QzError.h"
#include "suite/QzGlobalValues.h"
#include "suite/QzIndexStatistics.h"
#include "suite/QzPaths.h"
#include "suite/QzSql.h"
#include <algorithm>

namespace
{
// Raised to end the record loop after the user was told why.
struct TZetAcqStop {};

const QString kRule = QString(158, QLatin1Char('-'));

QString shortDate(const QDate &d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

// Blanks around the number are accepted, so "5 " gives 5. On failure out keeps its old value,
// which is why callers give it a starting value.
bool toInt(const QString &s, int &out)
{
    bool ok = false;
    const int v = s.trimmed().toInt(&ok, 10);
    if (ok)
        out = v;
    return ok;
}

// A field whose settings cannot be read does not stop the loading: its error is kept and thrown
// only when the field's text is asked for. A terminal can therefore work with a broken field that
// its records never use, such as Badgemio when the model is not 8.
TZetTrcField readField(const TXMLFieldType &f)
{
    TZetTrcField r;
    try {
        r.Abilita = f.Abilita();
        r.Inizio = f.Inizio();
        r.Lunghezza = f.Lunghezza();
    } catch (const QzError &e) {
        r.Error = e.message();
    }
    return r;
}
}

QString TZetTrcField::Text(const QString &record) const
{
    if (!Error.isEmpty())
        throw QzError(Error);
    // Inizio counts from 1: with Inizio 5 and Lunghezza 10 the text starts at index 4. A field
    // without position or length reads as empty, and mid returns a shorter text when the record
    // ends early.
    if (Inizio < 1 || Lunghezza < 1)
        return QString();
    return record.mid(Inizio - 1, Lunghezza);
}

QString TZetTrcField::EnabledText(const QString &record) const
{
    // Tested before Abilita, so that a field that could not be read raises instead of passing for
    // a disabled, empty one.
    if (!Error.isEmpty())
        throw QzError(Error);
    if (Abilita <= 0)
        return QString();
    return Text(record);
}

TZetTrcLayout TZetTrcLayout::FromTracciato(const TXMLTracciatoType &trc)
{
    TZetTrcLayout l;
    // An unreadable or negative length becomes 0. importContent compares the length with non-empty
    // records only, so 0 matches none of them and each is logged as -3000 instead of being parsed.
    try {
        l.LRiga = trc.LRiga();
    } catch (const QzError &) {
        l.LRiga = 0;
    }
    if (l.LRiga < 0)
        l.LRiga = 0;
    const TXMLSectionType s = trc.Section();
    const int cr = s.CR();
    const int lf = s.LF();
    // Each code becomes a single QChar of the separator, so it has to fit in 16 bits.
    for (const auto &code : {qMakePair(QStringLiteral("CR"), cr), qMakePair(QStringLiteral("LF"), lf)})
        if (code.second < 0 || code.second > 0xFFFF)
            throw QzError(QStringLiteral("Tracciato: valore %1 dell'elemento Tracciato/Section/%2 fuori "
                                         "dall'intervallo 0-65535")
                              .arg(code.second)
                              .arg(code.first));
    // A code of 0 adds nothing: 59 and 0 give the separator ";". With 13 and 10 the separator is
    // CR LF, which is not found inside a line because importContent has already cut there, so a
    // whole line is then one record.
    if (cr > 0)
        l.Separator += QChar(cr);
    if (lf > 0)
        l.Separator += QChar(lf);
    l.CodTerminale = readField(s.CodTerminale());
    l.Badge = readField(s.Badge());
    l.Badgemio = readField(s.Badgemio());
    l.Verso = readField(s.Verso());
    l.CodCausale = readField(s.CodCausale());
    l.Giorno = readField(s.Giorno());
    l.Mese = readField(s.Mese());
    l.Anno = readField(s.Anno());
    l.Ora = readField(s.Ora());
    l.Minuti = readField(s.Minuti());
    l.Entrata = s.Verso().Entrata();
    l.Uscita = s.Verso().Uscita();
    l.CausaleNulla = s.CodCausale().CausaleNulla();
    return l;
}

TZetAcqTmbImport::TZetAcqTmbImport(TdmZETOrg *org) : m_org(org) {}

TZetAcqTmbImport::~TZetAcqTmbImport() = default;

namespace {
// 0x80..0x9F differ from Latin-1; the five unused codes map to themselves.
const char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
}

// Gives exactly one character per byte, so the layout's positions and the LRiga comparison count
// bytes of the file. Bytes 0x80 to 0x9F go through the table: 0x93 takes the entry at index 0x13.
QString TZetAcqTmbImport::DecodeWindows1252(const QByteArray &data)
{
    QString out(data.size(), Qt::Uninitialized);
    QChar *p = out.data();
    for (char c : data) {
        const uchar b = uchar(c);
        *p++ = (b >= 0x80 && b < 0xA0) ? QChar(kCp1252High[b - 0x80]) : QChar(b);
    }
    return out;
}

QByteArray TZetAcqTmbImport::EncodeWindows1252(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u < 0x100)) {
            out.append(char(u));
            continue;
        }
        // Stays "?" when the table has no match, so a character outside windows-1252 is replaced
        // and not dropped.
        char b = '?';
        for (int i = 0; i < 32; ++i)
            if (kCp1252High[i] == u) { b = char(0x80 + i); break; }
        out.append(b);
    }
    return out;
}

// CR, LF and CR LF each end one line, and empty lines are kept: "a\r\n\nb" gives "a", "" and "b".
// A last line without a terminator counts, but a terminator at the very end adds no empty line.
// importContent cuts by the same rule.
QStringList TZetAcqTmbImport::SplitLines(const QByteArray &data)
{
    const QString text = DecodeWindows1252(data);
    QStringList lines;
    int start = 0;
    const int n = int(text.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines.append(text.mid(start, i - start));
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

// Cuts a line at the separator when multi is set; otherwise the whole line is one record. MarkA
// says that an "A" lies in this record or later in the line: "12A;34" cut at ";" gives "12A"
// marked and "34" unmarked. The pieces are built from views, so the text behind line must outlive
// them.
std::vector<TZetAcqPiece> TZetAcqTmbImport::SplitRecords(QStringView line, const QString &separator, bool multi)
{
    std::vector<TZetAcqPiece> out;
    if (!multi) {
        if (!line.isEmpty())
            out.push_back(TZetAcqPiece{line, false});
        return out;
    }
    // "The rest of the line holds an A" is "the last A lies at or after here".
    const qsizetype lastA = line.lastIndexOf(QLatin1Char('A'));
    qsizetype pos = 0;
    const qsizetype n = line.size();
    while (true) {
        const bool markA = lastA >= pos;
        const qsizetype at = separator.isEmpty() || pos >= n ? -1 : line.indexOf(separator, pos);
        const qsizetype end = at < 0 ? n : at;
        const QStringView record = line.mid(pos, end - pos);
        // An empty record, from two separators in a row or the end of the line, ends the cutting,
        // and what follows it is not returned. An "A" still ahead is reported through one last
        // piece with an empty record.
        if (record.isEmpty()) {
            if (markA)
                out.push_back(TZetAcqPiece{record, true});
            break;
        }
        out.push_back(TZetAcqPiece{record, markA});
        pos = end + separator.size();
        // Without a further separator end is n, and adding the separator's length would go past
        // the line. Held at n, the next turn finds an empty record and leaves the loop.
        if (pos > n)
            pos = n;
    }
    return out;
}

// Drops leading zeros but keeps the last character, so "0012" gives "12" and "000" gives "0". For
// an empty code the bound is -1, so the loop does not run.
QString TZetAcqTmbImport::StripTerminalCode(const QString &code)
{
    int i = 0;
    while (i < code.size() - 1 && code.at(i) == QLatin1Char('0'))
        ++i;
    return code.mid(i);
}

void TZetAcqTmbImport::addLine(const QString &line)
{
    if (KeepLog)
        Log.append(line);
    if (OnLog)
        OnLog(line);
}

// Code 0 writes the text alone; other codes put their error text before it. For -10000 the badge
// and day come from the members StoreTmb set last, so the record must be logged before the next
// one is stored.
void TZetAcqTmbImport::LogTmb(int code, const QString &text)
{
    if (code == 0) {
        addLine(text);
    } else if (code == -10000) {
        addLine(ClockInErrorText(code) + QStringLiteral("badge nr ") + m_badgeNotFound + QStringLiteral(" data: ") +
                m_dayNotFound);
        addLine(QStringLiteral("           Timbratura : ") + text);
    } else {
        addLine(ClockInErrorText(code) + text);
    }
}

int TZetAcqTmbImport::TerminalModel(int terminalId) const
{
    QzQuery q(m_org->Connection(), QStringLiteral(
        "SELECT IORGID FROM TTRM_TERMINALI WHERE ITRMID = :ITRMID AND DDELETE IS NULL AND DEND IS NULL"));
    q.bind(QStringLiteral("ITRMID"), terminalId);
    return q.scalar(0).toInt();
}

// Answers from the cache after the first query for a terminal. A negative number is turned into 0
// before it is kept.
QString TZetAcqTmbImport::terminalNumber(int terminalId)
{
    auto it = m_terminalNumbers.constFind(terminalId);
    if (it != m_terminalNumbers.constEnd())
        return it.value();
    QzQuery q(m_org->Connection(), QStringLiteral("SELECT ITRMCOD FROM TTRM_TERMINALI WHERE ITRMID = :ITRMID"));
    q.bind(QStringLiteral("ITRMID"), terminalId);
    int cod = q.scalar(0).toInt();
    if (cod < 0)
        cod = 0;
    const QString text = QString::number(cod);
    m_terminalNumbers.insert(terminalId, text);
    return text;
}

// Both answers are cached, so a cause missing at the first question stays missing until the next
// ImportFileTmb clears the cache.
bool TZetAcqTmbImport::causeExists(int code)
{
    auto it = m_causes.constFind(code);
    if (it != m_causes.constEnd())
        return it.value();
    QzQuery q(m_org->Connection(), QStringLiteral(
        "SELECT COUNT(*) FROM TTSA_TIPOSERASS WHERE ITSACOD = :ITSACOD AND DDELETE IS NULL AND DEND IS NULL"));
    q.bind(QStringLiteral("ITSACOD"), code);
    const bool found = q.scalar(0).toInt() > 0;
    m_causes.insert(code, found);
    return found;
}

// Returns the id valid for the badge on that day, or 0. Zero with an empty errText means no such
// badge; zero with errText set means the check itself failed, and StoreTmb gives the two different
// codes.
int TZetAcqTmbImport::CheckBadge(const QString &badge, const QDate &day, QString &errText)
{
    errText.clear();
    if (badge.isEmpty())
        return 0;
    const QString code = TdmZETOrg::StripBadgeZeros(badge);
    // A person clocks in several times a day: the answer for a code and a day is asked once
    // per import.
    const QPair<QString, qint64> key(code, day.toJulianDay());
    const auto known = m_badges.constFind(key);
    if (known != m_badges.constEnd())
        return known.value();
    try {
        int id = m_org->ExecCheckBadge(code, day);
        if (id < 0)
            id = 0;
        // A badge not found is remembered as 0 too, but a failed check is not, so the next record
        // with the same badge and day asks again.
        m_badges.insert(key, id);
        return id;
    } catch (const QzError &e) {
        errText = e.message();
        return 0;
    }
}

// Returns 0 when one clock-in was written, -10000 for an unknown badge, -50000 when the badge
// check failed, -2000 for an invalid cause and -1000 when StoreClockIn reports anything but 1. A
// database error in the write is thrown, not returned.
int TZetAcqTmbImport::StoreTmb(int terminalId, const QString &badge, const QDate &day, int minute,
                               const QString &verso, const QString &cause, const QString &terminalCode)
{
    m_badgeNotFound.clear();
    QString err;
    const int idAnaBdg = CheckBadge(badge, day, err);
    if (idAnaBdg <= 0) {
        if (!err.isEmpty()) {
            LastBadgeError = err;
            return -50000;
        }
        m_badgeNotFound = badge;
        m_dayNotFound = shortDate(day);
        return -10000;
    }
    const QString trimmedCause = cause.trimmed();
    if (!trimmedCause.isEmpty()) {
        int code = -1;
        if (!toInt(trimmedCause, code) || code < 0 || !causeExists(code)) {
            LogTmb(0, QStringLiteral("Causale:") + cause);
            return -2000;
        }
    }
    const QString org = terminalCode.isEmpty() ? terminalNumber(terminalId) : terminalCode;
    // Inside a batch the write runs under its own savepoint: a failing record is undone alone.
    // A record that wrote keeps it until the next record's savepoint releases it.
    const bool savepoint = m_batch && m_batch->Active();
    if (savepoint)
        m_batch->Savepoint();
    int written = 0;
    try {
        written = m_org->StoreClockIn(terminalId, badge, idAnaBdg, day, minute, verso, trimmedCause, org);
    } catch (const QzError &) {
        // The rethrown error ends the import, and ImportFileTmb then commits the earlier records
        // of this batch. The failed record has to be undone first, or its partial writes would be
        // committed with them.
        if (savepoint)
            m_batch->RollbackToSavepoint();
        throw;
    }
    // Counts what the open transaction has written but not yet committed, so that it can be taken
    // off m_inserted if the commit fails.
    if (written == 1)
        ++m_batchInserted;
    return written == 1 ? 0 : -1000;
}

// Checks all fields before it returns, so a record with a bad date and a bad time logs both
// details; the code returned is that of the last check that failed. Only a record that passes them
// all reaches StoreTmb.
int TZetAcqTmbImport::ParseRecordTmb(const QString &record, const TZetTrcLayout &layout, int modelId, int terminalId)
{
    QString terminalCode = layout.CodTerminale.Text(record);
    const QString badge = layout.Badge.Text(record);

    // For this model the second code replaces the first unless it is ten zeros. A broken Badgemio
    // field raises here the error readField had kept, and that ends the import, since the same
    // failure would meet every record.
    if (modelId == 8) {
        QString second;
        try {
            second = layout.Badgemio.Text(record);
        } catch (const QzError &) {
            // Shown once the records before it are committed; the wizard then closes.
            m_stopMessage = QStringLiteral("ERRORE!!!\r\nNell'elenco terminali il rilevatore è di tipo GEO + MIO ma la "
                                           "configurazione presente non è congruente.\nEntrare nella configurazione "
                                           "del terminale e selezionare il cubo giallo o la tipologia corretta di "
                                           "rilevatore.");
            throw TZetAcqStop();
        }
        if (second != QLatin1String("0000000000"))
            terminalCode = second;
    }
    if (modelId == 9)
        terminalId = -1;
    // A code of exactly ten characters is kept as it stands, zeros included; shorter and longer
    // ones lose their leading zeros. An empty code stays empty, and StoreTmb then uses the
    // terminal's own number.
    if (!terminalCode.isEmpty() && terminalCode.size() != 10)
        terminalCode = StripTerminalCode(terminalCode);

    const QString yearField = layout.Anno.Text(record);
    QString month = layout.Mese.Text(record);
    QString dayText = layout.Giorno.Text(record);
    const QString hour = layout.Ora.Text(record);
    const QString minute = layout.Minuti.Text(record);
    // Built before the year is completed and the zeros are dropped, so that a date error shows the
    // fields as the file holds them.
    const QString dateText = dayText + m_dateSep + month + m_dateSep + yearField;

    // A padded "5 " is the year 5, i.e. 2005; only digits make a year, and only years a
    // terminal can write: anything else is a date error, never a badge-check failure.
    QString year = yearField.trimmed();
    if (year.size() == 1)
        year.prepend(QStringLiteral("200"));
    else if (year.size() == 2)
        year.prepend(QStringLiteral("20"));
    const bool yearDigits = !year.isEmpty() && std::all_of(year.cbegin(), year.cend(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
    int y = 0, m = 0, d = 0;
    // The single & makes all three conversions run even after one fails. A year such as "125" is
    // not completed above, as it has three digits, and falls to the range check here.
    const bool numericDate = (toInt(year, y) & toInt(month, m) & toInt(dayText, d)) && yearDigits && y >= 1900 &&
                             y <= 2100;
    // From here on month and day serve only the log line: "05", "09", "25" is shown as 5/9/2025.
    if (toInt(month, m) && m < 10)
        month = QString::number(m);
    if (toInt(dayText, d) && d < 10)
        dayText = QString::number(d);

    // A date or time field that is no number is a bad record like 31/02, not the end of the
    // import: stopping would leave every later clock-in of the file unread at each new run.
    int result = 0;
    QDate date;
    if (numericDate)
        date = QDate(y, m, d);
    if (!date.isValid()) {
        LogTmb(0, QStringLiteral("Data:") + dateText);
        result = -4000;
    }
    int h = -1, mi = -1;
    const bool numericTime = toInt(hour, h) & toInt(minute, mi);
    int minuteOfDay = 0;
    // 24:00 is accepted as the end of the day and gives minute 1440, while 24:01 is refused. 08:05
    // gives 8 * 60 + 5 = 485.
    if (numericTime && ((h >= 0 && h <= 23 && mi >= 0 && mi <= 59) || (h == 24 && mi == 0))) {
        minuteOfDay = h * 60 + mi;
    } else {
        LogTmb(0, QStringLiteral("Time:") + hour + QStringLiteral(" ") + minute);
        result = -5000;
    }

    QString verso;
    // The kept error is tested as well, so that EnabledText raises it; testing Abilita alone could
    // take a broken field for a disabled one.
    if (layout.Verso.Abilita > 0 || !layout.Verso.Error.isEmpty())
        verso = layout.Verso.EnabledText(record);
    if (verso == layout.Entrata)
        verso = QStringLiteral("0");
    else if (verso == layout.Uscita)
        verso = QStringLiteral("1");
    QString cause;
    if (layout.CodCausale.Abilita > 0 || !layout.CodCausale.Error.isEmpty())
        cause = layout.CodCausale.EnabledText(record);
    if (cause == layout.CausaleNulla)
        cause.clear();

    // The values for Entrata and Uscita have already become "0" and "1", so this sees only longer
    // texts that matched neither. "01" becomes "1" and is accepted, "02" is refused, and a text
    // that is no number becomes "0".
    if (verso.size() >= 2) {
        int v = 0;
        if (!toInt(verso, v))
            v = 0;
        verso = QString::number(v);
        if (v > 1) {
            LogTmb(0, QStringLiteral("Verso:") + verso);
            result = -6000;
        }
    }
    // Nothing has been written up to this point, so a refused record leaves no trace in the
    // database.
    if (result != 0)
        return result;

    result = StoreTmb(terminalId, badge, date, minuteOfDay, verso, cause, terminalCode);
    if (result == 0) {
        const QString word = verso == QLatin1String("0")   ? QStringLiteral("Entrata")
                             : verso == QLatin1String("1") ? QStringLiteral("Uscita")
                                                           : QString();
        QString line = QStringLiteral("Badge:") + badge + QStringLiteral(" Giorno:") + dayText + QStringLiteral("/") +
                       month + QStringLiteral("/") + year + QStringLiteral(" Ora:") + hour + QStringLiteral(":") + minute;
        // A cause that reads as zero, such as "000", is left out of the log line like an empty
        // one.
        int causeCode = 0;
        if (toInt(cause, causeCode) && causeCode != 0)
            line += QStringLiteral(" Verso:") + word + QStringLiteral(" Causale:") + cause;
        else
            line += QStringLiteral(" Verso :") + word;
        LogTmb(0, line);
    }
    return result;
}

// Runs one content through the batch and commits at the end, so when it returns normally all its
// stored records are permanent. The lines are views into the decoded text, which is scanned in
// place so that a large file does not need a copy of each line.
void TZetAcqTmbImport::importContent(const QByteArray &raw, const TZetTrcLayout &layout, int modelId, int terminalId)
{
    const bool multi = modelId == 1 || modelId == 2 || modelId == 4;
    const QString text = DecodeWindows1252(raw);
    const QStringView all(text);
    m_batch->Begin();
    const qsizetype n = all.size();
    qsizetype start = 0;
    while (start < n) {
        qsizetype end = start;
        while (end < n && all.at(end) != QLatin1Char('\r') && all.at(end) != QLatin1Char('\n'))
            ++end;
        const QStringView line = all.mid(start, end - start);
        // The LF of a CR LF pair is skipped with its CR; otherwise each such line would be
        // followed by an empty one. At the end of the text start may pass n, which ends the loop.
        start = end + 1;
        if (end + 1 < n && all.at(end) == QLatin1Char('\r') && all.at(end + 1) == QLatin1Char('\n'))
            ++start;
        if (OnLine)
            OnLine();
        int inLine = 0;
        for (const TZetAcqPiece &piece : SplitRecords(line, layout.Separator, multi)) {
            // a line of thousands of records must not freeze the window either
            if (++inLine % 500 == 0 && OnLine)
                OnLine();
            if (piece.MarkA)
                LogTmb(-3000, QStringLiteral(" A"));
            // Such a piece only carries the mark just logged. It is not a record and must not
            // raise the expected count.
            if (piece.Record.isEmpty())
                break;
            // Runs on through leftover files, repeated readings and the named file, so the record
            // numbers in the log are not positions within one file.
            ++m_expected;
            const QString record = piece.Record.toString();
            if (record.size() != layout.LRiga) {
                LogTmb(-3000, QStringLiteral(" ") + record);
            } else {
                const int code = ParseRecordTmb(record, layout, modelId, terminalId);
                if (code == 0) {
                    LogTmb(0, QStringLiteral("Record:") + QString::number(m_expected) + QStringLiteral(" ok"));
                    ++m_inserted;
                } else {
                    LogTmb(code, QStringLiteral(" Record ") + QString::number(m_expected) + QStringLiteral(": ") +
                                     record);
                }
            }
            // RecordDone may commit the batch. Pending then does not grow by one, and the records
            // counted so far can no longer be lost, so they leave the count of uncommitted ones.
            const int before = m_batch->Pending();
            m_batch->RecordDone();
            if (m_batch->Pending() != before + 1)
                m_batchInserted = 0;  // committed
        }
    }
    m_batch->Commit();
    m_batchInserted = 0;
}

// Imports a working file until two readings in a row are equal. It returns only then, because the
// caller goes on to Finish, which removes the file.
void TZetAcqTmbImport::importWorkFile(TZetAcqWorkFile &wf, const TZetTrcLayout &layout, int modelId, int terminalId)
{
    QByteArray data;
    QString err;
    if (!wf.Read(data, err))
        throw QzError(QStringLiteral("Errore di lettura del file \"%1\": %2").arg(wf.Path(), err));
    importContent(data, layout, modelId, terminalId);
    wf.AddToCopy(data);
    // A download program that kept the file open may have written to it meanwhile: what it
    // wrote is imported too before the file goes.
    for (int pass = 0; pass < 5; ++pass) {
        QByteArray now;
        if (!wf.Read(now, err))
            throw QzError(QStringLiteral("Errore di lettura del file \"%1\": %2").arg(wf.Path(), err));
        // The whole content is compared, not the size, so bytes overwritten in place are noticed
        // too.
        if (now == data)
            return;
        LogTmb(0, QStringLiteral("Il file è cambiato durante l'acquisizione: nuova lettura"));
        // The new content is imported from its start, not only the part added. Clock-ins stored in
        // the pass before are met again and rely on StoreClockIn not writing them twice.
        importContent(now, layout, modelId, terminalId);
        wf.AddToCopy(now);
        data = now;
    }
    // Reached after five readings that all differed from the one before. Each importContent call
    // has committed by then, so the records stay stored although the import ends with an error.
    throw QzError(QStringLiteral("Il file \"%1\" continua a cambiare durante l'acquisizione").arg(wf.Path()));
}

// Returns failures in the result's Error instead of throwing the QzError it catches. Completed is
// set only on the last path, after records and copy are both done, so an error can come with
// clock-ins already stored and counted in Inserted.
TZetAcqResult TZetAcqTmbImport::ImportFileTmb(int terminalId, const QString &fileName)
{
    TZetAcqResult res;
    // Badges, causes and terminals may have been edited since the last import, so no answer is
    // carried over from it.
    m_causes.clear();
    m_terminalNumbers.clear();
    m_badges.clear();
    m_org->ResetStatements();
    m_inserted = 0;
    m_expected = 0;
    m_batchInserted = 0;
    m_stopMessage.clear();

    // The terminal's layout.
    QVariant blob;
    {
        QzQuery q(m_org->Connection(), QStringLiteral(
            "SELECT BTRMTRC FROM TTRM_TERMINALI WHERE ITRMID = :ITRMID AND DDELETE IS NULL AND DEND IS NULL"));
        q.bind(QStringLiteral("ITRMID"), terminalId);
        q.open();
        if (q.next())
            blob = q.value(0);
    }
    const QByteArray xml = blob.toByteArray();
    if (blob.isNull() || xml.trimmed().isEmpty()) {
        LogTmb(0, QStringLiteral("Tracciato Record non trovato"));
        res.Error = QStringLiteral("Tracciato Record non trovato");
        return res;
    }
    TZetTrcLayout layout;
    try {
        LoadTracciatoText(m_org->XMLTrc, xml);
        layout = TZetTrcLayout::FromTracciato(GetTracciato(m_org->XMLTrc));
    } catch (const QzError &e) {
        res.Error = e.message();
        if (OnMessage)
            OnMessage(e.message(), 1);
        return res;
    }
    if (DateSeparator.isEmpty()) {
        const QVariant sep = GetQzuParamValue(QStringLiteral("QZP_DateSeparator"));
        m_dateSep = sep.isNull() || sep.toString().isEmpty() ? QStringLiteral("/") : sep.toString();
    } else {
        m_dateSep = DateSeparator;
    }

    const QSqlDatabase db = m_org->Connection();
    m_batch = std::make_unique<TZetAcqBatch>(db, BatchSize);
    // The statements held by m_org are reset at the end of each transaction, not only once per
    // import.
    m_batch->OnTransactionEnd = [this]() { m_org->ResetStatements(); };
    std::unique_ptr<TZetAcqWorkFile> taken;
    std::vector<std::unique_ptr<TZetAcqWorkFile>> leftovers;
    bool finished = false;
    bool stopped = false;
    try {
        LogTmb(0, QStringLiteral("Data: ") + shortDate(QDate::currentDate()));
        LogTmb(0, QStringLiteral("File Timbrature: ") + fileName);
        LogTmb(0, kRule);
        const int modelId = TerminalModel(terminalId);

        // Files taken by imports that did not end: complete earlier files, imported first
        // (their clock-ins dedupe), then copied and removed.
        if (!fileName.isEmpty())
            leftovers = TZetAcqWorkFile::TakeLeftovers(fileName);
        // Leftovers come first and are handled even when the named file is not to be deleted. Each
        // is imported and finished before the next, so an error leaves the later ones for another
        // run.
        for (auto &lf : leftovers) {
            if (!lf->CopyStarted()) {
                LogTmb(0, QStringLiteral("File di un'acquisizione interrotta: ") + lf->Path());
                importWorkFile(*lf, layout, modelId, terminalId);
            } else {
                // The records of this file are already stored, so it is only read again to give
                // Finish the content for the copy.
                QByteArray data;
                QString err;
                if (!lf->Read(data, err))
                    throw QzError(QStringLiteral("Errore di lettura del file \"%1\": %2").arg(lf->Path(), err));
                lf->AddToCopy(data);
            }
            QString err;
            if (!lf->Finish(err, OnCopied))
                throw QzError(err);
        }

        // When the file is to be deleted it is taken under a working name first; otherwise it is
        // read where it is, and no copy, renaming or emptying follows.
        if (DeleteFileAfterImport) {
            QString err;
            switch (TZetAcqWorkFile::Take(fileName, taken, err)) {
            case TZetAcqWorkFile::Taken:
                importWorkFile(*taken, layout, modelId, terminalId);
                break;
            case TZetAcqWorkFile::Missing:
                throw QzError(QStringLiteral("Impossibile aprire il file \"%1\": file non trovato").arg(fileName));
            case TZetAcqWorkFile::Busy:
                throw QzError(QStringLiteral("Il file \"%1\" è in acquisizione su un'altra postazione: riprovare al "
                                             "termine.").arg(fileName));
            case TZetAcqWorkFile::Failed:
                throw QzError(QStringLiteral("Impossibile prendere in carico il file \"%1\": %2").arg(fileName, err));
            }
        } else {
            QFile f(fileName);
            if (fileName.isEmpty() || !f.open(QIODevice::ReadOnly))
                throw QzError(QStringLiteral("Impossibile aprire il file \"%1\": %2").arg(fileName, f.errorString()));
            const QByteArray raw = f.readAll();
            if (f.error() != QFileDevice::NoError)
                throw QzError(QStringLiteral("Errore di lettura del file \"%1\": %2").arg(fileName, f.errorString()));
            f.close();
            importContent(raw, layout, modelId, terminalId);
        }
        finished = true;
    } catch (const TZetAcqStop &) {
        stopped = true;
        res.Error = QStringLiteral("Configurazione del terminale non congruente");
    } catch (const QzError &e) {
        res.Error = e.message();
    }
    if (!finished) {
        // The records handled before the stop stay stored; those of a batch whose commit
        // failed are not counted as inserted.
        if (m_batch->Active()) {
            // A failure of this commit is only logged, so that the error that stopped the import
            // stays the one reported in res.Error.
            try {
                m_batch->Commit();
                m_batchInserted = 0;
            } catch (const QzError &e) {
                LogTmb(0, e.message());
            }
        }
        // Zero after a successful commit. With 1200 records inserted, 200 of them in the batch
        // that could not be committed, the total falls to 1000.
        m_inserted -= m_batchInserted;
        // Gives the file its terminal name back where possible, so the next import can find it.
        // Leftovers are not put back: they keep their working names and are picked up by
        // TakeLeftovers.
        if (taken)
            taken->PutBack();
    }
    m_batch.reset();

    // Closing lines, also after an error.
    LogTmb(0, kRule);
    LogTmb(0, QStringLiteral("Record Inseriti: ") + QString::number(m_inserted) + QStringLiteral("-  Record previsti: ") +
                  QString::number(m_expected));
    res.Inserted = m_inserted;
    res.Expected = m_expected;
    if (!finished) {
        // The user is told only now, after the commit and the closing log lines, and the message
        // comes before the request to close.
        if (stopped) {
            if (OnMessage)
                OnMessage(m_stopMessage, 1);
            if (OnCloseRequest)
                OnCloseRequest();
        } else if (OnMessage && !res.Error.isEmpty()) {
            OnMessage(res.Error, 1);
        }
        return res;
    }
    if (m_expected == 0 && OnMessage)
        OnMessage(QStringLiteral("Il file contenente le  timbrature (") + fileName +
                      QStringLiteral(")\nè vuoto, nessuna operazione da eseguire!"),
                  0);

    // Copy and removal, only once every record is committed.
    if (taken) {
        QString err;
        // The clock-ins are already committed here, so a failed copy leaves them stored. The
        // result carries the error and returns without setting Completed.
        if (!taken->Finish(err, OnCopied)) {
            res.Error = err;
            LogTmb(0, res.Error);
            if (OnMessage)
                OnMessage(res.Error, 1);
            return res;
        }
        res.FileEmptied = true;
    }
    // A large write leaves the optimizer's picture of the clock-in indexes out of date.
    if (m_inserted >= 1000)
        QzUpdateIndexStatistics(db, {QStringLiteral("TTMB_TIMBRATURE")});
    res.Completed = true;
    return res;
}

// Writes 40 records, for five days, four badges and two times a day, and returns the path, or an
// empty string on any failure.
QString WriteDemoClockInFile()
{
    const QString dir = QzPaths::Resolve(QStringLiteral("USR\\ZET\\TIMBRATURE\\"));
    if (!QzPaths::EnsureDir(dir))
        return QString();
    QByteArray out;
    for (int day = 15; day <= 19; ++day)
        for (int badge = 101; badge <= 104; ++badge)
            for (const char *t : {"E080", "U140"}) {
                // Spreads the badges over the hour: 101 gives 1 * 5 = "05", 102 "10", 103 "15" and
                // 104 "00".
                const QString minute = QString::number(badge % 4 * 5).rightJustified(2, QLatin1Char('0'));
                // The first letter of t is the direction and the next two characters the hour; the
                // last is not used. Day 15, badge 101 and "E080" give
                // "00010000000101E00000150925080500", 32 characters before CR LF.
                out += (QStringLiteral("0001") + QString::number(badge).rightJustified(10, QLatin1Char('0')) +
                        QLatin1Char(t[0]) + QStringLiteral("00000") + QString::number(day) + QStringLiteral("0925") +
                        QString::fromLatin1(t + 1, 2) + minute + QStringLiteral("00\r\n"))
                           .toLatin1();
            }
    const QString path = dir + QStringLiteral("demo.dat");
    QSaveFile f(path);
    // The tests run in this order, so commit is reached only after a full write, and an earlier
    // demo.dat is not replaced by a partial one.
    if (!f.open(QIODevice::WriteOnly) || f.write(out) != out.size() || !f.commit())
        return QString();
    return path;
}
