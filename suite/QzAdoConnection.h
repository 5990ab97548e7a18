#pragma once
#include <QObject>
#include <QSqlDatabase>
#include <QString>

class QzUdlProperties;

// A connection to an outside database described like an OLE DB connection: either
// "FILE NAME=<file>.udl" or the init string itself. The provider picks the driver: the ODBC
// provider and the SQL Anywhere ones go through ODBC (Extended Properties, else DSN = Data
// Source), Firebird providers through the Firebird driver, SQLite providers through SQLite
// (read only, with what the outside statements expect of their server). Never prompts for a
// login. No message it gives carries the description's content or a password.
class TQzAdoConnection : public QObject
{
    Q_OBJECT
public:
    explicit TQzAdoConnection(QObject *parent = nullptr, const QString &name = QString());
    ~TQzAdoConnection() override;

    QString ConnectionString;
    bool LoginPrompt = false;

    // Connects (closing a previous connection first); throws QzError on failure.
    void Open();
    void Close();
    bool Connected() const;
    // The open connection (invalid while not connected).
    QSqlDatabase Database() const;
    // The Qt driver the provider maps to; empty for a provider not handled.
    static QString DriverForProvider(const QString &provider);
    // The text with any password or connection detail of the open description blanked out.
    QString Scrub(const QString &text) const;

private:
    void configure(QSqlDatabase &db, const QzUdlProperties &p, const QString &baseDir);
    QString m_qtName;
    QString m_secret;       // password of the description
    QString m_detail;       // ODBC connection text of the description
    QString m_sqliteFile;   // set while a SQLite file is being opened
    bool m_connected = false;
};
