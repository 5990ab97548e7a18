#pragma once
#include <QString>

// Where the database is and how to log in, from the installation's configuration
// file "ETC/ZET/talmero.ini". The password is only ever passed to the driver.
struct QzDbConfig
{
    QString location;   // a file path (embedded engine) or "host:/path/db.fdb" (server)
    QString user;
    QString password;
    QString role;

    bool isEmbedded() const;    // a plain file path, no server part
    QString host() const;       // empty when embedded
    QString databasePath() const;
    int port() const;           // -1 when not given ("host/port:/path")

    static QString configFile();
    static QString defaultLocation();
    // Reads the file; missing keys take the defaults (embedded file in the data folder, SYSDBA).
    static QzDbConfig load();
    static QzDbConfig load(const QString &file);
    // Writes the file, readable by its owner only.
    bool save(const QString &file) const;
};
