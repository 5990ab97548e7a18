/*
 * Exercises the reading of staff and absences from the argo and sissi personnel programs, from
 * parsing a .udl connection description to the rows a caller gets after opening the absence
 * source. Helpers build small SQLite databases with known rows, the cases write .udl files that
 * name them, and the data module is then asked to connect and read. Each case gets a new data
 * module and starts without descriptions or log, because init and cleanup run around it. Messages
 * go to a scripted prompter, so a case can count and read them instead of waiting for a user. The
 * ODBC and Firebird cases skip themselves where the machine or the test setup cannot serve them.
 */
#include <QtTest>
#include "core/ZETmConn.h"
#include "imports/ZetmImpOtherSource.h"
#include "imports/ZetuImpLog.h"
#include "suite/PYMNormalize.h"
#include "suite/QzAdoConnection.h"
#include "suite/QzAdoQuery.h"
#include "suite/QzConnectionHint.h"
#include "suite/QzError.h"
#include "suite/QzGlobalValues.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzSqliteSource.h"
#include "suite/QzUdl.h"
#include "tests/imports/OtherSourceFixture.h"
#include "tests/support/TestDb.h"

using namespace OtherSource;

namespace {
// Gives an empty string both for an empty log and for one that cannot be opened. A check that
// something is absent from the log therefore passes when there is no log at all, so pair it with a
// check for text that must be there.
QString readLog()
{
    QFile f(ZetImpLogFile());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Renders each row as one string with its cells joined by '|', in the order of the requested
// fields. It walks the query itself, so an active filter narrows the result and the cursor is left
// at the end.
QStringList rowsOf(TQzAdoQuery *q, const QStringList &fields)
{
    QStringList out;
    for (q->First(); !q->Eof(); q->Next()) {
        QStringList cells;
        for (const QString &f : fields) {
            const QVariant v = q->FieldByName(f);
            // Null becomes "-" so that it can be told from 0 and from empty text: a whole-day
            // absence ends its hours and minutes as "-|-", a permit without hours as "0|0".
            cells << (v.isNull() ? QStringLiteral("-") : v.toString());
        }
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// Builds the argo database and returns what makeSqlite gives, used by callers as the file's path.
// With withPermits false the permits table is left out, which makes a database that connects but
// cannot be read for absences.
QString argoDb(const QString &name, bool withPermits = true)
{
    QStringList s = argoSchema();
    // Relies on the permits table being the last statement of argoSchema(); a statement added
    // after it would be dropped in its place.
    if (!withPermits)
        s.removeLast();
    // The expected rows further down depend on these ids. Person 8 has no PER_SUB_ANAGRAFE row and
    // must still appear among the absences. The doubled quote is SQL escaping, so the stored
    // surname is D'Amico.
    s << QStringLiteral("INSERT INTO ANAGRAFE VALUES (7, 'Rossi', 'Anna', '1970-03-05', 'F', 'RSSNNA70C45H501X', 1)")
      << QStringLiteral("INSERT INTO ANAGRAFE VALUES (8, 'D''Amico', 'Luca', '1981-12-31', 'M', 'DMCLCU81T31F205Y', 2)")
      << QStringLiteral("INSERT INTO PER_SUB_ANAGRAFE VALUES (7, '000123')")
      << QStringLiteral("INSERT INTO COMUNI VALUES (1, 'H501')")
      << QStringLiteral("INSERT INTO PER_TABELLA_ASSENZE VALUES (3, 'M01', 'Malattia', 'G')")
      << QStringLiteral("INSERT INTO PER_TABELLA_ASSENZE VALUES (1, 'P02', 'Permesso orario', 'O')")
      // inside, crossing the end, and on the last day
      << QStringLiteral("INSERT INTO PER_ASSENZE VALUES (100, 7, 3, '2024-03-04', '2024-03-06')")
      << QStringLiteral("INSERT INTO PER_ASSENZE VALUES (101, 7, 3, '2024-03-30', '2024-04-02')")
      << QStringLiteral("INSERT INTO PER_ASSENZE VALUES (102, 8, 3, '2024-03-31', '2024-03-31')");
    // Permit 9 has no hours or minutes, permit 10 has 2 and 30, and permit 11 falls on 1 April, so
    // a read of March must leave it out.
    if (withPermits)
        s << QStringLiteral("INSERT INTO PER_PERMESSI VALUES (9, 8, 1, '2024-03-12', NULL, NULL)")
          << QStringLiteral("INSERT INTO PER_PERMESSI VALUES (10, 7, 1, '2024-03-13', 2, 30)")
          << QStringLiteral("INSERT INTO PER_PERMESSI VALUES (11, 7, 1, '2024-04-01', 1, 0)");
    return makeSqlite(name, s);
}

// Builds the sissi database with one person and two absences. The second absence runs from 28
// February to 1 March, so it touches March on a single day and tests overlap rather than start
// date.
QString sissiDb(const QString &name)
{
    QStringList s = sissiSchema();
    s << QStringLiteral("INSERT INTO tb_cnl_dip VALUES ('S1', 'Verdi', 'Maria', '1965-07-01', 'F', 'VRDMRA65L41A662Z', 'A662', '000123/456/789')")
      << QStringLiteral("INSERT INTO tb_per_assdip VALUES ('S1', 'MAL', '2024-03-04', '2024-03-05')")
      << QStringLiteral("INSERT INTO tb_per_assdip VALUES ('S1', 'MAL', '2024-02-28', '2024-03-01')")
      << QStringLiteral("INSERT INTO tb_per_assen VALUES ('MAL', 'Malattia', 'S')");
    return makeSqlite(name, s);
}
}

class TestImpOtherSource : public QObject
{
    Q_OBJECT

private:
    // Declared before the scope that points to it, so it is destroyed after that scope even if
    // cleanup did not run.
    QzScriptedPrompter m_prompter;
    std::unique_ptr<QzPrompterScope> m_scope;
    // Owned here and rebuilt for each case; the global dmZetImpOtherSource only borrows the
    // pointer.
    std::unique_ptr<TdmZetImpOtherSource> m_dm;

private slots:
    // Called once before the cases for its effect alone, as the result is dropped.
    void initTestCase() { TestDb::workDir(); }

    // Qt Test runs this before each test function and again before each data row, so rows cannot
    // see one another's files, log or messages. The cases about missing descriptions depend on the
    // removal done here.
    void init()
    {
        removeUdls();
        QFile::remove(ZetImpLogFile());
        m_prompter.clear();
        // The prompter is put in place before the data module exists, so messages raised while the
        // module is being built are caught as well.
        m_scope = std::make_unique<QzPrompterScope>(&m_prompter);
        m_dm = std::make_unique<TdmZetImpOtherSource>();
        dmZetImpOtherSource = m_dm.get();
    }

    // Undoes init in reverse: the global is cleared before its object is destroyed, and the
    // prompter stays in place until the module is gone.
    void cleanup()
    {
        dmZetImpOtherSource = nullptr;
        m_dm.reset();
        m_scope.reset();
    }

    // Each row gives a connection string, a key and the value expected for it. Keys match whatever
    // their case, blanks around keys and values are dropped, and a semicolon or equals sign inside
    // quotes belongs to the value. A quote doubled inside quotes stands for one, so "a""b" reads
    // as a"b. A repeated key keeps its last value, and a missing key gives an empty one.
    void udlProperties_data()
    {
        QTest::addColumn<QString>("init");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << "Provider=MSDASQL.1;Data Source=argo" << "data source" << "argo";
        QTest::newRow("key case") << "PROVIDER=MSDASQL.1;DATA SOURCE=argo" << "Data Source" << "argo";
        QTest::newRow("blanks") << "Provider = SQLite ; User ID =  dba  ;" << "User ID" << "dba";
        QTest::newRow("double quotes") << "Extended Properties=\"DSN=argo;UID=dba;PWD=x\";Provider=MSDASQL"
                                       << "Extended Properties" << "DSN=argo;UID=dba;PWD=x";
        QTest::newRow("single quotes") << "Password='a;b=c';Provider=X" << "password" << "a;b=c";
        QTest::newRow("doubled quote") << "Password=\"a\"\"b\"" << "Password" << "a\"b";
        QTest::newRow("last wins") << "Provider=A;provider=B" << "Provider" << "B";
        QTest::newRow("missing") << "Provider=A" << "Data Source" << "";
    }
    void udlProperties()
    {
        QFETCH(QString, init);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QCOMPARE(QzUdlProperties::Parse(init).value(key), value);
    }

    // Covers a description as writeUdl produces it, one in UTF-8, two with unusable content and
    // finally a file that does not exist.
    void udlFiles()
    {
        const QString file = prtDir() + QStringLiteral("x.udl");
        writeUdl(file, QStringLiteral("Provider=SQLite.1;Data Source=\"C:\\dati\\argo.db\";user id=dba"));
        QzUdlProperties p = QzUdlProperties::ReadFile(file);
        QCOMPARE(p.value(QStringLiteral("provider")), QStringLiteral("SQLite.1"));
        QCOMPARE(p.value(QStringLiteral("DATA SOURCE")), QStringLiteral("C:\\dati\\argo.db"));
        QCOMPARE(p.value(QStringLiteral("User ID")), QStringLiteral("dba"));

        // The same reader must take UTF-8 with a byte order mark, bare line feeds, an upper-case
        // section name and a comment line before the connection string.
        writeRaw(file, QByteArray("\xEF\xBB\xBF[OLEDB]\n;comment\nProvider=MSDASQL;Data Source=s\n"));
        QCOMPARE(QzUdlProperties::ReadFile(file).value(QStringLiteral("Data Source")), QStringLiteral("s"));

        // The first text has a connection string but no [oledb] header; the second has the header
        // but nothing except a comment under it.
        const QStringList bad = {QStringLiteral("Provider=MSDASQL;Password=Segreta99\r\n"),
                                 QStringLiteral("[oledb]\r\n; only a comment\r\n")};
        for (const QString &content : bad) {
            writeRaw(file, utf16(content));
            try {
                QzUdlProperties::ReadFile(file);
                QFAIL("a file that describes no connection was read");
            } catch (const QzError &e) {
                // The error has to name the file and call it invalid, yet must not quote the
                // content, which in the first text holds a password.
                QVERIFY2(e.message().contains(QStringLiteral("x.udl")) && e.message().contains(QStringLiteral("non valido")),
                         qPrintable(e.message()));
                QVERIFY(!e.message().contains(QStringLiteral("Segreta99")));
            }
        }
        QFile::remove(file);
        QVERIFY_THROWS_EXCEPTION(QzError, QzUdlProperties::ReadFile(file));
    }

    // Provider names carry version suffixes such as ".1" or ".90", and both SQL Anywhere providers
    // go through ODBC. A provider that is not handled gives an empty driver name rather than an
    // error.
    void providers_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("driver");
        QTest::newRow("odbc") << "MSDASQL.1" << "QODBC";
        QTest::newRow("sql anywhere") << "SAOLEDB.11" << "QODBC";
        QTest::newRow("sql anywhere old") << "ASAProv.90" << "QODBC";
        QTest::newRow("sqlite") << "SQLite" << "QSQLITE";
        QTest::newRow("firebird") << "LCPI.IBProvider.3" << "QIBASE";
        QTest::newRow("firebird name") << "Firebird" << "QIBASE";
        QTest::newRow("unknown") << "SQLOLEDB.1" << "";
    }
    void providers()
    {
        QFETCH(QString, provider);
        QFETCH(QString, driver);
        QCOMPARE(TQzAdoConnection::DriverForProvider(provider), driver);
    }

    // Formats are read without regard to case. Here mm is the month and nn the minutes: 2024-01-02
    // 08:07:06 with "YYYY/MM/DD hh:nn:ss" gives 2024/01/02 08:07:06. Null and text that is not a
    // date both give null.
    void dateFormat_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("date dmy") << QVariant(QStringLiteral("1970-03-05")) << "dd/mm/yyyy" << QVariant(QStringLiteral("05/03/1970"));
        QTest::newRow("date ymd") << QVariant(QStringLiteral("1970-03-05")) << "yyyy-mm-dd" << QVariant(QStringLiteral("1970-03-05"));
        QTest::newRow("stamp") << QVariant(QStringLiteral("2024-01-02 08:07:06")) << "YYYY/MM/DD hh:nn:ss"
                               << QVariant(QStringLiteral("2024/01/02 08:07:06"));
        QTest::newRow("short year") << QVariant(QStringLiteral("2009-11-30")) << "dd.mm.yy" << QVariant(QStringLiteral("30.11.09"));
        QTest::newRow("null") << QVariant() << "dd/mm/yyyy" << QVariant();
        QTest::newRow("not a date") << QVariant(QStringLiteral("ieri")) << "dd/mm/yyyy" << QVariant();
    }
    void dateFormat()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, format);
        QFETCH(QVariant, expected);
        const QVariant got = QzSqliteSource::DateFormat(value, format);
        // Nullness is compared first because a null variant and an empty string both turn into
        // empty text, which would hide the difference.
        QCOMPARE(got.isNull(), expected.isNull());
        if (!expected.isNull())
            QCOMPARE(got.toString(), expected.toString());
    }

    // The first result keeps case and accents, turns apostrophes and hyphens into blanks and
    // collapses runs of blanks. The second also drops the blanks, removes accents and goes to
    // upper case, so "  De  Luca-Rossi " becomes "De Luca Rossi" and then DELUCAROSSI.
    void nameNormalisation_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("normalised");
        QTest::addColumn<QString>("filtered");
        QTest::newRow("apostrophe") << "D'Amico" << "D Amico" << "DAMICO";
        QTest::newRow("blanks and hyphen") << "  De  Luca-Rossi " << "De Luca Rossi" << "DELUCAROSSI";
        QTest::newRow("accents") << "Niccolò Gesù" << "Niccolò Gesù" << "NICCOLOGESU";
        QTest::newRow("only symbols") << "'-." << "" << "";
    }
    void nameNormalisation()
    {
        QFETCH(QString, name);
        QFETCH(QString, normalised);
        QFETCH(QString, filtered);
        QCOMPARE(m_dm->normStr->NormalizeString(name), normalised);
        // The filter is fed the normalised name, not the raw one, so the two steps are tested in
        // this order.
        QCOMPARE(m_dm->filtStr->filterString(m_dm->normStr->NormalizeString(name)), filtered);
    }

    // The code must not depend on how a name is typed: case, blanks and accents make no
    // difference, while another birth date or another first name does. The inequalities hold for
    // these particular inputs; they do not show that codes are unique.
    void controlCode()
    {
        TPYMAnaIoccGen &g = *m_dm->ccioAna;
        // All three fields are set on every call because the generator is shared, and a value left
        // from the previous call would enter the next code.
        auto code = [&g](const QString &c, const QString &n, const QDate &d) {
            g.Cognome = c;
            g.Nome = n;
            g.DataNascita = d;
            return g.Generate();
        };
        const int base = code(QStringLiteral("De Luca"), QStringLiteral("Niccolò"), QDate(1970, 3, 5));
        QVERIFY(base >= 0);
        QCOMPARE(code(QStringLiteral("DELUCA"), QStringLiteral("niccolo"), QDate(1970, 3, 5)), base);
        QVERIFY(code(QStringLiteral("De Luca"), QStringLiteral("Niccolò"), QDate(1970, 3, 6)) != base);
        QVERIFY(code(QStringLiteral("De Luca"), QStringLiteral("Nicola"), QDate(1970, 3, 5)) != base);
    }

    // Connects through a written description, opens the staff query and drops the connection
    // before reading. The birth date stored as 1965-07-01 is expected as 01/07/1965, so the
    // conversion takes place in the query.
    void sissiConnectsAndReadsStaff()
    {
        writeUdl(prtDir() + QStringLiteral("SissiConn.udl"), sqliteInit(sissiDb(QStringLiteral("sissi.db"))));
        QVERIFY(m_dm->ConnectSissi());
        QVERIFY(m_prompter.prompts.isEmpty());
        TQzAdoQuery *q = m_dm->AdoQAnagrafe;
        q->Connection = m_dm->SissiConnection;
        q->SQL = TdmZetImpOtherSource::SissiStaffSql();
        q->Open();
        m_dm->DisconnectSources();
        // the rows stay readable once the product is disconnected
        QCOMPARE(rowsOf(q, {QStringLiteral("source_type"), QStringLiteral("source_ident"), QStringLiteral("cognome"),
                            QStringLiteral("data_nascita"), QStringLiteral("codcata_comnasc"), QStringLiteral("matricola")}),
                 QStringList{QStringLiteral("sissi|S1|Verdi|01/07/1965|A662|000123/456/789")});
    }

    // No description is written, so the connection must fail with a false result and exactly one
    // error message, not an exception.
    void sissiMissingDescription()
    {
        QVERIFY(!m_dm->ConnectSissi());
        QCOMPARE(m_prompter.prompts.size(), 1);
        QVERIFY(m_prompter.prompts.at(0).text.startsWith(QStringLiteral("Errore connessione sissi: ")));
        // named with the folder it is looked for in
        QVERIFY(m_prompter.prompts.at(0).text.contains(QDir::toNativeSeparators(QFileInfo(prtDir() + QStringLiteral("SissiConn.udl")).absolutePath())));
        QVERIFY(m_prompter.prompts.at(0).text.contains(QStringLiteral("SissiConn.udl")));
        QCOMPARE(m_prompter.prompts.at(0).type, mtError);
    }

    // Common driver failures reach the office in Italian; the driver's own words stay in the log.
    void connectionFailuresInItalian_data()
    {
        // kind selects the failure to set up, shown is the Italian wording expected in the
        // message, and logged is a piece of the driver's own text expected only in the log.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("logged");
        QTest::newRow("not an archive") << "garbage" << "non è un database valido" << "file is not a database";
        QTest::newRow("no ODBC data source") << "dsn" << "origine dati ODBC" << "Data source name not found";
        QTest::newRow("server unreachable") << "host" << "il server del database non risponde" << "network request to host";
    }
    void connectionFailuresInItalian()
    {
        QFETCH(QString, kind);
        QFETCH(QString, shown);
        QFETCH(QString, logged);
        const QString udl = prtDir() + QStringLiteral("SissiConn.udl");
        if (kind == QLatin1String("garbage")) {
            // The file exists and has content but lacks a SQLite header, so the failure comes from
            // what it holds and not from its absence.
            writeRaw(prtDir() + QStringLiteral("rotto.db"), QByteArray(4096, 'x'));
            writeUdl(udl, sqliteInit(prtDir() + QStringLiteral("rotto.db")));
        } else if (kind == QLatin1String("dsn")) {
            // Without the QODBC plugin the failure would be about the missing driver, not about
            // the missing data source this row is for.
            if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC")))
                QSKIP("no ODBC driver manager on this machine");
            writeUdl(udl, QStringLiteral("Provider=MSDASQL.1;Password=Segreta99;Extended Properties=\"DSN=sissi_inesistente;PWD=Segreta99\""));
        } else {
            // nothing listens on port 1 of this machine
            writeUdl(udl, QStringLiteral("Provider=LCPI.IBProvider.3;User ID=SYSDBA;Password=Segreta99;Data Source=127.0.0.1/1:/sissi.fdb"));
        }
        QVERIFY(!m_dm->ConnectSissi());
        QCOMPARE(m_prompter.prompts.size(), 1);
        const QString text = m_prompter.prompts.at(0).text;
        QVERIFY2(text.startsWith(QStringLiteral("Errore connessione sissi: ")), qPrintable(text));
        QVERIFY2(text.contains(shown), qPrintable(text));
        // The driver's text must be missing from the message, but the message gives the log's
        // path, where the next check finds that text.
        QVERIFY2(!text.contains(logged, Qt::CaseInsensitive), qPrintable(text));
        QVERIFY2(text.contains(ZetImpLogFile()), qPrintable(text));
        const QString log = readLog();
        QVERIFY2(log.contains(logged, Qt::CaseInsensitive), qPrintable(log));
        QVERIFY(!log.contains(QStringLiteral("Segreta99")) && !text.contains(QStringLiteral("Segreta99")));
    }

    // The samples pair English driver text with the Italian tail that Qt may add, so recognition
    // has to work on part of the text. The last two rows are not connection failures with a known
    // explanation, and for them the hint stays empty.
    void connectionHints_data()
    {
        QTest::addColumn<QString>("driverText");
        QTest::addColumn<bool>("explained");
        QTest::newRow("firebird host") << "Unable to complete network request to host \"localhost\". - Failed to establish a "
                                          "connection. Errore di apertura del database" << true;
        QTest::newRow("firebird login") << "Your user name and password are not defined. Ask your database administrator" << true;
        QTest::newRow("firebird file") << "I/O error during \"open\" operation for file \"/x.fdb\" - Error while trying to "
                                          "open file - No such file or directory" << true;
        QTest::newRow("odbc dsn") << "[unixODBC][Driver Manager]Data source name not found and no default driver specified "
                                     "QODBC: Connessione non riuscita" << true;
        QTest::newRow("odbc lib") << "[unixODBC][Driver Manager]Can't open lib 'Argo' : file not found" << true;
        QTest::newRow("sqlite") << "file is not a database Impossibile ottenere la riga" << true;
        QTest::newRow("own message") << "Provider SQLOLEDB.1 non gestito" << false;
        QTest::newRow("other") << "table dba.ANAGRAFE has no column COGNOME" << false;
    }
    void connectionHints()
    {
        QFETCH(QString, driverText);
        QFETCH(bool, explained);
        const QString hint = QzConnectionHint(driverText);
        QCOMPARE(!hint.isEmpty(), explained);
        // The Firebird login sample contains these words, so finding them in a hint would mean
        // that the driver's text had been passed through.
        QVERIFY(!hint.contains(QStringLiteral("database administrator")));
    }

    // The value selects what ArgoConn.udl will hold; the empty one writes no file. In all four
    // rows ArgoPersConn.udl is good and must be used instead.
    void argoFallback_data()
    {
        QTest::addColumn<QString>("first");
        QTest::newRow("first missing") << "";
        QTest::newRow("first without header") << "header";
        QTest::newRow("first pointing nowhere") << "nowhere";
        QTest::newRow("first of an unknown provider") << "provider";
    }
    void argoFallback()
    {
        QFETCH(QString, first);
        const QString file = argoDb(QStringLiteral("argo.db"));
        const QString firstUdl = prtDir() + QStringLiteral("ArgoConn.udl");
        // This description names a database that exists, so only the missing [oledb] header is
        // wrong with it.
        if (first == QLatin1String("header"))
            writeRaw(firstUdl, QByteArray("Provider=SQLite;Data Source=argo.db\r\n"));
        else if (first == QLatin1String("nowhere"))
            writeUdl(firstUdl, sqliteInit(prtDir() + QStringLiteral("manca.db")));
        else if (first == QLatin1String("provider"))
            writeUdl(firstUdl, QStringLiteral("Provider=SQLOLEDB.1;Data Source=server"));
        // a bare file name is found beside its description
        writeUdl(prtDir() + QStringLiteral("ArgoPersConn.udl"), QStringLiteral("Provider=SQLite;Data Source=argo.db"));
        QVERIFY(QFile::exists(file));
        QVERIFY(m_dm->ConnectArgo());
        // A failure of the first description is not shown to the user once the second one
        // connects.
        QVERIFY2(m_prompter.prompts.isEmpty(), qPrintable(m_prompter.texts().join(QLatin1Char('\n'))));
        m_dm->SourceKind = QStringLiteral("argo");
        // Reading absences shows that the fallback connection reaches a usable database and was
        // not merely reported as open.
        QVERIFY(m_dm->OpenAbsenceSource(QDate(2024, 3, 1), QDate(2024, 3, 31)));
        QVERIFY(m_prompter.prompts.isEmpty());
    }

    // When both descriptions fail, ConnectArgo reports once, not once per file. OpenAbsenceSource
    // then adds its own message that work cannot go on.
    void argoBothFailing()
    {
        writeUdl(prtDir() + QStringLiteral("ArgoConn.udl"), sqliteInit(prtDir() + QStringLiteral("manca.db")));
        writeRaw(prtDir() + QStringLiteral("ArgoPersConn.udl"), QByteArray("[oledb]\r\nProvider=SQLite;Password=Segreta99;Data Source=manca2.db"));
        QVERIFY(!m_dm->ConnectArgo());
        QCOMPARE(m_prompter.prompts.size(), 1);
        QVERIFY(m_prompter.prompts.at(0).text.startsWith(QStringLiteral("Errore connessione argo: ")));

        // Clearing restarts the count, so the two messages expected below belong to
        // OpenAbsenceSource alone.
        m_prompter.clear();
        m_dm->SourceKind = QStringLiteral("argo");
        QVERIFY(!m_dm->OpenAbsenceSource(QDate(2024, 3, 1), QDate(2024, 3, 31)));
        const QStringList texts = m_prompter.texts();
        QCOMPARE(texts.size(), 2);
        QVERIFY(texts.at(0).startsWith(QStringLiteral("Errore connessione argo: ")));
        QCOMPARE(texts.at(1), QStringLiteral("APERTURA CONNESSIONE CON SORGENTE DATI ARGO FALLITA: IMPOSSIBILE PROCEDERE.\n\n"
                                             "Controllare se il programma del personale Argo è aperto,"));
        m_prompter.clear();
        m_dm->SourceKind = QStringLiteral("sissi");
        QVERIFY(!m_dm->OpenAbsenceSource(QDate(2024, 3, 1), QDate(2024, 3, 31)));
        // Only the last message is compared, as the connection error comes before it. The sissi
        // text lacks the advice about the open program that the argo one carries.
        QCOMPARE(m_prompter.texts().last(), QStringLiteral("APERTURA CONNESSIONE CON SORGENTE DATI SISSI FALLITA: IMPOSSIBILE PROCEDERE."));
        QVERIFY(!readLog().isEmpty());
    }

    // Neither the messages nor the log show a password or a description's text; the name of
    // the database that could not be opened may show.
    void descriptionsNeverShown()
    {
        // The password occurs twice, as a property of its own and again inside the quoted extended
        // properties, so hiding only the first would not be enough.
        const QString odbc = QStringLiteral("Provider=MSDASQL.1;Password=Segreta99;User ID=dba;"
                                            "Extended Properties=\"DSN=argo_inesistente;UID=dba;PWD=Segreta99\"");
        const QString firebird = QStringLiteral("Provider=LCPI.IBProvider.3;Password=Segreta99;User ID=SYSDBA;Data Source=")
                                 + prtDir() + QStringLiteral("nessuno.fdb");
        writeUdl(prtDir() + QStringLiteral("ArgoConn.udl"), odbc);
        writeUdl(prtDir() + QStringLiteral("ArgoPersConn.udl"), firebird);
        writeUdl(prtDir() + QStringLiteral("SissiConn.udl"), sqliteInit(prtDir() + QStringLiteral("manca.db")));
        QVERIFY(!m_dm->ConnectArgo());
        QVERIFY(!m_dm->ConnectSissi());
        // One message for argo, although both of its descriptions fail, and one for sissi.
        QCOMPARE(m_prompter.prompts.size(), 2);
        const QString shown = m_prompter.texts().join(QLatin1Char('\n')) + readLog();
        // The shortened password catches partial masking, and the DSN is searched together with
        // ";UID" because the data source name alone may appear. The list is evaluated before the
        // loop variable exists, so secret() in it calls the fixture's function despite the shared
        // name.
        for (const QString &secret : {QStringLiteral("Segreta99"), secret(), QStringLiteral("greta99"),
                                      QStringLiteral("DSN=argo_inesistente;UID"), QStringLiteral("Provider="),
                                      QStringLiteral("User ID"), QStringLiteral("SYSDBA")})
            QVERIFY2(!shown.contains(secret), qPrintable(shown));
    }

    // Reads March from argo, where absences and permits arrive as one set of rows, then tests the
    // filters callers put on it and a period of a single day.
    void argoAbsences()
    {
        writeUdl(prtDir() + QStringLiteral("ArgoConn.udl"), sqliteInit(argoDb(QStringLiteral("argo.db"))));
        m_dm->SourceKind = QStringLiteral("argo");
        // a filter left by a previous import
        m_dm->ADOQSelAssenze->SetFilter(QStringLiteral("IDANAGRAFE='99'"));
        // Opening must clear both the filter text and the flag; otherwise the old filter would
        // hide every row of the new import.
        m_dm->ADOQSelAssenze->SetFiltered(true);
        QVERIFY(m_dm->OpenAbsenceSource(QDate(2024, 3, 1), QDate(2024, 3, 31)));
        QVERIFY(!m_dm->ADOQSelAssenze->Filtered());
        QVERIFY(m_dm->ADOQSelAssenze->Filter().isEmpty());
        const QStringList fields = {QStringLiteral("IDANAGRAFE"), QStringLiteral("IdTsa"), QStringLiteral("ID_TIPO_ASSENZA"),
                                    QStringLiteral("DATA_INIZIO"), QStringLiteral("DATA_FINE"), QStringLiteral("ORE"),
                                    QStringLiteral("MIN"), QStringLiteral("COGNOME"), QStringLiteral("data_nascita")};
        QStringList rows = rowsOf(m_dm->ADOQSelAssenze, fields);
        // The rows are compared in text order, so new expected rows must be placed that way:
        // "7|5000010" comes before "8|102". Permits show their id raised by 5000000, which keeps
        // permit 10 apart from an absence with id 10, and they start and end on the same day.
        rows.sort();
        // the absence crossing the period's end is read too; the import keeps its days inside
        QCOMPARE(rows, (QStringList{QStringLiteral("7|100|3|2024-03-04|2024-03-06|-|-|Rossi|1970-03-05"),
                                    QStringLiteral("7|101|3|2024-03-30|2024-04-02|-|-|Rossi|1970-03-05"),
                                    QStringLiteral("7|5000010|1|2024-03-13|2024-03-13|2|30|Rossi|1970-03-05"),
                                    QStringLiteral("8|102|3|2024-03-31|2024-03-31|-|-|D'Amico|1981-12-31"),
                                    QStringLiteral("8|5000009|1|2024-03-12|2024-03-12|0|0|D'Amico|1981-12-31")}));
        QCOMPARE(rowsOf(m_dm->ADOQSelTsaType, {QStringLiteral("ID_TIPO_ASSENZA"), QStringLiteral("DESCRIZIONE")}),
                 (QStringList{QStringLiteral("1|Permesso orario"), QStringLiteral("3|Malattia")}));

        // the callers' narrowing
        TQzAdoQuery *q = m_dm->ADOQSelAssenze;
        // Numbers may be written without quotes, and AND is accepted in either case, as the next
        // filter shows. Person 7 with type 1 leaves only permit 10, shown as 5000010.
        q->SetFilter(QStringLiteral("IDANAGRAFE=7 AND ID_TIPO_ASSENZA=1"));
        q->SetFiltered(true);
        QCOMPARE(rowsOf(q, {QStringLiteral("IdTsa")}), QStringList{QStringLiteral("5000010")});
        q->SetFilter(QStringLiteral("COGNOME='D''Amico' and NOME='Luca' AND data_nascita='1981-12-31'"));
        // The doubled quote matches the stored D'Amico, whose two rows are absence 102 and permit
        // 9.
        QCOMPARE(q->RecordCount(), 2);
        // A filter with an open quote or an unknown field is refused when it is set, not later
        // while rows are being read.
        QVERIFY_THROWS_EXCEPTION(QzError, q->SetFilter(QStringLiteral("COGNOME='aperto")));
        QVERIFY_THROWS_EXCEPTION(QzError, q->SetFilter(QStringLiteral("NESSUNO=1")));
        q->SetFiltered(false);
        QCOMPARE(q->RecordCount(), 5);

        // one day: the same text for both ends; what covers the day is read
        QVERIFY(m_dm->OpenAbsenceSource(QDate(2024, 3, 31), QDate(2024, 3, 31)));
        // Absence 101 runs from 30 March to 2 April and so covers the day, while 102 lies exactly
        // on it. These rows are not sorted first, so the order of the query counts.
        QCOMPARE(rowsOf(m_dm->ADOQSelAssenze, {QStringLiteral("IdTsa")}),
                 (QStringList{QStringLiteral("101"), QStringLiteral("102")}));
        QVERIFY(m_prompter.prompts.isEmpty());
    }

    // Sissi absences have no id or hours, so those fields are null. Start dates stay in ISO form
    // while birth dates come as day/month/year, and a reader must not treat the two alike. The
    // absence begun in February is kept because it ends on 1 March.
    void sissiAbsences()
    {
        writeUdl(prtDir() + QStringLiteral("SissiConn.udl"), sqliteInit(sissiDb(QStringLiteral("sissi.db"))));
        m_dm->SourceKind = QStringLiteral("sissi");
        QVERIFY(m_dm->OpenAbsenceSource(QDate(2024, 3, 1), QDate(2024, 3, 31)));
        QCOMPARE(rowsOf(m_dm->ADOQSelAssenze, {QStringLiteral("IDANAGRAFE"), QStringLiteral("IdTsa"), QStringLiteral("ID_TIPO_ASSENZA"),
                                               QStringLiteral("DATA_INIZIO"), QStringLiteral("ORE"), QStringLiteral("data_nascita")}),
                 (QStringList{QStringLiteral("S1|-|MAL|2024-03-04|-|01/07/1965"),
                              QStringLiteral("S1|-|MAL|2024-02-28|-|01/07/1965")}));
        // The query gives one field more than the three values stored in each tb_per_assen row.
        QCOMPARE(m_dm->ADOQSelTsaType->FieldNames().size(), 4);
        QCOMPARE(rowsOf(m_dm->ADOQSelTsaType, {QStringLiteral("fs_assen_cod"), QStringLiteral("fs_assen_desc")}),
                 QStringList{QStringLiteral("MAL|Malattia")});
    }

    // The connection succeeds and the absence query fails, since the permits table is not there.
    // That must give a single reading error that names the table, without the messages of a failed
    // connection.
    void failingOutsideQuery()
    {
        writeUdl(prtDir() + QStringLiteral("ArgoConn.udl"), sqliteInit(argoDb(QStringLiteral("argo-nop.db"), false)));
        m_dm->SourceKind = QStringLiteral("argo");
        QVERIFY(!m_dm->OpenAbsenceSource(QDate(2024, 3, 1), QDate(2024, 3, 31)));
        QCOMPARE(m_prompter.prompts.size(), 1);
        QVERIFY2(m_prompter.prompts.at(0).text.startsWith(QStringLiteral("Errore nella lettura delle assenze da argo: ")),
                 qPrintable(m_prompter.prompts.at(0).text));
        QVERIFY(m_prompter.prompts.at(0).text.contains(QStringLiteral("PER_PERMESSI")));
        // After the failure the query is left closed, so callers cannot go on to read rows from
        // it.
        QVERIFY(!m_dm->ADOQSelAssenze->Active());
        const QString log = readLog();
        QVERIFY2(log.contains(QStringLiteral("Lettura delle assenze da argo non riuscita")), qPrintable(log));
        QVERIFY(!log.contains(secret()));
    }

    // Through unixODBC with the SQLite ODBC driver, when it is installed.
    void odbcSource()
    {
        // The driver is named by its file inside the connection string, so no data source has to
        // be registered on the machine. Both this library and Qt's QODBC plugin are needed, or the
        // case is skipped.
        const QString driver = QStringLiteral("/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so");
        if (!QFile::exists(driver) || !QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC")))
            QSKIP("no SQLite ODBC driver on this machine");
        const QString file = sissiDb(QStringLiteral("sissi-odbc.db"));
        writeUdl(prtDir() + QStringLiteral("SissiConn.udl"),
                 QStringLiteral("Provider=MSDASQL.1;Persist Security Info=False;Extended Properties=\"DRIVER=%1;Database=%2\"")
                     .arg(driver, file));
        QVERIFY2(m_dm->ConnectSissi(), qPrintable(m_prompter.texts().join(QLatin1Char('\n'))));
        TQzAdoQuery *q = m_dm->AdoQcountAnagrafe;
        q->Connection = m_dm->SissiConnection;
        q->SQL = TdmZetImpOtherSource::SissiStaffCountSql();
        q->Open();
        // sissiDb stores one person, hence the count of 1.
        QCOMPARE(q->FieldByName(QStringLiteral("nr")).toInt(), 1);
        m_dm->DisconnectSources();
        QVERIFY(!m_dm->SissiConnection->Connected());
    }

    // A Firebird file named by a Firebird provider, with the login of the description.
    void firebirdSource()
    {
        // Runs only when the tests use the embedded engine; with a server location configured the
        // case is skipped.
        if (!TestDb::serverLocation().isEmpty())
            QSKIP("la fonte Firebird con la sua parola chiave: solo sul motore incorporato");
        // The sissi connection is pointed at a fresh copy of the program's own test database. Only
        // the provider, login and location are under test, so the query uses a table of that
        // database.
        const QzDbConfig cfg = TestDb::freshCopy();
        writeUdl(prtDir() + QStringLiteral("SissiConn.udl"),
                 QStringLiteral("Provider=LCPI.IBProvider.3;User ID=SYSDBA;Password=masterkey;Data Source=") + cfg.location);
        QVERIFY2(m_dm->ConnectSissi(), qPrintable(m_prompter.texts().join(QLatin1Char('\n'))));
        TQzAdoQuery *q = m_dm->AdoQcountAnagrafe;
        q->Connection = m_dm->SissiConnection;
        q->SQL = QStringLiteral("SELECT COUNT(*) AS nr FROM TCAG_ANACATEG WHERE ICAGID >= :N");
        // The parameter is set after the SQL that names it and before the query is opened.
        q->Parameters.set(QStringLiteral("N"), 3);
        q->Open();
        // The alias is written nr but asked for as NR, since Firebird turns unquoted names into
        // upper case. The count of 4 depends on the categories in the copied database.
        QCOMPARE(q->FieldByName(QStringLiteral("NR")).toInt(), 4);
        m_dm->DisconnectSources();
    }

    // Stores values in the global variable while a connection is open and reads each back as a
    // number. Null and "abc" give 0, and " 77 " gives 77 despite the blanks.
    void institutionId()
    {
        TdmZETConn conn;
        QVERIFY2(TestDb::openConnection(conn), qPrintable(conn.LastError()));
        for (const auto &c : {std::pair<QVariant, int>{QVariant(), 0}, {QStringLiteral("abc"), 0}, {QStringLiteral(" 77 "), 77}}) {
            xgvmGlobalVar()->SetValue(QStringLiteral("QZUP_DwgId"), c.first);
            QCOMPARE(m_dm->InstitutionId(), c.second);
        }
        conn.Close();
        // The last value stored was 77, so a result of 0 shows that the id is not served once the
        // connection is closed.
        QCOMPARE(m_dm->InstitutionId(), 0);
    }
};

// Supplies main for the test program. The class carries Q_OBJECT inside a .cpp file, so the
// generated .moc file has to be included after it or the program does not link.
QTEST_MAIN(TestImpOtherSource)
#include "tst_impothersource.moc"
