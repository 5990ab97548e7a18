/*
 * Checks the import of badge lists from tab-separated text files, from the rules for a single line
 * up to the wizard that starts the import. The database tests share one connection and the people
 * and badges inserted by initTestCase, and what one test writes stays for the next. QtTest runs
 * the slots in the order they are declared, and that order matters: importedBadgeClocksIn needs
 * the assignment made by wholeList, and wholeList counts whole tables before codeNotANumber adds
 * its own rows. Results are read from the import's log and straight from the tables.
 */
#include <QtTest>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include "acquisition/ZETmOrg.h"
#include "acquisition/ZetFImportBadge.h"
#include "acquisition/ZetuAcqTmb.h"
#include "acquisition/ZetuImportBadge.h"
#include "core/ZETmConn.h"
#include "suite/QzClassRegistry.h"
#include "suite/QzCodiceFiscale.h"
#include "suite/QzGlobalValues.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzQueryCollection.h"
#include "suite/QzSql.h"
#include "tests/support/TestDb.h"

namespace
{
// Builds one line of the list. An empty string still gets its TAB, so the fields after it keep
// their places.
QString L(const QStringList &fields) { return fields.join(QLatin1Char('\t')); }

// Replaces the file dialog so that a click on buPath returns at once. An empty nextFile acts as a
// cancelled dialog, by handing back the previous path.
class TestWizard : public TfmZetImportBadge
{
public:
    QString nextFile;
protected:
    QString PromptOpenFile(const QString &previous) override { return nextFile.isEmpty() ? previous : nextFile; }
};
}

class TestImportBadge : public QObject
{
    Q_OBJECT
    TdmZETConn *conn = nullptr;
    // Holds the import files; QTemporaryDir deletes the directory and its contents when the test
    // object is destroyed.
    QTemporaryDir dir;

    // Asked for at each use rather than stored, because the connection is only opened in
    // initTestCase.
    QSqlDatabase db() const { return qqoQzGlobConn(); }
    void exec(const QString &sql) { QzExecSql(db(), sql); }
    int scalar(const QString &sql) { QzQuery q(db(), sql); return q.scalar(0).toInt(); }
    // Adds a person and their number, using the same id as key in both tables. The number is given
    // already padded to ten digits, while the list lines carry the short form: "123" in a line has
    // to meet "0000000123" here.
    void person(int id, const QString &surname, const QString &name, const QString &number, const QString &cf = QString())
    {
        QzQuery q(db(), "INSERT INTO TANA_ANAGRAFICHE (IANAID, SANACOGNOME, SANANOME, SANACODFISCALE) "
                        "VALUES (:I, :C, :N, :F)");
        // A missing fiscal code is stored as a typed NULL, not as an empty string.
        q.bind("I", id).bind("C", surname).bind("N", name).bind("F", cf.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(cf));
        q.exec();
        QzQuery c(db(), "INSERT INTO TANACAG (IANACAGID, IANAID, ICAGID, SANACAGCODE) VALUES (:I, :I, 3, :M)");
        c.bind("I", id).bind("M", number);
        c.exec();
    }
    // Writing again under the same name replaces the old content. The QFile is destroyed on
    // return, which closes and flushes it, so the caller can pass the path straight to an import.
    QString writeFile(const QString &name, const QByteArray &content)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(content);
        return path;
    }

private slots:
    // The order counts: the connection is opened before the data module is created, and the rows
    // come last because they need the open connection.
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        conn = new TdmZETConn;
        QVERIFY(TestDb::openConnection(*conn));
        dmZETOrg = new TdmZETOrg;
        dmZETOrg->DataModuleCreate();
        exec("INSERT INTO TANS_ANNISCOLAST (IANSID, DANSINIZIO, DANSFINE) VALUES (2022, DATE '2022-09-01', DATE '2023-08-31')");
        // Selects the school year inserted just above. Its start, 2022-09-01, is the date
        // wholeList expects on assignments of badges nobody held before.
        xgvmGlobalVar()->SetValue(QStringLiteral("QZUP_AnsId"), QStringLiteral("2022"));
        person(9001, "Rossi", "Mario", "0000000123", "RSSMRA85T10A562S");
        person(9002, "Verdi", "Luigi", "0000000124");
        person(9003, "Bianchi", "Laura", "0000000125", "BNCLRA90D45F205B");
        person(9004, "Neri", "Carlo", "0000000126");
        person(9005, "Gialli", "Piera", "0000000127");
        person(9006, "Viola", "Sara", "0000000128");
        person(9007, "Blu", "Ugo", "0000000129");
        // Gialli holds a badge of the staff pages; badge 55 was Blu's until January.
        exec("INSERT INTO TBDG_BADGE (IBDGID, SBDGCOD, LBDGENABLE) VALUES (90001, '900', 1)");
        exec("INSERT INTO TANABDG (IANABDGID, IANAID, IBDGID, DSTART) VALUES (90001, 9005, 90001, DATE '2022-09-01')");
        // IBDGCOD is left NULL here, so wholeList expects "-" in that column for badge 55 and
        // finds the badge by its text code.
        exec("INSERT INTO TBDG_BADGE (IBDGID, SBDGCOD, LBDGENABLE) VALUES (90002, '55', 1)");
        exec("INSERT INTO TANABDG (IANABDGID, IANAID, IBDGID, DSTART, DEND) "
             "VALUES (90002, 9007, 90002, DATE '2022-09-01', DATE '2023-01-31')");
    }
    // Releases in the reverse order of creation: the data module goes while the connection still
    // exists.
    void cleanupTestCase()
    {
        delete dmZETOrg;
        dmZETOrg = nullptr;
        delete conn;
    }

    void fiscalCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("ok");
        QTest::newRow("valid") << "RSSMRA85T10A562S" << true;
        QTest::newRow("lower case, blanks around") << "  rssmra85t10a562s " << true;
        // The last digit of the place code, 2, is written as N, and the control letter changes
        // with it. In that odd position 2 counts 5 and N counts 20, so the sum grows by 15: S (18)
        // becomes 33, and 33 mod 26 is 7, which is H.
        QTest::newRow("homonym letters in digit places") << "RSSMRA85T10A56NH" << true;
        QTest::newRow("wrong control letter") << "RSSMRA85T10A562X" << false;
        QTest::newRow("15 characters") << "RSSMRA85T10A562" << false;
        QTest::newRow("17 characters") << "RSSMRA85T10A562SS" << false;
        QTest::newRow("month letter not a month") << "RSSMRA85Z10A562S" << false;
        QTest::newRow("digit in a letter place") << "R5SMRA85T10A562S" << false;
        QTest::newRow("empty") << "" << false;
    }
    void fiscalCode()
    {
        QFETCH(QString, code);
        QFETCH(bool, ok);
        QCOMPARE(ControlCodiceFiscale(code), ok);
    }

    void lineRules()
    {
        const QString six = L({"CF", "1", "Mario", "Rossi", "x", "77"});
        QVERIFY(TZetImportBadge::IsBadgeLineValid(six));
        // An empty fifth field leaves five words; an extra TAB elsewhere does not add one.
        const QString empty5 = L({"CF", "1", "Mario", "Rossi", "", "77"});
        // Empty words are not counted, so this line has five (CF, 1, Mario, Rossi, 77) where
        // exactly six are needed.
        QVERIFY(!TZetImportBadge::IsBadgeLineValid(empty5));
        QVERIFY(!TZetImportBadge::IsBadgeLineValid(QString()));
        QVERIFY(TZetImportBadge::IsBadgeLineValid("\t" + six + "\t"));
        // Seven words fail as well, so the count is an exact match and not a minimum.
        QVERIFY(!TZetImportBadge::IsBadgeLineValid(six + "\t7"));
        // Fields keep their places across empty ones.
        QCOMPARE(TZetImportBadge::Field(empty5, 6), QString("77"));
        // Field counts from 1. An empty field and a position past the end both give an empty
        // string.
        QCOMPARE(TZetImportBadge::Field(empty5, 5), QString());
        QCOMPARE(TZetImportBadge::Field("a\t\tc", 3), QString("c"));
        QCOMPARE(TZetImportBadge::Field("a", 6), QString());
        QCOMPARE(TZetImportBadge::PaddedNumber("123"), QString("0000000123"));
        // A usable fiscal code: upper-case letters and digits only, the check passing.
        QVERIFY(TZetImportBadge::IsUsableFiscalCode("RSSMRA85T10A562S"));
        // Stricter than ControlCodiceFiscale, which accepts this same code in lower case and with
        // blanks around it.
        QVERIFY(!TZetImportBadge::IsUsableFiscalCode("rssmra85t10a562s"));
        QVERIFY(!TZetImportBadge::IsUsableFiscalCode("RSSMRA85T10A562S "));
    }

    // A trailing blank after a valid code: the person search trims it, the held-badge search
    // does not and so searches without the code.
    void fiscalCodeTrailingBlank()
    {
        TZetImportBadge imp(db());
        QCOMPARE(imp.FindStaffForBadge(L({"RSSMRA85T10A562S ", "123", "Mario", "Rossi", "x", "1"})), 9001);
        // A valid code must belong to the person in the line. This one is Bianchi's while the
        // number and names are Rossi's, so nobody matches and the result is 0.
        QCOMPARE(imp.FindStaffForBadge(L({"BNCLRA90D45F205B", "123", "Mario", "Rossi", "x", "1"})), 0);
        // An invalid code is left out of the search, and the number with the names is enough to
        // find Rossi.
        QCOMPARE(imp.FindStaffForBadge(L({"NONVALIDO", "123", "Mario", "Rossi", "x", "1"})), 9001);
    }

    void wholeList()
    {
        const QStringList lines{
            L({"RSSMRA85T10A562S", "123", "Mario", "Rossi", "x", "777"}),     // valid, new badge
            L({"X", "124", "Luigi", "Verdi", "", "778"}),                      // empty field
            L({"RSSMRA85T10A562X", "124", "Luigi", "Verdi", "x", "778"}),     // bad code: searched without it
            L({"VRDGPP80A01H501U", "125", "Laura", "Bianchi", "x", "779"}),   // valid code of someone else
            L({"NOCF", "999", "Ignoto", "Nessuno", "x", "780"}),              // unknown person
            L({"NOCF", "126", "Carlo", "Neri", "x", "777"}),                  // badge held by Rossi now
            L({"NOCF", "127", "Piera", "Gialli", "x", "781"}),                // holds a live badge already
            L({"NOCF", "128", "Sara", "Viola", "x", "55"}),                   // free badge of the staff pages
            L({"NOCF", "129", "Ugo", "Blu", "x", "55"}),                      // held 55 before
            L({"NOCF", "126", "Carlo", "Neri", "x", "12A"}),                  // not a number: rolled back
            QString(),
        };
        // The empty last entry followed by a final line break makes an eleventh, empty record. It
        // is counted in "Record letti" and logged as a wrong line.
        const QString path = writeFile("badge.txt", lines.join("\r\n").toLatin1() + "\r\n");
        TZetImportBadge imp(db());
        imp.ImportBadgeFile(path);
        const QStringList expected{
            "Bagde: 777 assegnato a Rossi Mario",
            "Riga " + lines.at(1) + " non corretta",
            "Bagde: 778 assegnato a Verdi Luigi",
            "Il soggetto anagrafico Bianchi Laura non e' stato trovato in anagrafe",
            "Il soggetto anagrafico Nessuno Ignoto non e' stato trovato in anagrafe",
            "Bagde: 777 badge gia' assegnato ad altro soggetto anagrafico",
            "Il soggetto anagrafico Gialli Piera ha un  gia' un badge assegnato",
            "Bagde: 55 assegnato a Viola Sara",
            "il badge 55 era gia' stata assegnato a Blu Ugo",
            "Bagde: 12A non assegnato a Neri Carlo, operazione annullata: il codice badge \"12A\" non e' un numero intero",
            "Riga  non corretta",
            "Record letti: 11",
            "Bagde inseriti: 3",
        };
        // Compares the whole log, so the order and the number of messages count too: one for each
        // of the eleven records, then the two totals.
        QCOMPARE(imp.Log, expected);

        // New badges carry the text code the clock-in check reads; assignments start with the
        // school year, or after the earlier holder's end.
        QCOMPARE(TestDb::rows(db(), "SELECT BDG.IBDGCOD, BDG.SBDGCOD, BDG.LBDGENABLE, AB.IANAID, AB.DSTART, AB.DEND "
                                    "FROM TANABDG AB JOIN TBDG_BADGE BDG ON BDG.IBDGID = AB.IBDGID "
                                    "WHERE AB.IANABDGID < 90000 ORDER BY AB.IANAID"),
                 QStringList({"777|777|1|9001|2022-09-01|-", "778|778|1|9002|2022-09-01|-", "-|55|1|9006|2023-02-01|-"}));
        // Two badges from the setup plus 777 and 778. Badge 55 is reused, and the rolled back 12A
        // leaves no row behind.
        QCOMPARE(scalar("SELECT COUNT(*) FROM TBDG_BADGE"), 4);

        // Run again: every badge is already there.
        TZetImportBadge again(db());
        again.ImportBadgeFile(path);
        QCOMPARE(again.Log.first(), QString("il badge 777 era gia' stata assegnato a Rossi Mario"));
        QCOMPARE(again.Log.last(), QString("Bagde inseriti: 0"));
        // Two assignments from the setup and three from the first run; the second run adds none.
        QCOMPARE(scalar("SELECT COUNT(*) FROM TANABDG"), 5);
    }

    // A clock-in of a badge assigned by the list is accepted by the clock-in import.
    void importedBadgeClocksIn()
    {
        const int ianabdgid = scalar("SELECT IANABDGID FROM TANABDG WHERE IANAID = 9001");
        // Stops here if wholeList left Rossi without an assignment, since the missing value would
        // read as 0.
        QVERIFY(ianabdgid > 0);
        QzQueryCollection *ds = dmZETOrg->xqcTerminali;
        ds->Open();
        ds->Append();
        ds->SetFieldByName("IORGID", 5);
        ds->SetFieldByName("STRMDESC", "Ingresso");
        ds->SetFieldByName("DSTART", QDate(2020, 1, 1));
        ds->Post();
        // The terminal's key is read after Post and before Close, while the new row is still the
        // current one.
        const int term = ds->FieldByName("ITRMID").toInt();
        ds->Close();
        // Terminal, badge, direction, cause, day, month, year, hour, minute, second.
        const QByteArray rec = "0001" "0000000777" "E" "00000" "15" "03" "23" "08" "00" "00" "\r\n";
        TZetAcqTmbImport acq(dmZETOrg);
        const TZetAcqResult r = acq.ImportFileTmb(term, writeFile("tmb.dat", rec));
        QVERIFY2(r.Completed, qPrintable(r.Error));
        QCOMPARE(r.Inserted, 1);
        // The record's 08:00 is stored as minutes from midnight, 8 × 60 = 480, and its two-digit
        // year 23 as 2023. The padded badge "0000000777" must lead to the assignment of badge 777.
        QCOMPARE(scalar(QString("SELECT COUNT(*) FROM TTMB_TIMBRATURE WHERE IANABDGID = %1 "
                                "AND DTMBQDATA = DATE '2023-03-15' AND ITMBQORA = 480").arg(ianabdgid)),
                 1);
    }

    // A code that is not a number finds no badge, not the ones numbered -1 (free) or 0
    // (once held by the person of the line): the record is rolled back.
    void codeNotANumber()
    {
        person(9009, "Grigi", "Ada", "0000000131");
        person(9010, "Ocra", "Ivo", "0000000132");
        // A free badge: if "12A" were looked up as -1, Grigi would be given this one and the log
        // would report an assignment.
        exec("INSERT INTO TBDG_BADGE (IBDGID, IBDGCOD, SBDGCOD, LBDGENABLE) VALUES (90003, -1, '-1', 1)");
        exec("INSERT INTO TBDG_BADGE (IBDGID, IBDGCOD, SBDGCOD, LBDGENABLE) VALUES (90004, 0, '0', 1)");
        // Ocra's assignment has ended, so reading "B7" as 0 would log the badge as already
        // assigned to Ocra instead of the rollback.
        exec("INSERT INTO TANABDG (IANABDGID, IANAID, IBDGID, DSTART, DEND) "
             "VALUES (90004, 9010, 90004, DATE '2022-09-01', DATE '2023-01-31')");
        // Lines end in a plain LF here, against CRLF in wholeList; both must split into the same
        // records.
        const QString path = writeFile("codes.txt", (L({"NOCF", "131", "Ada", "Grigi", "x", "12A"}) + "\n"
                                                     + L({"NOCF", "132", "Ivo", "Ocra", "x", "B7"}) + "\n").toLatin1());
        TZetImportBadge imp(db());
        imp.ImportBadgeFile(path);
        QCOMPARE(imp.Log, QStringList({
            "Bagde: 12A non assegnato a Grigi Ada, operazione annullata: il codice badge \"12A\" non e' un numero intero",
            "Bagde: B7 non assegnato a Ocra Ivo, operazione annullata: il codice badge \"B7\" non e' un numero intero",
            "Record letti: 2",
            "Bagde inseriti: 0",
        }));
        // The one row is Ocra's ended assignment from the setup, so neither line of the file added
        // anything.
        QCOMPARE(scalar("SELECT COUNT(*) FROM TANABDG WHERE IANAID IN (9009, 9010)"), 1);
    }

    void wizard()
    {
        // The catalogue opens it by name, in any letter case.
        QVERIFY(QzClassRegistry::instance().IsRegistered(QStringLiteral("tfmzetimportbadge")));
        TestWizard w;
        w.show();
        QCOMPARE(w.windowTitle(), QString("Importazione Badge"));
        QCOMPARE(w.CurrentPage(), 0);
        QVERIFY(!w.buNext->isEnabled());
        w.edPath->setText("   ");
        // A path made only of blanks counts as no path, so the wizard cannot move on.
        QVERIFY(!w.buNext->isEnabled());
        // Cancelling the dialog keeps the previous choice (none the first time).
        w.buPath->click();
        QVERIFY(w.edPath->text().isEmpty());
        // Written without a final line break; the last line must still be read as a record.
        w.nextFile = writeFile("one.txt", L({"NOCF", "999", "Ignoto", "Nessuno", "x", "780"}).toLatin1());
        w.buPath->click();
        QCOMPARE(w.edPath->text(), w.nextFile);
        QVERIFY(w.buNext->isEnabled());
        w.buNext->click();
        QCOMPARE(w.CurrentPage(), 1);
        // The second run must show the same three lines, which proves that the memo is cleared
        // before each import and not appended to.
        for (int run = 0; run < 2; ++run) {
            w.buImport->click();
            QCOMPARE(w.meImport->toPlainText().split('\n'),
                     QStringList({"Il soggetto anagrafico Nessuno Ignoto non e' stato trovato in anagrafe",
                                  "Record letti: 1", "Bagde inseriti: 0"}));
        }
        // A file that cannot be read: an error message, no totals.
        QzScriptedPrompter prompter;
        // Supplies the answer to the error message in advance, so the test does not wait for a
        // user. The prompter is declared before the scope that points to it, and so outlives it.
        prompter.answer(mrOk);
        QzPrompterScope scope(&prompter);
        w.edPath->setText(dir.filePath("missing.txt"));
        w.buImport->click();
        // The text of the previous run must be gone even though this import fails.
        QVERIFY(w.meImport->toPlainText().isEmpty());
        QCOMPARE(prompter.prompts.size(), 1);
    }
};

// The test class is defined in this source file, so its moc output has to be included here, after
// the class.
QTEST_MAIN(TestImportBadge)
#include "tst_importbadge.moc"
