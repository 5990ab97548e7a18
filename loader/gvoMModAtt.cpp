/*
 * Runs one configured import: loads its document, prepares folders, log and checkpoint file, and
 * drives the task engine. LoadConfig must succeed first, because the file names and queries all
 * come from the loaded document. RunPhase1 and DropLocalDb pass their work to runFrame, which logs
 * start and stop, turns exceptions into a log entry plus a message box, and then saves the log.
 * Log lines gather in a pending list until SaveLog appends them to disk. OpenConfigQuery fills a
 * dataset from a configured query, using typed parameters decoded from text lines.
 */
#include "loader/gvoMModAtt.h"
#include "loader/gvoMLoader.h"
#include "suite/QzClientDataSet.h"
#include "suite/QzError.h"
#include "suite/QzIniFile.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzPaths.h"
#include "suite/QzSql.h"
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlError>

// Starts null and the constructor does not set it, so it has to be assigned before use.
TdmModAtt *dmModAtt = nullptr;

namespace {
const QString kSeparator(52, QLatin1Char('='));

QString nowText()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("dd-MM-yyyy   hh:mm:ss"));
}
}

// The loader receives this object while m_runId and m_queryParams, declared after m_loader, are
// not yet constructed; its constructor must not read them.
TdmModAtt::TdmModAtt(QObject *parent)
    : QObject(parent),
      m_loader(new TdmLoader(this)),
      m_runId(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss-zzz")))
{
}

// Defined here because destroying the unique_ptr needs the complete TQzIniFile, which the header
// only forward declares.
TdmModAtt::~TdmModAtt() = default;

QString TdmModAtt::DbLocalDir() { return QzPaths::Resolve(QStringLiteral("USR\\DATI\\FERLO\\DBLOCAL\\")); }
QString TdmModAtt::LogDir() { return QzPaths::Resolve(QStringLiteral("VAR\\LOG\\FERLO\\")); }
QString TdmModAtt::IniDir() { return QzPaths::Resolve(QStringLiteral("ETC\\FERLO\\")); }

// Stem of the log, checkpoint and local file names. Code "A" and SubCode "1" give "A_1", hence
// "A_1.log" and the local prefix "A_1~".
QString TdmModAtt::GetImportId() const
{
    return m_root.Code + QLatin1Char('_') + m_root.SubCode;
}

bool TdmModAtt::LoadConfig(const QString &fileName)
{
    m_configFile = fileName;
    m_root = LoadFerlo(fileName);   // throws on a missing or malformed document
    // Set only once the document has parsed, and kept even if the folders fail, so that runFrame
    // can try PrepareFolders again.
    m_loaded = true;
    return PrepareFolders();
}

bool TdmModAtt::PrepareFolders()
{
    // Cleared first, so a failure below leaves neither an open checkpoint file nor a ready flag
    // from an earlier configuration.
    m_ini.reset();
    m_foldersReady = false;
    for (const QString &dir : {DbLocalDir(), LogDir(), IniDir()}) {
        if (!QzPaths::EnsureDir(dir)) {
            QzMessageDlg(QStringLiteral("Impossibile creare %1").arg(dir), mtError, mbOK);
            return false;
        }
    }
    m_ini = std::make_unique<TQzIniFile>(GetIniFileName());
    m_foldersReady = true;
    return true;
}

void TdmModAtt::AddLog(const QString &text)
{
    const QString line = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hh:mm:ss"))
                         + QStringLiteral("  ") + text;
    // The display list is optional; the pending list for the file receives the line either way.
    if (m_logLines)
        m_logLines->append(line);
    m_unsaved << line;
    emit LogLineAdded(line);
}

void TdmModAtt::WriteLogHeader()
{
    // These lines bypass AddLog and so carry no timestamp. Without a display list the header is
    // left out of the file too.
    if (!m_logLines)
        return;
    for (const QString &line : {QString(), QStringLiteral("# Import ID: ") + GetImportId(), QString()}) {
        m_logLines->append(line);
        m_unsaved << line;
        emit LogLineAdded(line);
    }
}

void TdmModAtt::SaveLog()
{
    if (m_unsaved.isEmpty())
        return;
    const QString name = GetLogFileName();
    QFile f(name);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        throw QzError(QStringLiteral("Impossibile scrivere il file di log %1").arg(name));
    QByteArray data;
    for (const QString &line : m_unsaved)
        data += line.toUtf8() + '\n';
    // QFile buffers its writes, so a disk error may show up only at the flush. Throwing here skips
    // the clear below and keeps the lines pending.
    if (f.write(data) != data.size() || !f.flush())
        throw QzError(QStringLiteral("Impossibile scrivere il file di log %1").arg(name));
    f.close();
    // each line goes to the file once: a later save appends only what came after
    m_unsaved.clear();
}

// Common frame of both operations. A throw from work skips its remaining steps and the stop line.
// EAbortOp has no handler of its own and is logged through the QzError one.
template <typename Work>
void TdmModAtt::runFrame(const QString &start, const QString &stop, Work work)
{
    QCoreApplication::processEvents();
    if (!m_loaded) {
        QzMessageDlg(QStringLiteral("Nessuna configurazione di importazione caricata"), mtError, mbOK);
        return;
    }
    if (!m_foldersReady && !PrepareFolders())
        return;
    // an orderly stop and a failure both end the phase here: logged, shown, not passed on
    const auto stopped = [this](const QString &kind, const QString &msg, QzMsgDlgType type) {
        AddLog(kind + msg);
        AddLog(QStringLiteral("OPERAZIONE INTERROTTA"));
        AddLog(kSeparator);
        QzMessageDlg(msg, type, mbOK);
    };
    const QString error = QStringLiteral("ERRORE:  ");
    try {
        WriteLogHeader();
        AddLog(kSeparator);
        AddLog(start + nowText());
        work();
        AddLog(stop + nowText());
        // ESoftException derives from QzError, so its handler must stay first or an orderly stop
        // would be logged as an error.
        AddLog(kSeparator);
    } catch (const ESoftException &e) {
        stopped(QStringLiteral("ANOMALIA:  "), e.message(), mtWarning);
    } catch (const QzError &e) {
        stopped(error, e.message(), mtError);
    } catch (const std::exception &e) {
        stopped(error, QString::fromLocal8Bit(e.what()), mtError);
    } catch (...) {
        stopped(error, QStringLiteral("Errore imprevisto"), mtError);
    }
    // Reached after success and failure alike. SaveLog is outside the try block, so its exception
    // goes to the caller.
    AddLog(QStringLiteral("-"));
    SaveLog();
}

void TdmModAtt::RunPhase1()
{
    runFrame(QStringLiteral("START FASE 1: "), QStringLiteral("STOP FASE 1 : "), [this]() {
        AddLog(QStringLiteral("Utente: ") + m_db.userName());
        m_loader->LoadExternalData();
        // Called whenever LoadExternalData returns, before the mapping tables are built, so
        // listeners can still act on the loaded data.
        DoAfterLoadData();
        m_loader->BuildMappingTables();
        m_loader->ValueParameters();
        m_loader->RunUserMapping();
    });
}

void TdmModAtt::DropLocalDb()
{
    runFrame(QStringLiteral("START DROP LOCAL DB: "), QStringLiteral("STOP DROP LOCAL DB: "), [this]() {
        const QDir dir(DbLocalDir());
        // The '~' closing the prefix keeps imports apart: "A_1~*" does not match "A_10~x".
        const QStringList files = dir.entryList({GetLocalPrefix() + QLatin1Char('*')},
                                                QDir::Files | QDir::Hidden | QDir::System);
        for (const QString &name : files) {
            if (!QFile::exists(dir.filePath(name)))
                continue;
            // A file that cannot be removed is logged as FAULT and the loop goes on with the
            // others.
            const bool ok = QFile::remove(dir.filePath(name));
            AddLog(QStringLiteral("  ") + QStringLiteral("Delete file %1  : %2").arg(name, ok ? QStringLiteral("OK") : QStringLiteral("FAULT")));
        }
    });
}

// An override that does not call this version suppresses the signal.
void TdmModAtt::DoAfterLoadData()
{
    emit OnAfterLoadData(this);
}

// Literals and comments are blanked in one left-to-right pass, so a "--" inside a literal is not
// taken for a comment. "SELECT ';' FROM t;" passes once its final semicolon is stripped, while
// "SELECT 1; SELECT 2" still holds one and is refused.
bool TdmModAtt::IsSingleSelect(const QString &sql)
{
    // literals, quoted names and comments out of the way; what remains must be one statement
    static const QRegularExpression hidden(QStringLiteral("'(?:[^']|'')*'|\"(?:[^\"]|\"\")*\"|--[^\\n]*|/\\*.*?\\*/"),
                                           QRegularExpression::DotMatchesEverythingOption);
    QString code = sql;
    code.replace(hidden, QStringLiteral(" "));
    if (code.contains(QLatin1Char('\'')) || code.contains(QLatin1Char('"')) || code.contains(QLatin1String("/*")))
        return false;   // a literal or comment left open
    code = code.trimmed();
    while (code.endsWith(QLatin1Char(';')))
        code = code.chopped(1).trimmed();
    if (code.contains(QLatin1Char(';')))
        return false;
    // Lets through a parenthesised start such as "(SELECT a FROM t) UNION (SELECT b FROM u)".
    while (code.startsWith(QLatin1Char('(')))
        code = code.mid(1).trimmed();
    // Takes the whole first word, so "SELECTED" is refused; empty text gives an empty word and is
    // refused too.
    const QString first = code.section(QRegularExpression(QStringLiteral("[^A-Za-z_]")), 0, 0).toUpper();
    return first == QLatin1String("SELECT") || first == QLatin1String("WITH");
}

// OpenConfigQuery empties this list before opening the query, so a call made afterwards finds no
// entry and throws.
QVariant TdmModAtt::ParamToVariant(const QString &name) const
{
    return ParamToVariant(m_queryParams, name);
}

// The first line whose name matches, ignoring case, wins. Only the first '=' and the first ','
// split it, so "N=string,a=b,c" yields the text "a=b,c". A type not handled below, or an empty
// one, is read as an integer: "P=,12" gives 12.
QVariant TdmModAtt::ParamToVariant(const QStringList &params, const QString &name)
{
    QString entry;
    bool found = false;
    for (const QString &line : params) {
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq >= 0 && line.left(eq).compare(name, Qt::CaseInsensitive) == 0) {
            entry = line.mid(eq + 1);
            found = true;
            break;
        }
    }
    if (!found)
        throw QzError(QStringLiteral("Parametro %1 non valorizzato").arg(name));
    const int comma = entry.indexOf(QLatin1Char(','));
    const QString type = (comma < 0 ? entry : entry.left(comma)).trimmed().toLower();
    const QString text = comma < 0 ? QString() : entry.mid(comma + 1);
    const QString t = text.trimmed();
    const auto bad = [&]() {
        return QzError(QStringLiteral("Parametro %1: il valore \"%2\" non è valido per il tipo %3")
                           .arg(name, text, type.isEmpty() ? QStringLiteral("integer") : type));
    };
    // Returned untrimmed, since spaces may belong to the value; the other types parse the trimmed
    // text.
    if (type == QLatin1String("string"))
        return text;
    if (type == QLatin1String("date")) {
        // Slashed dates are read day first: "5/3/2024" is 5 March. An impossible date such as
        // "31/02/2024" fits no format and throws.
        for (const char *fmt : {"dd/MM/yyyy", "d/M/yyyy", "yyyy-MM-dd"}) {
            const QDate d = QDate::fromString(t, QLatin1String(fmt));
            if (d.isValid())
                return d;
        }
        throw bad();
    }
    if (type == QLatin1String("datetime") || type == QLatin1String("timestamp")) {
        for (const char *fmt : {"dd/MM/yyyy hh:mm:ss", "dd/MM/yyyy hh:mm", "d/M/yyyy h:mm:ss", "d/M/yyyy h:mm",
                                "yyyy-MM-ddThh:mm:ss", "yyyy-MM-dd hh:mm:ss"}) {
            const QDateTime d = QDateTime::fromString(t, QLatin1String(fmt));
            if (d.isValid())
                return d;
        }
        // A date without a time is accepted as midnight of that day.
        for (const char *fmt : {"dd/MM/yyyy", "d/M/yyyy", "yyyy-MM-dd"}) {
            const QDate d = QDate::fromString(t, QLatin1String(fmt));
            if (d.isValid())
                return QDateTime(d, QTime(0, 0));
        }
        throw bad();
    }
    if (type == QLatin1String("time")) {
        for (const char *fmt : {"hh:mm:ss", "h:mm:ss", "hh:mm", "h:mm", "hh.mm", "h.mm"}) {
            const QTime tm = QTime::fromString(t, QLatin1String(fmt));
            if (tm.isValid())
                return tm;
        }
        throw bad();
    }
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok);
    if (!ok)
        throw bad();
    // Values beyond int stay 64-bit: 12 becomes an int, 3000000000 a qlonglong. Text that
    // overflows 64 bits has already thrown above.
    if (v >= INT_MIN && v <= INT_MAX)
        return int(v);
    return v;
}

void TdmModAtt::OpenConfigQuery(QObject *owner, const QString &queryCode, const QStringList &params,
                                TQzClientDataSet *target)
{
    Q_UNUSED(owner);
    // Closed before the lookup, so an unknown query code leaves the target closed rather than
    // showing old rows.
    if (target->Active())
        target->Close();
    const TXMLQueryType *q = m_root.FindQuery(queryCode);
    if (!q)
        return;
    if (!IsSingleSelect(q->Text))
        throw QzError(QStringLiteral("La query %1 della configurazione non è una singola istruzione SELECT: non viene eseguita")
                          .arg(queryCode));
    m_queryParams = params;
    QzQuery query(m_db, q->Text);
    for (const QString &name : QzSqlParamNames(q->Text)) {
        try {
            query.bind(name, ParamToVariant(name));
        } catch (const QzError &e) {
            m_queryParams.clear();
            // Rethrown as ESoftException so that runFrame logs a bad parameter as an anomaly, with
            // the query code in front. A text refused by IsSingleSelect stays a plain QzError and
            // is logged as an error.
            throw ESoftException(QStringLiteral("Query %1: %2").arg(queryCode, e.message()));
        }
    }
    m_queryParams.clear();
    query.open();
    target->LoadFromQuery(query.raw());
}
