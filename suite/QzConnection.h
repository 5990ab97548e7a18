#pragma once
#include <QObject>
#include <QSqlDatabase>
#include "suite/QzConfig.h"

// The suite's connection data module: one shared database connection for the program.
class TdmQzConnection : public QObject
{
    Q_OBJECT
public:
    static constexpr int AdminProfile = 960;

    explicit TdmQzConnection(QObject *parent = nullptr,
                             const QString &connectionName = QStringLiteral("qqoQzGlobConn"));
    ~TdmQzConnection() override;

    // Opens the connection from the installation's configuration; a missing embedded file is
    // created first. On failure shows a message naming the location (never the password) and
    // returns false. The schema is brought up to date on opening.
    bool OpenConnection();
    void Close();
    bool Connected() const;
    bool InTransaction() const;

    // Whether the logged-in user holds the given access profile.
    bool AccessProfile(int profile) const;
    // As AccessProfile; when refused, shows "Questa operazione è consentita al solo amministratore".
    bool AccessProfileMsg(int profile) const;

    virtual QString CodAppl() const { return QString(); }

    QSqlDatabase xqoMain() const;
    QString connectionName() const { return m_name; }

    // The configuration used by OpenConnection; by default read from the configuration file.
    void SetConfig(const QzDbConfig &config) { m_config = config; m_hasConfig = true; }
    QzDbConfig Config() const;
    QString LastError() const { return m_lastError; }
    // When set, OpenConnection reports failures only through LastError (tools, tests).
    void SetSilent(bool silent) { m_silent = silent; }

signals:
    void connected();
    void disconnected();

private:
    bool fail(const QString &text);
    QString m_name;
    QzDbConfig m_config;
    bool m_hasConfig = false;
    bool m_silent = false;
    QString m_lastError;
};

// Whether the user logged in on db holds the given access profile.
bool QzAccessProfile(const QSqlDatabase &db, int profile);

// The global connection reference: the connection of the program's connection module.
QSqlDatabase qqoQzGlobConn();
void QzSetGlobalConnection(const QString &connectionName);
