/*
 * Converts between minutes and hour text, works out month and working-year dates, checks start-up
 * settings and runs short database queries, all as free functions. Unless a connection is passed
 * in, the queries use qqoQzGlobConn(), so that connection must be ready first. Hour text is read
 * in two ways: a lenient one that turns unreadable input into 0 and a strict one that reports it.
 * Archive loading and saving mirror each other in default list and UTF-8 encoding, and both throw
 * QzError when no document matches.
 */
#include "core/ZETuUtil.h"
#include "suite/QzConnection.h"
#include "suite/QzGlobalValues.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzParamManager.h"
#include "suite/QzSql.h"
#include <QRegularExpression>

// Example: -90 becomes 90 with the sign kept aside, then 01.30, and the minus goes in front last:
// -01.30. Hours are padded to two places but not cut, so 6000 minutes give 100.00.
QString MinutesToText(int minutes)
{
    if (minutes == 0)
        return QStringLiteral("00.00");
    const bool negative = minutes < 0;
    // Widened to 64 bits before the sign changes, because the negative of the smallest int does
    // not fit in an int.
    const qint64 m = negative ? -qint64(minutes) : qint64(minutes);
    QString text = QStringLiteral("%1.%2").arg(QString::number(m / 60), 2).arg(QString::number(m % 60), 2);
    text.replace(QLatin1Char(' '), QLatin1Char('0'));
    return negative ? QLatin1Char('-') + text : text;
}

static int leadingNumber(const QString &part)
{
    bool ok = false;
    const int v = part.trimmed().toInt(&ok);
    return ok ? v : 0;
}

// Lenient reading of the form MinutesToText writes: 07.30 gives 7 * 60 + 30 = 450. Text without a
// point gives 0, even a plain 7, and minutes above 59 are added as they are, so 1.75 gives 135.
int TextToMinutes(const QString &text)
{
    if (text.trimmed().isEmpty())
        return 0;
    const int p = text.indexOf(QLatin1Char('.'));
    if (p < 0)
        return 0;
    const bool negative = text.contains(QLatin1Char('-'));
    const QString hours = negative ? text.mid(1, p - 1) : text.left(p);
    const QString mins = text.mid(p + 1);
    const int result = leadingNumber(hours) * 60 + leadingNumber(mins);
    return negative ? -result : result;
}

// The target is written only on success, so after false the caller still has its earlier value.
bool HoursTextToMinutes(const QString &text, int &minutes)
{
    // One to four hour digits keep the largest result at 9999 * 60 + 59 = 599999, well inside an
    // int. Spaces may surround the value, but 7.3 and 7 do not match.
    static const QRegularExpression re(QStringLiteral("^\\s*(-?)\\s*(\\d{1,4})\\.(\\d{2})\\s*$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return false;
    const int mins = m.captured(3).toInt();
    if (mins > 59)
        return false;
    const int value = m.captured(2).toInt() * 60 + mins;
    // The sign is captured apart from the hours, as the number 0 cannot carry it: -0.30 becomes
    // -30.
    minutes = m.captured(1).isEmpty() ? value : -value;
    return true;
}

QString HoursTextRefusedMessage()
{
    return QStringLiteral("Valore non valido: scrivere ore e minuti nella forma h.mm, per esempio 7.30 "
                          "(con \"-\" davanti per un valore negativo).");
}

QDate FirstOfMonth(const QDate &d)
{
    return QDate(d.year(), d.month(), 1);
}

QzMonthBounds MonthBounds(const QDate &d)
{
    QzMonthBounds b;
    b.first = FirstOfMonth(d);
    b.days = d.daysInMonth();
    b.last = QDate(d.year(), d.month(), b.days);
    return b;
}

void MonthBounds(const QDate &d, QDate &first, QDate &last, int &days)
{
    const QzMonthBounds b = MonthBounds(d);
    first = b.first;
    last = b.last;
    days = b.days;
}

QString DayName(const QDate &d)
{
    static const char *names[] = {"LUNEDI", "MARTEDI", "MERCOLEDI", "GIOVEDI", "VENERDI", "SABATO", "DOMENICA"};
    const int w = d.dayOfWeek();
    return (w >= 1 && w <= 7) ? QString::fromLatin1(names[w - 1]) : QString();
}

bool IsAlphaNum(int v)
{
    return (v >= 48 && v <= 57) || (v >= 65 && v <= 90) || (v >= 97 && v <= 122);
}

QString YearPairText(int year)
{
    return QString::number(year) + QLatin1Char('/') + QString::number(year + 1);
}

// The year comes from d once d has reached the first month, otherwise from other, which must then
// lie in the year the period began. With month 9, 5 October 2023 gives 1 September 2023; 10 March
// 2024 gives the same day if other is a date in 2023.
QDate WorkingYearStart(const QDate &other, const QDate &d, int firstMonth)
{
    const int m = (firstMonth >= 1 && firstMonth <= 12) ? firstMonth : 9;
    return d.month() >= m ? QDate(d.year(), m, 1) : QDate(other.year(), m, 1);
}

QDate WorkingYearStart(const QDate &other, const QDate &d)
{
    return WorkingYearStart(other, d, GetQzuParamValue(QStringLiteral("ZETP_Mese")).toString().trimmed().toInt());
}

QDate ServerDate(const QSqlDatabase &db)
{
    QzQuery q(db, QStringLiteral("select CURRENT_DATE AS DATA_SERVER from TSED_SEDI"));
    q.open();
    return q.next() ? q.value(0).toDate() : QDate();
}

QDate ServerDate()
{
    return ServerDate(qqoQzGlobConn());
}

bool GlobalIdIsSet(const QVariant &value)
{
    if (value.isNull())
        return false;
    bool ok = false;
    const int v = value.toString().trimmed().toInt(&ok);
    return ok && v != 0;
}

// With both values missing the manager is executed twice, once after each warning, because year
// was read before the first dialog opened.
void CheckInstitutionAndYear(TQzParamManager *manager)
{
    // Both values are read once: the dialog's outcome is not tested again.
    const bool institution = GlobalIdIsSet(GetQzuParamValue(QStringLiteral("QZUP_DwgId")));
    const bool year = GlobalIdIsSet(GetQzuParamValue(QStringLiteral("QZUP_AnsId")));
    if (!institution && manager) {
        QzMessageDlg(QStringLiteral("E' necessario impostare l'istituto di lavoro."), mtWarning, mbOK);
        manager->Execute();
    }
    if (!year && manager) {
        QzMessageDlg(QStringLiteral("E' necessario impostare l'anno scolastico."), mtWarning, mbOK);
        manager->Execute();
    }
}

void NullParam(QVariant &param, QMetaType::Type type)
{
    param = QzTypedNull(type);
}

void NullParam(QzParams &params, const QString &name, QMetaType::Type type)
{
    params.set(name, QzTypedNull(type));
}

// ---- Clock-in error texts, XML archive and shared queries --------------------------------

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString ClockInErrorText(int code)
{
    switch (code) {
    case -1000: return QStringLiteral("Anomalia: Record precedentemente inserito");
    case -2000: return QStringLiteral("Codice causale non trovato");
    case -3000: return QStringLiteral("Record non valido");
    case -4000: return QStringLiteral("Data non valida");
    case -5000: return QStringLiteral("Time non valido");
    case -6000: return QStringLiteral("Verso non valido");
    case -10000: return QStringLiteral("Errore: Codice badge non trovato o data timbratura non valida: ");
    case -50000: return QStringLiteral("Errore: Contattare l'assistenza,STORED PROCEDURE CHECK BADGE UNASSIGNED CODE");
    case -100000: return QStringLiteral("Valore non corretto");
    default: return QString();
    }
}

static QString listOrDefault(const QString &listCode)
{
    return listCode.isEmpty() ? ZetXmlListCode() : listCode;
}

static QString blobText(const QVariant &v)
{
    if (v.isNull())
        return QString();
    if (v.metaType().id() == QMetaType::QByteArray)
        return QString::fromUtf8(v.toByteArray());
    return v.toString();
}

// String-list text: every line followed by a line break, as the lists are written.
static QStringList textToLines(const QString &text)
{
    if (text.isEmpty())
        return QStringList();
    QString t = text;
    // The pair has to go first: replacing lone carriage returns beforehand would turn each \r\n
    // into two line breaks and double the lines.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Drops just the break that closes the last line: "a\nb\n" gives a and b, while "a\n\n" keeps
    // its empty second line.
    if (t.endsWith(QLatin1Char('\n')))
        t.chop(1);
    return t.split(QLatin1Char('\n'));
}

static QString linesToText(const QStringList &lines)
{
    QString t;
    for (const QString &l : lines)
        t += l + QLatin1Char('\n');
    return t;
}

QString LoadXmlTextFromArchive(const QString &code, const QString &listCode)
{
    QzQuery q(qqoQzGlobConn(), QStringLiteral(
        "SELECT TYXar.bYXarXmlFile FROM TYXar_XmlArchivio TYXar INNER JOIN TYXls_XmlLista TYXls "
        "ON (TYXls.iYXlsId = TYXar.iYXlsId) WHERE sYXarCodice = :sYXarCodice AND TYXls.sYXlsCodice = :sYXlsCodice"));
    q.bind(QStringLiteral("sYXarCodice"), code);
    q.bind(QStringLiteral("sYXlsCodice"), listOrDefault(listCode));
    q.open();
    if (!q.next())
        throw QzError(QStringLiteral("XML codice %1 Non trovato nel DB").arg(code));
    return blobText(q.value(0));
}

void LoadXmlFromArchive(QStringList &lines, const QString &code, const QString &listCode)
{
    lines = textToLines(LoadXmlTextFromArchive(code, listCode));
}

void SaveXmlTextToArchive(const QString &text, const QString &code, const QString &listCode)
{
    // Only the document of that list: the same code in another list is another document.
    QzQuery q(qqoQzGlobConn(), QStringLiteral(
        "UPDATE TYXar_XmlArchivio SET bYXarXmlFile = :bYXarXmlFile WHERE sYXarCodice = :sYXarCodice "
        "AND iYXlsId IN (SELECT TYXls.iYXlsId FROM TYXls_XmlLista TYXls WHERE TYXls.sYXlsCodice = :sYXlsCodice)"));
    q.bind(QStringLiteral("bYXarXmlFile"), text.toUtf8());
    q.bind(QStringLiteral("sYXarCodice"), code);
    q.bind(QStringLiteral("sYXlsCodice"), listOrDefault(listCode));
    q.exec();
    // An update that matches nothing is no SQL error, so the row count is what reveals a wrong
    // code or list.
    if (q.numRowsAffected() < 1)
        throw QzError(QStringLiteral("XML codice %1 Non salvato nel DB").arg(code));
}

// Every line is closed with \n, so a document with \r\n breaks that is loaded as lines and saved
// again changes its bytes; the two functions that work on whole text keep its breaks.
void SaveXmlToArchive(const QStringList &lines, const QString &code, const QString &listCode)
{
    SaveXmlTextToArchive(linesToText(lines), code, listCode);
}

int NoClockInOnDay(int ianaId, bool reconciled, const QDate &day)
{
    // The table comes from this fixed pair only; archived clock-ins in use do not count.
    const QString sql = reconciled
        ? QStringLiteral("select distinct tmb.dtmbqdata from TTMBIUQ tmb left join tanabdg anabdg "
                         "on (anabdg.ianabdgid=tmb.ianabdgid) where anabdg.ianaid=:IANAID AND (tmb.dtmbqdata =:DDATA) "
                         "AND tmb.ddelete is null")
        : QStringLiteral("select distinct tmb.dtmbqdata from TTMB_TIMBRATURE tmb left join tanabdg anabdg "
                         "on (anabdg.ianabdgid=tmb.ianabdgid) where anabdg.ianaid=:IANAID AND (tmb.dtmbqdata =:DDATA) AND tmb.ddelete is null");
    QzQuery q(qqoQzGlobConn(), sql);
    q.bind(QStringLiteral("IANAID"), ianaId);
    q.bind(QStringLiteral("DDATA"), day);
    return q.scalar().isNull() ? 1 : 0;
}

void TimetableInfo(int iOroId, QString &description, QDate &start, QDate &end)
{
    description.clear();
    start = QDate();
    end = QDate();
    QzQuery q(qqoQzGlobConn(), QStringLiteral(
        "select oro.sorodesc, oro.dstart, oro.dend from toro_orario oro where oro.ioroid=:IOROID"));
    q.bind(QStringLiteral("IOROID"), iOroId);
    q.open();
    if (!q.next())
        return;
    if (!q.value(0).isNull()) description = q.value(0).toString();
    if (!q.value(1).isNull()) start = q.value(1).toDate();
    if (!q.value(2).isNull()) end = q.value(2).toDate();
}

// An assignment whose timetable is missing or has no start keeps a null dstart and is picked up
// again on the next call. DEND is overwritten along with DSTART, even where it already had a
// value.
bool FillAssignmentDates(int ianaId)
{
    QzQuery q(qqoQzGlobConn(), QStringLiteral(
        "select anaoro.ianaoroid, oro.dstart, oro.dend from tanaoro anaoro "
        "left join toro_orario oro on (oro.ioroid = anaoro.ioroid) "
        "where anaoro.ianaid = :IANAID and anaoro.dstart is null order by anaoro.dstart"));
    q.bind(QStringLiteral("IANAID"), ianaId);
    q.open();
    struct Row { int id; QVariant start, end; };
    // The rows are read to the end before the first update, since each update changes dstart, the
    // very column the select filters on.
    QList<Row> rows;
    while (q.next())
        rows << Row{q.value(0).toInt(), q.value(1), q.value(2)};
    for (const Row &r : rows) {
        QzQuery u(qqoQzGlobConn(), QStringLiteral(
            "UPDATE TANAORO anaoro SET DSTART=:DOROSTART, DEND=:DOROEND where anaoro.ianaoroid=:IANAOROID"));
        u.bind(QStringLiteral("DOROSTART"), r.start.isNull() ? QzTypedNull(QMetaType::QDate) : QVariant(r.start.toDate()));
        u.bind(QStringLiteral("DOROEND"), r.end.isNull() ? QzTypedNull(QMetaType::QDate) : QVariant(r.end.toDate()));
        u.bind(QStringLiteral("IANAOROID"), r.id);
        u.exec();
    }
    return true;
}

// Open means no end date or an end strictly after day: an assignment ending on day itself does not
// count. The inner join leaves out assignments whose timetable row is missing.
static int countOpen(int ianaId, const QVariant &exceptId, const QDate &day)
{
    QString sql = QStringLiteral(
        "select count(*) from tanaoro anaoro inner join toro_orario oro on (oro.ioroid = anaoro.ioroid) "
        "where anaoro.ianaid = :IANAID and (anaoro.dend > :DDATA or anaoro.dend is null)");
    // An invalid variant means no exclusion. The same test guards the bind below, because the
    // parameter exists only when this clause was added.
    if (exceptId.isValid())
        sql += QStringLiteral(" and anaoro.ianaoroid <> :IANAOROID");
    QzQuery q(qqoQzGlobConn(), sql);
    q.bind(QStringLiteral("IANAID"), ianaId);
    q.bind(QStringLiteral("DDATA"), day);
    if (exceptId.isValid())
        q.bind(QStringLiteral("IANAOROID"), exceptId);
    return q.scalar(0).toInt();
}

bool CountOpenAssignments(int ianaId, const QDate &day)
{
    return countOpen(ianaId, QVariant(), day) < 1;
}

bool CountOtherOpenAssignments(int ianaId, int ianaOroId, const QDate &day)
{
    return countOpen(ianaId, QVariant(ianaOroId), day) < 1;
}

int CountArchivedAssignments(int ianaId)
{
    QzQuery q(qqoQzGlobConn(), QStringLiteral(
        "select count(*) from tanaoro anaoro where anaoro.ianaid = :IANAID and anaoro.ddelete is not null"));
    q.bind(QStringLiteral("IANAID"), ianaId);
    return q.scalar(0).toInt();
}

int FlexBandStatus(int iFlesId, int t, int c)
{
    // 2 stands until a band accepts the clock-in, so an id of 0 or below, a flexibility with an
    // end date and one without bands all give 2.
    int result = 2;
    if (iFlesId <= 0)
        return result;
    QzQuery q(qqoQzGlobConn(), QStringLiteral(
        "select fta.itflid, fta.itffid, fta.iftadurata from tfta_fascefless fta left join tfles_fless fles "
        "on (fles.iflesid=fta.iflesid) where fles.iflesid=:IFLESID AND fles.dend is null order by fta.itffid"));
    q.bind(QStringLiteral("IFLESID"), iFlesId);
    q.open();
    // Kind 4 bands add up: with t at 480, side 1 bands of 15 and 10 move a to 465 and then 455,
    // and side 2 bands move b the other way.
    int a = t, b = t;
    while (q.next()) {
        if (q.value(0).isNull())
            continue;
        const int kind = q.value(0).toInt();
        const int side = q.value(1).toInt();
        const int duration = q.value(2).toInt();
        switch (kind) {
        case 1: case 2: case 3:
            // For kinds 1 to 3 each band is measured from t alone. With t at 480 and a duration of
            // 15, side 1 accepts 465 to 480 and side 2 accepts 481 to 495; t itself belongs to
            // side 1.
            if (side == 1 && c <= t && c >= t - duration)
                result = 0;
            if (side == 2 && c > t && c <= t + duration)
                result = 0;
            break;
        case 4:
            if (side == 1) {
                a -= duration;
                result = c > a ? 0 : 2;
            } else if (side == 2) {
                b += duration;
                result = c <= b ? 0 : 2;
            }
            break;
        case 5:
            result = 0;
            break;
        default:
            break;
        }
    }
    return result;
}

QString FlexCode(int iFlesId)
{
    if (iFlesId <= 0)
        return QString();
    QzQuery q(qqoQzGlobConn(), QStringLiteral("SELECT FLES.SFLESCOD FROM TFLES_FLESS FLES WHERE FLES.IFLESID=:IFLESID"));
    q.bind(QStringLiteral("IFLESID"), iFlesId);
    return q.scalar().toString();
}

QVariant SchoolYearField(int iAnsId, const QString &column)
{
    // The column is pasted into the statement, so only these names are accepted.
    static const QStringList allowed = {QStringLiteral("DANSINIZIO"), QStringLiteral("DANSFINE")};
    // Normalised before the check, so " dansfine " is accepted; only this checked copy goes into
    // the SQL, while the error quotes the caller's text.
    const QString col = column.trimmed().toUpper();
    if (!allowed.contains(col))
        throw QzError(QStringLiteral("Colonna dell'anno scolastico non ammessa: %1").arg(column));
    QzQuery q(qqoQzGlobConn(), QStringLiteral("SELECT %1 FROM TAns_AnniScolast TAns WHERE TAns.iAnsId = :iAnsId").arg(col));
    q.bind(QStringLiteral("iAnsId"), iAnsId);
    q.open();
    return q.next() ? q.value(0) : QVariant();
}

// A shift can refer to a flexibility through IFLESIN or IFLESOUT, so where the server enforces
// those references the shifts (what 1) must go before the flexibility (what 0).
bool DeleteFlexBand(const QzQueryCollection &dataset, const QSqlDatabase &db, int what)
{
    QString sql;
    if (what == 0)
        sql = QStringLiteral("Delete from TFLES_FLESS WHERE IFLESID=:IFLESID ");
    else if (what == 1)
        sql = QStringLiteral("Delete from TTUR_TURNI WHERE (IFLESIN=:IFLESID) OR (IFLESOUT=:IFLESID)");
    else
        return false;
    try {
        QzQuery q(db, sql);
        q.bind(QStringLiteral("IFLESID"), dataset.FieldByName(QStringLiteral("IFLESID")));
        q.exec();
        return true;
    } catch (const QzError &) {
        return false;   // the server refused: rows still refer to it
    }
}

QString InstallRootDir()
{
    const QString up = QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/..")).absolutePath();
    // canonicalFilePath() resolves links and the ".." but returns an empty text for a path that
    // does not exist; the unresolved path is then cleaned instead. A program in /opt/app/bin gives
    // /opt/app/.
    const QString canonical = QFileInfo(up).canonicalFilePath();
    QString dir = QDir::cleanPath(canonical.isEmpty() ? up : canonical);
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}
