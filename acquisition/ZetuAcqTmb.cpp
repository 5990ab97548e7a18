#include "acquisition/ZetuAcqTmb.h"
#include <QSaveFile>
#include <QFile>
#include <QFileInfo>
#include <unistd.h>
#include "acquisition/ZEtuXTrc.h"
#include "acquisition/ZETmOrg.h"
#include "core/ZETuUtil.h"
#include "suite/QzError.h"
#include "suite/QzGlobalValues.h"
#include "suite/QzPaths.h"
#include "suite/QzSql.h"

namespace
{
// Raised to end the record loop after the user was told why.
struct TZetAcqStop {};

const QString kRule = QString(158, QLatin1Char('-'));

QString shortDate(const QDate &d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

bool toInt(const QString &s, int &out)
{
    bool ok = false;
    const int v = s.trimmed().toInt(&ok, 10);
    if (ok)
        out = v;
    return ok;
}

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
    if (Inizio < 1 || Lunghezza < 1)
        return QString();
    return record.mid(Inizio - 1, Lunghezza);
}

QString TZetTrcField::EnabledText(const QString &record) const
{
    if (!Error.isEmpty())
        throw QzError(Error);
    if (Abilita <= 0)
        return QString();
    return Text(record);
}

TZetTrcLayout TZetTrcLayout::FromTracciato(const TXMLTracciatoType &trc)
{
    TZetTrcLayout l;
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

namespace {
// 0x80..0x9F differ from Latin-1; the five unused codes map to themselves.
const char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
}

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
        char b = '?';
        for (int i = 0; i < 32; ++i)
            if (kCp1252High[i] == u) { b = char(0x80 + i); break; }
        out.append(b);
    }
    return out;
}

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

int TZetAcqTmbImport::CheckBadge(const QString &badge, const QDate &day, QString &errText)
{
    errText.clear();
    if (badge.isEmpty())
        return 0;
    try {
        const int id = m_org->ExecCheckBadge(TdmZETOrg::StripBadgeZeros(badge), day);
        return id > 0 ? id : 0;
    } catch (const QzError &e) {
        errText = e.message();
        return 0;
    }
}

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
    return m_org->StoreClockIn(terminalId, badge, idAnaBdg, day, minute, verso, trimmedCause, org) == 1 ? 0 : -1000;
}

int TZetAcqTmbImport::ParseRecordTmb(const QString &record, const TZetTrcLayout &layout, int modelId, int terminalId)
{
    QString terminalCode = layout.CodTerminale.Text(record);
    const QString badge = layout.Badge.Text(record);

    if (modelId == 8) {
        QString second;
        try {
            second = layout.Badgemio.Text(record);
        } catch (const QzError &) {
            if (OnMessage)
                OnMessage(QStringLiteral("ERRORE!!!\r\nNell'elenco terminali il rilevatore è di tipo GEO + MIO ma la "
                                         "configurazione presente non è congruente.\nEntrare nella configurazione "
                                         "del terminale e selezionare il cubo giallo o la tipologia corretta di "
                                         "rilevatore."),
                          1);
            if (OnCloseRequest)
                OnCloseRequest();
            // The wizard closes: no further record is read.
            throw TZetAcqStop();
        }
        if (second != QLatin1String("0000000000"))
            terminalCode = second;
    }
    if (modelId == 9)
        terminalId = -1;
    if (!terminalCode.isEmpty() && terminalCode.size() != 10)
        terminalCode = StripTerminalCode(terminalCode);

    QString year = layout.Anno.Text(record);
    QString month = layout.Mese.Text(record);
    QString dayText = layout.Giorno.Text(record);
    const QString hour = layout.Ora.Text(record);
    const QString minute = layout.Minuti.Text(record);
    const QString dateText = dayText + m_dateSep + month + m_dateSep + year;

    if (year.size() == 1)
        year.prepend(QStringLiteral("200"));
    else if (year.size() == 2)
        year.prepend(QStringLiteral("20"));
    int y = 0, m = 0, d = 0;
    const bool numericDate = toInt(year, y) & toInt(month, m) & toInt(dayText, d);
    if (toInt(month, m) && m < 10)
        month = QString::number(m);
    if (toInt(dayText, d) && d < 10)
        dayText = QString::number(d);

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
    if (numericTime && ((h >= 0 && h <= 23 && mi >= 0 && mi <= 59) || (h == 24 && mi == 0))) {
        minuteOfDay = h * 60 + mi;
    } else {
        LogTmb(0, QStringLiteral("Time:") + hour + QStringLiteral(" ") + minute);
        result = -5000;
    }

    QString verso;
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
    if (result != 0)
        return result;

    result = StoreTmb(terminalId, badge, date, minuteOfDay, verso, cause, terminalCode);
    if (result == 0) {
        const QString word = verso == QLatin1String("0")   ? QStringLiteral("Entrata")
                             : verso == QLatin1String("1") ? QStringLiteral("Uscita")
                                                           : QString();
        QString line = QStringLiteral("Badge:") + badge + QStringLiteral(" Giorno:") + dayText + QStringLiteral("/") +
                       month + QStringLiteral("/") + year + QStringLiteral(" Ora:") + hour + QStringLiteral(":") + minute;
        int causeCode = 0;
        if (toInt(cause, causeCode) && causeCode != 0)
            line += QStringLiteral(" Verso:") + word + QStringLiteral(" Causale:") + cause;
        else
            line += QStringLiteral(" Verso :") + word;
        LogTmb(0, line);
    }
    return result;
}

TZetAcqResult TZetAcqTmbImport::ImportFileTmb(int terminalId, const QString &fileName)
{
    TZetAcqResult res;
    m_causes.clear();
    m_terminalNumbers.clear();
    m_org->ResetStatements();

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
    const QVariant sep = GetQzuParamValue(QStringLiteral("QZP_DateSeparator"));
    m_dateSep = sep.isNull() || sep.toString().isEmpty() ? QStringLiteral("/") : sep.toString();

    int inserted = 0;
    int expected = 0;
    QByteArray raw;
    bool finished = false;
    try {
        // The whole file.
        QFile f(fileName);
        if (fileName.isEmpty() || !f.open(QIODevice::ReadOnly))
            throw QzError(QStringLiteral("Impossibile aprire il file \"%1\": %2").arg(fileName, f.errorString()));
        raw = f.readAll();
        if (f.error() != QFileDevice::NoError)
            throw QzError(QStringLiteral("Errore di lettura del file \"%1\": %2").arg(fileName, f.errorString()));
        f.close();
        const QStringList lines = SplitLines(raw);

        // Header and model.
        LogTmb(0, QStringLiteral("Data: ") + shortDate(QDate::currentDate()));
        LogTmb(0, QStringLiteral("File Timbrature: ") + fileName);
        LogTmb(0, kRule);
        const int modelId = TerminalModel(terminalId);
        const bool multi = modelId == 1 || modelId == 2 || modelId == 4;

        // Records of each line.
        for (const QString &line : lines) {
            if (OnLine)
                OnLine();
            QString rest = line;
            while (true) {
                QString record;
                if (multi) {
                    if (rest.contains(QLatin1Char('A')))
                        LogTmb(-3000, QStringLiteral(" A"));
                    const int at = layout.Separator.isEmpty() ? -1 : int(rest.indexOf(layout.Separator));
                    record = at < 0 ? rest : rest.left(at);
                } else {
                    record = rest;
                }
                if (record.isEmpty())
                    break;
                ++expected;
                if (record.size() != layout.LRiga) {
                    LogTmb(-3000, QStringLiteral(" ") + record);
                } else {
                    const int code = ParseRecordTmb(record, layout, modelId, terminalId);
                    if (code == 0) {
                        LogTmb(0, QStringLiteral("Record:") + QString::number(expected) + QStringLiteral(" ok"));
                        ++inserted;
                    } else {
                        LogTmb(code, QStringLiteral(" Record ") + QString::number(expected) + QStringLiteral(": ") +
                                         record);
                    }
                }
                rest = rest.mid(record.size() + layout.Separator.size());
            }
        }
        finished = true;
    } catch (const TZetAcqStop &) {
        res.Error = QStringLiteral("Configurazione del terminale non congruente");
    } catch (const QzError &e) {
        res.Error = e.message();
    }

    // Closing lines, also after an error.
    LogTmb(0, kRule);
    LogTmb(0, QStringLiteral("Record Inseriti: ") + QString::number(inserted) + QStringLiteral("-  Record previsti: ") +
                  QString::number(expected));
    res.Inserted = inserted;
    res.Expected = expected;
    if (!finished) {
        if (OnMessage && !res.Error.isEmpty() && res.Error != QLatin1String("Configurazione del terminale non congruente"))
            OnMessage(res.Error, 1);
        return res;
    }
    if (expected == 0 && OnMessage)
        OnMessage(QStringLiteral("Il file contenente le  timbrature (") + fileName +
                      QStringLiteral(")\nè vuoto, nessuna operazione da eseguire!"),
                  0);

    // Backup and empty, only once every record was handled.
    if (DeleteFileAfterImport) {
        QFile cur(fileName);
        if (QFileInfo(fileName).size() != raw.size()) {
            // New records arrived while importing: emptying would lose them.
            res.Error = QStringLiteral("Il file \"%1\" è cambiato durante l'acquisizione e non è stato svuotato")
                            .arg(fileName);
            LogTmb(0, res.Error);
            if (OnMessage)
                OnMessage(res.Error, 1);
            return res;
        }
        QFile bck(fileName + QStringLiteral(".bck"));
        bool ok = bck.open(QIODevice::WriteOnly | QIODevice::Append);
        if (ok) {
            QByteArray out = raw;
            if (!out.isEmpty() && !out.endsWith('\n') && !out.endsWith('\r'))
                out.append("\r\n");
            ok = bck.write(out) == out.size() && bck.flush() && ::fsync(bck.handle()) == 0;
            bck.close();
            ok = ok && bck.error() == QFileDevice::NoError;
        }
        if (!ok) {
            res.Error = QStringLiteral("Impossibile scrivere la copia \"%1\": %2").arg(bck.fileName(), bck.errorString());
            LogTmb(0, res.Error);
            if (OnMessage)
                OnMessage(res.Error, 1);
            return res;
        }
        if (!cur.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            res.Error = QStringLiteral("Impossibile svuotare il file \"%1\": %2").arg(fileName, cur.errorString());
            LogTmb(0, res.Error);
            if (OnMessage)
                OnMessage(res.Error, 1);
            return res;
        }
        cur.close();
        res.FileEmptied = true;
    }
    res.Completed = true;
    return res;
}

QString WriteDemoClockInFile()
{
    const QString dir = QzPaths::Resolve(QStringLiteral("USR\\ZET\\TIMBRATURE\\"));
    if (!QzPaths::EnsureDir(dir))
        return QString();
    QByteArray out;
    for (int day = 15; day <= 19; ++day)
        for (int badge = 101; badge <= 104; ++badge)
            for (const char *t : {"E080", "U140"}) {
                const QString minute = QString::number(badge % 4 * 5).rightJustified(2, QLatin1Char('0'));
                out += (QStringLiteral("0001") + QString::number(badge).rightJustified(10, QLatin1Char('0')) +
                        QLatin1Char(t[0]) + QStringLiteral("00000") + QString::number(day) + QStringLiteral("0925") +
                        QString::fromLatin1(t + 1, 2) + minute + QStringLiteral("00\r\n"))
                           .toLatin1();
            }
    const QString path = dir + QStringLiteral("demo.dat");
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(out) != out.size() || !f.commit())
        return QString();
    return path;
}
