/*
 * Opens, upgrades and closes the program's Firebird connection, and answers whether the logged-in
 * user holds an access profile. The connection itself lives in Qt's registry under a name; the
 * object keeps that name, a configuration and the last error, and looks the handle up when it
 * needs it. Opening runs in a fixed order: configuration, creation of a missing embedded file,
 * login, schema upgrade, and then publication of the name that qqoQzGlobConn resolves. A failed
 * step leaves through fail, so the global name is not switched to a connection that did not open.
 */
#include "suite/QzConnection.h"
#include "suite/QzEngineFolders.h"
#include "suite/QzError.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzSchema.h"
#include "suite/QzSql.h"
#include "suite/QzTransaction.h"
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>

static QString g_globalConnection = QStringLiteral("qqoQzGlobConn");

// The false argument returns the handle as it is; by default Qt would try to open a closed
// connection here.
QSqlDatabase qqoQzGlobConn()
{
    return QSqlDatabase::database(g_globalConnection, false);
}

void QzSetGlobalConnection(const QString &connectionName)
{
    g_globalConnection = connectionName;
}

TdmQzConnection::TdmQzConnection(QObject *parent, const QString &connectionName)
    : QObject(parent), m_name(connectionName)
{
}

// Close comes first so that disconnected is still emitted and the file released before the name
// leaves Qt's registry.
TdmQzConnection::~TdmQzConnection()
{
    Close();
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
}

// Without SetConfig the file is read again on each call, so OpenConnection takes one copy and
// works from that.
QzDbConfig TdmQzConnection::Config() const
{
    return m_hasConfig ? m_config : QzDbConfig::load();
}

QSqlDatabase TdmQzConnection::xqoMain() const
{
    return QSqlDatabase::database(m_name, false);
}

bool TdmQzConnection::Connected() const
{
    return QSqlDatabase::contains(m_name) && xqoMain().isOpen();
}

bool TdmQzConnection::InTransaction() const
{
    return Connected() && QzInTransaction(xqoMain());
}

// Closes the connection too, because a failed upgrade arrives here with the database already open.
// It returns false so that callers can end with "return fail(...)".
bool TdmQzConnection::fail(const QString &text)
{
    m_lastError = text;
    if (QSqlDatabase::contains(m_name)) {
        QSqlDatabase::database(m_name, false).close();
    }
    if (!m_silent)
        QzMessageDlg(text, mtError, mbOK);
    return false;
}

bool TdmQzConnection::OpenConnection()
{
    if (Connected())
        return true;
    m_lastError.clear();
    const QzDbConfig cfg = Config();
    QzUsePrivateEngineFolders(cfg);
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QIBASE")))
        return fail(QStringLiteral("Il driver Firebird (QIBASE) non è installato: installare il pacchetto libqt6sql6-ibase."));
    try {
        // Only an embedded path is tested: a server's path says nothing about files on this
        // computer.
        if (cfg.isEmbedded() && !QFileInfo::exists(cfg.location))
            QzSchema::CreateDatabase(cfg);
    } catch (const QzError &e) {
        return fail(e.message());
    }
    // After a Close the name is still registered, so its handle is reused; adding the same name
    // again would replace the connection.
    QSqlDatabase db = QSqlDatabase::contains(m_name) ? QSqlDatabase::database(m_name, false)
                                                     : QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), m_name);
    db.setHostName(cfg.host());
    db.setPort(cfg.port());
    db.setDatabaseName(cfg.databasePath());
    db.setUserName(cfg.user);
    db.setPassword(cfg.password);
    QString opts = QStringLiteral("ISC_DPB_LC_CTYPE=UTF8");
    if (!cfg.role.isEmpty()) {
        // pasted into the driver's option list: only a plain name may go there
        static const QRegularExpression ident(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]{0,62}$"));
        // A semicolon would start another driver option, so "A;B" is refused while "RDB$ADMIN"
        // passes. The length limit is 63 characters.
        if (!ident.match(cfg.role).hasMatch())
            return fail(QStringLiteral("Il ruolo indicato nella configurazione (%1) non è un nome valido.").arg(cfg.role));
        opts += QStringLiteral(";ISC_DPB_SQL_ROLE_NAME=") + cfg.role;
    }
    db.setConnectOptions(opts);
    if (!db.open()) {
        const QString err = db.lastError().text().trimmed();
        // Both arguments go into one arg call, so a "%1" inside the path or the driver's text is
        // not replaced in turn.
        QString text = QStringLiteral("Impossibile aprire il database %1.\n%2").arg(cfg.location, err);
        // the engine locks the file itself, whatever lock folder the other program uses
        if (err.contains(QLatin1String("engine instance"), Qt::CaseInsensitive)
            || err.contains(QLatin1String("lock"), Qt::CaseInsensitive))
            text = QStringLiteral("Il database è già aperto da un altro programma: %1\n"
                                  "Chiudere l'altro programma, oppure condividere il database tramite un server Firebird.\n%2")
                       .arg(cfg.location, err);
        return fail(text);
    }
    // The upgrade precedes the connected signal, so listeners find the current schema.
    try {
        QzSchema::Upgrade(db);
    } catch (const QzError &e) {
        return fail(QStringLiteral("Database %1: %2").arg(cfg.location, e.message()));
    }
    QzSetGlobalConnection(m_name);
    emit connected();
    return true;
}

void TdmQzConnection::Close()
{
    if (!QSqlDatabase::contains(m_name))
        return;
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    QzForgetTransaction(db);
    if (db.isOpen()) {
        db.close();
        emit disconnected();
    }
}

// One matching row is enough and duplicates do no harm. The comparison needs SYPRFUSER stored in
// capitals. A failing query counts as a refusal.
bool QzAccessProfile(const QSqlDatabase &db, int profile)
{
    if (!db.isOpen())
        return false;
    try {
        QzQuery q(db, QStringLiteral("SELECT COUNT(*) FROM TYPRF_PROFILIUTENTE "
                                     "WHERE SYPRFUSER = UPPER(CURRENT_USER) AND IYPRFPROFILE = :P"));
        q.bind(QStringLiteral("P"), profile);
        return q.scalar(0).toInt() > 0;
    } catch (const QzError &) {
        return false;
    }
}

bool TdmQzConnection::AccessProfile(int profile) const
{
    if (!Connected())
        return false;
    return QzAccessProfile(xqoMain(), profile);
}

// A closed connection is also a refusal here, and the message appears even when SetSilent is on.
bool TdmQzConnection::AccessProfileMsg(int profile) const
{
    if (AccessProfile(profile))
        return true;
    QzMessageDlg(QStringLiteral("Questa operazione è consentita al solo amministratore"), mtWarning, mbOK);
    return false;
}
