/*
 * Checks the import of clock-in files from the layout document and single records up to whole
 * files, two workstations at once, crashes and the wizard. Most tests write a file into a
 * temporary folder, import it for one of the terminals kept in `terms`, then compare the import's
 * log, its result and the rows stored. They share one connection and one database, and rows stay
 * from one test to the next, so tests use their own days or minutes. Order matters: storedValues()
 * reads what records() stored, and some rows count on earlier ones. Tests that need a clean
 * database or a second connection open their own.
 */
#include <QtTest>
#include <QDomDocument>
#include "acquisition/ZETmOrg.h"
#include "acquisition/ZEtuXTrc.h"
#include "acquisition/ZetfAcqTmb.h"
#include "acquisition/ZetuAcqFile.h"
#include "acquisition/ZetuAcqLog.h"
#include "acquisition/ZetuAcqTmb.h"
#include <QSqlError>
#include <QSqlQuery>
#include <QTextBlock>
#include <QThread>
#include "core/ZETmConn.h"
#include "core/zetUAppParams.h"
#include "suite/QzClassRegistry.h"
#include "suite/QzEnum.h"
#include "suite/QzError.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzPaths.h"
#include "suite/QzSchema.h"
#include "suite/QzSql.h"
#include "suite/QzTransaction.h"
#include "tests/acquisition/AcqTestTerminal.h"
#include "tests/support/TestDb.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

namespace
{
// Field widths in record order; the record layouts of the tests are built from them.
struct Widths
{
    // With these defaults a record is 4 + 10 + 1 + 5 + 2 + 2 + 2 + 2 + 2 + 2 = 32 characters long.
    // Badgemio adds 10 and makes it 42.
    int verso = 1;
    int anno = 2;
    bool badgemio = false;
};

// A layout document whose fields follow one another in record order.
QByteArray makeLayout(const Widths &w, int cr = 13, int lf = 10, bool withBadgemio = true)
{
    // A width of 0 marks a field as not used: it is written with Abilita 0 and Inizio 0 and takes
    // no place in the record.
    const QList<QPair<QString, int>> order{{"CodTerminale", 4}, {"Badge", 10},    {"Verso", w.verso},
                                           {"CodCausale", 5},   {"Giorno", 2},    {"Mese", 2},
                                           {"Anno", w.anno},    {"Ora", 2},       {"Minuti", 2},
                                           {"Secondi", 2},      {"Badgemio", w.badgemio ? 10 : 0}};
    QString s;
    // Positions count from 1: CodTerminale starts at 1, Badge at 5, Verso at 15, CodCausale at 16,
    // Giorno at 21. A wider Verso or Anno moves the fields after it.
    int pos = 1;
    for (const auto &f : order) {
        // The direction codes must be as wide as the field: E and U for one character, IN and OU
        // for two.
        const QString attrs = f.first == "Verso" ? QStringLiteral(" Entrata=\"%1\" Uscita=\"%2\"")
                                                       .arg(w.verso == 1 ? "E" : "IN", w.verso == 1 ? "U" : "OU")
                              : f.first == "CodCausale" ? QStringLiteral(" CausaleNulla=\"00000\"")
                                                        : QString();
        // Leaves the element out altogether, which is not the same as an element of width 0: the
        // import of a model 8 terminal stops on it.
        if (f.first == "Badgemio" && !withBadgemio)
            continue;
        const int ini = f.second > 0 ? pos : 0;
        s += QStringLiteral("<%1%2><Abilita>%3</Abilita><Inizio>%4</Inizio><Lunghezza>%5</Lunghezza></%1>")
                 .arg(f.first, attrs)
                 .arg(f.second > 0 ? 1 : 0)
                 .arg(ini)
                 .arg(f.second);
        pos += f.second;
    }
    // After the loop pos is one past the last character, so LRiga is pos - 1, 32 with the default
    // widths. CR and LF are not part of it.
    return QStringLiteral("<?xml version=\"1.0\"?><Tracciato Data=\"01/01/2023\" Author=\"test\" LRiga=\"%1\">"
                          "<Description>d</Description><Section>%2<CR>%3</CR><LF>%4</LF></Section></Tracciato>")
        .arg(pos - 1)
        .arg(s)
        .arg(cr)
        .arg(lf)
        .toUtf8();
}

// Fields are joined as given, with no check of their width, so a test can pass a wrong one on
// purpose. The seconds are fixed at 00 and no line end is added.
QString rec(const QString &term, const QString &badge, const QString &verso, const QString &cause,
            const QString &dd, const QString &mm, const QString &yy, const QString &hh, const QString &mi,
            const QString &mio = QString())
{
    return term + badge + verso + cause + dd + mm + yy + hh + mi + QStringLiteral("00") + mio;
}
// A record of terminal 0001 in March 2023. Only what a test varies has to be given; note that the
// hour comes before the cause and the day is last.
QString std1(const QString &badge, const QString &verso = "E", const QString &hh = "08", const QString &mi = "00",
             const QString &cause = "00000", const QString &dd = "15")
{
    return rec("0001", badge, verso, cause, dd, "03", "23", hh, mi);
}

QzParams P(std::initializer_list<std::pair<const char *, QVariant>> l)
{
    QzParams p;
    for (const auto &e : l)
        p.set(QString::fromLatin1(e.first), e.second);
    return p;
}

// The condition goes into the SQL as it is. The table is shared by the tests, so a condition has
// to name a day or minute of its own to count one test's rows.
int count(const QString &where)
{
    QzQuery q(qqoQzGlobConn(), QStringLiteral("SELECT COUNT(*) FROM TTMB_TIMBRATURE WHERE ") + where);
    return q.scalar(0).toInt();
}

// The wizard without its file dialogs: a test sets the answer beforehand in nextFile, where an
// empty string acts as a cancelled choice. The page and OK steps are made callable too.
class TestWizard : public TfmZetAcqTmb
{
public:
    using TfmZetAcqTmb::TfmZetAcqTmb;
    QString nextFile;
    QString lastFilter;
    void navigate(bool forward) { NavigatorClick(forward); }
    void ok() { OkClick(); }

protected:
    QString PromptOpenFile(const QString &filter, const QString &) override
    {
        lastFilter = filter;
        return nextFile;
    }
    // Accepts the name the wizard proposes. The two are joined directly, so the folder must come
    // with its closing separator.
    QString PromptSaveLog(const QString &dir, const QString &name) override { return dir + name; }
};

// A workstation stopping dead at a chosen point (the test's crash).
struct Crash {};

// A second workstation: its own connection to the same database, in its own thread.
class Workstation : public QThread
{
public:
    // These fields are the thread's input and have to be set before start(). The outcome in
    // `crashed` and `result` may be read once wait() has returned.
    QzDbConfig cfg;
    QString name, file;
    int terminal = 0;
    bool deleteFile = false;
    int batchSize = 1000;
    bool crashAfterCopy = false;
    bool crashed = false;
    TZetAcqResult result;

protected:
    void run() override
    {
        {
            // The connection is opened, used and closed inside run(), because a Qt SQL connection
            // may be used just from the thread that made it. The name must be different for each
            // workstation.
            const QSqlDatabase db = TestDb::open(cfg, name);
            TdmZETOrg org;
            org.BindConnection(name);
            TZetAcqTmbImport imp(&org);
            imp.DateSeparator = "/";
            imp.DeleteFileAfterImport = deleteFile;
            imp.BatchSize = batchSize;
            // Throws after the copy is written and before the terminal file is removed, the moment
            // at which a real stop could cause a second copy.
            if (crashAfterCopy)
                imp.OnCopied = []() { throw Crash(); };
            try {
                result = imp.ImportFileTmb(terminal, file);
            } catch (const Crash &) {
                // The result is assigned after ImportFileTmb returns, so after a crash it keeps
                // its default values.
                crashed = true;
            }
            // Prepared statements are dropped while the connection is still open. The inner block
            // then ends the handle and the data module, since a connection should be closed only
            // when nothing uses it any more.
            org.ResetStatements();
        }
        TestDb::close(name);
    }
};

// Distinct clock-ins of badge 123 on one day, one a line.
QByteArray dayRecords(const QString &dd, const QString &mm, int count, int firstMinute = 0)
{
    // Record i is at minute firstMinute + i, with directions E and U in turn, so no two are the
    // same clock-in. With firstMinute 770 the first is at 12:50. The last minute must stay within
    // the day, as 24:01 is refused by the import.
    QByteArray out;
    for (int i = 0; i < count; ++i) {
        const int m = firstMinute + i;
        out += (rec("0001", "0000000123", i % 2 ? "U" : "E", "00000", dd, mm, "23",
                    QString::number(m / 60).rightJustified(2, '0'), QString::number(m % 60).rightJustified(2, '0')) +
                "\r\n")
                   .toLatin1();
    }
    return out;
}

// While a file is being taken, its content sits beside it under the same name with ".acq-" and a
// suffix. An empty list means that nothing was left half done.
QStringList workFiles(const QString &terminalFile)
{
    const QFileInfo fi(terminalFile);
    return QDir(fi.absolutePath()).entryList({fi.fileName() + ".acq-*"}, QDir::Files | QDir::Hidden);
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
}

// Shared setup for all slots, which run in the order they are declared. A test that changes a
// terminal, adds a trigger or redirects the main folder has to undo it before it ends.
class TestAcquisition : public QObject
{
    Q_OBJECT
    TdmZETConn *conn = nullptr;
    QHash<QString, int> terms;  // terminal ids by test name
    QTemporaryDir dir;

    // Inserting gives the terminal the layout of its model, so a different one has to be set by an
    // update afterwards.
    int addTerminal(int model, const QString &desc, const QByteArray &layout = QByteArray())
    {
        const int id = AddTestTerminal(model, desc);
        if (!layout.isEmpty())
            QzExecSql(qqoQzGlobConn(), "UPDATE TTRM_TERMINALI SET BTRMTRC = :B WHERE ITRMID = :I",
                      P({{"B", layout}, {"I", id}}));
        return id;
    }

    QString writeFile(const QString &name, const QByteArray &content)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(content);
        return path;
    }

    // Log lines between the header and the closing lines.
    static QStringList body(const QStringList &log)
    {
        // The header and the closing lines are set off by rows of 158 dashes. With fewer than two
        // such rows, as when the import stops before its header, the result is an empty list.
        const int first = int(log.indexOf(QString(158, '-')));
        const int last = int(log.lastIndexOf(QString(158, '-')));
        return first >= 0 && last > first ? log.mid(first + 1, last - first - 1) : QStringList();
    }

private slots:
    // Terminal files and the saved log use the Windows code page, both ways.
    void windows1252RoundTrip()
    {
        // The text mixes accents with characters that Latin-1 does not have. Each takes one byte,
        // so the sizes are equal, and the euro sign must come out as 0x80. A character outside the
        // code page becomes "?".
        const QString text = QStringLiteral("Già € “virgolette” – perché Œ");
        const QByteArray bytes = TZetAcqTmbImport::EncodeWindows1252(text);
        QCOMPARE(bytes.size(), text.size());
        QCOMPARE(uchar(bytes.at(text.indexOf(QChar(0x20AC)))), uchar(0x80));
        QCOMPARE(TZetAcqTmbImport::DecodeWindows1252(bytes), text);
        QCOMPARE(TZetAcqTmbImport::EncodeWindows1252(QStringLiteral("日")), QByteArray("?"));
    }

    // Makes the badges, assignments and terminals that the later tests name. The order of the
    // terminals counts as well, since they are numbered as they are added and one test checks a
    // number.
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        conn = new TdmZETConn;
        QVERIFY(TestDb::openConnection(*conn));
        dmZETOrg = new TdmZETOrg;
        dmZETOrg->DataModuleCreate();
        const QSqlDatabase db = qqoQzGlobConn();
        for (const auto &b : QList<QPair<int, QString>>{{1, "123"}, {2, "0000000000"}, {3, "A0001"}, {4, "555"}})
            QzExecSql(db, "INSERT INTO TBDG_BADGE (IBDGID, SBDGCOD, LBDGENABLE) VALUES (:I, :C, 1)",
                      P({{"I", b.first}, {"C", b.second}}));
        // Badge 123 is valid from 2000 and the others from 2020. Badge 555 ends on 31 December
        // 2020, so it is known but refused for the records of 2023.
        QzExecSql(db, "INSERT INTO TANABDG (IANABDGID, IANAID, IBDGID, DSTART) VALUES (101, 1001, 1, DATE '2000-01-01')");
        QzExecSql(db, "INSERT INTO TANABDG (IANABDGID, IANAID, IBDGID, DSTART) VALUES (102, 1002, 2, DATE '2020-01-01')");
        QzExecSql(db, "INSERT INTO TANABDG (IANABDGID, IANAID, IBDGID, DSTART) VALUES (103, 1003, 3, DATE '2020-01-01')");
        QzExecSql(db, "INSERT INTO TANABDG (IANABDGID, IANAID, IBDGID, DSTART, DEND) "
                      "VALUES (104, 1004, 4, DATE '2020-01-01', DATE '2020-12-31')");
        // A cause type that exists but is marked deleted. Records with cause 00050 must be refused
        // just like those with an unknown cause.
        QzExecSql(db, "INSERT INTO TTSA_TIPOSERASS (ITSAID, ITSACOD, STSALDESC, DDELETE) "
                      "VALUES (50, 50, 'ARCHIVIATO', CURRENT_TIMESTAMP)");
        terms["m1"] = addTerminal(1, "Modello 1");
        terms["m2"] = addTerminal(2, "Modello 2");
        terms["m4"] = addTerminal(4, "Modello 4");
        terms["m5"] = addTerminal(5, "Modello 5");
        terms["m8"] = addTerminal(8, "Modello 8");
        terms["m9"] = addTerminal(9, "Rete");
        // Three layouts that differ from their model: a one-figure year, which makes the record 31
        // characters; a two-character direction, 33; and a model 8 without the Badgemio element it
        // needs.
        terms["y1"] = addTerminal(5, "Anno a una cifra", makeLayout(Widths{1, 1, false}));
        terms["v2"] = addTerminal(5, "Verso a due cifre", makeLayout(Widths{2, 2, false}));
        terms["m8bad"] = addTerminal(8, "GEO + MIO senza Badgemio", makeLayout(Widths{}, 13, 10, false));
    }
    void cleanupTestCase()
    {
        delete dmZETOrg;
        dmZETOrg = nullptr;
        delete conn;
    }

    // ---- clocks data module ----
    void terminalInsertTakesModelLayout()
    {
        QzQuery q(qqoQzGlobConn(), "SELECT TRM.ITRMCOD, TRM.BTRMTRC, ORG.BORGTRC FROM TTRM_TERMINALI TRM "
                                   "JOIN TORG_OROLOGI ORG ON ORG.IORGID = TRM.IORGID WHERE TRM.ITRMID = :I");
        q.bind("I", terms["m4"]);
        q.open();
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 3);  // numbered after the two earlier terminals
        QCOMPARE(QString::fromUtf8(q.value(1).toByteArray()), q.value(2).toString());
        // An update keeps the terminal's own layout.
        QzExecSql(qqoQzGlobConn(), "UPDATE TTRM_TERMINALI SET BTRMTRC = :B WHERE ITRMID = :I",
                  P({{"B", QByteArray("<x/>")}, {"I", terms["m4"]}}));
        // The dataset is opened after the direct update, so it reads the changed layout. Only the
        // description is edited, and posting it must not put the model's layout back.
        QzQueryCollection *ds = dmZETOrg->xqcTerminali;
        ds->Open();
        QVERIFY(ds->Locate("ITRMID", terms["m4"]));
        ds->Edit();
        ds->SetFieldByName("STRMDESC", "Modello 4 bis");
        ds->Post();
        ds->Close();
        q.open();
        QVERIFY(q.next());
        QCOMPARE(q.value(1).toByteArray(), QByteArray("<x/>"));
        // Puts the model's layout back, taken from the joined clock row. A later test imports
        // through this terminal and would fail on "<x/>".
        QzExecSql(qqoQzGlobConn(), "UPDATE TTRM_TERMINALI SET BTRMTRC = :B WHERE ITRMID = :I",
                  P({{"B", q.value(2).toString().toUtf8()}, {"I", terms["m4"]}}));
    }

    void stripBadgeZeros_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("leading zeros") << "000123" << "123";
        // Stripping would leave nothing, so a code of zeros alone stays whole. Its badge is looked
        // up and stored in that form.
        QTest::newRow("only zeros") << "0000" << "0000";
        QTest::newRow("letter first") << "A0001" << "A0001";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("inner zeros kept") << "01020" << "1020";
    }
    void stripBadgeZeros()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(TdmZETOrg::StripBadgeZeros(in), out);
    }

    void stripTerminalCode_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("0005") << "0005" << "5";
        // Unlike a badge code, a terminal code of zeros is cut down to a single zero.
        QTest::newRow("0000") << "0000" << "0";
        QTest::newRow("0120") << "0120" << "120";
    }
    void stripTerminalCode()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(TZetAcqTmbImport::StripTerminalCode(in), out);
    }

    void storeClockInDuplicates()
    {
        const QDate d(2022, 5, 2);
        TdmZETOrg &o = *dmZETOrg;
        // The result is the number of rows stored: 1 for a new clock-in, 0 when the same one is
        // already there. Time is in minutes of the day, so 480 is 08:00, and the badge is stored
        // without its leading zeros.
        QCOMPARE(o.StoreClockIn(terms["m5"], "000123", 101, d, 480, "0", "", "7"), 1);
        QCOMPARE(count("DTMBQDATA = DATE '2022-05-02' AND STMBQBADGECODE = '123'"), 1);
        QCOMPARE(o.StoreClockIn(terms["m5"], "000123", 101, d, 480, "0", "", "7"), 0);
        QCOMPARE(o.StoreClockIn(terms["m1"], "123", 101, d, 480, "0", "", "7"), 0);  // terminal id plays no part
        QVERIFY(o.FindClockIn(0, "123", 101, d, 480, "0", "", "7") > 0);
        // These four calls each change one part: the direction, the cause, the minute and the
        // terminal code. A change in one of them is enough to make a different clock-in.
        QCOMPARE(o.StoreClockIn(terms["m5"], "123", 101, d, 480, "1", "", "7"), 1);
        QCOMPARE(o.StoreClockIn(terms["m5"], "123", 101, d, 480, "0", "12", "7"), 1);
        QCOMPARE(o.StoreClockIn(terms["m5"], "123", 101, d, 481, "0", "", "7"), 1);
        QCOMPARE(o.StoreClockIn(terms["m5"], "123", 101, d, 480, "0", "", "8"), 1);
        // The trailing blanks are cut before comparing, so this is the clock-in with cause 12
        // again. The day ends with five rows: the first one and the four variants.
        QCOMPARE(o.StoreClockIn(terms["m5"], "123", 101, d, 480, "0", "12  ", "7"), 0);  // stored trimmed
        QCOMPARE(count("DTMBQDATA = DATE '2022-05-02'"), 5);
        // A terminal id of -1 is stored as NULL, and the badge of zeros keeps its full form.
        QCOMPARE(o.StoreClockIn(-1, "0000", 102, d, 600, "0", "", "9"), 1);
        QCOMPARE(count("DTMBQDATA = DATE '2022-05-02' AND ITRMID IS NULL AND STMBQBADGECODE = '0000'"), 1);
    }

    // The unique key holds even when the test for an identical row is bypassed.
    void uniqueKeyRefusesSecondRow()
    {
        // Plain SQL goes around StoreClockIn and its own look for an equal row, which leaves the
        // key as the only guard. The second insert must raise an error, and StoreClockIn must
        // answer 0 for the same values.
        const QString sql = "INSERT INTO TTMB_TIMBRATURE (ITMBID, IANABDGID, STMBQORG, STMBQBADGECODE, STMBQVERSO, "
                            "STMBQCASUALCODE, DTMBQDATA, ITMBQORA) VALUES ((SELECT L_ICNTID FROM "
                            "PYSETGETID('TTMB_TIMBRATURE', 0)), 101, '1', '123', '0', '', DATE '2022-06-01', 10)";
        QzExecSql(qqoQzGlobConn(), sql);
        QVERIFY_THROWS_EXCEPTION(QzError, QzExecSql(qqoQzGlobConn(), sql));
        QCOMPARE(dmZETOrg->StoreClockIn(0, "123", 101, QDate(2022, 6, 1), 10, "0", "", "1"), 0);
    }

    void checkBadge_data()
    {
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<int>("id");
        // The 10-character code finds badge 123 after its zeros are dropped. The next row finds
        // its badge only if the ten zeros are kept.
        QTest::newRow("zeros dropped") << "0000000123" << QDate(2023, 3, 15) << 101;
        QTest::newRow("all zeros whole") << "0000000000" << QDate(2023, 3, 15) << 102;
        // The day must lie inside the assignment: 555 holds on 1 June 2020 and no longer on 1
        // January 2021. Badge 123 is refused one day before its start on 1 January 2000.
        QTest::newRow("inside range") << "555" << QDate(2020, 6, 1) << 104;
        QTest::newRow("after range") << "555" << QDate(2021, 1, 1) << 0;
        QTest::newRow("before start") << "123" << QDate(1999, 12, 31) << 0;
        QTest::newRow("unknown") << "999" << QDate(2023, 3, 15) << 0;
        QTest::newRow("empty") << "" << QDate(2023, 3, 15) << 0;
    }
    void checkBadge()
    {
        QFETCH(QString, badge);
        QFETCH(QDate, day);
        QFETCH(int, id);
        TZetAcqTmbImport imp(dmZETOrg);
        QString err;
        QCOMPARE(imp.CheckBadge(badge, day, err), id);
        // A badge that is not found is an ordinary answer, id 0; the error text stays empty for
        // it.
        QVERIFY(err.isEmpty());
    }

    // ---- layout document ----
    void layoutCompleteRead()
    {
        // Reads the layout stored in the database for clock model 8, not one made by the tests.
        // Its length is 42, the usual 32 and the 10 of Badgemio, which starts at 33.
        QzQuery q(qqoQzGlobConn(), "SELECT BORGTRC FROM TORG_OROLOGI WHERE IORGID = 8");
        QDomDocument doc;
        LoadTracciatoText(doc, q.scalar().toString().toUtf8());
        const TXMLTracciatoType t = GetTracciato(doc);
        QCOMPARE(t.LRiga(), 42);
        QCOMPARE(t.Author(), QString("TALMERO"));
        QCOMPARE(t.Data(), QString("01/09/2023"));
        QCOMPARE(t.Description(), QString("GEO + MIO"));
        QCOMPARE(t.Annotation(), QString("Tracciato standard"));
        const TXMLSectionType s = t.Section();
        QCOMPARE(s.CR(), 13);
        QCOMPARE(s.LF(), 10);
        QCOMPARE(s.Badge().Inizio(), 5);
        QCOMPARE(s.Badge().Lunghezza(), 10);
        QCOMPARE(s.Badgemio().Inizio(), 33);
        QCOMPARE(s.Verso().Entrata(), QString("E"));
        QCOMPARE(s.Verso().Uscita(), QString("U"));
        QCOMPARE(s.CodCausale().CausaleNulla(), QString("00000"));
        QCOMPARE(s.NSeriale().Abilita(), 0);
        QCOMPARE(s.Secondi().Inizio(), 31);
        // Every field name the type lists must be present in this document, including those a
        // layout may switch off, such as NSeriale.
        for (const QString &name : TXMLSectionType::FieldNames())
            QVERIFY2(!s.Field(name).IsNull(), qPrintable(name));
        // Setters write decimal text that getters read back.
        TXMLSectionType w = s;
        // The copy refers to the same document nodes, as QDom objects do. A value set through it
        // is therefore seen through the first object too, and changing a copy is not a way to keep
        // the original.
        w.Ora().Element();
        TXMLOraType ora = w.Ora();
        ora.SetInizio(7);
        QCOMPARE(s.Ora().Inizio(), 7);
        TXMLTracciatoType tw = t;
        tw.SetLRiga(50);
        QCOMPARE(doc.documentElement().attribute("LRiga"), QString("50"));
    }

    void layoutOrderDoesNotMatter()
    {
        QDomDocument doc;
        // Elements are found by name: here LF comes before the fields, CR after them, and
        // Lunghezza before Inizio.
        LoadTracciatoText(doc, "<Tracciato LRiga=\"5\"><Section><LF>0</LF><Verso Entrata=\"i\"><Lunghezza>1</Lunghezza>"
                               "<Inizio>3</Inizio><Abilita>1</Abilita></Verso><CR>13</CR></Section></Tracciato>");
        const TXMLSectionType s = GetTracciato(doc).Section();
        QCOMPARE(s.Verso().Inizio(), 3);
        QCOMPARE(s.Verso().Lunghezza(), 1);
        QCOMPARE(s.CR(), 13);
        QCOMPARE(s.Verso().Entrata(), QString("i"));
    }

    void layoutBroken_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("message");  // part of the error text
        // Each message holds the full path of the element or attribute at fault, so a wrong layout
        // can be corrected without searching. A missing value, an empty one and one that is not a
        // number are all refused.
        QTest::newRow("missing LRiga") << QByteArray("<Tracciato><Section/></Tracciato>") << "Tracciato/@LRiga";
        QTest::newRow("text LRiga") << QByteArray("<Tracciato LRiga=\"x\"/>") << "Tracciato/@LRiga";
        QTest::newRow("missing Inizio")
            << QByteArray("<Tracciato LRiga=\"1\"><Section><Badge><Abilita>1</Abilita></Badge></Section></Tracciato>")
            << "Tracciato/Section/Badge/Inizio";
        QTest::newRow("empty Inizio")
            << QByteArray("<Tracciato LRiga=\"1\"><Section><Badge><Inizio></Inizio></Badge></Section></Tracciato>")
            << "Tracciato/Section/Badge/Inizio";
        QTest::newRow("letters in CR")
            << QByteArray("<Tracciato LRiga=\"1\"><Section><CR>a</CR></Section></Tracciato>") << "Tracciato/Section/CR";
        // Asking for a Section that is not there does not raise an error yet. It comes when a
        // number is read from it, and names that number.
        QTest::newRow("no Section") << QByteArray("<Tracciato LRiga=\"1\"/>") << "Tracciato/Section/CR";
    }
    void layoutBroken()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, message);
        QDomDocument doc;
        LoadTracciatoText(doc, xml);
        const TXMLTracciatoType t = GetTracciato(doc);
        // Loading and GetTracciato accept these documents; the error comes from the getter that
        // reads the bad value. The expected message tells which getter to call.
        try {
            if (message.contains("LRiga"))
                t.LRiga();
            else if (message.endsWith("CR"))
                t.Section().CR();
            else
                t.Section().Badge().Inizio();
            QFAIL("no error raised");
        } catch (const QzError &e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        }
    }

    void layoutNotXml()
    {
        QDomDocument doc;
        // Two kinds of refusal: text that is not well formed fails on loading, while a sound
        // document with another root loads and is refused by GetTracciato.
        QVERIFY_THROWS_EXCEPTION(QzError, LoadTracciatoText(doc, "<Tracciato LRiga=\"1\">"));
        LoadTracciatoText(doc, "<Altro/>");
        QVERIFY_THROWS_EXCEPTION(QzError, GetTracciato(doc));
    }

    void fieldText_data()
    {
        QTest::addColumn<int>("abilita");
        QTest::addColumn<int>("inizio");
        QTest::addColumn<int>("lunghezza");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("enabled");
        // Inizio counts from 1, so start 2 and length 3 on "ABCDEF" give "BCD".
        QTest::newRow("inside") << 1 << 2 << 3 << "BCD" << "BCD";
        // Text() ignores the switch and still gives the characters; EnabledText() gives an empty
        // string for a field that is off.
        QTest::newRow("disabled still read") << 0 << 2 << 3 << "BCD" << "";
        QTest::newRow("inizio 0") << 1 << 0 << 3 << "" << "";
        QTest::newRow("lunghezza 0") << 1 << 2 << 0 << "" << "";
        // A field that runs past the record gives what is there: start 5, length 4 leaves "EF".
        QTest::newRow("past the end") << 1 << 5 << 4 << "EF" << "EF";
    }
    void fieldText()
    {
        QFETCH(int, abilita);
        QFETCH(int, inizio);
        QFETCH(int, lunghezza);
        QFETCH(QString, text);
        QFETCH(QString, enabled);
        TZetTrcField f{abilita, inizio, lunghezza, QString()};
        QCOMPARE(f.Text("ABCDEF"), text);
        QCOMPARE(f.EnabledText("ABCDEF"), enabled);
    }

    void separator_data()
    {
        QTest::addColumn<int>("cr");
        QTest::addColumn<int>("lf");
        QTest::addColumn<QString>("sep");
        // The separator is made of the CR and LF codes in that order, and a code of 0 adds
        // nothing. With both at 0 there is no separator.
        QTest::newRow("both") << 13 << 10 << "\r\n";
        QTest::newRow("cr only") << 13 << 0 << "\r";
        QTest::newRow("none") << 0 << 0 << "";
    }
    void separator()
    {
        QFETCH(int, cr);
        QFETCH(int, lf);
        QFETCH(QString, sep);
        QDomDocument doc;
        LoadTracciatoText(doc, makeLayout(Widths{}, cr, lf));
        QCOMPARE(TZetTrcLayout::FromTracciato(GetTracciato(doc)).Separator, sep);
    }

    void splitLines_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QStringList>("lines");
        // CR LF, LF and CR each end a line, and can be mixed in one file. An end at the very end
        // of the data does not add an empty line.
        QTest::newRow("crlf") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
        QTest::newRow("lf") << QByteArray("a\nb") << QStringList{"a", "b"};
        QTest::newRow("cr") << QByteArray("a\rb\r") << QStringList{"a", "b"};
        // Three line ends, CR LF, LF and CR, give three empty lines. Leaving them out is up to the
        // import, which does not count them as records.
        QTest::newRow("empty lines") << QByteArray("\r\n\n\r") << QStringList{"", "", ""};
        QTest::newRow("windows-1252") << QByteArray("\x80 \xe8") << QStringList{QString::fromUtf8("€ è")};
    }
    void splitLines()
    {
        QFETCH(QByteArray, data);
        QFETCH(QStringList, lines);
        QCOMPARE(TZetAcqTmbImport::SplitLines(data), lines);
    }

    // ---- records through the engine ----
    void records_data()
    {
        // A "|" in the line separates records for the models that split a line. `expected` counts
        // the records looked at, `inserted` those stored. The rows run in order on the same table,
        // so a time used twice would be reported as a duplicate.
        QTest::addColumn<QString>("term");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<int>("inserted");
        QTest::addColumn<int>("expected");

        const QString e1 = std1("0000000123");
        QTest::newRow("entry") << "m5" << e1
                               << QStringList{"Badge:0000000123 Giorno:15/3/2023 Ora:08:00 Verso :Entrata", "Record:1 ok"}
                               << 1 << 1;
        QTest::newRow("exit with live cause")
            << "m5" << std1("0000000123", "U", "17", "00", "00012")
            << QStringList{"Badge:0000000123 Giorno:15/3/2023 Ora:17:00 Verso:Uscita Causale:00012", "Record:1 ok"} << 1 << 1;
        // 24:00 is taken as the end of the same day and stored as minute 1440. The next row shows
        // the limit: 24:01 is refused.
        QTest::newRow("24:00") << "m5" << std1("0000000123", "U", "24", "00")
                               << QStringList{"Badge:0000000123 Giorno:15/3/2023 Ora:24:00 Verso :Uscita", "Record:1 ok"}
                               << 1 << 1;
        const QString t2401 = std1("0000000123", "U", "24", "01");
        QTest::newRow("24:01") << "m5" << t2401 << QStringList{"Time:24 01", "Time non valido Record 1: " + t2401} << 0 << 1;
        const QString tbad = std1("0000000123", "U", "1x", "00");
        QTest::newRow("time not a number") << "m5" << tbad << QStringList{"Time:1x 00", "Time non valido Record 1: " + tbad}
                                           << 0 << 1;
        const QString d3102 = rec("0001", "0000000123", "E", "00000", "31", "02", "23", "08", "00");
        QTest::newRow("31 february") << "m5" << d3102 << QStringList{"Data:31/02/23", "Data non valida Record 1: " + d3102}
                                     << 0 << 1;
        const QString dbad = rec("0001", "0000000123", "E", "00000", "1a", "02", "23", "08", "00");
        QTest::newRow("day not a number") << "m5" << dbad << QStringList{"Data:1a/02/23", "Data non valida Record 1: " + dbad}
                                          << 0 << 1;
        // A single figure is a year of this century, 5 for 2005. The record is 31 characters long
        // and valid, because this terminal's layout says so.
        QTest::newRow("one-digit year")
            << "y1" << rec("0001", "0000000123", "E", "00000", "05", "04", "5", "09", "10")
            << QStringList{"Badge:0000000123 Giorno:5/4/2005 Ora:09:10 Verso :Entrata", "Record:1 ok"} << 1 << 1;
        // This layout names IN and OU as its codes, yet 01 is read as exit. A two-character
        // direction may be given by its code or as a number, where 02 is out of range.
        QTest::newRow("direction 01 is exit")
            << "v2" << rec("0001", "0000000123", "01", "00000", "16", "03", "23", "10", "00")
            << QStringList{"Badge:0000000123 Giorno:16/3/2023 Ora:10:00 Verso :Uscita", "Record:1 ok"} << 1 << 1;
        QTest::newRow("direction IN is entry")
            << "v2" << rec("0001", "0000000123", "IN", "00000", "16", "03", "23", "07", "00")
            << QStringList{"Badge:0000000123 Giorno:16/3/2023 Ora:07:00 Verso :Entrata", "Record:1 ok"} << 1 << 1;
        const QString v02 = rec("0001", "0000000123", "02", "00000", "16", "03", "23", "10", "00");
        QTest::newRow("direction 02") << "v2" << v02 << QStringList{"Verso:2", "Verso non valido Record 1: " + v02} << 0 << 1;
        // Both fields are wrong here. Both details go to the log, but the line that refuses the
        // record names the direction.
        const QString v02d = rec("0001", "0000000123", "02", "00000", "31", "02", "23", "10", "00");
        QTest::newRow("direction outranks date")
            << "v2" << v02d << QStringList{"Data:31/02/23", "Verso:2", "Verso non valido Record 1: " + v02d} << 0 << 1;
        // A one-character direction is not checked: "2" is stored as it came and logged with no
        // name. The lower-case "e" in the next row goes the same way, so the codes are matched by
        // case.
        QTest::newRow("single 2 stored")
            << "m5" << std1("0000000123", "2", "11", "00")
            << QStringList{"Badge:0000000123 Giorno:15/3/2023 Ora:11:00 Verso :", "Record:1 ok"} << 1 << 1;
        QTest::newRow("lower-case e passes on")
            << "m5" << std1("0000000123", "e", "11", "05")
            << QStringList{"Badge:0000000123 Giorno:15/3/2023 Ora:11:05 Verso :", "Record:1 ok"} << 1 << 1;
        const QString c99 = std1("0000000123", "E", "12", "00", "00099");
        QTest::newRow("unknown cause") << "m5" << c99 << QStringList{"Causale:00099", "Codice causale non trovato Record 1: " + c99}
                                       << 0 << 1;
        // Cause 50 is in the table but marked deleted, so the record is refused as if the cause
        // did not exist.
        const QString c50 = std1("0000000123", "E", "12", "00", "00050");
        QTest::newRow("archived cause") << "m5" << c50
                                        << QStringList{"Causale:00050", "Codice causale non trovato Record 1: " + c50} << 0 << 1;
        // "0000 " is not the null cause 00000 of the layout, so it counts as a real cause. It
        // passes and is stored as '0000', which storedValues() checks.
        QTest::newRow("cause 0 with live type")
            << "m5" << std1("0000000123", "E", "12", "30", "0000 ")
            << QStringList{"Badge:0000000123 Giorno:15/3/2023 Ora:12:30 Verso :Entrata", "Record:1 ok"} << 1 << 1;
        QTest::newRow("all-zero badge")
            << "m5" << std1("0000000000", "E", "08", "00")
            << QStringList{"Badge:0000000000 Giorno:15/3/2023 Ora:08:00 Verso :Entrata", "Record:1 ok"} << 1 << 1;
        const QString unk = std1("0000000999");
        QTest::newRow("unknown badge")
            << "m5" << unk
            << QStringList{"Errore: Codice badge non trovato o data timbratura non valida: badge nr 0000000999 data: 15/03/2023",
                           "           Timbratura :  Record 1: " + unk}
            << 0 << 1;
        // The code exists, but its assignment ended in 2020 and the record is from 2023. The
        // message is the same as for an unknown badge.
        const QString ended = std1("0000000555");
        QTest::newRow("badge outside its range")
            << "m5" << ended
            << QStringList{"Errore: Codice badge non trovato o data timbratura non valida: badge nr 0000000555 data: 15/03/2023",
                           "           Timbratura :  Record 1: " + ended}
            << 0 << 1;
        // The length must match the layout exactly: 31 characters and 33 are both refused, and the
        // record still counts as expected.
        const QString shortRec = e1.left(31);
        QTest::newRow("short") << "m5" << shortRec << QStringList{"Record non valido " + shortRec} << 0 << 1;
        QTest::newRow("long") << "m5" << e1 + "X" << QStringList{"Record non valido " + e1 + "X"} << 0 << 1;

        const QString a = std1("0000000123", "E", "06", "00", "00000", "20");
        const QString b = std1("0000000123", "U", "06", "30", "00000", "20");
        const QStringList two{"Badge:0000000123 Giorno:20/3/2023 Ora:06:00 Verso :Entrata", "Record:1 ok",
                              "Badge:0000000123 Giorno:20/3/2023 Ora:06:30 Verso :Uscita", "Record:2 ok"};
        QTest::newRow("model 1 two records") << "m1" << a + "|" + b << two << 2 << 2;
        // The same two records as the row above, imported through another terminal. They are
        // duplicates because the terminal id is not compared, so this row depends on the one
        // before it.
        QTest::newRow("model 2 two records (again: duplicates)")
            << "m2" << a + "|" + b
            << QStringList{"Anomalia: Record precedentemente inserito Record 1: " + a,
                           "Anomalia: Record precedentemente inserito Record 2: " + b}
            << 0 << 2;
        const QString c = std1("0000000123", "E", "06", "00", "00000", "21");
        const QString d = std1("0000000123", "U", "06", "30", "00000", "21");
        // The empty piece between the two bars ends the line. The second record is not refused but
        // not looked at, hence 1 expected and not 2.
        QTest::newRow("model 4 empty piece ends the line")
            << "m4" << c + "||" + d
            << QStringList{"Badge:0000000123 Giorno:21/3/2023 Ora:06:00 Verso :Entrata", "Record:1 ok"} << 1 << 1;
        const QString ra = std1("00000A0001", "E", "07", "00", "00000", "22");
        // An "A" in the line is reported for this model, but it is a notice and not a refusal: the
        // record is then imported as usual.
        QTest::newRow("model 1 A check")
            << "m1" << ra
            << QStringList{"Record non valido A", "Badge:00000A0001 Giorno:22/3/2023 Ora:07:00 Verso :Entrata", "Record:1 ok"}
            << 1 << 1;
        // This model takes the line as one record, so two joined records are a single one of the
        // wrong length.
        QTest::newRow("model 5 whole line") << "m5" << a + "|" + b << QStringList{"Record non valido " + a + "|" + b} << 0 << 1;
        // With Badgemio all zeros the record's own terminal code is stored, 0003 as "3". In the
        // next row Badgemio holds 0000012345, which is stored instead, with its zeros.
        QTest::newRow("model 8 own terminal code")
            << "m8" << rec("0003", "0000000123", "E", "00000", "23", "03", "23", "08", "00", "0000000000")
            << QStringList{"Badge:0000000123 Giorno:23/3/2023 Ora:08:00 Verso :Entrata", "Record:1 ok"} << 1 << 1;
        QTest::newRow("model 8 second code")
            << "m8" << rec("0003", "0000000123", "E", "00000", "23", "03", "23", "09", "00", "0000012345")
            << QStringList{"Badge:0000000123 Giorno:23/3/2023 Ora:09:00 Verso :Entrata", "Record:1 ok"} << 1 << 1;
        QTest::newRow("model 9 network")
            << "m9" << std1("0000000123", "E", "08", "00", "00000", "24")
            << QStringList{"Badge:0000000123 Giorno:24/3/2023 Ora:08:00 Verso :Entrata", "Record:1 ok"} << 1 << 1;
    }
    void records()
    {
        QFETCH(QString, term);
        QFETCH(QString, line);
        QFETCH(QStringList, log);
        QFETCH(int, inserted);
        QFETCH(int, expected);
        TZetAcqTmbImport imp(dmZETOrg);
        const QString path = writeFile("rec.dat", line.toLatin1() + "\r\n");
        const TZetAcqResult r = imp.ImportFileTmb(terms[term], path);
        QVERIFY2(r.Completed, qPrintable(r.Error));
        // The body is compared as a whole, so an extra line or another order of lines fails too,
        // not just a missing one.
        QCOMPARE(body(imp.Log), log);
        QCOMPARE(r.Inserted, inserted);
        QCOMPARE(r.Expected, expected);
        QCOMPARE(imp.Log.last(), QString("Record Inseriti: %1-  Record previsti: %2").arg(inserted).arg(expected));
    }

    // Depends on the rows stored by records() and fails when it is run alone.
    void storedValues()
    {
        // Rows written by the table above, read back.
        QCOMPARE(count("STMBQBADGECODE = '0000000000' AND IANABDGID = 102"), 1);
        // Times are minutes of the day: 24:00 is 1440, 17:00 is 1020, 11:00 is 660 and 09:10 is
        // 550.
        QCOMPARE(count("STMBQBADGECODE = '123' AND DTMBQDATA = DATE '2023-03-15' AND ITMBQORA = 1440 AND STMBQVERSO = '1'"), 1);
        QCOMPARE(count("DTMBQDATA = DATE '2023-03-15' AND ITMBQORA = 1020 AND STMBQCASUALCODE = '00012'"), 1);
        // The null cause 00000 is stored as an empty text, while a real one such as 00012 keeps
        // its zeros.
        QCOMPARE(count("DTMBQDATA = DATE '2023-03-15' AND ITMBQORA = 480 AND STMBQCASUALCODE = '' AND STMBQORG = '1' AND IANABDGID = 101"), 1);
        QCOMPARE(count("DTMBQDATA = DATE '2023-03-15' AND ITMBQORA = 660 AND STMBQVERSO = '2'"), 1);
        QCOMPARE(count("DTMBQDATA = DATE '2023-03-15' AND ITMBQORA = 665 AND STMBQVERSO = 'e'"), 1);
        QCOMPARE(count("DTMBQDATA = DATE '2023-03-15' AND ITMBQORA = 750 AND STMBQCASUALCODE = '0000'"), 1);
        QCOMPARE(count("DTMBQDATA = DATE '2005-04-05' AND ITMBQORA = 550"), 1);
        QCOMPARE(count("DTMBQDATA = DATE '2023-03-22' AND STMBQBADGECODE = 'A0001' AND IANABDGID = 103"), 1);
        QCOMPARE(count("DTMBQDATA = DATE '2023-03-23' AND ITMBQORA = 480 AND STMBQORG = '3'"), 1);
        QCOMPARE(count("DTMBQDATA = DATE '2023-03-23' AND ITMBQORA = 540 AND STMBQORG = '0000012345'"), 1);
        QCOMPARE(count(QString("DTMBQDATA = DATE '2023-03-24' AND ITRMID IS NULL")), 1);
        // Both rows belong to the model 1 terminal, the first to import them. The second import
        // changed nothing in them.
        QCOMPARE(count(QString("DTMBQDATA = DATE '2023-03-20' AND ITRMID = %1").arg(terms["m1"])), 2);
    }

    // ---- whole files ----
    void wholeFileTwice()
    {
        // Mixes the three kinds of line end, one empty line and one record cut to 20 characters.
        // The empty line is not counted and the short record is, so 4 are expected and 3 stored.
        const QByteArray content = (std1("0000000123", "E", "08", "00", "00000", "27") + "\r\n" +
                                    std1("0000000123", "U", "13", "00", "00000", "27") + "\n\n" +
                                    std1("0000000123", "E", "14", "00", "00000", "27").left(20) + "\r" +
                                    std1("0000000123", "U", "18", "00", "00000", "27") + "\r\n")
                                       .toLatin1();
        const QString path = writeFile("whole.dat", content);
        // Copies are added to the end of an existing .bck file, so one left from before would
        // spoil the comparison.
        QFile::remove(path + ".bck");
        TZetAcqTmbImport imp(dmZETOrg);
        imp.DeleteFileAfterImport = true;
        TZetAcqResult r = imp.ImportFileTmb(terms["m5"], path);
        QVERIFY(r.Completed);
        QVERIFY(r.FileEmptied);
        QCOMPARE(r.Inserted, 3);
        QCOMPARE(r.Expected, 4);
        QCOMPARE(imp.Log.at(0), "Data: " + QDate::currentDate().toString("dd/MM/yyyy"));
        QCOMPARE(imp.Log.at(1), "File Timbrature: " + path);
        QCOMPARE(imp.Log.at(2), QString(158, '-'));
        QCOMPARE(imp.Log.last(), QString("Record Inseriti: 3-  Record previsti: 4"));
        QCOMPARE(count("DTMBQDATA = DATE '2023-03-27'"), 3);
        // The terminal file is still there but empty, while the copy holds all of its bytes, the
        // refused record and the empty line included.
        QCOMPARE(QFileInfo(path).size(), 0);
        QFile bck(path + ".bck");
        QVERIFY(bck.open(QIODevice::ReadOnly));
        QCOMPARE(bck.readAll(), content);
        bck.close();

        // The same file again stores nothing new and appends to the copy.
        writeFile("whole.dat", content);
        // The first import emptied the file, so it was written again. Now the three sound records
        // are duplicates, and the copy holds the content twice: it is added whether or not
        // anything was stored.
        TZetAcqTmbImport again(dmZETOrg);
        again.DeleteFileAfterImport = true;
        r = again.ImportFileTmb(terms["m5"], path);
        QCOMPARE(r.Inserted, 0);
        QCOMPARE(count("DTMBQDATA = DATE '2023-03-27'"), 3);
        QCOMPARE(body(again.Log).filter("Anomalia: Record precedentemente inserito").size(), 3);
        QVERIFY(bck.open(QIODevice::ReadOnly));
        QCOMPARE(bck.readAll(), content + content);
    }

    // A date or time field that is not a number costs only its own record: the import goes on,
    // and the garbled line is kept in the copy when the file is emptied.
    void garbledFieldsGoOn()
    {
        // One record with a day and one with an hour that are not numbers, placed between two good
        // ones, so that stopping at the first bad field would lose the 18:00 clock-in.
        const QString day = std1("0000000123", "U", "13", "00", "00000", "XX");
        const QString time = std1("0000000123", "E", "1x", "00", "00000", "30");
        const QByteArray content = (std1("0000000123", "E", "08", "00", "00000", "30") + "\r\n" + day + "\r\n" + time +
                                    "\r\n" + std1("0000000123", "U", "18", "00", "00000", "30") + "\r\n")
                                       .toLatin1();
        const QString path = writeFile("garbled.dat", content);
        QFile::remove(path + ".bck");
        TZetAcqTmbImport imp(dmZETOrg);
        imp.DeleteFileAfterImport = true;
        QStringList messages;
        imp.OnMessage = [&](const QString &t, int) { messages << t; };
        const TZetAcqResult r = imp.ImportFileTmb(terms["m5"], path);
        QVERIFY(r.Completed);
        // Garbled fields are told in the log alone; no message interrupts the user.
        QVERIFY(messages.isEmpty());
        QCOMPARE(r.Inserted, 2);
        QCOMPARE(r.Expected, 4);
        const QStringList log = body(imp.Log);
        for (const QString &line : {QString("Data:XX/03/23"), "Data non valida Record 2: " + day, QString("Time:1x 00"),
                                    "Time non valido Record 3: " + time, QString("Record:4 ok")})
            QVERIFY2(log.contains(line), qPrintable(line));
        QCOMPARE(count("DTMBQDATA = DATE '2023-03-30'"), 2);
        QVERIFY(r.FileEmptied);
        QCOMPARE(QFileInfo(path).size(), 0);
        QCOMPARE(fileBytes(path + ".bck"), content);
    }

    void emptyFileMessage()
    {
        // Two line ends and no record count as an empty file. The import still completes, and the
        // user is told in a message.
        const QString path = writeFile("empty.dat", "\r\n\r\n");
        TZetAcqTmbImport imp(dmZETOrg);
        QStringList messages;
        imp.OnMessage = [&](const QString &t, int) { messages << t; };
        const TZetAcqResult r = imp.ImportFileTmb(terms["m5"], path);
        QVERIFY(r.Completed);
        QCOMPARE(imp.Log.last(), QString("Record Inseriti: 0-  Record previsti: 0"));
        QCOMPARE(messages, QStringList{QString::fromUtf8("Il file contenente le  timbrature (") + path +
                                       QString::fromUtf8(")\nè vuoto, nessuna operazione da eseguire!")});
    }

    void stopsLeaveTheFileWhole_data()
    {
        QTest::addColumn<QString>("term");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        // The first case stops at the first record, when the missing field is needed; the second
        // stops before anything is read.
        QTest::newRow("model 8 layout without Badgemio") << "m8bad" << "bad8.dat" << "ERRORE!!!";
        QTest::newRow("missing file") << "m5" << "missing.dat" << "Impossibile aprire il file";
    }
    void stopsLeaveTheFileWhole()
    {
        QFETCH(QString, term);
        QFETCH(QString, file);
        QFETCH(QString, message);
        const QByteArray content = (std1("0000000123", "E", "08", "00", "00000", "28") + "\r\n" +
                                    std1("0000000123", "U", "09", "00", "00000", "28") + "\r\n")
                                       .toLatin1();
        const QString path = dir.filePath(file);
        // For the missing file just the path is made, and nothing is written there.
        if (file != "missing.dat")
            writeFile(file, content);
        TZetAcqTmbImport imp(dmZETOrg);
        imp.DeleteFileAfterImport = true;
        QStringList messages;
        int closes = 0;
        imp.OnMessage = [&](const QString &t, int) { messages << t; };
        imp.OnCloseRequest = [&]() { ++closes; };
        const TZetAcqResult r = imp.ImportFileTmb(terms[term], path);
        QVERIFY(!r.Completed);
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().startsWith(message), qPrintable(messages.first()));
        // The file holds two records but 1 is expected: the count stops at the record where the
        // layout failed. With the file missing it is still 0.
        QCOMPARE(imp.Log.last(), QString("Record Inseriti: 0-  Record previsti: %1").arg(file == "missing.dat" ? 0 : 1));
        // The import asks its window to close after a layout that cannot be used. A missing file
        // does not lead to that, so another one can be chosen.
        QCOMPARE(closes, file == "missing.dat" ? 0 : 1);
        QVERIFY(!QFile::exists(path + ".bck"));
        if (file != "missing.dat")
            QCOMPARE(QFileInfo(path).size(), qint64(content.size()));
        QCOMPARE(count("DTMBQDATA = DATE '2023-03-28'"), 0);
    }

    void terminalWithoutLayout()
    {
        // Model 99 provides no layout. The import ends with one line in the log, without the usual
        // header, so body() could not be used here.
        const int id = addTerminal(99, "Senza tracciato");
        TZetAcqTmbImport imp(dmZETOrg);
        const TZetAcqResult r = imp.ImportFileTmb(id, writeFile("x.dat", "x"));
        QVERIFY(!r.Completed);
        QCOMPARE(imp.Log, QStringList{"Tracciato Record non trovato"});
    }

    void missingLRigaRejectsEveryRecord()
    {
        QByteArray xml = makeLayout(Widths{});
        // The text must match what makeLayout writes for the default widths, 32; otherwise nothing
        // is removed and the test checks a sound layout. Without LRiga the import still runs to
        // its end, but no length can match.
        xml.replace("LRiga=\"32\"", "");
        const int id = addTerminal(99, "Senza LRiga", xml);
        TZetAcqTmbImport imp(dmZETOrg);
        const QString r1 = std1("0000000123");
        const TZetAcqResult r = imp.ImportFileTmb(id, writeFile("x.dat", r1.toLatin1()));
        QVERIFY(r.Completed);
        QCOMPARE(body(imp.Log), QStringList{"Record non valido " + r1});
    }

    // The demo rows and the demo file import as a whole.
    void demoData()
    {
        // A database of its own, so that the demo rows don't mix with the badges and terminals of
        // the other tests.
        const QzDbConfig cfg = TestDb::freshCopy();
        QSqlDatabase db = TestDb::open(cfg, "demo");
        QzSchema::LoadDemoData(db);
        TdmZETOrg org;
        org.BindConnection("demo");
        // The redirection is needed just while the demo file is written. It ends before the
        // checks, because a failed check returns at once and would leave it in place.
        QzPaths::SetMainDirOverride(dir.path() + "/demo/");
        const QString path = WriteDemoClockInFile();
        QzPaths::SetMainDirOverride(QString());
        QVERIFY(!path.isEmpty());
        TZetAcqTmbImport imp(&org);
        const TZetAcqResult r = imp.ImportFileTmb(1, path);
        QVERIFY2(r.Completed, qPrintable(r.Error));
        QCOMPARE(r.Expected, 40);
        QVERIFY2(r.Inserted == 40, qPrintable(imp.LastBadgeError));
        // Statements and the handle are let go before the connection is closed under them.
        org.ResetStatements();
        db = QSqlDatabase();
        TestDb::close("demo");
    }

    // ---- exact parsing ----
    void yearValues_data()
    {
        QTest::addColumn<QString>("term");
        QTest::addColumn<QString>("year");
        QTest::addColumn<int>("minute");
        QTest::addColumn<int>("stored");  // the year stored, 0 = "Data non valida", -1 = a date before the badge
        // A blank on either side of a single figure is dropped, so "5 " and " 5" both give 2005.
        QTest::newRow("'5 ' padded") << "m5" << "5 " << 1 << 2005;
        QTest::newRow("' 5' padded") << "m5" << " 5" << 2 << 2005;
        QTest::newRow("15") << "m5" << "15" << 3 << 2015;
        QTest::newRow("one digit") << "y1" << "5" << 4 << 2005;
        QTest::newRow("2015") << "y4" << "2015" << 5 << 2015;
        // 1900 is a valid year, the lowest one. The record is refused later, because badge 123 has
        // been assigned since 2000, so the log tells of the badge and not of the date.
        QTest::newRow("1900") << "y4" << "1900" << 6 << -1;
        // Four-figure years are taken from 1900 to 2100; 1899 and 2101 lie just outside.
        QTest::newRow("2100") << "y4" << "2100" << 7 << 2100;
        QTest::newRow("1899") << "y4" << "1899" << 8 << 0;
        QTest::newRow("2101") << "y4" << "2101" << 9 << 0;
        // Signs and inner blanks are refused, although a lenient number reader would take "-001"
        // or "+201".
        QTest::newRow("-001") << "y4" << "-001" << 10 << 0;
        QTest::newRow("+201") << "y4" << "+201" << 11 << 0;
        QTest::newRow("20 5") << "y4" << "20 5" << 12 << 0;
        QTest::newRow("blank") << "m5" << "  " << 13 << 0;
    }
    void yearValues()
    {
        QFETCH(QString, term);
        QFETCH(QString, year);
        QFETCH(int, minute);
        QFETCH(int, stored);
        // The terminal is made by the first row and kept in the map, so the other rows use it
        // again and a run of single rows works too.
        if (!terms.contains("y4"))
            terms["y4"] = addTerminal(5, "Anno a quattro cifre", makeLayout(Widths{1, 4, false}));
        // The row's own minute goes into the record, 07:05 for minute 5. Rows with the same year,
        // such as the three for 2005, would otherwise be duplicates.
        const QString r = rec("0001", "0000000123", "E", "00000", "10", "04", year, "07",
                              QString::number(minute).rightJustified(2, '0'));
        TZetAcqTmbImport imp(dmZETOrg);
        const TZetAcqResult res = imp.ImportFileTmb(terms[term], writeFile("year.dat", r.toLatin1()));
        QVERIFY2(res.Completed, qPrintable(res.Error));
        if (stored < 0) {
            QCOMPARE(res.Inserted, 0);
            QVERIFY(body(imp.Log).first().startsWith("Errore: Codice badge non trovato"));
            QVERIFY(body(imp.Log).first().endsWith(" data: 10/04/1900"));
        } else if (stored) {
            QCOMPARE(res.Inserted, 1);
            QVERIFY2(body(imp.Log).first().contains(QString("Giorno:10/4/%1 ").arg(stored)), qPrintable(body(imp.Log).first()));
            // Seven o'clock is minute 420, so the row with minute 5 is stored at 425.
            QCOMPARE(count(QString("DTMBQDATA = DATE '%1-04-10' AND ITMBQORA = %2").arg(stored).arg(420 + minute)), 1);
        } else {
            QCOMPARE(body(imp.Log), (QStringList{"Data:10/04/" + year, "Data non valida Record 1: " + r}));
        }
    }

    void separatorCodes_data()
    {
        QTest::addColumn<int>("cr");
        QTest::addColumn<int>("lf");
        QTest::addColumn<QString>("sep");
        QTest::addColumn<QString>("refused");  // element named by the refusal
        QTest::newRow("13 10") << 13 << 10 << "\r\n" << "";
        QTest::newRow("124 0") << 124 << 0 << "|" << "";
        // 65535 is the highest code that fits one character. One more is refused, as is a negative
        // code, and the refusal names CR or LF.
        QTest::newRow("65535") << 65535 << 0 << QString(QChar(0xFFFF)) << "";
        QTest::newRow("65536") << 65536 << 0 << "" << "Tracciato/Section/CR";
        QTest::newRow("-1") << -1 << 10 << "" << "Tracciato/Section/CR";
        QTest::newRow("LF 70000") << 13 << 70000 << "" << "Tracciato/Section/LF";
        // The columns are of type int and cannot hold the value meant here, so the test puts it
        // into the XML itself and sets the expected refusal there.
        QTest::newRow("past 32 bits") << 0 << 0 << "" << "";
    }
    void separatorCodes()
    {
        QFETCH(int, cr);
        QFETCH(int, lf);
        QFETCH(QString, sep);
        QFETCH(QString, refused);
        QByteArray xml = makeLayout(Widths{}, cr, lf);
        if (QByteArray(QTest::currentDataTag()) == "past 32 bits") {
            xml.replace("<CR>0</CR>", "<CR>4294967309</CR>");  // wraps to 13 if read carelessly
            refused = "Tracciato/Section/CR";
        }
        QDomDocument doc;
        LoadTracciatoText(doc, xml);
        // Layouts that are accepted end here; what follows is for the refused ones.
        if (refused.isEmpty()) {
            QCOMPARE(TZetTrcLayout::FromTracciato(GetTracciato(doc)).Separator, sep);
            return;
        }
        try {
            TZetTrcLayout::FromTracciato(GetTracciato(doc));
            QFAIL("the layout was accepted");
        } catch (const QzError &e) {
            QVERIFY2(e.message().contains(refused), qPrintable(e.message()));
        }
        // The import refuses the terminal's layout with that message, before reading any file.
        const int id = addTerminal(5, QString("CR %1 LF %2").arg(cr).arg(lf), xml);
        TZetAcqTmbImport imp(dmZETOrg);
        QStringList messages;
        imp.OnMessage = [&](const QString &t, int) { messages << t; };
        const TZetAcqResult r = imp.ImportFileTmb(id, writeFile("sep.dat", std1("0000000123").toLatin1()));
        QVERIFY(!r.Completed);
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages.first().contains(refused));
        // The log has not even its header, which shows that the import stopped before it began on
        // the file.
        QVERIFY(imp.Log.isEmpty());
    }

    // One line of many records is cut in one pass into exactly its records.
    void splitOneLongLine()
    {
        const int n = 20000;
        const int withA = 12345;
        QStringList expected;
        for (int i = 0; i < n; ++i)
            expected << QString::number(i).rightJustified(32, i == withA ? 'A' : '0');
        const QString line = expected.join('|');
        const auto pieces = TZetAcqTmbImport::SplitRecords(line, "|", true);
        QCOMPARE(int(pieces.size()), n);
        for (int i = 0; i < n; ++i) {
            QCOMPARE(pieces[i].Record.toString(), expected.at(i));
            // MarkA tells whether an A occurs from this piece to the end of the line. It is true
            // for records 0 to 12345 and false after them.
            QCOMPARE(pieces[i].MarkA, i <= withA);  // an A in the rest of the line
        }
        // An empty piece ends the line; the check before it still counts.
        auto texts = [](const std::vector<TZetAcqPiece> &p) {
            QStringList out;
            for (const auto &x : p)
                out << x.Record.toString() + (x.MarkA ? "+A" : "");
            return out;
        };
        // The empty piece is returned as the last one, still with its mark, and "cA" is not cut. A
        // separator at the very end of a line adds no empty piece.
        QCOMPARE(texts(TZetAcqTmbImport::SplitRecords(QString("ab||cA"), "|", true)), (QStringList{"ab+A", "+A"}));
        QCOMPARE(texts(TZetAcqTmbImport::SplitRecords(QString("ab|cd|"), "|", true)), (QStringList{"ab", "cd"}));
        QCOMPARE(texts(TZetAcqTmbImport::SplitRecords(QString("ab|cd"), "", true)), (QStringList{"ab|cd"}));
        // With false as the last argument the line is neither marked nor split, although a
        // separator is given.
        QCOMPARE(texts(TZetAcqTmbImport::SplitRecords(QString("ab|cA"), "|", false)), (QStringList{"ab|cA"}));

        // Through the import: a model 1 line of 300 clock-ins.
        QStringList recs;
        for (int m = 0; m < 300; ++m)
            recs << rec("0001", "0000000123", "E", "00000", "20", "04", "23", QString::number(m / 60).rightJustified(2, '0'),
                        QString::number(m % 60).rightJustified(2, '0'));
        TZetAcqTmbImport imp(dmZETOrg);
        // 300 is not a multiple of 7: 42 full batches make 294, and the last 6 clock-ins must be
        // stored as well.
        imp.BatchSize = 7;
        const TZetAcqResult r = imp.ImportFileTmb(terms["m1"], writeFile("long.mc9", recs.join('|').toLatin1()));
        QVERIFY2(r.Completed, qPrintable(r.Error));
        QCOMPARE(r.Inserted, 300);
        QCOMPARE(count("DTMBQDATA = DATE '2023-04-20'"), 300);
    }

    // ---- taking the terminal file away ----
    void terminalFileRewrittenDuringImport_data()
    {
        QTest::addColumn<bool>("throughOpenHandle");
        QTest::newRow("a new file under the same name") << false;
        QTest::newRow("rewritten by a program that kept it open") << true;
    }
    void terminalFileRewrittenDuringImport()
    {
        QFETCH(bool, throughOpenHandle);
        // Each row has its own day and file name, so the rows and copies of the first run don't
        // disturb the second.
        const QString dd = throughOpenHandle ? "03" : "02";
        // Minutes 480 to 482 against 700 to 702. Both contents have the same length, so a
        // comparison of sizes alone would miss the change.
        const QByteArray first = dayRecords(dd, "05", 3, 480);
        const QByteArray second = dayRecords(dd, "05", 3, 700);  // same size, other records
        QCOMPARE(first.size(), second.size());
        const QString path = writeFile("rew" + dd + ".dat", first);
        QFile::remove(path + ".bck");
        // Plays a terminal program that keeps its file open. A handle opened before the import
        // still writes to the file being imported, even when that file gets another name.
        QFile holder(path);
        if (throughOpenHandle)
            QVERIFY(holder.open(QIODevice::ReadWrite));
        TZetAcqTmbImport imp(dmZETOrg);
        imp.DeleteFileAfterImport = true;
        int lines = 0;
        imp.OnLine = [&]() {
            // The change is made once, at the second line, when the import is under way and part
            // of the first content has been handled.
            if (++lines != 2)
                return;
            if (throughOpenHandle) {
                holder.seek(0);
                holder.write(second);
                // Without this the bytes could stay in the handle's buffer, and the import would
                // not see the change.
                holder.flush();
            } else {
                writeFile("rew" + dd + ".dat", second);
            }
        };
        TZetAcqResult r = imp.ImportFileTmb(terms["m5"], path);
        QVERIFY2(r.Completed, qPrintable(r.Error));
        if (throughOpenHandle) {
            // Three clock-ins come from the first reading and three from the second one, made
            // because the file had changed. No later import is needed.
            QCOMPARE(r.Inserted, 6);  // read again before the file went
            QVERIFY(imp.Log.contains(QString::fromUtf8("Il file è cambiato durante l'acquisizione: nuova lettura")));
            QCOMPARE(QFileInfo(path).size(), 0);
        } else {
            QCOMPARE(r.Inserted, 3);
            // The file written under the old name is not the one being imported, so it must be
            // neither emptied nor copied now. The next import takes it.
            QCOMPARE(fileBytes(path), second);  // the new file waits for the next import
            TZetAcqTmbImport next(dmZETOrg);
            next.DeleteFileAfterImport = true;
            r = next.ImportFileTmb(terms["m5"], path);
            QCOMPARE(r.Inserted, 3);
        }
        QCOMPARE(count("DTMBQDATA = DATE '2023-05-" + dd + "'"), 6);
        // Both contents are in the copy, in the order they were written, whichever way the change
        // was made.
        QCOMPARE(fileBytes(path + ".bck"), first + second);
        QCOMPARE(QFileInfo(path).size(), 0);
        QVERIFY(workFiles(path).isEmpty());
    }

    // Two workstations on one database: each clock-in is stored once; a file is taken by one of
    // them, and its copy is written once even when that one stops between copy and removal.
    void twoImportsAtOnceThenCrash()
    {
        const QzDbConfig cfg = conn->Config();
        // Both read the same file in place and store the same clock-ins at once.
        const QByteArray shared = dayRecords("10", "05", 200);
        const QString sharedPath = writeFile("shared.dat", shared);
        Workstation a, b;
        for (Workstation *w : {&a, &b}) {
            w->cfg = cfg;
            w->terminal = terms["m5"];
            w->file = sharedPath;
            // Small batches, eight for 200 records, make the two imports commit in turn and meet
            // on the same clock-ins.
            w->batchSize = 25;
        }
        a.name = "wsA";
        b.name = "wsB";
        a.start();
        b.start();
        QVERIFY(a.wait(60000) && b.wait(60000));
        QVERIFY2(a.result.Completed && b.result.Completed, qPrintable(a.result.Error + b.result.Error));
        // How the clock-ins are shared out depends on timing, so just the sum is fixed. Each one
        // is counted by the workstation that stored it.
        QCOMPARE(a.result.Inserted + b.result.Inserted, 200);
        QCOMPARE(count("DTMBQDATA = DATE '2023-05-10'"), 200);

        // Both asked to empty the file; whichever takes it stops right after writing the copy.
        const QByteArray content = dayRecords("11", "05", 200);
        const QString path = writeFile("taken.dat", content);
        QFile::remove(path + ".bck");
        Workstation c, d;
        for (Workstation *w : {&c, &d}) {
            w->cfg = cfg;
            w->terminal = terms["m5"];
            w->file = path;
            w->deleteFile = true;
            // Both are set to crash because it is not known which will take the file. Only one
            // that has taken it and written the copy gets that far.
            w->crashAfterCopy = true;
        }
        c.name = "wsC";
        d.name = "wsD";
        c.start();
        d.start();
        QVERIFY(c.wait(60000) && d.wait(60000));
        QVERIFY(c.crashed || d.crashed);
        QCOMPARE(c.result.Inserted + d.result.Inserted, 0);  // the one that crashed returned nothing
        // The stop came after the clock-ins were committed and the copy was written. What is left
        // is the working file, which the next import has to finish.
        QCOMPARE(count("DTMBQDATA = DATE '2023-05-11'"), 200);
        QCOMPARE(fileBytes(path + ".bck"), content);
        QCOMPARE(workFiles(path).size(), 1);

        // The next import finishes the interrupted one without copying it again, and a working
        // file left by a crash during its import is imported first.
        const QByteArray interrupted = dayRecords("12", "05", 4);
        {
            // Made by hand under the name of a working file whose import never got as far as the
            // copy, so its clock-ins are not stored yet.
            QFile f(QFileInfo(path).absolutePath() + "/taken.dat.acq-0123456789abcdef0123456789abcdef");
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(interrupted);
        }
        const QByteArray fresh = dayRecords("13", "05", 2);
        writeFile("taken.dat", fresh);
        TZetAcqTmbImport imp(dmZETOrg);
        imp.DeleteFileAfterImport = true;
        const TZetAcqResult r = imp.ImportFileTmb(terms["m5"], path);
        QVERIFY2(r.Completed, qPrintable(r.Error));
        // Four from the working file added here and two from the fresh one. The interrupted file
        // of 11 May gives none, as its clock-ins were stored before the crash.
        QCOMPARE(r.Inserted, 6);
        QCOMPARE(count("DTMBQDATA = DATE '2023-05-11'"), 200);
        QCOMPARE(count("DTMBQDATA = DATE '2023-05-12'"), 4);
        QCOMPARE(count("DTMBQDATA = DATE '2023-05-13'"), 2);
        // Its content appears once, which shows that a copy already written is recognised. The
        // file that had waited comes before the fresh one.
        QCOMPARE(fileBytes(path + ".bck"), content + interrupted + fresh);
        QVERIFY(workFiles(path).isEmpty());
        QCOMPARE(QFileInfo(path).size(), 0);
    }

    // A record whose write fails ends the import: the records before it stay stored, the file
    // stays whole. Batches smaller than the file commit and go on.
    void failingWriteInsideABatch()
    {
        const QSqlDatabase db = qqoQzGlobConn();
        // A trigger makes the database itself refuse one chosen minute, so the failure happens in
        // the write and not in the checks of the record.
        QzExecSql(db, "CREATE EXCEPTION EX_TEST_TMB 'scrittura rifiutata'");
        QzExecSql(db, "CREATE TRIGGER TR_TEST_TMB FOR TTMB_TIMBRATURE BEFORE INSERT AS BEGIN "
                      "IF (NEW.ITMBQORA = 777) THEN EXCEPTION EX_TEST_TMB; END");
        // Minutes 770..779: the eighth record (777) is refused by the trigger.
        const QByteArray content = dayRecords("14", "05", 10, 770);
        const QString path = writeFile("fail.dat", content);
        QFile::remove(path + ".bck");
        TZetAcqTmbImport imp(dmZETOrg);
        imp.DeleteFileAfterImport = true;
        // With batches of two, records 1 to 6 are already committed when the eighth fails, and the
        // seventh stands alone in an open batch. It must be stored as well.
        imp.BatchSize = 2;
        QStringList messages;
        imp.OnMessage = [&](const QString &t, int) { messages << t; };
        const TZetAcqResult r = imp.ImportFileTmb(terms["m5"], path);
        // Dropped before the checks: a failed check returns at once, and the trigger would stay
        // for the tests that follow.
        QzExecSql(db, "DROP TRIGGER TR_TEST_TMB");
        QzExecSql(db, "DROP EXCEPTION EX_TEST_TMB");
        QVERIFY(!r.Completed);
        QCOMPARE(r.Inserted, 7);
        QCOMPARE(count("DTMBQDATA = DATE '2023-05-14'"), 7);
        // The failing record is counted as expected, while the ninth and tenth were not reached.
        QCOMPARE(imp.Log.last(), QString("Record Inseriti: 7-  Record previsti: 8"));
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().contains("scrittura rifiutata"), qPrintable(messages.first()));
        QCOMPARE(fileBytes(path), content);
        QVERIFY(!QFile::exists(path + ".bck"));
        QVERIFY(workFiles(path).isEmpty());
        // The module's statements still work once the import's transaction is gone.
        QCOMPARE(dmZETOrg->StoreClockIn(terms["m5"], "123", 101, QDate(2023, 5, 14), 1, "0", "", "1"), 1);
    }

    // Inside a transaction the caller holds, the import commits nothing of its own.
    void importJoinsTheCallersTransaction()
    {
        TQzTransaction tr(qqoQzGlobConn());
        QVERIFY(tr.StartTransaction());
        TZetAcqTmbImport imp(dmZETOrg);
        // With a batch of one the import would commit after every record if it handled the
        // transaction itself, so the rollback below would leave rows behind.
        imp.BatchSize = 1;
        const TZetAcqResult r = imp.ImportFileTmb(terms["m5"], writeFile("joined.dat", dayRecords("17", "05", 3)));
        QVERIFY2(r.Completed, qPrintable(r.Error));
        QCOMPARE(r.Inserted, 3);
        // Read on the same connection, which sees its own rows before they are committed.
        QCOMPARE(count("DTMBQDATA = DATE '2023-05-17'"), 3);
        tr.Rollback();
        // The rollback ended the transaction in which the module's statements were used, so they
        // are made afresh before the next test needs them.
        dmZETOrg->ResetStatements();
        QCOMPARE(count("DTMBQDATA = DATE '2023-05-17'"), 0);
    }

    // On a new database (index statistics 0) the per-record statements read through their
    // indexes, never a whole table.
    void perRecordStatementsUseIndexes()
    {
        const QzDbConfig cfg = TestDb::freshCopy();
        {
            QSqlDatabase db = TestDb::open(cfg, "plans");
            {
                QSqlQuery b(db), a(db), t(db);
                // One transaction for the 6000 inserts, as committing them one at a time would be
                // slow.
                QVERIFY(db.transaction());
                b.prepare("INSERT INTO TBDG_BADGE (IBDGID, SBDGCOD, LBDGENABLE) VALUES (?, ?, 1)");
                a.prepare("INSERT INTO TANABDG (IANABDGID, IANAID, IBDGID, DSTART) VALUES (?, ?, ?, DATE '2020-01-01')");
                t.prepare(TdmZETOrg::ClockInInsertSql(false));
                for (int i = 1; i <= 2000; ++i) {
                    b.bindValue(0, i);
                    // Badge i gets the code 10000 + i, five figures without a leading zero, so
                    // code and id can be derived from each other further down.
                    b.bindValue(1, QString::number(10000 + i));
                    QVERIFY(b.exec());
                    a.bindValue(0, i);
                    a.bindValue(1, i);
                    a.bindValue(2, i);
                    QVERIFY(a.exec());
                    // The statement takes 14 values: the seven of the new row, then the same seven
                    // again in another order for its test of an equal row. Binding by position
                    // makes the order of both lists essential.
                    const QVariantList v{i, "1", QString::number(10000 + i), "0", "", QDate(2023, 1, 2), 480};
                    for (int k = 0; k < 7; ++k)
                        t.bindValue(k, v.at(k));
                    const QVariantList w{i, QDate(2023, 1, 2), 480, "0", "1", QString::number(10000 + i), ""};
                    for (int k = 0; k < 7; ++k)
                        t.bindValue(7 + k, w.at(k));
                    QVERIFY2(t.exec(), qPrintable(t.lastError().text()));
                }
                QVERIFY(db.commit());
            }
            // Gives the number of rows read in sequence for each table, counted by the database
            // for this connection alone. Reads through an index are not in it.
            auto seqReads = [&]() {
                QHash<QString, qint64> out;
                QSqlQuery q(db);
                q.exec("SELECT TRIM(T.MON$TABLE_NAME), R.MON$RECORD_SEQ_READS FROM MON$TABLE_STATS T "
                       "JOIN MON$RECORD_STATS R ON R.MON$STAT_ID = T.MON$RECORD_STAT_ID "
                       "JOIN MON$ATTACHMENTS A ON A.MON$STAT_ID = T.MON$STAT_ID "
                       "WHERE A.MON$ATTACHMENT_ID = CURRENT_CONNECTION");
                while (q.next())
                    out[q.value(0).toString()] = q.value(1).toLongLong();
                return out;
            };
            TdmZETOrg org;
            org.BindConnection("plans");
            const auto before = seqReads();
            for (int i = 1; i <= 50; ++i) {
                // Steps of 37 spread the 50 badges over the table, from 37 to 1850. The rows of 2
                // January exist already and give 0, those of 3 January are new and give 1, so both
                // outcomes are measured.
                const int id = org.ExecCheckBadge(QString::number(10000 + i * 37), QDate(2023, 1, 2));
                QCOMPARE(id, i * 37);
                QCOMPARE(org.StoreClockIn(1, QString::number(10000 + i * 37), id, QDate(2023, 1, 2), 480, "0", "", "1"), 0);
                QCOMPARE(org.StoreClockIn(1, QString::number(10000 + i * 37), id, QDate(2023, 1, 3), 480, "0", "", "1"), 1);
            }
            const auto after = seqReads();
            // A table missing from the figures reads as 0 both times. Without this check the
            // comparison would also pass if nothing had been measured.
            QVERIFY(!after.isEmpty());
            for (const char *table : {"TBDG_BADGE", "TANABDG", "TTMB_TIMBRATURE"})
                QVERIFY2(after.value(table) == before.value(table),
                         qPrintable(QString("%1: %2 rows read in sequence").arg(table).arg(after.value(table) - before.value(table))));
            org.ResetStatements();
        }
        TestDb::close("plans");
    }

    // The wizard keeps only the last lines in its memo; the log file holds them all.
    void wizardLogIsStreamed()
    {
        TestWizard w;
        QVERIFY(EnumSelectId(w.cbOrg, terms["m5"]));
        w.navigate(true);
        const QString path = writeFile("many.dat", dayRecords("16", "05", 1100));
        w.nextFile = path;
        w.acLoadFileTmb->trigger();
        w.navigate(true);
        QCOMPARE(w.Page(w.CurrentPage()), w.tsAcq);
        w.acImport->trigger();
        // Three header lines, two lines for each of the 1100 clock-ins and two closing lines make
        // 2205.
        const int lines = 3 + 2 * 1100 + 2;
        QCOMPARE(w.LogFile().LineCount(), qint64(lines));
        // The memo may hold fewer lines than the log, but its last one must be the closing line:
        // old lines go, new ones stay.
        QVERIFY(w.meLogTmb->document()->blockCount() <= TfmZetAcqTmb::MemoLines);
        QCOMPARE(w.meLogTmb->document()->lastBlock().text(), QString("Record Inseriti: 1100-  Record previsti: 1100"));
        const QString saved = dir.filePath("many.log");
        QVERIFY(w.SaveLog(saved));
        const QList<QByteArray> out = fileBytes(saved).split('\n');
        // Splitting at the line feed leaves an empty piece after the last line, hence one more
        // than the lines, and a carriage return at the end of each line.
        QCOMPARE(out.size(), lines + 1);  // CR LF after every line
        QVERIFY(out.first().startsWith("Data: "));
        QCOMPARE(out.at(lines - 1), QByteArray("Record Inseriti: 1100-  Record previsti: 1100\r"));
    }

    // ---- the wizard ----
    void wizardByName()
    {
        // The class is found by its name in lower case. It is made without a parent, so the test
        // has to delete it.
        QWidget *w = QzClassRegistry::instance().Create("tfmzetacqtmb", nullptr);
        QVERIFY(qobject_cast<TfmZetAcqTmb *>(w));
        delete w;
    }

    void wizardFlow()
    {
        QzScriptedPrompter prompter;
        QzPrompterScope scope(&prompter);
        // The wizard reads the remembered terminal when it is made, so the value has to be in the
        // table before.
        QzExecSql(qqoQzGlobConn(), "UPDATE TPRM_PARAM SET IPRMVAL = :V WHERE SPRMPROG = 'zet' AND SPRMCOD = 'IdTermAcqTmb'",
                  P({{"V", terms["m5"]}}));
        TestWizard w;
        QCOMPARE(w.pcMain->objectName(), QString("pcMain"));
        // The pages are turned by the buttons alone. With the tabs in sight a user could skip the
        // rules that switch Next on and off.
        QVERIFY(w.pcMain->tabBar()->isHidden());
        QCOMPARE(w.Page(w.CurrentPage()), w.tsOrologi);
        QCOMPARE(w.cbOrg->currentData().toInt(), terms["m5"]);  // remembered terminal
        QCOMPARE(w.laOrgCh->text(), QString("Modello 5"));
        QVERIFY(w.buNext->isEnabled());
        QVERIFY(!w.buPrior->isEnabled());
        QVERIFY(!w.acLog->isVisible());
        // With no terminal chosen the first page cannot be left; choosing one switches Next on
        // again.
        w.cbOrg->setCurrentIndex(-1);
        QVERIFY(!w.buNext->isEnabled());
        QVERIFY(EnumSelectId(w.cbOrg, terms["m1"]));
        QVERIFY(w.buNext->isEnabled());

        w.navigate(true);
        QCOMPARE(w.Page(w.CurrentPage()), w.tsFileTmb);
        QVERIFY(!w.buNext->isEnabled());
        // The terminal is now of model 1, whose files end in .mc9. The filter checked below puts
        // that type first.
        const QString path = writeFile("wiz.mc9", (std1("0000000123", "E", "08", "00", "00000", "29") + "\r\n").toLatin1());
        w.nextFile = path;
        w.acLoadFileTmb->trigger();
        QCOMPARE(w.lastFilter, QString("MC9 files (*.mc9)|*.MC9|Tutti i file (*.*)|*.*"));
        QCOMPARE(w.laFileTmb->text(), path);
        w.nextFile.clear();  // a cancelled choice keeps the last confirmed file
        w.acLoadFileTmb->trigger();
        QCOMPARE(w.laFileTmb->text(), path);
        QVERIFY(w.buNext->isEnabled());

        w.navigate(true);
        QCOMPARE(w.Page(w.CurrentPage()), w.tsAcq);
        QVERIFY(w.acLog->isEnabled());
        QVERIFY(w.buOk->isEnabled());
        w.chkCancTmb->setChecked(true);
        w.acImport->trigger();
        const QStringList lines = w.meLogTmb->toPlainText().split('\n');
        QVERIFY(lines.contains("Record:1 ok"));
        QCOMPARE(lines.last(), QString("Record Inseriti: 1-  Record previsti: 1"));
        // The box for emptying the file was ticked, and the import has used it: the file is left
        // with no content.
        QCOMPARE(QFileInfo(path).size(), 0);

        // the log folder is made when missing, so the log never lands beside the terminal files
        QzPaths::SetMainDirOverride(dir.path() + "/");
        QVERIFY(!QFileInfo::exists(QzPaths::Resolve("VAR\\LOG\\ZET\\")));
        w.acLog->trigger();
        const QStringList logs = QDir(QzPaths::Resolve("VAR\\LOG\\ZET\\")).entryList({"ZET*.LOG"});
        QCOMPARE(logs.size(), 1);
        // The name carries the time of saving, so its length is compared and not the text itself.
        QCOMPARE(logs.first().size(), QString("ZETddmmyyhhnn.LOG").size());
        QzPaths::SetMainDirOverride(QString());

        w.navigate(false);
        w.navigate(false);
        QCOMPARE(w.Page(w.CurrentPage()), w.tsOrologi);
        // Going back to the first page forgets the file, so a file chosen for one terminal is not
        // imported for another by mistake.
        QVERIFY(w.laFileTmb->text().isEmpty());
        w.navigate(true);
        w.navigate(true);  // no file: Next refused by the page rule is only a button state
        w.ok();
        TAppParams params(ZetAppParam::ProgCode());
        // OK stores the terminal used last in place of the one remembered at the start, and the
        // next wizard will open with it.
        QCOMPARE(params.Find(ZetAppParam::IdTermAcqTmb())->Value.toInt(), terms["m1"]);
    }

    void downloadPathChoice()
    {
        QzScriptedPrompter prompter;  // the download pages' warnings
        QzPrompterScope scope(&prompter);
        TestWizard w;
        const int gong = addTerminal(3, "Gong");
        QVERIFY(EnumSelectId(w.cbOrg, terms["m8"]) || true);
        // The Gong terminal was added after the wizard had filled its list, so the list is read
        // again before it can be chosen.
        LoadEnumValues(w.cbOrg, qqoQzGlobConn(), "SELECT ITRMID, STRMDESC FROM TTRM_TERMINALI WHERE DDELETE IS NULL");
        QVERIFY(EnumSelectId(w.cbOrg, gong));
        w.chkScaricaGong->setChecked(true);
        w.navigate(true);
        // The path follows from the model of the terminal and the download box together, and is
        // chosen anew each time the first page is left. Model 3 goes to Gong, model 9 to Trexom.
        QCOMPARE(w.ActivePath(), QString("ScaricaGong"));
        QCOMPARE(w.DownloadModel(), 3);
        QCOMPARE(w.Page(w.CurrentPage()), w.tsAcqGong);
        w.navigate(false);
        QVERIFY(EnumSelectId(w.cbOrg, terms["m9"]));
        w.navigate(true);
        QCOMPARE(w.ActivePath(), QString("ScaricaTrexom"));
        w.navigate(false);
        w.chkScaricaGong->setChecked(false);
        w.navigate(true);
        // Without the box the same terminal takes the ordinary path with a file chosen by hand,
        // and there is no download model, -1.
        QCOMPARE(w.ActivePath(), QString("Default"));
        QCOMPARE(w.DownloadModel(), -1);
    }
};

// The wizard tests use widgets, so the main function made here has to set up a full application
// object.
QTEST_MAIN(TestAcquisition)
#include "tst_acquisition.moc"
