/*
 * Sets up a complete import source: makeSqlite runs a schema and rows into a database file and
 * returns its path, sqliteInit turns the path into an init string, and writeUdl stores that string
 * in a description file. Everything lands in the directory given by prtDir, so files stay there
 * for later tests; removeUdls deletes the descriptions but not the databases. A file that cannot
 * be opened for writing fails the current test, while an SQL error ends the whole process.
 */
#pragma once
// Outside products for the import tests: small SQLite files with the Argo and SISSI columns and
// the ".udl" descriptions that point at them, written where the program looks for them.
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QtTest>
#include "suite/QzPaths.h"

namespace OtherSource {

inline QString prtDir()
{
    // The directory is created on demand and returned with a closing slash, because callers append
    // a bare file name.
    const QString dir = QzPaths::Resolve(QStringLiteral("ETC\\prt\\"));
    QDir().mkpath(dir);
    return dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
}

// UTF-16 little endian with its mark, as the Windows tool writes description files.
inline QByteArray utf16(const QString &text)
{
    QByteArray bytes("\xFF\xFE", 2);
    for (const QChar c : text) {
        // Low byte first: 'A' (U+0041) becomes 41 00. A character beyond U+FFFF is two QChars and
        // so four bytes.
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

inline void writeRaw(const QString &file, const QByteArray &bytes)
{
    QFile f(file);
    // On failure QVERIFY returns from this helper only: the test is marked failed, but the caller
    // goes on.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

inline void writeUdl(const QString &file, const QString &initString)
{
    // The init string has to follow the section mark and the comment line, which open a
    // description file.
    writeRaw(file, utf16(QStringLiteral("[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n") + initString
                         + QStringLiteral("\r\n")));
}

inline void removeUdls()
{
    // A missing file is no error here, since remove then just returns false.
    for (const char *n : {"SissiConn.udl", "ArgoConn.udl", "ArgoPersConn.udl"})
        QFile::remove(prtDir() + QString::fromLatin1(n));
}

// Runs the statements on a new SQLite file (replacing an old one).
inline QString makeSqlite(const QString &name, const QStringList &statements)
{
    const QString file = prtDir() + name;
    // An old file would still hold its tables, and CREATE TABLE would fail on them.
    QFile::remove(file);
    const QString conn = QStringLiteral("fixture_") + name;
    {
        // The inner block destroys db and q before removeDatabase, which must not run while a
        // handle to the connection exists.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
        db.setDatabaseName(file);
        // QVERIFY cannot be used here, as its plain return does not fit a function that returns a
        // QString.
        if (!db.open())
            qFatal("sqlite fixture: %s", qPrintable(db.lastError().text()));
        QSqlQuery q(db);
        for (const QString &s : statements)
            if (!q.exec(s))
                qFatal("sqlite fixture: %s\n%s", qPrintable(q.lastError().text()), qPrintable(s));
        db.close();
    }
    QSqlDatabase::removeDatabase(conn);
    return file;
}

inline QStringList argoSchema()
{
    // No table declares a key, so tests may insert rows in any order, duplicates included. Dates
    // are TEXT, as SQLite has no date type.
    return {QStringLiteral("CREATE TABLE ANAGRAFE (IDANAGRAFE INTEGER, COGNOME TEXT, NOME TEXT, DATANASCITA TEXT, SESSO TEXT, "
                           "CODICEFISCALE TEXT, COMUNE_NASCITA INTEGER)"),
            QStringLiteral("CREATE TABLE PER_SUB_ANAGRAFE (IDANAGRAFE INTEGER, MATRICOLA TEXT)"),
            QStringLiteral("CREATE TABLE COMUNI (COD_COMUNE INTEGER, CODEX TEXT)"),
            QStringLiteral("CREATE TABLE PER_TABELLA_ASSENZE (ID_TIPO_ASSENZA INTEGER, COD_MINISTERIALE TEXT, DESCRIZIONE TEXT, "
                           "ORARIA_GIORNALIERA TEXT)"),
            QStringLiteral("CREATE TABLE PER_ASSENZE (IDASSENZA INTEGER, IDANAGRAFE INTEGER, ID_TIPO_ASSENZA INTEGER, "
                           "DATA_INIZIO TEXT, DATA_FINE TEXT)"),
            QStringLiteral("CREATE TABLE PER_PERMESSI (IDPERMESSO INTEGER, IDANAGRAFE INTEGER, ID_TIPO_ASSENZA INTEGER, DATA TEXT, "
                           "ORE INTEGER, MINUTI INTEGER)")};
}

inline QStringList sissiSchema()
{
    return {QStringLiteral("CREATE TABLE tb_cnl_dip (fs_dip_id TEXT, fs_dip_cogn TEXT, fs_dip_nome TEXT, fd_dip_dnasc TEXT, "
                           "fs_dip_sex TEXT, fs_dip_cod_fisc TEXT, fs_dip_cnasc_id TEXT, fs_dip_npsf_dpt TEXT)"),
            QStringLiteral("CREATE TABLE tb_per_assdip (fs_assdip_dip_id TEXT, fs_assdip_assen TEXT, fd_assdip_dt_ini TEXT, "
                           "fd_assdip_dt_end TEXT)"),
            QStringLiteral("CREATE TABLE tb_per_assen (fs_assen_cod TEXT, fs_assen_desc TEXT, fs_assen_c_tot TEXT)")};
}

// A SQLite description of the file, with a password that must never be shown.
inline QString sqliteInit(const QString &file)
{
    // The password contains a semicolon, so it needs the quotes: without them it would end there.
    // The path comes last because it is appended.
    return QStringLiteral("Provider=SQLite.1;Password=\"Se;greta99\";Persist Security Info=True;User ID=dba;Data Source=") + file;
}

// Must equal the password in sqliteInit, without its quotes; otherwise a search for it in shown
// text would find nothing and prove nothing.
inline QString secret() { return QStringLiteral("Se;greta99"); }

}
