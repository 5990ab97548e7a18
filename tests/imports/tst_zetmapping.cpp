#include <QtTest>
#include <QButtonGroup>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include "core/ZETmConn.h"
#include "core/ZETuUtil.h"
#include "core/ZetrDblSelectPer.h"
#include "imports/ZetfImportAss.h"
#include "imports/ZetfMapping.h"
#include "imports/ZetmImpOtherSource.h"
#include "loader/gvoFLookup.h"
#include "loader/gvoFMappTab.h"
#include "loader/gvoMLoader.h"
#include "loader/gvoMModAtt.h"
#include "loader/gvoUCfgdatabind.h"
#include "suite/QzAdoConnection.h"
#include "suite/QzClassRegistry.h"
#include "suite/QzClientDataSet.h"
#include "suite/QzDBDateEdit.h"
#include "suite/QzGlobalValues.h"
#include "suite/QzIniFile.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzSql.h"
#include "tests/imports/AbsenceImportFixture.h"
#include "tests/imports/OtherSourceFixture.h"
#include "tests/support/TestDb.h"

using namespace OtherSource;

// The absence-type mapping on a real database, then the absence import that reads it.
// Rossi Anna works Monday to Friday 08.00-14.00 (360 minutes). Each source has a sickness
// type (4-5 March 2024, whole days), a permit type (13 March: 2h30 where the source has hours)
// and a type whose description holds a tab and a line break. Types: 20 "MALATTIA",
// 21 "PERMESSO ORARIO".
namespace {
// Goes both into the QZUP_DwgId global and into the statements that create Rossi, so the windows
// and her rows refer to the same institution.
constexpr int kInstitution = 77;
constexpr int kRossi = 1;

struct Source
{
    // Becomes the module's SourceKind and selects paths and archive code in TfmZetMapping.
    // source() compares it too, and treats whatever is neither "pv" nor "argo" as Sissi.
    QString kind;
    // These must equal the keys inserted by source(), because they are compared as text with
    // IN_Id: Argo's "3" is the row (3, 'M01', 'Malattia', 'G'). The odd type never gets a target,
    // so its stored row ends in "=".
    QString sick, permit, odd;   // the source's identifiers of its three types
};

const Source kPv{QStringLiteral("pv"), QStringLiteral("31"), QStringLiteral("32"), QStringLiteral("33")};
const Source kArgo{QStringLiteral("argo"), QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("9")};
const Source kSissi{QStringLiteral("sissi"), QStringLiteral("MAL"), QStringLiteral("FER"), QStringLiteral("ALT")};
}

// Qt Test uses one object for all test functions and data rows, so whatever a test leaves in these
// fields lasts until init() resets it.
class TestZetMapping : public QObject
{
    Q_OBJECT

    QzScriptedPrompter m_prompter;
    // Released last in cleanup(), so the scripted prompter is still in place while the module and
    // the connection are being destroyed.
    std::unique_ptr<QzPrompterScope> m_scope;
    std::unique_ptr<TdmZETConn> m_conn;
    // Owned here; the global dmZetImpOtherSource only borrows the pointer and has to be cleared
    // before this object goes.
    std::unique_ptr<TdmZetImpOtherSource> m_dm;

    // What the mapping dialog does: source type -> ITSAID chosen; what it found mapped already.
    QHash<QString, QString> m_choose;
    // Filled by the hook with rows whose OUT_id was not empty when it reached them, before its own
    // choice is applied. It accumulates over dialogs, so a test with several runs clears it in
    // between.
    QHash<QString, QString> m_foundMapped;
    int m_dialogs = 0;
    bool m_break = false;

    // Asked for at each call rather than kept, because init() builds a new connection for every
    // test.
    QSqlDatabase db() const { return qqoQzGlobConn(); }
    void exec(const QString &sql) { QzExecSql(db(), sql); }

    void hook(TfmZetMapping &w)
    {
        // A fixed answer to the folder question, so that no chooser waits for a user.
        w.Controller()->Loader()->ChooseSourceFolder = []() { return QString(); };
        // Takes the place of the modal loop: the dialog is not shown, its datasets are worked on
        // directly, and the returned code tells the loader how it was closed. The lambda holds
        // this, so the fixture has to outlive the window.
        w.Controller()->Loader()->ExecDialog = [this](QDialog *d) {
            // Only the mapping dialog is handled. Any other dialog is turned down and does not
            // count in m_dialogs.
            auto *mt = qobject_cast<TfmMappTab *>(d);
            if (!mt)
                return int(QDialog::Rejected);
            ++m_dialogs;
            TQzClientDataSet *map = mt->MapDataSet();
            for (int r = 0; r < map->RecordCount(); ++r) {
                const QString in = map->Value(r, QStringLiteral("IN_Id")).toString();
                const QString out = map->Value(r, QStringLiteral("OUT_id")).toString();
                // Read before the choice below is applied, otherwise the test's own mapping would
                // be recorded as one found already there.
                if (!out.isEmpty())
                    m_foundMapped.insert(in, out);
                if (m_choose.contains(in)) {
                    // SetMapping() is given no row, so both cursors are placed first: the map on
                    // the source type, the lookup on the chosen target. With m_choose {"31",
                    // "20"}, the row whose IN_Id is 31 is paired with the lookup row whose ITSAID
                    // is 20.
                    map->SetRecNo(r);
                    mt->Lookup()->DataSet()->Locate(QStringLiteral("ITSAID"), m_choose.value(in));
                    mt->SetMapping(QStringLiteral("M"));
                }
            }
            // The stop is made through the button, as a user would. The dialog still returns
            // Accepted below, so the interruption has to be noticed from the click and not from
            // the result code.
            if (m_break)
                mt->buBreak->click();
            return int(QDialog::Accepted);
        };
    }

    std::unique_ptr<TfmZetMapping> mapping(const QString &kind)
    {
        // The order matters: the kind is set before the window exists, and the hook is in place
        // before FormActivate() can need it. The window is never shown, so activation is called by
        // hand; messages about an unreachable source have been recorded by the time this returns.
        m_dm->SourceKind = kind;
        auto w = std::make_unique<TfmZetMapping>();
        hook(*w);
        w->FormActivate();
        return w;
    }

    // Goes to the mapping page and starts the mapping with that answer to the first question.
    void runMapping(TfmZetMapping &w, int deleteChoice)
    {
        // Choice 0 is "Si", drop the previous mapping, and 1 is "No", keep it. The click handler
        // is called directly after setting the choice, and "next" has to be enabled once it has
        // run.
        w.SetDeleteChoice(deleteChoice);
        w.rgDeleteClick();
        QVERIFY(w.buNext->isEnabled());
        w.buNext->click();
        QCOMPARE(w.Page(w.CurrentPage()), w.tsMapping);
        QVERIFY(!w.buOk->isEnabled());
        // The click returns when the run is over, dialogs included, so callers can check log and
        // buttons straight away. A failed check in this helper returns from the helper only; the
        // calling test goes on, though marked as failed.
        w.buMapping->click();
    }

    // Reads the archive and not the open wizard, so it shows only what has been confirmed. An
    // empty text is how the tests recognise that nothing is stored yet.
    QString stored(const QString &kind) { return LoadXmlTextFromArchive(TfmZetMapping::ArchiveCode(kind)); }

    // The stored mapping: IN_Id=OUT_id for every row, in the document's order.
    QStringList storedRows(const QString &kind)
    {
        TQzClientDataSet ds;
        ds.FromXml(stored(kind));
        QStringList out;
        for (int r = 0; r < ds.RecordCount(); ++r)
            out << ds.Value(r, QStringLiteral("IN_Id")).toString() + QLatin1Char('=')
                       + ds.Value(r, QStringLiteral("OUT_id")).toString();
        // Sorted as text so that expectations do not depend on row order; expected lists have to
        // be sorted the same way. For Sissi this gives "ALT=", "FER=21", "MAL=20".
        out.sort();
        return out;
    }

    QStringList typeList(const QString &kind)
    {
        QFile f(TfmZetMapping::MappingFolder(kind) + TfmZetMapping::TypeListName(kind));
        // Opened without the Text flag, so CR LF reaches the checks below unchanged. The marker
        // strings returned on failure make the caller's comparison fail with a readable reason.
        if (!f.open(QIODevice::ReadOnly))
            return {QStringLiteral("<missing>")};
        const QString text = QString::fromUtf8(f.readAll());
        if (!text.endsWith(QLatin1String("\r\n")))
            return {QStringLiteral("<no CR LF at the end>")};
        // The final CR LF is cut off first, otherwise split() would add an empty entry after the
        // last type.
        QStringList lines = text.chopped(2).split(QStringLiteral("\r\n"));
        return lines;
    }

    void source(const Source &s)
    {
        // The pv types and absences go into the tests' own database, while the other two kinds get
        // a separate SQLite file that is reached through a .udl file.
        if (s.kind == QLatin1String("pv")) {
            exec(QStringLiteral("INSERT INTO TTAG_TIPIASSPER (ITAGID, STAGCOD, STAGDESC, ITMAID, ITAGMAXDURATA) "
                                "VALUES (31, 'MAL', 'Malattia', NULL, 10)"));
            exec(QStringLiteral("INSERT INTO TTAG_TIPIASSPER (ITAGID, STAGCOD, STAGDESC, ITMAID, ITAGMAXDURATA) "
                                "VALUES (32, 'PO', 'Permesso orario', 4, 3)"));
            // Three control characters go into this description, and the type list has to show
            // each as one space: the tab gives "Altro tipo", CR and LF give the two spaces before
            // "fine".
            exec(QStringLiteral("INSERT INTO TTAG_TIPIASSPER (ITAGID, STAGCOD, STAGDESC) "
                                "VALUES (33, 'ALT', 'Altro' || ASCII_CHAR(9) || 'tipo' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'fine')"));
            exec(QStringLiteral("INSERT INTO TASP_ASSENZEPER (IASPID, IANACAGID, ITAGID, DASPDATAINIZIO, DASPDATAFINE) "
                                "VALUES (1, 101, 31, DATE '2024-03-04', DATE '2024-03-05')"));
            // 2 hours and 30 minutes, expected after the import as 2 * 60 + 30 = 150 minutes in
            // "13 21 150 -".
            exec(QStringLiteral("INSERT INTO TASP_ASSENZEPER (IASPID, IANACAGID, ITAGID, DASPDATAINIZIO, DASPDATAFINE, IASPORE, IASPMINUTI) "
                                "VALUES (2, 101, 32, DATE '2024-03-13', DATE '2024-03-13', 2, 30)"));
        } else if (s.kind == QLatin1String("argo")) {
            // The types are inserted as 3, 1, 9 but expected in the list as 1, 3, 9, so the
            // ordering by identifier is checked too. Whole days and hours sit in two tables,
            // PER_ASSENZE and PER_PERMESSI, and the import has to read both.
            QStringList st = argoSchema();
            st << "INSERT INTO ANAGRAFE VALUES (7, 'Rossi', 'Anna', '1970-03-05', 'F', 'X', 1)"
               << "INSERT INTO PER_TABELLA_ASSENZE VALUES (3, 'M01', 'Malattia', 'G')"
               << "INSERT INTO PER_TABELLA_ASSENZE VALUES (1, 'P02', 'Permesso orario', 'O')"
               << "INSERT INTO PER_TABELLA_ASSENZE VALUES (9, 'X09', 'Altro' || char(9) || 'tipo' || char(13) || char(10) || 'fine', 'G')"
               << "INSERT INTO PER_ASSENZE VALUES (100, 7, 3, '2024-03-04', '2024-03-05')"
               << "INSERT INTO PER_PERMESSI VALUES (10, 7, 1, '2024-03-13', 2, 30)";
            writeUdl(prtDir() + QStringLiteral("ArgoConn.udl"), sqliteInit(makeSqlite(QStringLiteral("argo-map.db"), st)));
        } else {
            // No hours can be given here, so the permit of 13 March is expected as a whole day of
            // 360 minutes. The odd description has a line feed without a carriage return, hence a
            // single space before "fine" in the expected list.
            QStringList st = sissiSchema();
            st << "INSERT INTO tb_cnl_dip VALUES ('S1', 'Rossi', 'Anna', '1970-03-05', 'F', 'X', 'A662', '1')"
               << "INSERT INTO tb_per_assdip VALUES ('S1', 'MAL', '2024-03-04', '2024-03-05')"
               << "INSERT INTO tb_per_assdip VALUES ('S1', 'FER', '2024-03-13', '2024-03-13')"
               << "INSERT INTO tb_per_assen VALUES ('MAL', 'Malattia', 'S')"
               << "INSERT INTO tb_per_assen VALUES ('FER', 'Permesso', 'N')"
               << "INSERT INTO tb_per_assen VALUES ('ALT', 'Altro' || char(9) || 'tipo' || char(10) || 'fine', 'S')";
            writeUdl(prtDir() + QStringLiteral("SissiConn.udl"), sqliteInit(makeSqlite(QStringLiteral("sissi-map.db"), st)));
        }
    }

    // Imported justifications of Rossi: "day type minutes whole".
    QStringList imported() { return AbsenceImport::importedJustifications(db(), kRossi); }

    QStringList runImport(const QString &kind)
    {
        // Has to be set again even right after a mapping, because leaving the wizard empties
        // SourceKind. It is set before the import window is built.
        m_dm->SourceKind = kind;
        TfmZetImportAss w;
        TfrZetDblSelectPer *picker = w.frZetDblSelectPer1;
        // MoveSelected() takes only selected entries, so everyone on the left is selected first
        // and then moved to the side to be imported.
        for (int i = 0; i < picker->lvLeft->topLevelItemCount(); ++i)
            picker->lvLeft->topLevelItem(i)->setSelected(true);
        picker->MoveSelected(picker->lvLeft, picker->lvRight);
        // The range covers all the absences inserted by source(), on 4, 5 and 13 March.
        w.edDayFrom->setText(QStringLiteral("01/03/2024"));
        w.edDayTo->setText(QStringLiteral("31/03/2024"));
        w.acImportExecute();
        const QStringList log = w.meImport->toPlainText().split(QLatin1Char('\n'));
        w.reject();
        // Used by the caller only as explanation when the imported rows differ from the expected
        // ones.
        return log;
    }

private slots:
    void initTestCase() { TestDb::workDir(); }

    void init()
    {
        // Removes the connection files of earlier tests. A test that does not write one therefore
        // finds Argo and Sissi unreachable, which sourceUnreachable() relies on.
        removeUdls();
        m_prompter.clear();
        m_choose.clear();
        m_foundMapped.clear();
        m_dialogs = 0;
        m_break = false;
        // Installed before the connection is opened, so that a message raised while opening is
        // recorded instead of waiting for a click.
        m_scope = std::make_unique<QzPrompterScope>(&m_prompter);
        m_conn = std::make_unique<TdmZETConn>();
        QVERIFY2(TestDb::openConnection(*m_conn), qPrintable(m_conn->LastError()));
        m_dm = std::make_unique<TdmZetImpOtherSource>();
        // The windows are not handed the module by the tests, so the global has to point to it
        // before the first one is created.
        dmZetImpOtherSource = m_dm.get();
        xgvmGlobalVar()->SetValue(QStringLiteral("QZUP_DwgId"), kInstitution);
        xgvmGlobalVar()->SetValue(QStringLiteral("QZUP_AnsId"), 23);
        // every run starts from a clean installation folder
        for (const QString &dir : {QzPaths::Resolve(QStringLiteral("USR\\")), QzPaths::Resolve(QStringLiteral("ETC\\ZET\\")),
                                   QzPaths::Resolve(QStringLiteral("ETC\\FERLO\\"))})
            QDir(dir).removeRecursively();

        for (const QString &sql : AbsenceImport::officeStatements())
            exec(sql);
        for (const QString &sql : AbsenceImport::personStatements(kRossi, "Rossi", "Anna", "1970-03-05", 2, kInstitution))
            exec(sql);
    }

    void cleanup()
    {
        // Cleared before the module is deleted so that the global never dangles; the rest is taken
        // down in the reverse order of init().
        dmZetImpOtherSource = nullptr;
        m_dm.reset();
        m_conn.reset();
        m_scope.reset();
    }

    void mapConfirmImport_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QStringList>("list");
        // Each entry is day, type, minutes and whole-day flag: "4 20 360 1" is 4 March, type 20,
        // the full 360 minutes of Rossi's day. The sickness of 4-5 March therefore gives two
        // entries, one per day.
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("pv") << 0
                            << QStringList{"33\tALT\tAltro tipo  fine\tP", "31\tMAL\tMalattia\tA", "32\tPO\tPermesso orario\tM"}
                            << QStringList{"4 20 360 1", "5 20 360 1", "13 21 150 -"};
        QTest::newRow("argo") << 1
                              << QStringList{"1\tP02\tPermesso orario\tO", "3\tM01\tMalattia\tG", "9\tX09\tAltro tipo  fine\tG"}
                              << QStringList{"4 20 360 1", "5 20 360 1", "13 21 150 -"};
        // SISSI: the code twice, the description, then the total flag; every absence a whole day
        QTest::newRow("sissi") << 2
                               << QStringList{"MAL\tMAL\tMalattia\tS", "FER\tFER\tPermesso\tN", "ALT\tALT\tAltro tipo fine\tS"}
                               << QStringList{"4 20 360 1", "5 20 360 1", "13 21 360 1"};
    }

    // First mapping of each kind (empty archive document), confirmed, then imported with it.
    void mapConfirmImport()
    {
        QFETCH(int, which);
        QFETCH(QStringList, list);
        QFETCH(QStringList, expected);
        const Source s = which == 0 ? kPv : which == 1 ? kArgo : kSissi;
        source(s);
        QVERIFY(stored(s.kind).isEmpty());
        // The odd type is deliberately given no target: an unmapped type must not prevent the
        // confirmation.
        m_choose = {{s.sick, QStringLiteral("20")}, {s.permit, QStringLiteral("21")}};

        auto w = mapping(s.kind);
        // Opening the wizard must raise no message. This also guarantees that the first text found
        // after the run belongs to the run.
        QVERIFY2(m_prompter.texts().isEmpty(), qPrintable(m_prompter.texts().join('\n')));
        QCOMPARE(w->windowTitle(), QStringLiteral("Fase 1 - Mapping"));
        QCOMPARE(w->buOk->text(), QStringLiteral("Conferma"));
        // tabs and line breaks inside a description never shift the fields
        QCOMPARE(typeList(s.kind), list);
        for (const QString &l : typeList(s.kind))
            QCOMPARE(l.count(QLatin1Char('\t')), 3);

        // the empty document forces "Si" even when "No" was chosen
        runMapping(*w, 1);
        QCOMPARE(w->DeleteChoice(), 0);
        QCOMPARE(m_dialogs, 1);
        const QString log = w->meLog->toPlainText();
        QVERIFY2(log.contains(QStringLiteral("Cancellazione mappatura precedente: Si")), qPrintable(log));
        QVERIFY(log.contains(QStringLiteral("START FASE 1")));
        QVERIFY(log.contains(QStringLiteral("STOP FASE 1")));
        // value(0) yields an empty string when no message was recorded, so a missing prompt shows
        // up as a failed comparison and not as an out-of-range access.
        QCOMPARE(m_prompter.texts().value(0), QStringLiteral("Premere Conferma per salvare i dati mappati e uscire"));
        // only "Conferma" is left
        QVERIFY(w->buOk->isEnabled());
        QVERIFY(!w->buNext->isEnabled() && !w->buPrior->isEnabled() && !w->buCancel->isEnabled() && !w->buMapping->isEnabled());
        // The run alone must not touch the archive; the rows appear there only after the click on
        // buOk below.
        QVERIFY(stored(s.kind).isEmpty());

        w->buOk->click();
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QVERIFY(m_dm->SourceKind.isEmpty());
        // Types without a target are stored as well, with an empty OUT_id: for pv the rows are
        // "31=20", "32=21" and "33=".
        QStringList rows = {s.sick + "=20", s.permit + "=21", s.odd + "="};
        rows.sort();
        QCOMPARE(storedRows(s.kind), rows);

        const QStringList importLog = runImport(s.kind);
        // The import has no mapping of its own here: types 20 and 21 can only be right if it read
        // the document just confirmed.
        QVERIFY2(imported() == expected, qPrintable(imported().join('\n') + "\n---\n" + importLog.join('\n')));
    }

    // "No" keeps the rows mapped before, and only a new source type is unmapped; "Si" drops
    // them for the run, while the archive keeps them until "Conferma".
    void remapKeepsOrDropsPrevious()
    {
        source(kPv);
        // Only 31 is chosen by hand, so the target of 32 has to come from the wizard itself.
        m_choose = {{"31", "20"}};
        {
            auto w = mapping("pv");
            runMapping(*w, 0);
            // Called directly for its result: true means that the mapping was stored. The
            // enclosing braces destroy this wizard before the next one is opened.
            QVERIFY(w->buOkClick());
        }
        // 32 is found by its description
        QCOMPARE(storedRows("pv"), (QStringList{"31=20", "32=21", "33="}));

        // Added after the first confirmation, so the kept rows have to be merged with a type list
        // that has grown by one.
        exec(QStringLiteral("INSERT INTO TTAG_TIPIASSPER (ITAGID, STAGCOD, STAGDESC) VALUES (34, 'NEW', 'Nuovo')"));
        m_choose = {{"34", "21"}};
        m_foundMapped.clear();
        {
            auto w = mapping("pv");
            runMapping(*w, 1);
            QVERIFY(w->meLog->toPlainText().contains(QStringLiteral("Cancellazione mappatura precedente: No")));
            // Compared as a whole, which also proves that 33 and 34 reached the dialog without a
            // target, since the hook records only rows that have one.
            QCOMPARE(m_foundMapped, (QHash<QString, QString>{{"31", "20"}, {"32", "21"}}));
            QVERIFY(w->buOkClick());
        }
        QCOMPARE(storedRows("pv"), (QStringList{"31=20", "32=21", "33=", "34=21"}));

        // "Si": the run starts unmapped; closing without "Conferma" leaves the archive alone
        m_choose.clear();
        m_foundMapped.clear();
        // The whole document is kept, not just its rows, so any rewriting of the archive would be
        // noticed.
        const QString before = stored("pv");
        {
            auto w = mapping("pv");
            runMapping(*w, 0);
            QVERIFY(w->meLog->toPlainText().contains(QStringLiteral("Cancellazione mappatura precedente: Si")));
            // 34 is the telling case: its description "Nuovo" matches neither target, so its 21
            // could only come from the earlier choice. 31 and 32 may be matched again by
            // description and would prove nothing.
            QVERIFY(!m_foundMapped.contains(QStringLiteral("34")));   // mapped by hand before
            w->reject();
        }
        QCOMPARE(stored("pv"), before);
    }

    // Phase 1 always starts from its first task, whatever an earlier run left.
    void restartsFromFirstTask()
    {
        source(kPv);
        auto w = mapping("pv");
        QVERIFY(w->Controller()->IniFile());
        // Written once the window is open, just before the run, so it is the start of the run that
        // has to disregard the saved position. If it resumed from there, the earlier tasks would
        // be logged as "Skipped" and the dialog might not appear.
        w->Controller()->IniFile()->WriteInteger(QStringLiteral("General"), QStringLiteral("Task"), 40);
        runMapping(*w, 0);
        QCOMPARE(m_dialogs, 1);
        QVERIFY(!w->meLog->toPlainText().contains(QStringLiteral("Skipped")));
    }

    // A run stopped inside the mapping dialog stores nothing on "Conferma".
    void interruptedRunStoresNothing()
    {
        source(kArgo);
        // This choice is made in the dialog just before the stop, so there is something that must
        // not be stored.
        m_choose = {{"3", "20"}};
        m_break = true;
        auto w = mapping("argo");
        // Queued beforehand, because the question is asked while runMapping() is still inside the
        // click.
        m_prompter.answer(mrYes);   // confirm the interruption
        runMapping(*w, 0);
        QVERIFY(w->meLog->toPlainText().contains(QStringLiteral("OPERAZIONE INTERROTTA")));
        // no invitation to confirm after the stop: the wizard can be left, or the mapping run again
        QVERIFY2(!m_prompter.texts().contains(QStringLiteral("Premere Conferma per salvare i dati mappati e uscire")),
                 qPrintable(m_prompter.texts().join('\n')));
        QVERIFY(!w->buOk->isEnabled());
        QVERIFY(w->buCancel->isEnabled() && w->buMapping->isEnabled());
        m_prompter.clear();
        // The handler is called directly because click() does nothing on a disabled button; it
        // must refuse by itself, return false and explain why. The prompter was cleared above so
        // that this explanation is the first text.
        QVERIFY(!w->buOkClick());
        QCOMPARE(m_prompter.texts().value(0),
                 QStringLiteral("Il mapping non è stato completato: il mapping memorizzato resta invariato."));
        QVERIFY(stored("argo").isEmpty());

        // started again and taken to the end, it is confirmed like any other
        m_break = false;
        m_prompter.clear();
        // Same window, already on the mapping page, so the button is enough. m_choose still holds
        // 3 to 20, which is what the stored rows are checked for at the end.
        w->buMapping->click();
        QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("Premere Conferma per salvare i dati mappati e uscire")});
        QVERIFY(w->buOk->isEnabled() && !w->buCancel->isEnabled());
        w->buOk->click();
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QVERIFY(storedRows("argo").contains(QStringLiteral("3=20")));
    }

    void noTypesToMap_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("pv") << "pv"
                            << "Non ci sono tipologie di assenza da mappare: l'elenco delle tipologie di assenza del Personale è vuoto.";
        QTest::newRow("argo") << "argo"
                              << "Non ci sono tipologie di assenza da mappare: l'elenco delle tipologie di assenza di Argo è vuoto.";
    }

    // A source without absence types: the wizard says so in one message, runs nothing and can
    // be left; the stored mapping stays as it was.
    void noTypesToMap()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        // Argo needs a database that opens and has its tables but no rows; without the .udl file
        // this would be the unreachable case instead. For pv it is enough not to call source().
        if (kind == QLatin1String("argo"))
            writeUdl(prtDir() + QStringLiteral("ArgoConn.udl"), sqliteInit(makeSqlite(QStringLiteral("argo-empty.db"), argoSchema())));
        auto w = mapping(kind);
        // The empty list is not reported on opening. The message comes only when the mapping is
        // started, and has to be the only one.
        QVERIFY2(m_prompter.texts().isEmpty(), qPrintable(m_prompter.texts().join('\n')));
        runMapping(*w, 0);
        QCOMPARE(m_prompter.texts(), QStringList{message});
        QCOMPARE(m_dialogs, 0);
        QVERIFY(!w->meLog->toPlainText().contains(QStringLiteral("START FASE 1")));
        QVERIFY(!w->buOk->isEnabled());
        QVERIFY(w->buCancel->isEnabled());
        w->buCancel->click();
        QCOMPARE(w->result(), int(QDialog::Rejected));
        QVERIFY(m_dm->SourceKind.isEmpty());
        QVERIFY(stored(kind).isEmpty());
    }

    void sourceUnreachable_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("argo") << "argo"
                              << "APERTURA CONNESSIONE CON SORGENTE DATI ARGO FALLITA: IMPOSSIBILE PROCEDERE.\r\r\n"
                                 "Controllare se il programma del personale Argo è aperto,";
        QTest::newRow("sissi") << "sissi" << "APERTURA CONNESSIONE CON SORGENTE DATI SISSI FALLITA: IMPOSSIBILE PROCEDERE.";
    }

    // Without the outside source the wizard can only be cancelled.
    void sourceUnreachable()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        // source() is not called and init() removed the .udl files, so there is nothing to connect
        // to. The check below takes the last message, whatever was reported before it.
        auto w = mapping(kind);
        QCOMPARE(m_prompter.texts().last(), message);
        QVERIFY(!w->rgDelete->isEnabled());
        QVERIFY(!w->buNext->isEnabled());
        QVERIFY(w->buCancel->isEnabled());
        // Neither outside connection may be left open after the failure, whichever kind was asked
        // for.
        QVERIFY(!m_dm->ArgoConnection->Connected() && !m_dm->SissiConnection->Connected());
    }

    // The three configurations come with the program; one already in place is kept.
    void shippedConfigurations()
    {
        const QString mine = TfmZetMapping::ConfigPath("argo");
        // QFile does not create missing folders, and init() has just removed the installation
        // ones.
        QDir().mkpath(QFileInfo(mine).absolutePath());
        {
            // The inner braces close the file, and so flush it, before the installation looks at
            // it.
            QFile f(mine);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("<Ferlo Code=\"FERLO\" SubCode=\"ZET\"/>");
        }
        TfmZetMapping::InstallShippedConfigs();
        QCOMPARE(TfmZetMapping::ConfigPath("pv"), QzPaths::ConfigDir() + "zetMapping.xml");
        // The file written above has no description, so an empty one here shows that it was not
        // replaced.
        QCOMPARE(LoadFerlo(mine).Description, QString());
        // Argo is left out because its place is taken by the minimal file above, which has neither
        // source files nor mapping tables.
        for (const QString &k : {QStringLiteral("pv"), QStringLiteral("sissi")}) {
            const TXMLFerloType f = LoadFerlo(TfmZetMapping::ConfigPath(k));
            QCOMPARE(f.Code + "_" + f.SubCode, QStringLiteral("FERLO_ZET"));
            QCOMPARE(f.SourceList.SourceFile.size(), 1);
            // The wizard writes the type list under this name and the configuration tells the
            // loader which file to read, so the two have to agree. The same goes for the local
            // mapping file compared below, whose name starts with "FERLO_ZET~".
            QCOMPARE(f.SourceList.SourceFile.at(0).FileName, TfmZetMapping::TypeListName(k));
            QCOMPARE(f.MappingList.MappingTable.size(), 1);
            QCOMPARE(TdmModAtt::DbLocalDir() + "FERLO_ZET~" + f.MappingList.MappingTable.at(0).LocalDBFileName,
                     TfmZetMapping::LocalMappingFile(k));
            QVERIFY(f.MappingList.MappingTable.at(0).BuildMode.toLower() != QLatin1String("delbefore"));
        }
    }
};

// With Qt Widgets in use this creates a QApplication, which the windows need. The .moc file is
// included below because the Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_MAIN(TestZetMapping)
#include "tst_zetmapping.moc"
