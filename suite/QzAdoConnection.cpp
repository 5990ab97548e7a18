/*
 * Opens a Qt database connection from an OLE DB style description. Open reads the properties from
 * a file or from the string itself, maps the provider to a Qt driver, and lets configure fill in
 * the driver's settings before connecting. The password and ODBC text are kept while connected
 * because Scrub needs them to clean messages. Failures after the connection is registered pass
 * through one handler that removes it again.
 */
#include "suite/QzAdoConnection.h"
#include "suite/QzError.h"
#include "suite/QzSqliteSource.h"
#include "suite/QzUdl.h"
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>

namespace {
int g_serial = 0;

QString providerBase(const QString &provider)
{
    // "MSDASQL.1", "SAOLEDB.11": the version does not change the driver
    QString p = provider.trimmed().toUpper();
    static const QRegularExpression version(QStringLiteral("\\.[0-9]+$"));
    p.remove(version);
    return p;
}

// Turns backslashes round and resolves a relative path against baseDir: "..\db\a.db" with
// "/srv/udl" gives "/srv/db/a.db". With no baseDir a relative path stays relative.
QString localPath(QString path, const QString &baseDir)
{
    path = path.trimmed();
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!path.isEmpty() && QDir::isRelativePath(path) && !baseDir.isEmpty())
        path = QDir(baseDir).filePath(path);
    return QDir::cleanPath(path);
}
}

TQzAdoConnection::TQzAdoConnection(QObject *parent, const QString &name) : QObject(parent)
{
    setObjectName(name);
    // The serial number keeps Qt connection names distinct when two objects share a name;
    // addDatabase would otherwise replace the first connection.
    m_qtName = QStringLiteral("qzado_%1_%2").arg(name).arg(++g_serial);
}

TQzAdoConnection::~TQzAdoConnection() { Close(); }

QString TQzAdoConnection::DriverForProvider(const QString &provider)
{
    const QString p = providerBase(provider);
    if (p == QLatin1String("MSDASQL") || p.startsWith(QLatin1String("SAOLEDB")) || p.startsWith(QLatin1String("ASAPROV")))
        return QStringLiteral("QODBC");
    if (p.startsWith(QLatin1String("SQLITE")))
        return QStringLiteral("QSQLITE");
    if (p.contains(QLatin1String("IBPROVIDER")) || p.startsWith(QLatin1String("FIREBIRD")) || p == QLatin1String("FBOLEDB"))
        return QStringLiteral("QIBASE");
    return QString();
}

// Needs m_secret to be set already. It may throw, and leaves the removal of the connection to
// Open.
void TQzAdoConnection::configure(QSqlDatabase &db, const QzUdlProperties &p, const QString &baseDir)
{
    const QString driver = db.driverName();
    const QString source = p.value(QStringLiteral("Data Source"));
    db.setUserName(p.value(QStringLiteral("User ID")));
    db.setPassword(m_secret);
    if (driver == QLatin1String("QODBC")) {
        QString odbc = p.value(QStringLiteral("Extended Properties"));
        // Without extended properties, a source such as "Vendite" becomes "DSN=Vendite", while one
        // that contains "=" is taken as a full connection text.
        if (odbc.isEmpty())
            odbc = source.contains(QLatin1Char('=')) ? source : QStringLiteral("DSN=") + source;
        m_detail = odbc;
        db.setDatabaseName(odbc);
    } else if (driver == QLatin1String("QIBASE")) {
        QString location = source.isEmpty() ? p.value(QStringLiteral("Location")) : source;
        // "host:path" goes to the server as written; a bare file is found beside the description
        if (!location.contains(QLatin1Char(':')))
            location = localPath(location, baseDir);
        db.setDatabaseName(location);
    } else {
        m_sqliteFile = localPath(source, baseDir);
        // The message gives the file name only, not its folder.
        if (source.trimmed().isEmpty() || !QFileInfo(m_sqliteFile).isFile())
            throw QzError(QStringLiteral("Archivio %1 non trovato").arg(QFileInfo(m_sqliteFile).fileName()));
        db.setDatabaseName(m_sqliteFile);
        // Connect options take effect only when set before the connection is opened.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    }
}

void TQzAdoConnection::Open()
{
    Close();
    QString text = ConnectionString.trimmed();
    QzUdlProperties props;
    QString baseDir;
    static const QRegularExpression fileName(QStringLiteral("^FILE\\s+NAME\\s*=\\s*"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = fileName.match(text);
    // Only the file form gives a baseDir, so relative database paths are resolved beside that
    // file.
    if (m.hasMatch()) {
        QString file = text.mid(m.capturedLength()).trimmed();
        if (file.endsWith(QLatin1Char(';')))
            file.chop(1);
        file.replace(QLatin1Char('\\'), QLatin1Char('/'));
        props = QzUdlProperties::ReadFile(file);
        baseDir = QFileInfo(file).absolutePath();
    } else {
        props = QzUdlProperties::Parse(text);
    }
    const QString provider = props.value(QStringLiteral("Provider"));
    if (provider.trimmed().isEmpty())
        throw QzError(QStringLiteral("La descrizione della connessione non indica il provider"));
    const QString driver = DriverForProvider(provider);
    if (driver.isEmpty())
        throw QzError(QStringLiteral("Provider %1 non gestito").arg(provider.trimmed()));
    if (!QSqlDatabase::isDriverAvailable(driver))
        throw QzError(QStringLiteral("Driver %1 non installato").arg(driver));

    // Set before connecting, because Scrub must already know the password if the driver's error
    // text repeats it.
    m_secret = props.value(QStringLiteral("Password"));
    m_detail.clear();
    m_sqliteFile.clear();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(driver, m_qtName);
        try {
            configure(db, props, baseDir);
            if (!db.open())
                throw QzError(Scrub(db.lastError().text().trimmed()));
            // Runs inside the try, so a QzError from the preparation also closes and removes the
            // connection.
            if (driver == QLatin1String("QSQLITE"))
                QzSqliteSource::Prepare(db, m_sqliteFile);
        } catch (const QzError &e) {
            db.close();
            // Qt expects no handle to be in use when a connection is removed, so this one is
            // emptied first.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_qtName);
            // Scrub reads m_secret and m_detail, so the message is cleaned before they are
            // cleared.
            const QString message = Scrub(e.message());
            m_secret.clear();
            m_detail.clear();
            throw QzError(message.isEmpty() ? QStringLiteral("Connessione non riuscita") : message);
        }
    }
    m_connected = true;
}

// May be called when nothing is open. The inner block ends the life of the handle before the
// connection is removed.
void TQzAdoConnection::Close()
{
    if (QSqlDatabase::contains(m_qtName)) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_qtName, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_qtName);
    }
    m_connected = false;
    m_secret.clear();
    m_detail.clear();
}

// The flag alone is not enough: the connection must still be registered with Qt and open.
bool TQzAdoConnection::Connected() const
{
    return m_connected && QSqlDatabase::contains(m_qtName) && QSqlDatabase::database(m_qtName, false).isOpen();
}

QSqlDatabase TQzAdoConnection::Database() const
{
    return m_connected ? QSqlDatabase::database(m_qtName, false) : QSqlDatabase();
}

QString TQzAdoConnection::Scrub(const QString &text) const
{
    QString out = text;
    // The whole ODBC text goes first. Replacing the password inside it beforehand would stop the
    // full text from matching.
    if (!m_detail.isEmpty())
        out.replace(m_detail, QStringLiteral("***"), Qt::CaseInsensitive);
    if (!m_secret.isEmpty())
        out.replace(m_secret, QStringLiteral("***"));
    // Catches passwords the driver words in its own way: "UID=x;PWD=abc;DSN=y" becomes
    // "UID=x;PWD=***;DSN=y".
    static const QRegularExpression pwd(QStringLiteral("\\b(PWD|PASSWORD)\\s*=\\s*[^;\\s]*"), QRegularExpression::CaseInsensitiveOption);
    out.replace(pwd, QStringLiteral("\\1=***"));
    return out;
}
