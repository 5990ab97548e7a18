/*
 * Runs the import loader end to end against a throwaway folder tree and a test database, with
 * dialogs answered by callbacks and message boxes by a scripted prompter. Most tests render a Cfg
 * into the XML configuration, wire a TdmModAtt with hook, call LoadConfig and then RunPhase1,
 * which works through tasks 10, 20, 30 and 40. Results are read back from three places: the
 * collected log lines, the Task checkpoint in the ini file and the mapping table saved as XML. The
 * folder tree, prompter and dialog settings are renewed before each test, while the database lives
 * for the whole run, so a test that changed its rows would disturb the others.
 */
#include <QtTest>
#include <QTemporaryDir>
#include "loader/gvoFLookup.h"
#include "loader/gvoFMappTab.h"
#include "loader/gvoFParams.h"
#include "loader/gvoMLoader.h"
#include "loader/gvoMModAtt.h"
#include "loader/gvoRParamDate.h"
#include "loader/gvoRParamEdit.h"
#include "loader/gvoRParamLookup.h"
#include "loader/gvoUCfgdatabind.h"
#include "suite/QzClientDataSet.h"
#include "suite/QzIniFile.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzPaths.h"
#include "suite/QzSql.h"
#include "tests/support/TestDb.h"
#include <QComboBox>
#include <QPushButton>
#include <QLineEdit>
#include <QScreen>

namespace {
// The connection is opened and closed under this same name, so both ends of the test run must use
// the constant.
const QString kConn = QStringLiteral("ldr");

// Creates missing parent folders first and truncates an existing file, so a test can also call it
// to replace a source file between two runs. QVERIFY returns from this helper only: after a failed
// open the failure is recorded but the caller carries on.
void writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// A file that cannot be opened reads as an empty string, so a missing log shows up as a failed
// comparison in the test.
QString readText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The log lines without their time stamps (header lines have none).
QStringList texts(const QStringList &lines)
{
    QStringList out;
    // Only the two spaces after the time belong to the stamp, so the indentation of the message
    // survives. For example "20240901-07:30:00    Skipped..." becomes "  Skipped...", which is the
    // form the tests compare.
    static const QRegularExpression stamp(QStringLiteral("^\\d{8}-\\d\\d:\\d\\d:\\d\\d  "));
    for (const QString &l : lines) {
        // QString::remove changes the string in place, so it works on a copy and leaves the
        // collected lines as they were.
        QString t = l;
        out << t.remove(stamp);
    }
    return out;
}

// The varying parts of one otherwise fixed configuration document. The defaults describe an import
// that can run to its last task, and a test changes just the field it is about. Values go into the
// XML unescaped, so they must not hold characters such as an ampersand or a double quote.
struct Cfg
{
    // Empty until config() fills it, because the folder is known only once init has made the
    // temporary tree.
    QString defaultDir;
    // The table is declared as MAPPA_TAG, so this spelling finds it only because the table look-up
    // ignores letter case.
    QString table = QStringLiteral("mappa_tag");
    // Empty means that an existing table is loaded and extended; "DelBefore" makes the run build
    // it anew.
    QString buildMode;
    // Empty adds just the source rows not yet in the table; "ALL" appends the whole source again.
    QString insertMode;
    // IN_Des is given size 5 while the test data holds longer texts, such as the 20 characters of
    // "Permesso per l'esame". This lets a test show that values are not cut to the field size.
    QString fieldDefs = QStringLiteral("IN_Id=10;IN_Cod=10;IN_Des=5;OUT_id=10;OUT_des=60");
    // With "true", in either letter case, the mapping dialog comes back until no row is left
    // unmapped.
    QString mandatory = QStringLiteral("false");
    // The source column compared with STSALDESC in the lookup; when empty, no row is mapped
    // automatically.
    QString autoMap = QStringLiteral("IN_Des");
    QString datasetType = QStringLiteral("query");
    // With "lookup" MINID is picked from a list of existing types; "edit" gives a free text field,
    // which lets a test enter something that is no integer.
    QString minParamType = QStringLiteral("lookup");

    QByteArray xml() const
    {
        // The arguments are matched to %1 to %9 by position, and their order differs from that of
        // the fields: table is the second field but fills %5. One call with nine arguments
        // replaces the markers in a single pass, so a percent sign inside a value is not taken for
        // a marker. MANCA.DBF is listed but not created by the tests, which gives each full load
        // one missing source file.
        return QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<Ferlo Version=\"1\" Code=\"FERLO\" SubCode=\"ZET\" Description=\"Mapping assenze\">\n"
            " <Info Text=\"nota\"/>\n"
            " <SourceList DefaultDir=\"%1\">\n"
            "  <SourceFile FileName=\"tag.txt\" FileFormat=\"TXT\" LocalDBFileName=\"TAG.xml\"/>\n"
            "  <SourceFile FileName=\"MANCA.DBF\" FileFormat=\"dbf\" LocalDBFileName=\"MANCA.xml\"/>\n"
            " </SourceList>\n"
            " <MappingList>\n"
            "  <MappingTable Code=\"MAPPA_TAG\" LocalDBFileName=\"MAPPA_TAG.xml\" BuildMode=\"%2\" InsertMode=\"%3\""
            " FieldDefs=\"%4\" SourceFileName=\"TAG.xml\" FieldMap=\"IN_Id=FIELD1;IN_Cod=FIELD2;IN_Des=FIELD3\"/>\n"
            "  <MappingDialog Code=\"MAPTAG\" Title=\"Tipi di assenza\" Table=\"%5\" MandatoryMapping=\"%6\""
            " Columns=\"Codice=IN_Cod:80;Descrizione=IN_Des:250;Tipo=OUT_id:60;Descrizione Talmero=OUT_des:250\""
            " KeyField=\"OUT_id\" AutoMapField=\"%7\" FixedCols=\"2\" WriteFields=\"OUT_id=ITSAID;OUT_des=STSALDESC\""
            " LookupDataset=\"TSA\" LookupTitle=\"Tipi di servizio e assenza\""
            " LookupColumns=\"Codice=ITSACOD:70;Descrizione=STSALDESC:300\" LookupKeyField=\"ITSAID\""
            " LookupAutoMapField=\"STSALDESC\"/>\n"
            " </MappingList>\n"
            " <Query Code=\"qTsa\">SELECT ITSAID, ITSACOD, STSALDESC FROM TTSA_TIPOSERASS\n"
            "   WHERE DDELETE IS NULL AND ITSAID &gt;= :MINID ORDER BY ITSACOD</Query>\n"
            " <Query Code=\"qMin\">SELECT ITSAID, STSALDESC FROM TTSA_TIPOSERASS ORDER BY ITSAID</Query>\n"
            " <Dataset Code=\"tsa\" Type=\"%8\" Source=\"db\" Query=\"qTsa\"/>\n"
            " <GruppoParametri Description=\"Parametri dell'importazione\">\n"
            "  <Parametro Code=\"MINID\" Name=\"Tipo minimo\" Desc=\"Primo tipo proposto\" DataType=\"integer\""
            " Type=\"%9\" Query=\"qMin\" KeyField=\"ITSAID\" ListField=\"STSALDESC\"/>\n"
            "  <Parametro Code=\"DAL\" Name=\"Dal\" DataType=\"date\" Type=\"Date\"/>\n"
            "  <Parametro Code=\"NOTA\" Name=\"Nota\" DataType=\"string\" Hidden=\"TRUE\"/>\n"
            " </GruppoParametri>\n"
            "</Ferlo>\n")
            .arg(defaultDir, buildMode, insertMode, fieldDefs, table, mandatory, autoMap, datasetType, minParamType)
            .toUtf8();
    }
};
}

// The test fixture. Qt Test calls initTestCase once, then init before each test function and each
// data row, and cleanupTestCase at the end. The members hold what the callbacks installed by hook
// need, so changing a member between two runs changes how the next dialog is answered without
// wiring the module again.
class TestLoader : public QObject
{
    Q_OBJECT

    QSqlDatabase db;
    // Owns the folder tree of the current test; QTemporaryDir deletes the tree when it is
    // destroyed or replaced.
    QScopedPointer<QTemporaryDir> main;
    QString srcDir;
    QString cfgFile;
    // Records each prompt and replies with the answers queued beforehand. It is registered
    // globally, so it must stay alive until cleanupTestCase takes it out again.
    QzScriptedPrompter prompter;
    // Modules are given the address of this list, so clearing it between runs is enough to look at
    // the next run alone.
    QStringList lines;

    // What the dialogs of a run do: the parameter dialog's answer and the mapping dialog's action.
    int paramAnswer = QDialog::Accepted;
    QString minIdChoice = QStringLiteral("1");   // ITSAID chosen in the list
    // Day first, then month: 1 September 2024.
    QString dateTyped = QStringLiteral("01/09/2024");
    // Plays the user in the mapping dialog. When empty, the dialog is accepted with its rows as
    // they stand.
    std::function<void(TfmMappTab *)> onMapping;
    int mappingShows = 0;
    int paramShows = 0;

    // Connects a module to the database, the log list and the simulated dialogs. The callbacks
    // read the members when a dialog opens, not when they are installed, so a test may change the
    // answers after this call.
    void hook(TdmModAtt &m)
    {
        m.SetConnection(db);
        m.SetLogLines(&lines);
        // An empty folder stands for a cancelled choice, so a run without a usable source folder
        // cannot get past task 10.
        m.Loader()->ChooseSourceFolder = []() { return QString(); };
        // The kind of dialog is told by its class. One that is neither a parameter nor a mapping
        // dialog is rejected, so an unexpected dialog does not pass as confirmed.
        m.Loader()->ExecDialog = [this](QDialog *d) {
            if (auto *par = qobject_cast<TfmPar *>(d)) {
                ++paramShows;
                // Hidden parameters have frames too: NOTA is not displayed, yet it receives "x"
                // here and later appears in Params as "NOTA=string,x".
                for (TfrParam *f : par->Frames()) {
                    // The list is searched by its stored key, not by the text shown: choice "20"
                    // selects the entry displayed as FERIE. A key that is not in the list gives
                    // index -1, which leaves nothing selected.
                    if (auto *lf = qobject_cast<TfrParamLookup *>(f))
                        lf->luP->setCurrentIndex(lf->luP->findData(minIdChoice));
                    else if (auto *df = qobject_cast<TfrParamDate *>(f))
                        df->edDate->setText(dateTyped);
                    else if (auto *ef = qobject_cast<TfrParamEdit *>(f))
                        ef->edP->setText(ef->Code() == QLatin1String("MINID") ? minIdChoice : QStringLiteral("x"));
                }
                // The fields are filled even when the answer is Rejected, so a cancelled dialog is
                // tested with values already typed in.
                return paramAnswer;
            }
            if (auto *mt = qobject_cast<TfmMappTab *>(d)) {
                // Counted before the action runs, so onMapping can read the number of the current
                // showing, starting from 1.
                ++mappingShows;
                if (onMapping)
                    onMapping(mt);
                // The cast is needed because the lambda has no declared return type: its returns
                // must agree, and paramAnswer is an int.
                return int(QDialog::Accepted);
            }
            return int(QDialog::Rejected);
        };
    }

    void writeConfig(const Cfg &c) { writeFile(cfgFile, c.xml()); }
    // Reads srcDir at the time of the call, so it gives a usable folder only after init.
    Cfg config() const { Cfg c; c.defaultDir = srcDir; return c; }

    // Opens the ini file anew instead of asking the module, so it sees what was really stored. The
    // default -99 means that no task has been recorded, and differs from the -1 that restart
    // writes, which is below the first task number and so makes every task run again.
    int checkpoint() const
    {
        return TQzIniFile(TdmModAtt::IniDir() + QStringLiteral("FERLO_ZET.ini"))
            .ReadInteger(QStringLiteral("General"), QStringLiteral("Task"), -99);
    }

    // Through the module's own settings file, as the program restarts an import: a second
    // writer's change of the same size in the same clock tick would go unseen by its cache.
    void restart(TdmModAtt &m) { QVERIFY(m.IniFile()->WriteInteger(QStringLiteral("General"), QStringLiteral("Task"), -1)); }

    // Reads the saved table from disk, so it shows what a later run would find. The columns are
    // IN_Id, IN_Cod, IN_Des, OUT_id, OUT_des and the status flag; this is why the tests use mid(0,
    // 3) for the source part of a row and mid(3) for its mapping.
    QVector<QStringList> mapRows() const
    {
        TQzClientDataSet t;
        t.LoadFromFile(TdmModAtt::DbLocalDir() + QStringLiteral("FERLO_ZET~MAPPA_TAG.xml"));
        QVector<QStringList> out;
        for (int r = 0; r < t.RecordCount(); ++r) {
            QStringList row;
            for (int c = 0; c < t.FieldCount(); ++c)
                row << t.Value(r, c).toString();
            out << row;
        }
        return out;
    }

private slots:
    // The added types have keys from 20 up, so a minimum of 20 selects exactly these three. Their
    // descriptions match those in TAG.TXT except for letter case, which is what automapping relies
    // on.
    void initTestCase()
    {
        db = TestDb::open(TestDb::freshCopy(), kConn);
        QzExecSql(db, QStringLiteral("INSERT INTO TTSA_TIPOSERASS (ITSAID, ITSACOD, STSALDESC) VALUES (20, 20, 'FERIE')"));
        QzExecSql(db, QStringLiteral("INSERT INTO TTSA_TIPOSERASS (ITSAID, ITSACOD, STSALDESC) VALUES (21, 21, 'MALATTIA')"));
        QzExecSql(db, QStringLiteral("INSERT INTO TTSA_TIPOSERASS (ITSAID, ITSACOD, STSALDESC) VALUES (22, 22, 'PERMESSO PER L''ESAME')"));
        // From here on message boxes go to the prompter, so no test waits for a click.
        QzSetPrompter(&prompter);
    }

    void cleanupTestCase()
    {
        // The prompter is a member of this object, so the global pointer to it is cleared before
        // the object goes away.
        QzSetPrompter(nullptr);
        // Qt expects no live copy of a connection when it is removed, so the member gives up its
        // handle before the connection is closed by name.
        db = QSqlDatabase();
        TestDb::close(kConn);
    }

    // Puts each test on a new, empty tree and resets the simulated user. Without this a
    // checkpoint, a saved mapping table or a queued answer would leak from one test into the next.
    void init()
    {
        main.reset(new QTemporaryDir);
        // Must come before a module is loaded, because the log, ini and local table folders are
        // derived from the main folder.
        QzPaths::SetMainDirOverride(main->path());
        srcDir = main->path() + QStringLiteral("/USR/ZET/MAPPING");
        cfgFile = main->path() + QStringLiteral("/ETC/ZET/zetMapping.xml");
        // Tab-separated, with the columns read as FIELD1, FIELD2 and so on; the fourth is not
        // mapped. The name is in upper case while the configuration says tag.txt, so the file is
        // found only when letter case is ignored. "Sciopero nazionale" has no counterpart in the
        // lookup table and therefore stays unmapped after automapping.
        writeFile(srcDir + QStringLiteral("/TAG.TXT"),
                  "1\tFER\tFerie\tA\r\n2\tMAL\tmalattia\tP\r\n3\tPES\tPermesso per l'esame\tM\r\n4\tSCI\tSciopero nazionale\tP\r\n");
        prompter.clear();
        lines.clear();
        paramAnswer = QDialog::Accepted;
        minIdChoice = QStringLiteral("1");
        dateTyped = QStringLiteral("01/09/2024");
        // Also drops a callback that captured local variables of the previous test by reference,
        // before it could be called again.
        onMapping = nullptr;
        mappingShows = paramShows = 0;
    }

    // Checks the parser on text alone and needs no database; only the last part goes through a
    // module and a file.
    void configDocumentIsReadIntoItsParts()
    {
        const TXMLFerloType f = LoadFerloFromText(QString::fromUtf8(config().xml()));
        QCOMPARE(f.Code, QStringLiteral("FERLO"));
        QCOMPARE(f.Info.Text, QStringLiteral("nota"));
        QCOMPARE(f.SourceList.DefaultDir, srcDir);
        QCOMPARE(f.SourceList.SourceFile.size(), 2);
        QCOMPARE(f.SourceList.SourceFile.at(1).FileFormat, QStringLiteral("dbf"));
        QVERIFY(f.SourceList.Info.Text.isEmpty());   // absent single element: empty
        QCOMPARE(f.MappingList.MappingDialog.at(0).LookupAutoMapField, QStringLiteral("STSALDESC"));
        QVERIFY(f.MappingList.MappingTable.at(0).BuildMode.isEmpty());
        // The document holds the comparison as an escaped entity, so finding a plain ">=" shows
        // that the query text is decoded before it is used as SQL.
        QVERIFY(f.Query.at(0).Text.contains(QStringLiteral("ITSAID >= :MINID")));
        QCOMPARE(f.GruppoParametri.at(0).Parametro.size(), 3);
        QCOMPARE(f.GruppoParametri.at(0).Parametro.at(2).Hidden, QStringLiteral("TRUE"));
        QVERIFY(f.GruppoParametri.at(0).Parametro.at(1).Query.isEmpty());
        // look-ups by code: tables and datasets ignore letter case, queries do not
        QCOMPARE(f.FindMappingTable(QStringLiteral("Mappa_Tag")), 0);
        // This look-up returns an index, with -1 for not found, while the dataset and query
        // look-ups below return something that can be tested as true or false.
        QCOMPARE(f.FindMappingTable(QStringLiteral("altra")), -1);
        QVERIFY(f.FindDataset(QStringLiteral("TSA")));
        QVERIFY(f.FindQuery(QStringLiteral("qTsa")));
        QVERIFY(!f.FindQuery(QStringLiteral("QTSA")));

        // A document with nothing but its root is valid: absent lists and attributes come back
        // empty and raise no error.
        const TXMLFerloType bare = LoadFerloFromText(QStringLiteral("<Ferlo Code=\"FERLO\"/>"));
        QVERIFY(bare.SubCode.isEmpty() && bare.SourceList.SourceFile.isEmpty() && bare.GruppoParametri.isEmpty());
        // Three ways to fail end in the same exception type: XML that is not well formed, a root
        // element of another name, and a file that does not exist.
        QVERIFY_THROWS_EXCEPTION(QzError, LoadFerloFromText(QStringLiteral("<Ferlo Code=\"X\"><Info></Ferlo>")));
        QVERIFY_THROWS_EXCEPTION(QzError, LoadFerloFromText(QStringLiteral("<Altro/>")));
        QVERIFY_THROWS_EXCEPTION(QzError, LoadFerlo(main->path() + QStringLiteral("/manca.xml")));

        writeFile(cfgFile, "<Ferlo Code=\"FERLO\"/>");
        TdmModAtt m;
        QVERIFY(m.LoadConfig(cfgFile));
        // The identifier is Code, an underscore and SubCode, so with no SubCode the underscore is
        // left at the end.
        QCOMPARE(m.GetImportId(), QStringLiteral("FERLO_"));
    }

    void importNamesAndFolders()
    {
        // an existing folder of another spelling is the same folder
        QDir().mkpath(main->path() + QStringLiteral("/var/Log/ferlo"));
        writeConfig(config());
        TdmModAtt m;
        hook(m);
        QVERIFY(m.LoadConfig(cfgFile));
        QCOMPARE(m.GetImportId(), QStringLiteral("FERLO_ZET"));
        // The log path keeps the spelling found on disk, "/var/Log/ferlo", since that folder was
        // there before the module was loaded.
        QCOMPARE(m.GetLogFileName(), main->path() + QStringLiteral("/var/Log/ferlo/FERLO_ZET.log"));
        // The folder is returned with its closing slash, so callers can append a file name
        // directly.
        QCOMPARE(TdmModAtt::DbLocalDir(), main->path() + QStringLiteral("/USR/DATI/FERLO/DBLOCAL/"));
        QCOMPARE(m.LocalFileName(QStringLiteral("TAG.xml")), main->path() + QStringLiteral("/USR/DATI/FERLO/DBLOCAL/FERLO_ZET~TAG.xml"));
        QCOMPARE(m.IniFile()->FileName(), main->path() + QStringLiteral("/ETC/FERLO/FERLO_ZET.ini"));
        // Loading the configuration creates the working folders, so they are there before a task
        // runs.
        QVERIFY(QFileInfo(TdmModAtt::DbLocalDir()).isDir());
        QVERIFY(QFileInfo(main->path() + QStringLiteral("/ETC/FERLO")).isDir());
        // Where the file system tells upper from lower case, a separate VAR folder would show that
        // the existing one had not been reused.
        QVERIFY(!QFileInfo::exists(main->path() + QStringLiteral("/VAR")));
        // The identifier has 8 + 1 + 6 + 1 + 3 = 19 characters. With a letter in front it becomes
        // the status flag of a mapped row.
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{8}-\\d{6}-\\d{3}$")).match(m.RunId()).hasMatch());
    }

    // A plain file named VAR blocks the creation of the log folder below it. The load must then
    // fail with one message, leave no settings file open and not end the application.
    void folderThatCannotBeCreatedStopsTheImport()
    {
        writeFile(main->path() + QStringLiteral("/VAR"), "a file where the log folder should be");
        writeConfig(config());
        TdmModAtt m;
        hook(m);
        QVERIFY(!m.LoadConfig(cfgFile));
        QCOMPARE(prompter.prompts.size(), 1);
        QCOMPARE(prompter.prompts.at(0).type, mtError);
        QCOMPARE(prompter.prompts.at(0).text, QStringLiteral("Impossibile creare %1").arg(TdmModAtt::LogDir()));
        QVERIFY(!m.IniFile());
        m.RunPhase1();   // the run does not start: the same message, nothing logged
        QCOMPARE(prompter.prompts.size(), 2);
        QVERIFY(lines.isEmpty());
        // No local copy of the source file exists, which shows that task 10 was not reached.
        QVERIFY(!QFileInfo::exists(TdmModAtt::DbLocalDir() + QStringLiteral("FERLO_ZET~TAG.xml")));
        QVERIFY(!QCoreApplication::closingDown());
    }

    // Follows one import through six runs, each continuing from the checkpoint left by the one
    // before, so the steps cannot be reordered. A task stores its number only when it completes,
    // and the next run skips tasks up to that number. A stop inside task 20 thus leaves 10, and
    // the next run starts again at 20.
    void stoppedRunResumesAtTheNextTask()
    {
        writeConfig(config());
        TdmModAtt m;
        hook(m);
        int afterLoad = 0;
        connect(&m, &TdmModAtt::OnAfterLoadData, this, [&afterLoad]() { ++afterLoad; });
        QVERIFY(m.LoadConfig(cfgFile));

        // 1. no source folder chosen: task 10 ends without its checkpoint
        m.Root().SourceList.DefaultDir.clear();
        // The configured folder is empty and the simulated folder choice is empty too, so there is
        // nowhere to read from and Task stays unset.
        m.RunPhase1();
        QCOMPARE(checkpoint(), -99);
        QVERIFY(texts(lines).contains(QStringLiteral("TASK: Caricamento dati esterni")));

        // 2. a broken mapping table definition stops task 20: task 10 is done
        lines.clear();
        m.Root().SourceList.DefaultDir = srcDir;
        // Root gives access to the configuration in use, so the change applies to the next run
        // without loading the file again. "dieci" is not a number and cannot serve as a field
        // size.
        m.Root().MappingList.MappingTable[0].FieldDefs = QStringLiteral("IN_Id=dieci");
        m.RunPhase1();
        QCOMPARE(checkpoint(), 10);
        QStringList t = texts(lines);
        // The log shows the file name as configured but the format in lower case: "TXT" appears as
        // "(txt)".
        QVERIFY(t.contains(QStringLiteral("    In elaborazione: tag.txt  (txt)...")));
        QVERIFY(t.contains(QStringLiteral("    In elaborazione: MANCA.DBF  (dbf)...")));
        // A missing source file is logged and passed over: task 10 still completes, as the
        // checkpoint of 10 above shows.
        QVERIFY(t.contains(QStringLiteral("      FILE NON TROVATO")));
        QVERIFY(t.contains(QStringLiteral("ERRORE:  Tabella di mapping MAPPA_TAG: dimensione \"dieci\" del campo IN_Id non numerica")));
        QVERIFY(QFileInfo::exists(m.LocalFileName(QStringLiteral("TAG.xml"))));

        // 3. cancelling the parameters stops task 30; tasks 10 and 20 are skipped
        lines.clear();
        m.Root().MappingList.MappingTable[0].FieldDefs = config().fieldDefs;
        paramAnswer = QDialog::Rejected;
        m.RunPhase1();
        QCOMPARE(checkpoint(), 20);
        t = texts(lines);
        // Takes the task title and the line after it, which tells whether the task was skipped or
        // started.
        QCOMPARE(t.mid(t.indexOf(QStringLiteral("TASK: Caricamento dati esterni")), 2),
                 QStringList({QStringLiteral("TASK: Caricamento dati esterni"), QStringLiteral("  Skipped...")}));
        // The stored 10 covers only the first task. Task 20 starts again because the previous run
        // stopped inside it, and this time it completes and raises the checkpoint to 20.
        QCOMPARE(t.mid(t.indexOf(QStringLiteral("TASK: Costruzione tabelle di mapping")), 2),
                 QStringList({QStringLiteral("TASK: Costruzione tabelle di mapping"), QStringLiteral("  Inizio...")}));
        QVERIFY(t.contains(QStringLiteral("ERRORE:  Operazione annullata dall'utente")));
        // The table was still empty, so each of the four rows in TAG.TXT counts as new.
        QVERIFY(t.contains(QStringLiteral("    Popolamento tabella-mapping: (4 nuovi -- 0 già presenti)")));

        // 4. interrupting the mapping stops task 40; the parameters are kept for the next run
        lines.clear();
        paramAnswer = QDialog::Accepted;
        minIdChoice = QStringLiteral("20");
        onMapping = [](TfmMappTab *f) { f->buBreak->click(); };
        // Queued before the run, because clicking the break button asks for confirmation while the
        // dialog callback is still executing.
        prompter.answer(mrYes);
        m.RunPhase1();
        QCOMPARE(checkpoint(), 30);
        t = texts(lines);
        // The log shows the text of the chosen entry, while the stored parameter holds its key,
        // 20.
        QVERIFY(t.contains(QStringLiteral("    >> Tipo minimo = FERIE")));
        QVERIFY(t.contains(QStringLiteral("    >> Dal = 01/09/2024")));
        QVERIFY(!t.join('\n').contains(QStringLiteral("Nota")));   // hidden: not summarised
        QVERIFY(t.contains(QStringLiteral("    Mapping (Tipi di assenza) ...")));
        QVERIFY(t.contains(QStringLiteral("      --> RICHIESTA INTERRUZIONE DALL'UTENTE")));
        QVERIFY(t.contains(QStringLiteral("    RICHIESTA INTERRUZIONE CONFERMATA !")));
        // The last prompt reports the stop, so the confirmation question is the one before it.
        const QzPrompt question = prompter.prompts.at(prompter.prompts.size() - 2);
        QCOMPARE(question.text, QStringLiteral("Vuoi davvero interrompere la procedura ?"));
        QCOMPARE(question.defaultButton, int(mbNo));
        QCOMPARE(prompter.prompts.last().type, mtError);

        // 5. the next run resumes at task 40 with the values chosen in task 30
        lines.clear();
        paramShows = mappingShows = 0;
        QStringList lookupKeys;
        // Records the keys offered by the lookup instead of mapping anything, which shows the rows
        // the query really returned.
        onMapping = [&lookupKeys](TfmMappTab *f) {
            TQzClientDataSet *l = f->Lookup()->DataSet();
            for (int r = 0; r < l->RecordCount(); ++r)
                lookupKeys << l->Value(r, QStringLiteral("ITSAID")).toString();
        };
        m.RunPhase1();
        // The task completes although "Sciopero nazionale" has no mapping, because the
        // configuration does not make mapping mandatory.
        QCOMPARE(checkpoint(), 40);
        QCOMPARE(paramShows, 0);
        QCOMPARE(mappingShows, 1);
        QCOMPARE(lookupKeys, QStringList({"20", "21", "22"}));   // ITSAID >= 20
        // Each entry has the form code=type,value. The parameter dialog was not shown in this run,
        // so these are the values accepted in the run before.
        QCOMPARE(m.Loader()->Params, QStringList({"MINID=integer,20", "DAL=date,01/09/2024", "NOTA=string,x"}));
        t = texts(lines);
        for (const char *title : {"TASK: Caricamento dati esterni", "TASK: Costruzione tabelle di mapping",
                                  "TASK: Valorizzazione parametri"})
            QCOMPARE(t.at(t.indexOf(QLatin1String(title)) + 1), QStringLiteral("  Skipped..."));
        QCOMPARE(t.at(t.indexOf(QStringLiteral("TASK: Esecuzione mapping-utente")) + 1), QStringLiteral("  Inizio..."));
        QVERIFY(t.contains(QStringLiteral("      --> OK")));

        // 6. a completed import: every task skipped, the frame and the notification still there
        lines.clear();
        afterLoad = 0;
        m.RunPhase1();
        t = texts(lines);
        // One for each of the tasks 10, 20, 30 and 40, all covered by the stored 40.
        QCOMPARE(t.count(QStringLiteral("  Skipped...")), 4);
        QCOMPARE(afterLoad, 1);
        // The opening of the frame has a fixed layout, so its lines are checked by position. The
        // closing lines are counted from the end, because the number of lines between varies with
        // the work done.
        QCOMPARE(t.first(), QString());
        QCOMPARE(t.at(1), QStringLiteral("# Import ID: FERLO_ZET"));
        QCOMPARE(t.at(3), QString(52, QLatin1Char('=')));
        QVERIFY(t.at(4).startsWith(QStringLiteral("START FASE 1: ")));
        QCOMPARE(t.at(5), QStringLiteral("Utente: ") + db.userName());
        QVERIFY(t.at(t.size() - 3).startsWith(QStringLiteral("STOP FASE 1 : ")));
        QCOMPARE(t.last(), QStringLiteral("-"));
    }

    // Separates two kinds of stop: an anomaly, shown as a warning, and an error, shown as such.
    // Both must leave the checkpoint at 30 and reach the log a single time.
    void orderlyStopAndHardFailureAreLoggedOnce()
    {
        Cfg c = config();
        c.minParamType = QStringLiteral("edit");
        writeConfig(c);
        TdmModAtt m;
        hook(m);
        QVERIFY(m.LoadConfig(cfgFile));

        // a parameter that does not convert stops the run in order (no "%" passed on)
        minIdChoice = QStringLiteral("venti");
        // Task 30 accepts "venti" as typed and completes. The value is converted only when task 40
        // opens the query that uses it, which is why the run stops there with the checkpoint at
        // 30.
        m.RunPhase1();
        QCOMPARE(checkpoint(), 30);
        QStringList t = texts(lines);
        const QString anomaly = QStringLiteral("Query qTsa: Parametro MINID: il valore \"venti\" non è valido per il tipo integer");
        int at = t.indexOf(QStringLiteral("ANOMALIA:  ") + anomaly);
        // indexOf gives -1 when the line is missing, and position 0 is the empty line that opens
        // the frame, so a real match is above 0.
        QVERIFY(at > 0);
        QCOMPARE(t.mid(at + 1, 3), QStringList({QStringLiteral("OPERAZIONE INTERROTTA"), QString(52, QLatin1Char('=')), QStringLiteral("-")}));
        QCOMPARE(prompter.prompts.last().type, mtWarning);
        QCOMPARE(prompter.prompts.last().text, anomaly);

        // a dialog on a missing mapping table is a hard failure
        m.Root().MappingList.MappingDialog[0].LookupDataset = QStringLiteral("nessuno");
        // Both the table and the lookup dataset are now unknown. The error names the table, which
        // shows that the table is checked before the lookup is opened.
        m.Root().MappingList.MappingDialog[0].Table = QStringLiteral("nessuna");
        m.RunPhase1();
        t = texts(lines);
        at = t.indexOf(QStringLiteral("ERRORE:  non trovata map-table nessuna"));
        QVERIFY(at > 0);
        QCOMPARE(t.at(at + 1), QStringLiteral("OPERAZIONE INTERROTTA"));
        QCOMPARE(prompter.prompts.last().type, mtError);
        QCOMPARE(prompter.prompts.last().text, QStringLiteral("non trovata map-table nessuna"));
        QCOMPARE(checkpoint(), 30);

        // the log file holds each line of both runs once, in order
        const QStringList file = readText(m.GetLogFileName()).split(QLatin1Char('\n'), Qt::KeepEmptyParts);
        // The text ends with a line break, so splitting it yields one empty item too many, which
        // is left out. The list was not cleared between the two runs, so it must equal the whole
        // file.
        QCOMPARE(file.mid(0, file.size() - 1), lines);
        QCOMPARE(file.count(QStringLiteral("# Import ID: FERLO_ZET")), 2);
    }

    // Takes one import through the build and insert modes, with automapping off so that only the
    // callback fills the OUT columns. Each part starts from the table the previous one saved, so
    // the expected row counts build on each other.
    void mappingTablesByBuildAndInsertMode()
    {
        Cfg c = config();
        c.autoMap.clear();
        writeConfig(c);
        TdmModAtt m;
        hook(m);
        QVERIFY(m.LoadConfig(cfgFile));
        // The status flag of a row mapped by hand: "M" followed by the identifier of the run.
        const QString run = QStringLiteral("M") + m.RunId();
        // Records are counted from 0, so this is the third row, PES.
        int mapRow = 2;
        onMapping = [&mapRow](TfmMappTab *f) {
            f->MapDataSet()->SetRecNo(mapRow);
            // Both cursors have to be placed before SetMapping, which writes the current lookup
            // row into the current mapping row. Here ITSAID 22 goes to OUT_id and its description
            // to OUT_des.
            f->Lookup()->DataSet()->Locate(QStringLiteral("ITSAID"), QStringLiteral("22"));
            f->SetMapping(QStringLiteral("M"));
        };
        m.RunPhase1();
        QVector<QStringList> rows = mapRows();
        QCOMPARE(rows.size(), 4);
        // a value longer than its field size is kept whole
        QCOMPARE(rows.at(2), QStringList({"3", "PES", "Permesso per l'esame", "22", "PERMESSO PER L'ESAME", run}));
        QCOMPARE(rows.at(0).mid(3), QStringList({"", "", ""}));

        // extending: only new source rows are added, the mapping stays (apostrophe included)
        writeFile(srcDir + QStringLiteral("/TAG.TXT"), "1\tFER\tFerie\tA\r\n3\tPES\tPermesso per l'esame\tM\r\n5\tNEW\tNuovo tipo\tP\r\n");
        // Only the checkpoint is set back; the saved mapping table stays, so the next run has
        // something to extend.
        restart(m);
        lines.clear();
        onMapping = nullptr;
        m.RunPhase1();
        QVERIFY(texts(lines).contains(QStringLiteral("    Caricamento tabella-mapping MAPPA_TAG.xml : OK")));
        QVERIFY(texts(lines).contains(QStringLiteral("    Popolamento tabella-mapping: (1 nuovi -- 2 già presenti)")));
        rows = mapRows();
        // Rows 2 and 4 are gone from the source but stay in the table: 4 existing rows plus the
        // new row 5 make 5.
        QCOMPARE(rows.size(), 5);
        QCOMPARE(rows.at(2).mid(3), QStringList({"22", "PERMESSO PER L'ESAME", run}));
        QCOMPARE(rows.at(4).mid(0, 3), QStringList({"5", "NEW", "Nuovo tipo"}));

        // "all": every row appended again
        m.Root().MappingList.MappingTable[0].InsertMode = QStringLiteral("ALL");
        restart(m);
        lines.clear();
        m.RunPhase1();
        QVERIFY(texts(lines).contains(QStringLiteral("    Popolamento tabella-mapping: (3 nuovi -- 0 già presenti)")));
        // The 5 rows already there plus the 3 of the current source make 8, with no check for
        // duplicates.
        QCOMPARE(mapRows().size(), 8);

        // "delbefore": rebuilt empty, earlier mappings gone
        m.Root().MappingList.MappingTable[0].BuildMode = QStringLiteral("DelBefore");
        m.Root().MappingList.MappingTable[0].InsertMode.clear();
        restart(m);
        lines.clear();
        m.RunPhase1();
        QVERIFY(texts(lines).contains(QStringLiteral("    Creazione tabella-mapping MAPPA_TAG.xml : OK")));
        rows = mapRows();
        // Only the 3 rows of the current source remain; the rows collected by the earlier runs
        // went with the old table.
        QCOMPARE(rows.size(), 3);
        for (const QStringList &r : rows)
            QCOMPARE(r.mid(3), QStringList({"", "", ""}));

        // no field definitions: the table still has its status field
        m.Root().MappingList.MappingTable[0].FieldDefs.clear();
        m.Root().MappingList.MappingTable[0].FieldMap.clear();
        // The dialogs refer to columns that the table no longer has, so they are taken out
        // together with the field definitions.
        m.Root().MappingList.MappingDialog.clear();
        restart(m);
        m.RunPhase1();
        TQzClientDataSet t;
        t.LoadFromFile(m.LocalFileName(QStringLiteral("MAPPA_TAG.xml")));
        QCOMPARE(t.FieldNames(), QStringList({QStringLiteral("STATUS__FLAG")}));
        // Room for the letter and the 19 characters of the run identifier, 20 in all.
        QCOMPARE(t.FieldDefs().at(0).size, 30);
    }

    // Automapping settles three of the four rows, and the mandatory setting makes the dialog
    // return until the fourth is mapped as well.
    void automappingAndMandatoryMapping()
    {
        Cfg c = config();
        c.mandatory = QStringLiteral("TRUE");
        writeConfig(c);
        TdmModAtt m;
        hook(m);
        QVERIFY(m.LoadConfig(cfgFile));
        // first showing: closed with rows still unmapped; second: the user maps them
        onMapping = [this](TfmMappTab *f) {
            // The counter has already been raised for this showing, so 1 means the first: it is
            // accepted with a row still open, which must bring the dialog back.
            if (mappingShows == 1)
                return;
            TQzClientDataSet *map = f->MapDataSet();
            for (int r = 0; r < map->RecordCount(); ++r) {
                map->SetRecNo(r);
                // An empty OUT_id marks an unmapped row. The test on it keeps the automatic
                // mappings from being overwritten with type 1.
                if (map->AsString(QStringLiteral("OUT_id")).isEmpty()) {
                    f->Lookup()->DataSet()->Locate(QStringLiteral("ITSAID"), QStringLiteral("1"));
                    f->SetMapping(QStringLiteral("M"));
                }
            }
        };
        m.RunPhase1();
        QCOMPARE(mappingShows, 2);
        QCOMPARE(checkpoint(), 40);
        const QStringList t = texts(lines);
        QVERIFY(t.contains(QStringLiteral("    Esecuzione automapping per MAPTAG...")));
        // letter case is ignored, an apostrophe matches like any other character
        QVERIFY(t.contains(QStringLiteral("        AUTOMAPPING: Ferie (--> ITSAID=20)")));
        QVERIFY(t.contains(QStringLiteral("        AUTOMAPPING: malattia (--> ITSAID=21)")));
        QVERIFY(t.contains(QStringLiteral("        AUTOMAPPING: Permesso per l'esame (--> ITSAID=22)")));
        QVERIFY(t.contains(QStringLiteral("      --> MAPPING OBBLIGATORIO NON EFFETTUATO... RIPROVA")));
        QCOMPARE(prompter.prompts.last().text,
                 QStringLiteral("E' necessario effettuare il mapping di tutti i record per la tabella\n\"Tipi di assenza\""));
        const QVector<QStringList> rows = mapRows();
        // The first letter of the flag tells how the row was mapped: "A" by automapping, "M" by
        // hand.
        QCOMPARE(rows.at(0).mid(3), QStringList({"20", "FERIE", QStringLiteral("A") + m.RunId()}));
        QCOMPARE(rows.at(3).mid(3), QStringList({"1", "PRESENZA", QStringLiteral("M") + m.RunId()}));

        // rows mapped already are left alone by a later automapping
        restart(m);
        lines.clear();
        // A second module on the same import reads the checkpoint that was just set back and works
        // on the same saved table, but has a run identifier of its own.
        TdmModAtt later;
        hook(later);
        QVERIFY(later.LoadConfig(cfgFile));
        later.RunPhase1();
        QVERIFY(!texts(lines).join('\n').contains(QStringLiteral("AUTOMAPPING:")));
        // The flag still carries the identifier of the first module; a renewed mapping would have
        // replaced it.
        QCOMPARE(mapRows().at(0).mid(3), QStringList({"20", "FERIE", QStringLiteral("A") + m.RunId()}));
    }

    void configuredQueriesAndParameterValues()
    {
        writeConfig(config());
        TdmModAtt m;
        hook(m);
        QVERIFY(m.LoadConfig(cfgFile));
        TQzClientDataSet target;
        const QStringList params{"MINID=integer,21"};
        m.OpenConfigQuery(this, QStringLiteral("qTsa"), params, &target);
        // With a minimum of 21, of the types in the table only 21 and 22 qualify.
        QCOMPARE(target.RecordCount(), 2);
        // An unknown query code raises no error but leaves the target closed, even though the call
        // before had opened it.
        m.OpenConfigQuery(this, QStringLiteral("QTSA"), params, &target);   // letter case counts
        QVERIFY(!target.Active());

        // only one SELECT runs: anything else is refused before reaching the database
        m.Root().Query << TXMLQueryType{QStringLiteral("qDel"), QStringLiteral("DELETE FROM TTSA_TIPOSERASS")};
        // Begins with a valid SELECT, so looking at the first word alone would let the DELETE
        // behind it through.
        m.Root().Query << TXMLQueryType{QStringLiteral("qTwo"), QStringLiteral("SELECT 1 FROM RDB$DATABASE; DELETE FROM TTSA_TIPOSERASS")};
        for (const char *code : {"qDel", "qTwo"}) {
            try {
                m.OpenConfigQuery(this, QLatin1String(code), params, &target);
                // Reached only when the call raised no exception, which means that the statement
                // was accepted.
                QFAIL("a statement other than one SELECT ran");
            } catch (const QzError &e) {
                QVERIFY(e.message().contains(QStringLiteral("non è una singola istruzione SELECT")));
            }
        }
        // The three types inserted in initTestCase plus the three that came with the database
        // copy: neither DELETE was carried out.
        QCOMPARE(QzQuery(db, QStringLiteral("SELECT COUNT(*) FROM TTSA_TIPOSERASS")).scalar().toInt(), 6);

        // a dataset of type local is refused, whatever its letter case
        m.Root().Dataset[0].Type = QStringLiteral("Local");
        try {
            m.Loader()->ConfigSet(&target, QStringLiteral("TSA"));
            QFAIL("a local dataset was opened");
        } catch (const QzError &e) {
            // The message gives the type in lower case although it was set as "Local", and the
            // dataset was found under "TSA" although its code is "tsa".
            QCOMPARE(e.message(), QStringLiteral("ConfigSet ERROR:  Dataset.type = \"local\" non ancora gestiti !!"));
        }
    }

    // Pairs of SQL text and expected verdict. The accepted cases vary what may surround a single
    // query; the refused ones cover further statements, other commands and text that is not
    // complete SQL.
    void singleSelectRecognised_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("single");
        QTest::newRow("select") << "SELECT A FROM T" << true;
        // A closing semicolon is allowed as long as only blanks and comments follow it.
        QTest::newRow("final semicolon and comment") << "  select a from t; -- fine\n" << true;
        QTest::newRow("with") << "WITH X AS (SELECT 1 A FROM RDB$DATABASE) SELECT A FROM X" << true;
        // Semicolons inside quotes do not separate statements, and the doubled apostrophe does not
        // end the literal.
        QTest::newRow("semicolon in a literal") << "SELECT 'a;b' FROM T WHERE X = 'it''s; ok'" << true;
        QTest::newRow("comment first") << "/* elenco */ SELECT 1 FROM T" << true;
        QTest::newRow("parenthesised") << "(SELECT 1 FROM T)" << true;
        QTest::newRow("two statements") << "SELECT 1 FROM T; SELECT 2 FROM T" << false;
        QTest::newRow("update") << "UPDATE T SET A = 1" << false;
        QTest::newRow("procedure") << "EXECUTE PROCEDURE P" << false;
        QTest::newRow("block") << "EXECUTE BLOCK AS BEGIN END" << false;
        QTest::newRow("empty") << "" << false;
        // The literal is never closed, so the end of the statement cannot be determined and the
        // text is refused.
        QTest::newRow("open literal") << "SELECT 'a FROM T" << false;
        // SELECT has to be a whole word, not just the beginning of one.
        QTest::newRow("selection word") << "SELECTION FROM T" << false;
    }

    void singleSelectRecognised()
    {
        QFETCH(QString, sql);
        QFETCH(bool, single);
        QCOMPARE(TdmModAtt::IsSingleSelect(sql), single);
    }

    // Each line has the form name=type,value, as in the Params list. An invalid QVariant in the
    // second column stands for an expected exception.
    void parameterValues_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QVariant>("value");   // invalid: the conversion fails
        QTest::newRow("integer") << "P=integer,2024" << QVariant(2024);
        // A type name that is not recognised falls back to integer, so "-7" is converted as a
        // number.
        QTest::newRow("other type is integer") << "P=qualsiasi,-7" << QVariant(-7);
        QTest::newRow("integer empty") << "P=integer," << QVariant();
        QTest::newRow("integer text") << "P=integer,12a" << QVariant();
        // An empty text is a value in its own right, unlike an empty integer or date, which fail
        // to convert.
        QTest::newRow("string empty") << "P=string," << QVariant(QString(""));
        // Only the first comma separates type and value; later ones belong to the text. The type
        // is matched without regard to letter case.
        QTest::newRow("string with comma") << "P=String,a,b" << QVariant(QStringLiteral("a,b"));
        QTest::newRow("date") << "P=date,31/12/2024" << QVariant(QDate(2024, 12, 31));
        // The zero date is converted like an ordinary date and does not count as missing.
        QTest::newRow("zero date") << "P=date,30/12/1899" << QVariant(QDate(1899, 12, 30));
        QTest::newRow("date empty") << "P=date," << QVariant();
        QTest::newRow("date wrong") << "P=date,31/02/2024" << QVariant();
        QTest::newRow("timestamp") << "P=timestamp,01/09/2024 07:30" << QVariant(QDateTime(QDate(2024, 9, 1), QTime(7, 30)));
        // When the time is left out, midnight is used.
        QTest::newRow("datetime date only") << "P=datetime,01/09/2024" << QVariant(QDateTime(QDate(2024, 9, 1), QTime(0, 0)));
        QTest::newRow("time") << "P=time,7:45" << QVariant(QTime(7, 45));
        QTest::newRow("missing name") << "Q=integer,1" << QVariant();
    }

    void parameterValues()
    {
        QFETCH(QString, line);
        QFETCH(QVariant, value);
        if (!value.isValid()) {
            // The parameter is asked for as "p" while the lines name it "P", so the look-up
            // ignores letter case. The line named "Q" fails because it holds no such parameter.
            QVERIFY_THROWS_EXCEPTION(QzError, TdmModAtt::ParamToVariant(QStringList{line}, QStringLiteral("p")));
            return;
        }
        const QVariant v = TdmModAtt::ParamToVariant(QStringList{line}, QStringLiteral("p"));
        QCOMPARE(v, value);
    }

    // Covers the size of a large parameter dialog, a group with only hidden parameters, and the
    // values stored when the user enters nothing.
    void parameterDialogs()
    {
        Cfg c = config();
        writeConfig(c);
        TdmModAtt m;
        hook(m);
        QVERIFY(m.LoadConfig(cfgFile));
        // 12 parameters: the dialog grows by 7 rows of 32 pixels, within the screen
        TXMLGruppoParametriType big;
        big.Description = QStringLiteral("Molti");
        // The members are filled by position: code and name come first, the data type is fourth,
        // the hidden flag fifth and the kind of input field last.
        for (int i = 0; i < 12; ++i)
            big.Parametro << TXMLParametroType{QStringLiteral("P%1").arg(i), QStringLiteral("Parametro %1").arg(i),
                                               QString(), QStringLiteral("string"), QString(), QString(), QString(), QString(), QString()};
        TXMLGruppoParametriType hidden;
        hidden.Description = QStringLiteral("Nascosti");
        hidden.Parametro << TXMLParametroType{QStringLiteral("H1"), QStringLiteral("H1"), QString(), QStringLiteral("date"),
                                              QStringLiteral("true"), QString(), QString(), QString(), QStringLiteral("date")};
        // Written "True" here and "true" above, to show that the hidden flag ignores letter case.
        hidden.Parametro << TXMLParametroType{QStringLiteral("H2"), QStringLiteral("H2"), QString(), QStringLiteral("string"),
                                              QStringLiteral("True"), QString(), QString(), QString(), QString()};
        m.Root().GruppoParametri = {big, hidden, m.Root().GruppoParametri.at(0)};
        int grown = 0;
        QStringList frameNames;
        // Replaces the callback set by hook, which would fill in the fields; here they must stay
        // untouched.
        m.Loader()->ExecDialog = [&](QDialog *d) {
            auto *par = qobject_cast<TfmPar *>(d);
            if (!par)
                return int(QDialog::Accepted);
            ++paramShows;
            // Shown before it is measured, so that the height is the one the user would get.
            par->show();
            if (par->Title() == QLatin1String("Molti")) {
                grown = par->height() - TfmPar::DesignedHeight;
                for (TfrParam *f : par->Frames()) frameNames << f->objectName();
            }
            par->hide();
            return int(QDialog::Accepted);   // nothing chosen or typed
        };
        m.RunPhase1();
        // Three groups are configured, but only the large one and the one from the configuration
        // file have something to show.
        QCOMPARE(paramShows, 2);   // the group of hidden parameters is not shown
        const int screenLimit = QGuiApplication::primaryScreen()->availableGeometry().height() - 50;
        // Seven more rows make 7 * 32 = 224 pixels. If the screen leaves only 100 above the
        // designed height the growth is 100, and if it leaves none the growth is 0, never
        // negative.
        QCOMPARE(grown, qMin(7 * 32, qMax(0, screenLimit - TfmPar::DesignedHeight)));
        // The frames are named "fr" plus the parameter code and keep the order of the
        // configuration.
        QCOMPARE(frameNames.first(), QStringLiteral("frP0"));
        QCOMPARE(frameNames.last(), QStringLiteral("frP11"));
        const QStringList &p = m.Loader()->Params;
        QVERIFY(p.contains(QStringLiteral("P0=string,")));
        QVERIFY(p.contains(QStringLiteral("H1=date,30/12/1899")));   // an empty date gives the zero date
        QVERIFY(p.contains(QStringLiteral("H2=string,")));
        QVERIFY(p.contains(QStringLiteral("MINID=integer,")));        // no choice: no value
        QVERIFY(p.contains(QStringLiteral("DAL=date,30/12/1899")));
        const QStringList t = texts(lines);
        QVERIFY(t.contains(QStringLiteral("    >> Parametro 0 = ")));
        QVERIFY(t.contains(QStringLiteral("    >> Tipo minimo = ")));
        QVERIFY(!t.join('\n').contains(QStringLiteral(">> H1")));
        // task 40 then finds MINID without a value: an orderly stop, not a query with "%"
        QVERIFY(t.contains(QStringLiteral("ANOMALIA:  Query qTsa: Parametro MINID: il valore \"\" non è valido per il tipo integer")));
    }

    // Reads a source saved as a client dataset and calls task 10 directly, without the rest of the
    // phase.
    void sourceFilesOfEveryFormatAreCopied()
    {
        writeConfig(config());
        TdmModAtt m;
        hook(m);
        QVERIFY(m.LoadConfig(cfgFile));
        TQzClientDataSet cds;
        cds.SetData({{QStringLiteral("COD"), QzFieldType::String, 4}, {QStringLiteral("NUM"), QzFieldType::Integer, 0}},
                    {{QStringLiteral("A'1"), 7}});
        // Saved as Tipi.CDS while the configuration below says tipi.cds, so the file must be found
        // despite its letter case.
        cds.SaveToFile(srcDir + QStringLiteral("/Tipi.CDS"));
        m.Root().SourceList.SourceFile = {{QStringLiteral("tipi.cds"), QStringLiteral("CDS"), QStringLiteral("TIPI.xml")}};
        m.Root().SourceList.DefaultDir = main->path() + QStringLiteral("/manca");
        QString asked;
        // Notes that it was called, so the test can tell that the folder was asked for, and then
        // supplies the one that holds the file.
        m.Loader()->ChooseSourceFolder = [&]() { asked = QStringLiteral("yes"); return srcDir; };
        m.Loader()->LoadExternalData();
        QCOMPARE(asked, QStringLiteral("yes"));   // a folder that does not exist is asked for
        QCOMPARE(checkpoint(), 10);
        TQzClientDataSet copy;
        copy.LoadFromFile(m.LocalFileName(QStringLiteral("TIPI.xml")));
        // The apostrophe in the text and the integer value both come through the copy unchanged.
        QCOMPARE(copy.AsString(QStringLiteral("COD")), QStringLiteral("A'1"));
        QCOMPARE(copy.FieldByName(QStringLiteral("NUM")).toInt(), 7);
        QVERIFY(texts(lines).contains(QStringLiteral("    In elaborazione: tipi.cds  (cds)...")));
    }

    // Dropping the local tables deletes files by the prefix of the import, here "FERLO_ZET~". The
    // checkpoint and the log lie in other folders and must survive.
    void dropLocalDbKeepsCheckpointAndLog()
    {
        writeConfig(config());
        TdmModAtt m;
        hook(m);
        QVERIFY(m.LoadConfig(cfgFile));
        m.RunPhase1();
        QCOMPARE(checkpoint(), 40);
        // Belongs to a different import in the same folder, so its prefix must protect it from
        // deletion.
        writeFile(TdmModAtt::DbLocalDir() + QStringLiteral("ALTRO~X.xml"), "other import");
        lines.clear();
        m.DropLocalDb();
        QStringList t = texts(lines);
        QVERIFY(t.contains(QStringLiteral("  Delete file FERLO_ZET~MAPPA_TAG.xml  : OK")));
        QVERIFY(t.contains(QStringLiteral("  Delete file FERLO_ZET~TAG.xml  : OK")));
        QVERIFY(t.at(4).startsWith(QStringLiteral("START DROP LOCAL DB: ")));
        QVERIFY(QFileInfo::exists(TdmModAtt::DbLocalDir() + QStringLiteral("ALTRO~X.xml")));
        QVERIFY(QDir(TdmModAtt::DbLocalDir()).entryList({QStringLiteral("FERLO_ZET~*")}, QDir::Files).isEmpty());
        // The checkpoint still says 40 after the tables are gone, so restarting the import remains
        // a separate step.
        QCOMPARE(checkpoint(), 40);
        QVERIFY(QFileInfo::exists(m.GetLogFileName()));

        lines.clear();
        m.DropLocalDb();   // nothing left: only the frame
        t = texts(lines);
        // With nothing to delete, five opening lines are followed directly by the STOP line and
        // two closing lines: 5 + 1 + 2 = 8.
        QCOMPARE(t.size(), 8);
        QVERIFY(t.at(5).startsWith(QStringLiteral("STOP DROP LOCAL DB: ")));
    }
};

// The dialogs are widgets and need the QApplication that this macro creates when Qt Widgets is
// part of the build. The moc output is included below because the Q_OBJECT class is declared in a
// source file rather than a header.
QTEST_MAIN(TestLoader)
#include "tst_loader.moc"
