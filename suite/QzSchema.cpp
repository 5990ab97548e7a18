/*
 * Creates a Firebird database and brings its schema up to date with numbered SQL scripts held in
 * the program's resources. Upgrade compares the scripts with the versions recorded in
 * TYSCV_SCHEMAVERSIONE, copies a local database file before the first change, and runs each
 * missing script through RunScriptInUnits, which also adds the version record. If a script fails
 * after part of it was committed, the file is put back from the copy. CreateDatabase uses the same
 * path: it makes an empty database, opens its own connection and lets Upgrade fill it.
 */
#include "suite/QzSchema.h"
#include "suite/QzError.h"
#include "suite/QzIndexStatistics.h"
#include "suite/QzSql.h"
#include "suite/QzTransaction.h"
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSet>
#include <QUuid>
#include <ibase.h>

namespace QzSchema {

// Gives the scripts in ascending version order, which LatestVersion and Upgrade rely on when they
// take the last one as the newest. The version is the number before the first underscore, so
// 012_x.sql is 12; names without that form are left out.
QList<QzSchemaScript> Scripts()
{
    QList<QzSchemaScript> out;
    const QDir dir(QStringLiteral(":/db"));
    const QStringList files = dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    static const QRegularExpression re(QStringLiteral("^(\\d+)_.*\\.sql$"));
    for (const QString &f : files) {
        const auto m = re.match(f);
        if (!m.hasMatch())
            continue;
        QFile file(dir.filePath(f));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QzSchemaScript s;
        s.version = m.captured(1).toInt();
        s.name = f;
        s.text = QString::fromUtf8(file.readAll());
        out << s;
    }
    std::sort(out.begin(), out.end(), [](const QzSchemaScript &a, const QzSchemaScript &b) {
        return a.version < b.version;
    });
    return out;
}

int LatestVersion()
{
    const auto s = Scripts();
    return s.isEmpty() ? 0 : s.last().version;
}

// Walks the text once, building up cur and cutting it at each terminator. Literals are copied
// whole and comments dropped before the terminator is looked for, so a semicolon inside either
// doesn't split a statement. The last statement needs no terminator.
QStringList SplitStatements(const QString &script)
{
    QStringList out;
    QString term = QStringLiteral(";");
    QString cur;
    const int n = script.size();
    int i = 0;
    static const QRegularExpression setTerm(QStringLiteral("^\\s*SET\\s+TERM\\s+(\\S+)\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    auto flush = [&](bool isTermChange) {
        const QString stmt = cur.trimmed();
        cur.clear();
        if (stmt.isEmpty())
            return;
        // SET TERM is an instruction for script tools, not SQL for the server, so it is carried
        // out here and not returned. After "SET TERM ^ ;" the semicolons of a procedure body are
        // plain text until "SET TERM ; ^" restores them.
        const auto m = setTerm.match(stmt);
        if (m.hasMatch()) {
            term = m.captured(1);
            return;
        }
        Q_UNUSED(isTermChange)
        out << stmt;
    };
    while (i < n) {
        const QChar c = script.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            int j = i + 1;
            while (j < n) {
                if (script.at(j) == c) {
                    // A doubled quote is an escaped one and stays inside the literal.
                    if (j + 1 < n && script.at(j + 1) == c) { j += 2; continue; }
                    break;
                }
                ++j;
            }
            cur += script.mid(i, j - i + 1);
            i = j + 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && script.at(i + 1) == QLatin1Char('-')) {
            int j = script.indexOf(QLatin1Char('\n'), i);
            i = j < 0 ? n : j;
        } else if (c == QLatin1Char('/') && i + 1 < n && script.at(i + 1) == QLatin1Char('*')) {
            int j = script.indexOf(QLatin1String("*/"), i + 2);
            i = j < 0 ? n : j + 2;
        } else if (script.mid(i, term.size()) == term) {
            i += term.size();
            flush(false);
        } else {
            cur += c;
            ++i;
        }
    }
    flush(false);
    return out;
}

static bool hasVersionTable(const QSqlDatabase &db)
{
    QSqlQuery q(db);
    q.exec(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'TYSCV_SCHEMAVERSIONE'"));
    return q.next() && q.value(0).toInt() > 0;
}

// 0 means either no version table or an empty one, since MAX over no rows is NULL and converts to
// 0.
int CurrentVersion(const QSqlDatabase &db)
{
    if (!hasVersionTable(db))
        return 0;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT MAX(ISCVVERSION) FROM TYSCV_SCHEMAVERSIONE")))
        throw QzError(q.lastError().text());
    return q.next() ? q.value(0).toInt() : 0;
}

// Stops at the first statement that fails. It starts no transaction, undoes nothing and records no
// version.
void RunScript(const QSqlDatabase &db, const QString &name, const QString &text)
{
    for (const QString &stmt : SplitStatements(text)) {
        QSqlQuery q(db);
        if (!q.exec(stmt))
            throw QzError(QStringLiteral("Aggiornamento del database non riuscito (%1): %2\n%3").arg(name, q.lastError().text().trimmed(), stmt.left(400)));
    }
}

void Upgrade(const QSqlDatabase &db, QStringList *applied, int upToVersion)
{
    Upgrade(db, Scripts(), applied, upToVersion);
}

void Upgrade(const QSqlDatabase &db, const QList<QzSchemaScript> &scripts, QStringList *applied, int upToVersion)
{
    const int current = CurrentVersion(db);
    const int latest = scripts.isEmpty() ? 0 : scripts.last().version;
    if (current > latest)
        throw QzError(QStringLiteral("Il database è stato aggiornato da una versione più recente del programma "
                                     "(versione dello schema %1, il programma conosce fino alla %2). "
                                     "Aggiornare il programma.").arg(current).arg(latest));
    QSet<int> done;
    if (current == 0) {
        // No version table: accept only a database with no tables of its own.
        QSqlQuery q(db);
        // System relations are left out, so a freshly created database counts 0 and passes.
        q.exec(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
        if (q.next() && q.value(0).toInt() > 0 && hasVersionTable(db) == false)
            throw QzError(QStringLiteral("Il database non contiene la tabella delle versioni: "
                                         "non è un database di questo programma."));
    } else {
        // The highest number alone would hide gaps: with 1, 2 and 4 recorded, script 3 still has
        // to run.
        QSqlQuery q(db);
        q.exec(QStringLiteral("SELECT ISCVVERSION FROM TYSCV_SCHEMAVERSIONE"));
        while (q.next())
            done.insert(q.value(0).toInt());
    }
    // Every script not yet recorded runs, in order, even one numbered below the highest recorded.
    bool anyApplied = false;
    QString copy;
    for (const auto &s : scripts) {
        if (done.contains(s.version) || s.version > upToVersion)
            continue;
        // a database with data of its own is copied once, before its first missing script
        if (copy.isEmpty() && current > 0)
            copy = BackupCopy(db, current);
        // Becomes true once a unit of this script is committed. While it is false the file isn't
        // put back; when it is true, the restore also undoes scripts applied earlier in this call,
        // because the copy predates them.
        bool partial = false;
        try {
            RunScriptInUnits(db, s, &partial);
        } catch (const QzError &e) {
            QString text = e.message();
            if (!copy.isEmpty()) {
                // part of the script stayed: the database goes back to the copy as a whole
                if (partial && !RestoreCopy(db, copy))
                    text += QStringLiteral("\nImpossibile ripristinare il database dalla copia.");
                text += QStringLiteral("\nLo script %1 non è stato applicato; la copia del database com'era prima "
                                       "dell'aggiornamento è %2").arg(s.name, copy);
            }
            throw QzError(text);
        }
        if (applied)
            *applied << s.name;
        anyApplied = true;
    }
    if (anyApplied)
        QzUpdateIndexStatistics(db);
}

// Judges by the first word, which works because SplitStatements has already removed comments.
// INSERT, UPDATE or EXECUTE BLOCK count as statements that may use definitions.
static bool isDdl(const QString &stmt)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(CREATE|ALTER|DROP|RECREATE|COMMENT|GRANT|REVOKE|DECLARE)\\b"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(stmt).hasMatch();
}

void RunScriptInUnits(const QSqlDatabase &db, const QzSchemaScript &script, bool *partial)
{
    // Definitions are usable by other statements only once committed: a run of definitions
    // is one transaction, and the statements that use them (with the version record) the next.
    QStringList stmts = SplitStatements(script.text);
    TQzTransaction tr(db);
    bool inDdl = false;
    auto commit = [&]() {
        if (!tr.Commit())
            throw QzError(QStringLiteral("Aggiornamento del database non riuscito (%1): %2").arg(script.name, tr.LastError()));
        if (partial)
            *partial = true;
    };
    tr.BeginOrThrow(QStringLiteral("Aggiornamento del database (%1)").arg(script.name));
    for (const QString &stmt : stmts) {
        const bool ddl = isDdl(stmt);
        // Only the step from a definition to another kind of statement commits. CREATE, ALTER,
        // INSERT, CREATE, UPDATE runs as CREATE and ALTER, then INSERT and CREATE, then UPDATE
        // with the version record.
        if (inDdl && !ddl) {
            commit();
            tr.BeginOrThrow(QStringLiteral("Aggiornamento del database (%1)").arg(script.name));
        }
        inDdl = ddl;
        QSqlQuery q(db);
        if (!q.exec(stmt))
            throw QzError(QStringLiteral("Aggiornamento del database non riuscito (%1): %2\n%3")
                              .arg(script.name, q.lastError().text().trimmed(), stmt.left(400)));
    }
    // Definitions at the end of the script are committed first; the insert below needs that when
    // this very script creates TYSCV_SCHEMAVERSIONE.
    if (inDdl) {
        commit();
        tr.BeginOrThrow(QStringLiteral("Aggiornamento del database (%1)").arg(script.name));
    }
    QzQuery ins(db, QStringLiteral("INSERT INTO TYSCV_SCHEMAVERSIONE (ISCVVERSION, SSCVSCRIPT, DSCVAPPLIED) "
                                   "VALUES (:V, :S, CURRENT_TIMESTAMP)"));
    ins.bind(QStringLiteral("V"), script.version).bind(QStringLiteral("S"), script.name);
    ins.exec();
    // One commit stores the last unit and the version record together, so a script is recorded
    // only when its earlier units went through.
    if (!tr.Commit())
        throw QzError(QStringLiteral("Aggiornamento del database non riuscito (%1): %2").arg(script.name, tr.LastError()));
}

// Puts the copy in place of the database file, then reopens the connection whether or not that
// worked; true needs both. The copy itself stays on disk.
bool RestoreCopy(const QSqlDatabase &db, const QString &copy)
{
    // Copied QSqlDatabase objects share one connection, so closing d also closes the caller's db
    // before the file is swapped.
    QSqlDatabase d = db;
    const QString file = d.databaseName();
    QzForgetTransaction(d);
    d.close();
    // The current file is moved aside, not deleted, so it can go back if copying fails. An old
    // .failed file has to go first because QFile::rename won't overwrite.
    const QString aside = file + QStringLiteral(".failed");
    QFile::remove(aside);
    bool ok = QFile::rename(file, aside);
    ok = ok && QFile::copy(copy, file);
    if (ok) {
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QFile::remove(aside);
    } else if (!QFile::exists(file)) {
        QFile::rename(aside, file);
    }
    d.open();
    return ok && d.isOpen();
}

// Returns the copy's path, or an empty string when there is no local file to copy. A copy that was
// tried and failed throws, so Upgrade doesn't go on without one.
QString BackupCopy(const QSqlDatabase &db, int version)
{
    if (!db.hostName().isEmpty())
        return QString();   // a server's database is the server administrator's to copy
    const QString file = db.databaseName();
    if (!QFileInfo::exists(file))
        return QString();
    const QString copy = QStringLiteral("%1.v%2-%3.bak")
                             .arg(file)
                             .arg(version, 3, 10, QLatin1Char('0'))
                             .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
    // copied detached: the closed file is a whole database, whatever the engine had in hand
    QSqlDatabase d = db;
    QzForgetTransaction(d);
    d.close();
    QFile::remove(copy);
    const bool ok = QFile::copy(file, copy);
    // Reopened before the copy's result is looked at, so the caller's connection is usable again
    // when a failed copy is reported.
    if (!d.open())
        throw QzError(QStringLiteral("Impossibile riaprire il database dopo averne fatto la copia %1: %2")
                          .arg(copy, d.lastError().text().trimmed()));
    if (!ok)
        throw QzError(QStringLiteral("Impossibile copiare il database in %1 prima dell'aggiornamento: "
                                     "l'aggiornamento non è stato eseguito.").arg(copy));
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return copy;
}

void LoadDemoData(const QSqlDatabase &db)
{
    const QDir dir(QStringLiteral(":/demo"));
    // Scripts run in name order, so one that needs another's rows must sort after it.
    for (const QString &f : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(f));
        if (!file.open(QIODevice::ReadOnly))
            throw QzError(QStringLiteral("Impossibile leggere %1").arg(f));
        RunScript(db, f, QString::fromUtf8(file.readAll()));
    }
    QzUpdateIndexStatistics(db);
}

static QString fbStatusText(const ISC_STATUS *status)
{
    QString text;
    char buf[512];
    const ISC_STATUS *p = status;
    // fb_interpret moves p on to the next message at each call and returns 0 at the end; one error
    // can hold several messages.
    while (fb_interpret(buf, sizeof buf, &p)) {
        if (!text.isEmpty())
            text += QStringLiteral(" - ");
        text += QString::fromLocal8Bit(buf);
    }
    return text;
}

// CREATE DATABASE is built as text with no bound parameters, so quotes are doubled: l'uno becomes
// 'l''uno'.
static QString sqlQuoted(const QString &s)
{
    QString r = s;
    r.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + r + QLatin1Char('\'');
}

void CreateDatabaseFile(const QzDbConfig &config)
{
    if (config.isEmbedded()) {
        // An existing file is refused before the creation starts. CreateDatabase depends on this,
        // because it deletes the file when a later step fails.
        const QFileInfo fi(config.location);
        if (fi.exists())
            throw QzError(QStringLiteral("Il file %1 esiste già.").arg(config.location));
        QDir().mkpath(fi.absolutePath());
    }
    QString sql = QStringLiteral("CREATE DATABASE %1 USER %2").arg(sqlQuoted(config.location), sqlQuoted(config.user));
    if (!config.password.isEmpty())
        sql += QStringLiteral(" PASSWORD ") + sqlQuoted(config.password);
    sql += QStringLiteral(" PAGE_SIZE 16384 DEFAULT CHARACTER SET UTF8");
    const QByteArray bytes = sql.toUtf8();
    ISC_STATUS_ARRAY status = {0};
    // Both handles start at 0 because CREATE DATABASE runs without an attachment and fills dbh
    // with a new one. Length 0 tells the API that the text ends at its NUL, and 3 is the SQL
    // dialect.
    isc_db_handle dbh = 0;
    isc_tr_handle trh = 0;
    if (isc_dsql_execute_immediate(status, &dbh, &trh, 0, bytes.constData(), 3, nullptr)) {
        // The message names the location, never the password.
        throw QzError(QStringLiteral("Impossibile creare il database %1: %2").arg(config.location, fbStatusText(status)));
    }
    isc_detach_database(status, &dbh);
}

void CreateDatabase(const QzDbConfig &config)
{
    CreateDatabaseFile(config);
    const QString name = QStringLiteral("qzcreate_") + QUuid::createUuid().toString(QUuid::Id128);
    QString failure;
    {
        // db lives in an inner block because removeDatabase must run when no QSqlDatabase or query
        // still uses the connection; failure carries the error text out of that block.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
        db.setHostName(config.host());
        if (config.port() > 0)
            db.setPort(config.port());
        db.setDatabaseName(config.databasePath());
        db.setUserName(config.user);
        db.setPassword(config.password);
        db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
        if (!db.open()) {
            failure = QStringLiteral("Impossibile aprire il database appena creato %1: %2")
                          .arg(config.location, db.lastError().text());
        } else {
            try {
                Upgrade(db);
                QzQuery q(db, QStringLiteral("INSERT INTO TYPRF_PROFILIUTENTE (SYPRFUSER, IYPRFPROFILE) VALUES (:U, 960)"));
                q.bind(QStringLiteral("U"), config.user.toUpper());
                q.exec();
            } catch (const QzError &e) {
                failure = e.message();
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    if (!failure.isEmpty()) {
        // a half-built file would be refused at every later start: the new file goes
        if (config.isEmbedded())
            QFile::remove(config.location);
        throw QzError(failure);
    }
}

}
