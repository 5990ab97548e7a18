/*
 * Drives the wizard's download pages with shell scripts put where the terminal programs would be,
 * then checks the arguments they got, the file offered for import and the clock-ins stored. A test
 * writes the settings and the script first, then opens the wizard with openOn(), clicks the
 * download button and goes on to the import page. The slots share one database, one temporary
 * folder and three terminals; resetMain() clears the settings and the clock-ins between download
 * tests. Messages go to a scripted prompter, which has to be in place before the wizard reaches a
 * download page.
 */
#include <QtTest>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include "acquisition/ZETmOrg.h"
#include "acquisition/ZetfAcqDownload.h"
#include "acquisition/ZetfAcqTmb.h"
#include "acquisition/ZetuAcqDownload.h"
#include "core/ZETmConn.h"
#include "suite/QzEnum.h"
#include "suite/QzError.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzPaths.h"
#include "suite/QzSql.h"
#include "tests/acquisition/AcqTestTerminal.h"
#include "tests/support/TestDb.h"

using namespace ZetAcqDownload;

namespace
{
// Makes the folder when it is missing and replaces earlier content. QVERIFY returns from this
// helper alone, so after a failed open the test is marked failed but its caller runs on.
void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

// A file that cannot be opened reads as empty, so a program that did not run shows up as a
// mismatch in the caller's comparison.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A stand-in of a terminal program: a shell script recording its arguments and folder.
void writeProgram(const QString &path, const QString &body)
{
    // Both files have relative names, so they land beside the program only when it is started with
    // its own folder as working folder. Each run overwrites them: what a test reads belongs to the
    // last run.
    writeFile(path, ("#!/bin/sh\nprintf '%s\\n' \"$@\" > args.txt\npwd > cwd.txt\n" + body).toUtf8());
    // The owner's execute right is added to the rights already there; without it the script could
    // not be started as a program.
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
}

// One argument a line, as the script printed them. Skipping empty parts drops the piece after the
// last line end, and would also hide an empty argument.
QStringList args(const QString &programDir)
{
    return QString::fromUtf8(readFile(programDir + "/args.txt")).split('\n', Qt::SkipEmptyParts);
}

// One clock-in of badge 123 in the layout of the Gong and Trexom models.
QByteArray record(const QString &hh, const QString &mi = "00", const QString &badgemio = QString())
{
    // The parts add up to 32 characters: 4 + 10 + 1 + 5 + 6 for the date + 6 for the time, here 15
    // March 2023. A 10-character badgemio makes 42, the length the model 8 test needs. The line
    // end comes on top.
    return ("0001" "0000000123" "E" "00000" "15" "03" "23" + hh + mi + "00" + badgemio + "\r\n").toLatin1();
}

// The records carry the badge as 0000000123, but it is stored without its leading zeros, so the
// query looks for '123'.
int clockIns()
{
    QzQuery q(qqoQzGlobConn(), "SELECT COUNT(*) FROM TTMB_TIMBRATURE WHERE STMBQBADGECODE = '123'");
    return q.scalar(0).toInt();
}

// Lets the tests turn the wizard's pages directly, without a click on its buttons. The state of
// those buttons is therefore checked separately where it matters.
class Wizard : public TfmZetAcqTmb
{
public:
    using TfmZetAcqTmb::TfmZetAcqTmb;
    void navigate(bool forward) { NavigatorClick(forward); }
};
}

// The test functions run in the order they are declared, on data made once in initTestCase. Tests
// that download start with resetMain(), so they don't depend on the clock-ins or settings of the
// ones before.
class TestAcqDownload : public QObject
{
    Q_OBJECT
    TdmZETConn *conn = nullptr;
    QTemporaryDir dir;
    // Ends with a slash, since paths are made by plain concatenation, such as main +
    // "TMB/gong.dat".
    QString main;
    int gongTerm = 0, trexTerm = 0, trex8Term = 0;

    QString ini() const { return main + "ETC/ZET/TimbGong.ini"; }
    // Removes the whole main folder, and with it the settings, the names file and programs placed
    // there by an earlier row. The scripts of the download tests lie outside it, so those tests
    // clear their own folders. Terminals and badges stay.
    void resetMain()
    {
        QDir(main).removeRecursively();
        QDir().mkpath(main + "ETC/ZET");
        QzExecSql(qqoQzGlobConn(), "DELETE FROM TTMB_TIMBRATURE");
    }
    // A wizard on the download page of a terminal.
    std::unique_ptr<Wizard> openOn(int terminal)
    {
        // The terminal and the download box are set before going forward, because that step picks
        // the page from them. Entering the page reads the settings file and can show a message, so
        // both the file and the prompter must be ready by then.
        auto w = std::make_unique<Wizard>();
        EnumSelectId(w->cbOrg, terminal);
        w->chkScaricaGong->setChecked(true);
        w->navigate(true);
        return w;
    }

private slots:
    // The connection comes first because the data module and the inserts work on it. The main
    // folder is redirected to the temporary one before a wizard or a settings object can read from
    // it.
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        conn = new TdmZETConn;
        QVERIFY(TestDb::openConnection(*conn));
        main = dir.path() + "/main/";
        QzPaths::SetMainDirOverride(main);
        dmZETOrg = new TdmZETOrg;
        dmZETOrg->DataModuleCreate();
        const QSqlDatabase db = qqoQzGlobConn();
        QzExecSql(db, "INSERT INTO TANA_ANAGRAFICHE (IANAID, SANACOGNOME, SANANOME) VALUES (1001, 'ROSSI', 'MARIO')");
        QzExecSql(db, "INSERT INTO TANA_ANAGRAFICHE (IANAID, SANACOGNOME, SANANOME) VALUES (1002, 'BIANCHI', 'ANNA MARIA LUISA')");
        QzExecSql(db, "INSERT INTO TANA_ANAGRAFICHE (IANAID, SANACOGNOME, SANANOME) VALUES (1003, 'VERDI', 'LUCA')");
        QzExecSql(db, "INSERT INTO TANA_ANAGRAFICHE (IANAID, SANACOGNOME, SANANOME) VALUES (1004, 'NERI', 'ADA')");
        QzExecSql(db, "INSERT INTO TBDG_BADGE (IBDGID, SBDGCOD, LBDGENABLE) VALUES (1, '123', 1)");
        QzExecSql(db, "INSERT INTO TBDG_BADGE (IBDGID, SBDGCOD, LBDGENABLE) VALUES (2, '4567', 1)");
        QzExecSql(db, "INSERT INTO TBDG_BADGE (IBDGID, SBDGCOD, LBDGENABLE) VALUES (3, '12345678901', 1)");
        QzExecSql(db, "INSERT INTO TBDG_BADGE (IBDGID, SBDGCOD, LBDGENABLE) VALUES (4, '999', 1)");
        // Badge 123 goes to ROSSI, 4567 to BIANCHI, the 11-figure badge to VERDI and 999 to NERI.
        // The last two are there for the names list: one code is too long for its line and the
        // other assignment ended in 2001.
        QzExecSql(db, "INSERT INTO TANABDG (IANABDGID, IANAID, IBDGID, DSTART) VALUES (101, 1001, 1, DATE '2000-01-01')");
        QzExecSql(db, "INSERT INTO TANABDG (IANABDGID, IANAID, IBDGID, DSTART) VALUES (102, 1002, 2, DATE '2000-01-01')");
        QzExecSql(db, "INSERT INTO TANABDG (IANABDGID, IANAID, IBDGID, DSTART) VALUES (103, 1003, 3, DATE '2000-01-01')");
        QzExecSql(db, "INSERT INTO TANABDG (IANABDGID, IANAID, IBDGID, DSTART, DEND) "
                      "VALUES (104, 1004, 4, DATE '2000-01-01', DATE '2001-01-01')");
        // Model 3 leads to the Gong page; 7 and 8 lead to the Trexom page, where 7 sends the names
        // and 8 does not.
        gongTerm = AddTestTerminal(3, "GONG");
        trexTerm = AddTestTerminal(7, "GEO");
        trex8Term = AddTestTerminal(8, "GEO MIO");
    }
    // The redirected main folder is given up first, then the data module goes before the
    // connection it was working on.
    void cleanupTestCase()
    {
        QzPaths::SetMainDirOverride(QString());
        delete dmZETOrg;
        dmZETOrg = nullptr;
        delete conn;
    }

    // ---- settings file ----
    void settingsRules_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("scarica");
        QTest::addColumn<bool>("del");
        QTest::addColumn<bool>("echo");
        QTest::addColumn<QString>("trex");
        QTest::addColumn<QString>("gong");  // empty: the default under the main folder
        // With no file the download and delete switches are off and the echo switch is on. An
        // unknown TrexLink path reads as the text "Nothing", not as an empty string, and
        // trexDiscovery relies on the same value.
        QTest::newRow("missing keys") << QByteArray() << false << false << true << "Nothing" << "";
        QTest::newRow("written case") << QByteArray("[Scarica]\r\ncontrol=1\r\n[Delete]\r\ncontrol=1\r\n[Trexlink]\r\n"
                                                    "IsEcho=0\r\npath=C:\\Programmi\\Trexlink\\Trexlink.exe\r\n"
                                                    "[Wcmdgong]\r\nPath=C:\\Gong\\Wcmdg32.exe\r\n")
                                      << true << true << false << "C:\\Programmi\\Trexlink\\Trexlink.exe" << "C:\\Gong\\Wcmdg32.exe";
        // Section and key names match in either case, and blanks around the value are dropped:
        // "path = /opt/g/Wcmdg32.exe " gives "/opt/g/Wcmdg32.exe".
        QTest::newRow("other case") << QByteArray("[SCARICA]\r\nCONTROL=1\r\n[trexlink]\r\nPATH=/opt/t/TrexLink.exe\r\n"
                                                  "[WCMDGONG]\r\npath = /opt/g/Wcmdg32.exe \r\n")
                                    << true << false << true << "/opt/t/TrexLink.exe" << "/opt/g/Wcmdg32.exe";
        // values are raw: an inline ";" stays part of the value
        QTest::newRow("inline semicolon") << QByteArray("[Trexlink]\r\npath=C:\\T\\Trexlink.exe ; nota\r\n")
                                          << false << false << true << "C:\\T\\Trexlink.exe ; nota" << "";
        // A key that is present but has no value reads as off, the same as 0.
        QTest::newRow("booleans 0") << QByteArray("[scarica]\r\ncontrol=0\r\n[delete]\r\ncontrol=\r\n")
                                    << false << false << true << "Nothing" << "";
    }
    void settingsRules()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, scarica);
        QFETCH(bool, del);
        QFETCH(bool, echo);
        QFETCH(QString, trex);
        QFETCH(QString, gong);
        const QString path = dir.filePath("rules.ini");
        // The rows share one file name. The "missing keys" row writes nothing, so without this it
        // would read a file left by an earlier run.
        QFile::remove(path);
        if (!file.isEmpty())
            writeFile(path, file);
        TZetGongSettings s(path);
        QCOMPARE(s.Scarica(), scarica);
        QCOMPARE(s.DeleteAfter(), del);
        QCOMPARE(s.IsEcho(), echo);
        QCOMPARE(s.TrexLinkPath(), trex);
        QCOMPARE(s.GongPath(), gong.isEmpty() ? main + "Programmi/ZaroradaSpa/usr/zet/Timbrature/Rilevatori/GongP4/Wcmdg32.exe" : gong);
    }

    // Setters change the file itself, in the order they are called. The existing [TrexLink]
    // section is edited in place, and a section not yet there is added at the end after a blank
    // line, which gives the exact text compared below.
    void settingsWrittenAtOnce()
    {
        const QString path = dir.filePath("written.ini");
        writeFile(path, "[TrexLink]\r\nIsEcho=1\r\n");
        TZetGongSettings s(path);
        QVERIFY(s.SetScarica(true));
        QVERIFY(s.SetIsEcho(false));
        QVERIFY(s.SetGongPath("C:\\G\\Wcmdg32.exe"));
        QVERIFY(s.SetDeleteAfter(false));
        QCOMPARE(QString::fromUtf8(readFile(path)),
                 QString("[TrexLink]\r\nIsEcho=0\r\n\r\n[Scarica]\r\ncontrol=1\r\n\r\n[Wcmdgong]\r\nPath=C:\\G\\Wcmdg32.exe\r\n"
                         "\r\n[Delete]\r\ncontrol=0\r\n"));
        QCOMPARE(s.Folder("Programmi"), main + "Programmi/");
        // The file is replaced behind the settings object, which must then give the new folders.
        // "C:\Prog" loses its drive and lands under the main folder, while "/srv/dati" is kept;
        // both get a closing slash.
        writeFile(path, "[Cartelle]\r\nProgrammi=C:\\Prog\r\nZaroradaData=/srv/dati\r\n");
        QCOMPARE(s.Folder("Programmi"), main + "Prog/");
        QCOMPARE(s.Folder("ZaroradaData"), QString("/srv/dati/"));
    }

    // ---- what is read back ----
    void gongFileName_data()
    {
        QTest::addColumn<QByteArray>("prm");
        QTest::addColumn<QString>("name");
        // The name is what stands between "=" and the first ";", with blanks cut at both ends. The
        // semicolon is required: the "no semicolon" row has a full path and still gives an empty
        // name.
        QTest::newRow("comment") << QByteArray("[Timbrature]\r\nFILE_NAME=C:\\TMB\\gong.dat ; scaricato\r\n") << "C:\\TMB\\gong.dat";
        QTest::newRow("other case") << QByteArray("[TIMBRATURE]\r\nfile_name= C:\\TMB\\g.dat;\r\n") << "C:\\TMB\\g.dat";
        QTest::newRow("no semicolon") << QByteArray("[Timbrature]\r\nFILE_NAME=C:\\TMB\\gong.dat\r\n") << "";
        QTest::newRow("missing") << QByteArray("[Altro]\r\nFILE_NAME=x;\r\n") << "";
    }
    void gongFileName()
    {
        QFETCH(QByteArray, prm);
        QFETCH(QString, name);
        const QString path = dir.filePath("CmdGong.prm");
        writeFile(path, prm);
        QCOMPARE(GongFileName(path), name);
    }

    void localPath()
    {
        // A Windows path is moved under the main folder: the drive goes and backslashes become
        // slashes. A path that already starts with a slash is left as it is.
        QCOMPARE(LocalPath("C:\\TMB\\gong.dat"), main + "TMB/gong.dat");
        QCOMPARE(LocalPath("/var/tmb/gong.dat"), QString("/var/tmb/gong.dat"));
    }

    void logs()
    {
        // A line starting with "#" opens a run, and the lines after the last one are taken, here
        // "uno", "due", "tre". A log with no such line is taken whole; one that ends on it gives
        // nothing.
        const QStringList gong{"# scarico 1", "a", "# scarico 2", "uno", "due", "tre"};
        QCOMPARE(GongLogTail(gong), QStringList({"uno", "due", "tre"}));
        QCOMPARE(GongLogTail({"x", "y"}), QStringList({"x", "y"}));
        QCOMPARE(GongLogTail({"x", "#"}), QStringList());
        // Stamps are exact to the minute, so the start 10:59:40 must still match [202303151059].
        // Lines without a stamp, such as "  nodo 1", follow the stamped line above them. A start
        // after the last stamp, 11:01, gives no lines.
        const QStringList trex{"[202303151058] run precedente", "fine", "[202303151059] inizio", "  nodo 1",
                               "[202303151100] fine"};
        // the run began at 10:59 and ended at 11:00: its lines start at 10:59
        QCOMPARE(TrexLogFrom(trex, QDateTime(QDate(2023, 3, 15), QTime(10, 59, 40))), trex.mid(2));
        QCOMPARE(TrexLogFrom(trex, QDateTime(QDate(2023, 3, 15), QTime(11, 1))), QStringList());
    }

    void nameLines()
    {
        // A line is 10 figures, a blank, the name cut or padded to 16 characters, a blank and "S",
        // 29 in all. "BIANCHI ANNA MARIA LUISA" is cut to "BIANCHI ANNA MAR", exactly 16.
        const QStringList lines = dmZETOrg->TrexomNameLines(QDate::currentDate());
        QVERIFY(lines.contains("0000000123 ROSSI MARIO      S"));
        QVERIFY(lines.contains("0000004567 BIANCHI ANNA MAR S"));
        QCOMPARE(lines.filter("NERI").size(), 0);  // assignment ended
        const QStringList kept = KeepNameLines(lines);
        QCOMPARE(kept.filter("VERDI").size(), 0);  // 11 figures: 30 characters, left out
        QCOMPARE(kept.size(), 2);
        for (const QString &l : kept)
            QCOMPARE(l.size(), 29);
    }

    // ---- Gong download with the stand-in program ----
    void gongDownloadAndImport()
    {
        QzScriptedPrompter prompter;
        QzPrompterScope scope(&prompter);
        resetMain();
        const QString prog = dir.path() + "/gong/Wcmdg32.exe";
        const QString out = dir.path() + "/gong/out/gong.dat";
        // Files of an earlier run would otherwise be there when the program is asked for a new
        // one.
        QDir(dir.path() + "/gong").removeRecursively();
        writeFile(ini(), ("[Wcmdgong]\r\nPath=" + prog + "\r\n[Delete]\r\ncontrol=1\r\n").toUtf8());
        // the deleting run downloads again, with a clock-in made since
        writeProgram(prog, QString("printf '# sessione\\nvecchia\\n# scarico\\nTerminale 1: ok\\nTerminale 2: ok\\n' > cmdgong.log\n"
                                   "mkdir -p out\n"
                                   "case \"$2\" in -r) printf '%1%2' > out/gong.dat ;; *) printf '%1' > out/gong.dat ;; esac\n"
                                   "printf '[Timbrature]\\r\\nFILE_NAME=%3 ; file scaricato\\r\\n' > CmdGong.prm\n")
                               .arg(QString::fromLatin1(record("08").replace("\r\n", "\\r\\n")),
                                    QString::fromLatin1(record("13").replace("\r\n", "\\r\\n")), out));
        // The script logs two sessions and looks at its second argument: with -r it delivers the
        // 08:00 and the 13:00 records, otherwise 08:00 alone. The record's line ends are passed as
        // escapes for the shell's printf to turn back.
        auto w = openOn(gongTerm);
        QCOMPARE(w->Page(w->CurrentPage()), w->tsAcqGong);
        QCOMPARE(w->laOrgCh->text(), QString("Scarico di tutti i rilevatori Gong collegati"));
        QCOMPARE(prompter.texts(), QStringList{"Assicurarsi che tutti i terminali Gong Zucchetti siano collegati."});
        TZetAcqDownloadPages *d = w->Download();
        QCOMPARE(d->edPath->text(), prog);
        QVERIFY(d->chkDelTmb->isChecked());
        // Next stays off until a download has delivered a file; it is checked again after the
        // click.
        QVERIFY(!w->buNext->isEnabled());
        // This box is what adds -d to the arguments; the test below leaves it unticked and gets
        // just -yr and -x.
        d->chkSendTime->setChecked(true);
        d->buScarica->click();
        // the first run leaves the clock-ins on the terminals
        QCOMPARE(args(dir.path() + "/gong"), QStringList({"-yr", "-x", "-d"}));
        QCOMPARE(QString::fromUtf8(readFile(dir.path() + "/gong/cwd.txt")).trimmed(), QFileInfo(prog).absolutePath());
        // The log holds "vecchia" from the session before; the page shows the lines after the last
        // "#" and so leaves it out.
        QCOMPARE(d->MeLog->toPlainText(), QString("Terminale 1: ok\nTerminale 2: ok"));
        QCOMPARE(w->laFileTmb->text(), out);
        QVERIFY(w->buNext->isEnabled());
        w->navigate(true);
        QCOMPARE(w->Page(w->CurrentPage()), w->tsAcq);
        w->acImport->trigger();
        // stored, then the terminals are emptied and what they gave is imported too
        QCOMPARE(args(dir.path() + "/gong"), QStringList({"-yr", "-r", "-d"}));
        // The second download holds the 08:00 record again with the new 13:00 one. The repeated
        // record is not stored twice, so the total is 2 and not 3.
        QCOMPARE(clockIns(), 2);
        QVERIFY(w->meLogTmb->toPlainText().contains("Terminale 2: ok"));
    }

    // The deleting run must wait for a successful import, or clock-ins that were not stored would
    // be lost from the terminals too.
    void gongNoDeleteWhenImportFails()
    {
        QzScriptedPrompter prompter;
        QzPrompterScope scope(&prompter);
        resetMain();
        const QString prog = dir.path() + "/gong2/Wcmdg32.exe";
        const QString out = dir.path() + "/gong2/gong.dat";
        writeFile(ini(), ("[Wcmdgong]\r\nPath=" + prog + "\r\n").toUtf8());
        writeProgram(prog, QString("echo '#' > cmdgong.log\nprintf 'x' > gong.dat\n"
                                   "printf '[Timbrature]\\nFILE_NAME=%1;\\n' > CmdGong.prm\n").arg(out));
        auto w = openOn(gongTerm);
        TZetAcqDownloadPages *d = w->Download();
        // The settings file has no [Delete] section, so the box starts unticked and one click
        // turns it on.
        d->chkDelTmb->click();
        QVERIFY(TZetGongSettings().DeleteAfter());  // written at once
        d->buScarica->click();
        QCOMPARE(w->laFileTmb->text(), out);
        QFile::remove(out);  // the import cannot read it
        w->navigate(true);
        prompter.clear();
        w->acImport->trigger();
        // Another run would have overwritten args.txt, so finding the first run's -x still there
        // shows that -r was not sent.
        QCOMPARE(args(dir.path() + "/gong2"), QStringList({"-yr", "-x"}));
        QCOMPARE(clockIns(), 0);
    }

    void gongFailures_data()
    {
        QTest::addColumn<QString>("script");  // empty: no program
        QTest::addColumn<bool>("earlier");    // a file of an earlier download is there
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("named");
        // The script does write a file before it ends with code 3; the exit code decides, and the
        // file is not offered.
        QTest::newRow("exit code") << "echo '#' > cmdgong.log\nprintf 'y' > gong.dat\nexit 3\n" << false
                                   << "Il programma \"Wcmdg32.exe\" è terminato con errore (codice 3)" << false;
        // The file named in CmdGong.prm exists but comes from before the run, so it does not count
        // as downloaded.
        QTest::newRow("no new file") << "echo '#' > cmdgong.log\n" << true
                                     << "Il programma Wcmdg32.exe non ha scaricato nessun nuovo file di timbrature" << false;
        QTest::newRow("no file named") << "echo '#' > cmdgong.log\nprintf '[Timbrature]\\nFILE_NAME=x\\n' > CmdGong.prm\n"
                                       << false << "Il programma Wcmdg32.exe non ha indicato nessun file" << false;
        QTest::newRow("no log") << "printf 'y' > gong.dat\n" << false << "Impossibile leggere il file" << false;
        // With no program to run, the file of the earlier download is offered after the message,
        // and this is the one row where Next becomes available.
        QTest::newRow("no program") << "" << true << "File WCmdg32.exe inesistente nella directory \n" << true;
    }
    void gongFailures()
    {
        QFETCH(QString, script);
        QFETCH(bool, earlier);
        QFETCH(QString, message);
        QFETCH(bool, named);
        QzScriptedPrompter prompter;
        QzPrompterScope scope(&prompter);
        resetMain();
        // One folder per row keeps the files of one failure out of the next. The row names hold
        // blanks, so the program path does too.
        const QString folder = dir.path() + "/fail/" + QTest::currentDataTag();
        const QString prog = folder + "/Wcmdg32.exe";
        const QString out = folder + "/gong.dat";
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        writeFile(ini(), ("[Wcmdgong]\r\nPath=" + prog + "\r\n").toUtf8());
        // Names the output file in advance, because most of the scripts don't write CmdGong.prm;
        // the "no file named" script replaces it with one that lacks the semicolon.
        writeFile(folder + "/CmdGong.prm", ("[Timbrature]\r\nFILE_NAME=" + out + ";\r\n").toUtf8());
        if (earlier)
            writeFile(out, record("07"));
        if (!script.isEmpty())
            writeProgram(prog, script);
        auto w = openOn(gongTerm);
        // Drops the message shown on entering the page, so that the single text counted below is
        // the failure's.
        prompter.clear();
        w->Download()->buScarica->click();
        QCOMPARE(prompter.texts().size(), 1);
        QVERIFY2(prompter.texts().first().startsWith(message), qPrintable(prompter.texts().first()));
        QCOMPARE(w->laFileTmb->text(), named ? out : QString());
        QCOMPARE(w->buNext->isEnabled(), named);
        if (named)
            QVERIFY(w->Download()->MeLog->toPlainText().contains("scarico precedente"));
    }

    // ---- Trexom download with the stand-in program ----
    void trexDownloadAndImport_data()
    {
        QTest::addColumn<int>("model");
        QTest::newRow("GEO, names sent") << 7;
        QTest::newRow("GEO + MIO, no names") << 8;
    }
    void trexDownloadAndImport()
    {
        QFETCH(int, model);
        QzScriptedPrompter prompter;
        QzPrompterScope scope(&prompter);
        resetMain();
        const QString folder = dir.path() + "/trex" + QString::number(model);
        const QString prog = folder + "/TrexLink.exe";
        const QString out = folder + "/tmb/tmb_trexom.dat";
        QDir(folder).removeRecursively();
        writeFile(ini(), ("[Trexlink]\r\npath=" + prog + "\r\n").toUtf8());
        writeFile(folder + "/Data/Plant/Plant.dat", ("[Node001]\r\nModel=GEO ECHO 2\r\nPersonalFilePath= " + out + " \r\n").toUtf8());
        // An entry from another day, already in the log before the run. The page must not show it,
        // which is why exactly two lines are expected further down.
        writeFile(folder + "/Data/Log/TL_Log.TXT", "[200001010000] scarico di un altro giorno\r\nriga vecchia\r\n");
        writeProgram(prog, QString("echo \"[$(date +%Y%m%d%H%M)] inizio scarico\" >> Data/Log/TL_Log.TXT\n"
                                   "echo '  nodo 1: 1 timbrature' >> Data/Log/TL_Log.TXT\n"
                                   "mkdir -p tmb\nprintf '%1' > tmb/tmb_trexom.dat\n")
                               .arg(QString::fromLatin1(record("09", "00", model == 8 ? "0000000123" : "")
                                                            .replace("\r\n", "\\r\\n"))));
        // The script stamps its log line with the current minute, since the page finds this run's
        // lines by their time. For model 8 the record gets ten more figures, as that layout is 42
        // characters long.
        auto w = openOn(model == 7 ? trexTerm : trex8Term);
        QCOMPARE(w->Page(w->CurrentPage()), w->tsAcqTrexom);
        QCOMPARE(w->laOrgCh->text(), QString("Scarico di tutti i rilevatori Trexom collegati"));
        QCOMPARE(prompter.texts(), QStringList{"Assicurarsi che tutti i terminali Trexom siano collegati alle linee."});
        TZetAcqDownloadPages *d = w->Download();
        QCOMPARE(d->edPathTrexLink->text(), prog);
        QVERIFY(d->buScaricaTrex->isEnabled());
        // isHidden() is asked because the wizard is not on screen, where isVisible() would be
        // false for both models. With model 8 the box is hidden yet ticked, and the names are
        // still not sent: the model decides.
        QCOMPARE(!d->ckSendAna->isHidden(), model == 7);
        QVERIFY(d->ckSendAna->isChecked());
        d->ckSincroOra->setChecked(true);
        d->buScaricaTrex->click();
        // The button stays off after a run and comes back when the page is entered again, as
        // trexFailures shows.
        QVERIFY(!d->buScaricaTrex->isEnabled());
        const QString names = main + "ZaroradaData/Talmero/AnagrafeTrexom/Messaggi.txt";
        if (model == 7) {
            QCOMPARE(args(folder), QStringList({"AA", "AE", "LT=ALL", "SI", "FC=" + main + "ETC/ZET/ECHOcmdSendName.txt"}));
            // Just two of the four people are in the file: NERI's assignment has ended and VERDI's
            // 11-figure badge makes the line too long.
            QCOMPARE(readFile(names), QByteArray("0000000123 ROSSI MARIO      S\r\n0000004567 BIANCHI ANNA MAR S\r\n"));
        } else {
            QCOMPARE(args(folder), QStringList({"AA", "AE", "LT=ALL", "SI"}));
            QVERIFY(!QFileInfo::exists(names));
        }
        const QStringList log = d->meLogTrexom->toPlainText().split('\n');
        QCOMPARE(log.size(), 2);
        QVERIFY(log.first().endsWith("inizio scarico"));
        QCOMPARE(w->laFileTmb->text(), out);
        w->navigate(true);
        w->acImport->trigger();
        QCOMPARE(clockIns(), 1);
    }

    void trexFailures()
    {
        QzScriptedPrompter prompter;
        QzPrompterScope scope(&prompter);
        resetMain();
        const QString folder = dir.path() + "/trexfail";
        const QString prog = folder + "/TrexLink.exe";
        QDir(folder).removeRecursively();
        writeFile(ini(), ("[Trexlink]\r\npath=" + prog + "\r\n").toUtf8());
        writeFile(folder + "/Data/Plant/Plant.dat", ("[Node001]\r\nPersonalFilePath=" + folder + "/t.dat\r\n").toUtf8());
        // The file named in Plant.dat is there before the run, and the script writes a log but no
        // clock-ins, so the run must be reported as having brought nothing new.
        writeFile(folder + "/t.dat", record("10"));
        // no new file: the one of an earlier download is not taken
        writeProgram(prog, "mkdir -p Data/Log\necho x >> Data/Log/TL_Log.TXT\n");
        auto w = openOn(trex8Term);
        prompter.clear();
        w->Download()->buScaricaTrex->click();
        QCOMPARE(prompter.texts().size(), 1);
        QVERIFY(prompter.texts().first().contains("non ha scaricato nessun nuovo file"));
        QVERIFY(w->laFileTmb->text().isEmpty());
        // exit code
        writeProgram(prog, "exit 1\n");
        // The same wizard is used for the second failure. The page is left and entered again to
        // get the button back, and the prompter is cleared afterwards because entering shows its
        // message again.
        w->navigate(false);
        w->navigate(true);  // the download button comes back with the page
        prompter.clear();
        w->Download()->buScaricaTrex->click();
        QCOMPARE(prompter.texts(), QStringList{"Il programma \"TrexLink.exe\" è terminato con errore (codice 1)"});
        QVERIFY(w->laFileTmb->text().isEmpty());
        QVERIFY(!w->buNext->isEnabled());
    }

    void trexDiscovery_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QString>("installed");  // a file made under the main folder
        QTest::addColumn<QString>("shown");      // "<main>" stands for the main folder
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QStringList>("messages");
        const QString warn = "Assicurarsi che tutti i terminali Trexom siano collegati alle linee.";
        const QString select = "SELEZIONARE IL PERCORSO DEL SOFTWARE TREXLINK.EXE";
        // With neither a stored path nor a [Registro] key the page just asks for the program: no
        // message and nothing stored. A key that is present but empty starts a search under the
        // main folder instead, as the later rows show.
        QTest::newRow("nothing known") << QByteArray() << "" << select << "Nothing" << false << QStringList();
        // A folder from the settings is believed without looking: no program is created in this
        // row, yet the path is shown, stored and usable.
        QTest::newRow("trexom key") << QByteArray("[Registro]\r\nTrexomDirectory=C:\\Trex\r\n") << ""
                                    << "<main>Trex/Trexlink.exe" << "<main>Trex/Trexlink.exe" << true << QStringList{warn};
        QTest::newRow("uninstall key") << QByteArray("[Registro]\r\nTrexLinkInstallLocation=/opt/trex/\r\n") << ""
                                       << "/opt/trex/Trexlink.exe" << "/opt/trex/Trexlink.exe" << true << QStringList{warn};
        QTest::newRow("empty key, Programmi") << QByteArray("[Registro]\r\nTrexomDirectory=\r\n") << "Programmi/Trexlink/Trexlink.exe"
                                              << "<main>Programmi/Trexlink/Trexlink.exe"
                                              << "<main>Programmi/Trexlink/Trexlink.exe" << true << QStringList{warn};
        // Found in the second place searched, the path is shown and can be used but is not stored,
        // and no message appears, unlike the Programmi row.
        QTest::newRow("empty key, Trexom_Software") << QByteArray("[Registro]\r\nTrexomDirectory=\r\n")
                                                    << "Trexom_Software/TrexLink/Trexlink.exe"
                                                    << "<main>Trexom_Software/TrexLink/Trexlink.exe" << "Nothing" << true
                                                    << QStringList();
        QTest::newRow("empty key, none") << QByteArray("[Registro]\r\nTrexLinkInstallLocation=\r\n") << "" << select << "Nothing"
                                         << false
                                         << QStringList{"SELEZIONARE IL PERCORSO DEL SOFTWARE DI COMUNICAZIONE TREXOM(TREXLINK.EXE)"};
    }
    void trexDiscovery()
    {
        QFETCH(QByteArray, settings);
        QFETCH(QString, installed);
        QFETCH(QString, shown);
        QFETCH(QString, stored);
        QFETCH(bool, enabled);
        QFETCH(QStringList, messages);
        QzScriptedPrompter prompter;
        QzPrompterScope scope(&prompter);
        resetMain();
        writeFile(ini(), settings);
        if (!installed.isEmpty())
            writeFile(main + installed, "x");
        auto w = openOn(trex8Term);
        TZetAcqDownloadPages *d = w->Download();
        // The rows are built with the mark "<main>" in place of the folder, and replace() changes
        // the fetched copy just before it is compared.
        QCOMPARE(d->edPathTrexLink->text(), shown.replace("<main>", main));
        QCOMPARE(TZetGongSettings().TrexLinkPath(), stored.replace("<main>", main));
        QCOMPARE(d->buScaricaTrex->isEnabled(), enabled);
        QCOMPARE(prompter.texts(), messages);
        QVERIFY(!w->buNext->isEnabled());
        if (!enabled)
            QVERIFY(d->edPathTrexLink->styleSheet().contains("red"));
        // choosing the program stores it
        d->PromptProgram = [this](const QString &title, const QString &, const QString &) {
            // Answers just the expected dialog title. With another title the result is empty, so
            // no program would be stored and the checks below would fail. The chosen file does not
            // exist, and is accepted all the same.
            return title == "Selezionare il percorso del file TrexLink.exe" ? main + "scelto/TrexLink.exe" : QString();
        };
        d->buSelTrexom->click();
        QCOMPARE(TZetGongSettings().TrexLinkPath(), main + "scelto/TrexLink.exe");
        QVERIFY(d->buScaricaTrex->isEnabled());
        QVERIFY(d->edPathTrexLink->styleSheet().isEmpty());
    }
};

// Makes the main function with an application object that widgets can run on. The .moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestAcqDownload)
#include "tst_acqdownload.moc"
