/*
 * Runs the module's reports end to end on a demo database and compares the printed text with known
 * fixture values. The init step builds the connection, data modules, main form and report runner
 * once, and the tests share them along with the database rows. For a report with a select form, a
 * timer fills in and accepts the modal form while the runner waits on it; the pages then go to a
 * PDF, which pdftotext turns into text for the checks. Qt Test calls the slots in declaration
 * order on the same data, so the tests that insert clock-ins delete them before checking.
 */
#include <QtTest>
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <functional>
#include "core/ZETfMain.h"
#include "core/ZETmAtt.h"
#include "core/ZETmConn.h"
#include "masterdata/ZETmTab.h"
#include "reconciliation/ZetuQuadra.h"
#include "reports/ZetMReport.h"
#include "reports/ZetfAnaMultiSelect.h"
#include "reports/ZetfSelRpt.h"
#include "reports/ZetuReportHook.h"
#include "suite/QzConnection.h"
#include "suite/QzDBDateEdit.h"
#include "suite/QzError.h"
#include "suite/QzGlobalValues.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzRadioGroup.h"
#include "suite/QzReportEngine.h"
#include "suite/QzReportList.h"
#include "suite/QzReportRunner.h"
#include "suite/QzSchema.h"
#include "suite/QzSql.h"
#include "tests/support/TestDb.h"

// Every report of the module's list on the demo data with a small fixture: each one runs
// through its select form to a PDF whose text holds the fixture's values.
class TestReportList : public QObject
{
    Q_OBJECT
    TdmZETConn *m_conn = nullptr;
    // Gives the report tree view that the runner is taken from. The global dmZETAtt points to the
    // same object, so cleanupTestCase clears that pointer before it deletes this one.
    TdmZETAtt *m_att = nullptr;
    // Both report hooks are installed on this form in initTestCase, before the runner is fetched.
    TfmZetMain *m_main = nullptr;
    // Borrowed from m_att's report tree view, so cleanupTestCase does not delete it.
    TQzReportRunner *m_runner = nullptr;
    // Loaded once in initTestCase and left unchanged afterwards, because run() holds a pointer
    // into it while a report runs.
    QList<QzReportInfo> m_reports;

    // Uses the global connection, the same one the demo data and the report list are loaded
    // through, so fixture rows land in the database under test.
    void exec(const QString &sql) { QzExecSql(qqoQzGlobConn(), sql); }

    // Keeps only Rossi (1001) chosen in a staff list.
    static void chooseRossi(TfmQzMultiSelect &f)
    {
        // A form may have no staff list. The selection is then left alone, which lets one set-up
        // step serve forms with and without staff.
        QzQueryCollection *l = f.xqcMultiSelect();
        if (!l)
            return;
        // The row is found by its IANAID and not by position, since 1002 and not 1001 stands first
        // in the list.
        for (int r = 0; r < l->RecordCount(); ++r)
            if (l->Value(r, QStringLiteral("IANAID")).toInt() == 1001)
                f.SelectRow(r, false);
    }
    // Sets the period of a month form. On another kind of form the cast gives null and nothing
    // changes, so a wrong form shows up later as missing text.
    static void month(TfmQzMultiSelect &w, const QDate &d)
    {
        if (auto *f = qobject_cast<TfmZetSelAna *>(&w))
            f->dtPeriodo->setDate(d);
    }

    // Runs a report of the list, the form set up by the given step, into PDF text.
    QString run(int id, bool needsForm, const std::function<void(TfmQzMultiSelect &)> &setUp, QString *error)
    {
        // Points into m_reports, so no copy is made. With a repeated id the last entry would win;
        // theListByGroup checks that ids are unique.
        const QzReportInfo *info = nullptr;
        for (const QzReportInfo &r : m_reports)
            if (r.Id == id)
                info = &r;
        if (!info) {
            *error = QStringLiteral("report %1 not in the list").arg(id);
            return QString();
        }
        // Set by the driver through its reference capture, so that after the run a report that
        // skipped its form can be told from one that showed it.
        bool shown = false;
        // The select form blocks inside Run, so it has to be operated from a timer served by the
        // form's own event loop. The type is spelled out as std::function because the lambda names
        // itself to try again, which a variable declared with auto could not do.
        std::function<void()> drive = [&]() {
            auto *f = qobject_cast<TfmQzMultiSelect *>(QApplication::activeModalWidget());
            if (!f) {
                // The form is not up yet: look again in 20 ms instead of giving up, as the time a
                // report needs before showing its form is not fixed.
                QTimer::singleShot(20, drive);
                return;
            }
            shown = true;
            // The caller's step works on the visible form, before OK is pressed, just as a user
            // would fill it in.
            setUp(*f);
            f->buOk->click();
            // A click on OK need not close the form. Accepting it here ends the modal loop,
            // without which Run would not return.
            if (f->isVisible())
                f->accept();
        };
        // The timer has to be queued before Run, because control does not come back here until the
        // form is closed. Reports without a form get no driver.
        if (needsForm)
            QTimer::singleShot(0, drive);
        // a message shown during the run fails the report instead of waiting for an answer
        QzScriptedPrompter prompter;
        // Declared after the prompter and therefore destroyed before it, so the scope does not
        // outlive the object it refers to.
        QzPrompterScope scope(&prompter);
        QzReportPages pages;
        try {
            // A false result is reported as "cancelled" and a QzError by its own message. Both
            // return empty text, so callers look at the error before the text.
            if (!m_runner->Run(*info, pages)) {
                *error = QStringLiteral("cancelled");
                return QString();
            }
        } catch (const QzError &e) {
            *error = e.message();
            return QString();
        }
        // Not a return: the export still goes on and the text is handed back along with the error.
        // A prompt found next replaces this message with the texts shown.
        if (!shown && needsForm)
            *error = QStringLiteral("no select form");
        if (!prompter.prompts.isEmpty())
            *error = prompter.texts().join(QLatin1Char('\n'));
        // The id in the name keeps the reports apart in the temporary directory; running the same
        // report again writes to the same path.
        const QString pdf = QDir::temp().filePath(QStringLiteral("tst_reportlist_%1.pdf").arg(id));
        if (!pages.ExportPdf(pdf, error))
            return QString();
        QProcess p;
        // The -layout option keeps the cells of a printed row on one text line, which the line
        // comparisons depend on, and the final "-" sends the text to standard output.
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

private slots:
    void initTestCase()
    {
        // A skip in initTestCase skips the tests of the whole class, since none of the PDF checks
        // can be made without this tool.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext is not installed");
        m_conn = new TdmZETConn;
        QVERIFY2(TestDb::openConnection(*m_conn), qPrintable(m_conn->LastError()));
        // Comes before the inserts below, which refer to staff member 1001 and add no staff of
        // their own.
        QzSchema::LoadDemoData(qqoQzGlobConn());
        // School year 2025 matches the IANSID of the yearly fixture rows; the reports print it as
        // 2025/2026.
        xgvmGlobalVar()->SetValue(QStringLiteral("QZUP_AnsId"), QStringLiteral("2025"));
        xgvmGlobalVar()->SetValue(QStringLiteral("QZUP_DwgId"), QStringLiteral("1"));
        // Rossi (1001), September 2025: the 15th worked 08.00-14.05, the 16th on holiday
        exec(QStringLiteral("INSERT INTO TTSA_TIPOSERASS (ITSAID, ITSACOD, STSALDESC, STSASDESC, ITGSID, IPREASSID, "
                            "LTSAISFERIE) VALUES (20, 20, 'FERIE', 'FERIE', 2, 2, 1)"));
        // Times are minutes: 360 scheduled is 06.00, 365 worked is 06.05, and the balance of 5 is
        // 00.05, as the month time card prints them.
        exec(QStringLiteral("INSERT INTO TQUG_QUADGIORN (IQUGID, IANAID, DQUGDATE, IQUGOREORARIO, IQUGORELAVORATE, "
                            "IQUGOREUTILI, IQUGSALDO) VALUES (1, 1001, DATE '2025-09-15', 360, 365, 365, 5)"));
        // The holiday has no worked minutes but 360 useful ones, so its balance is 0 and not -360.
        exec(QStringLiteral("INSERT INTO TQUG_QUADGIORN (IQUGID, IANAID, DQUGDATE, IQUGOREORARIO, IQUGORELAVORATE, "
                            "IQUGOREUTILI, IQUGSALDO) VALUES (2, 1001, DATE '2025-09-16', 360, 0, 360, 0)"));
        // Hangs on day row 2 by its IQUGID. The one full day of 360 minutes is what report 8040
        // totals as "FERIE 1 06.00".
        exec(QStringLiteral("INSERT INTO TGIU_GIUSTIFIC (IGIUID, IQUGID, DGIUDATE, ITSAID, IGIUDURATA, LALLGIORNO) "
                            "VALUES (1, 2, DATE '2025-09-16', 20, 360, 1)"));
        // The acquired entry at 485 minutes, that is 8 * 60 + 5 or 08.05. STMBQVERSO '0' marks an
        // entry and '1' an exit.
        exec(QStringLiteral("INSERT INTO TTMB_TIMBRATURE (ITMBID, IANABDGID, ITMBQORA, STMBQVERSO, STMBQORG, DTMBQDATA) "
                            "VALUES (1, 1001, 485, '0', 'T1', DATE '2025-09-15')"));
        exec(QStringLiteral("INSERT INTO TTMB_TIMBRATURE (ITMBID, IANABDGID, ITMBQORA, STMBQVERSO, STMBQORG, DTMBQDATA) "
                            "VALUES (2, 1001, 845, '1', 'T1', DATE '2025-09-15')"));
        // The reconciled copy of clock-in 1, moved from 485 to 480. The difference is deliberate
        // for the checks: 08.05 in a report means the acquired table was read, 08.00 the
        // reconciled one.
        exec(QStringLiteral("INSERT INTO TTMBIUQ (ITMBIUQID, IANABDGID, IQUGID, DTMBQDATA, ITMBQORA, STMBQVERSO, ITMBID) "
                            "VALUES (10, 1001, 1, DATE '2025-09-15', 480, '0', 1)"));
        exec(QStringLiteral("INSERT INTO TTMBIUQ (ITMBIUQID, IANABDGID, IQUGID, DTMBQDATA, ITMBQORA, STMBQVERSO, ITMBID) "
                            "VALUES (11, 1001, 1, DATE '2025-09-15', 845, '1', 2)"));
        // SSDZORG equals the 'T1' of the clock-ins, which is how the site report comes to print
        // "08.00 T1 Sede centrale".
        exec(QStringLiteral("INSERT INTO TSDZ_SEDITALMERO (ISDZID, ISDZCOD, SSDZDESC, SSDZORG) VALUES (1, 1, 'Sede centrale', 'T1')"));
        // 600 minutes for month 309, September 2025, printed as 10.00.
        exec(QStringLiteral("INSERT INTO TTME_TOTALIMENS (ITMEID, IANAID, IANNOMESID, IVQTID, ITMETOT, ITMEMODMAN) "
                            "VALUES (1, 1001, 309, 2, 600, 0)"));
        // 1000 minutes make the 16.40 expected in report 8001 (16 * 60 + 40); the 30 in ITCMMODMAN
        // is not added there.
        exec(QStringLiteral("INSERT INTO TTCM_TOTCOMPLESS (ITCMID, IANAID, IANSID, IVQTID, ITCMTOT, ITCMMODMAN) "
                            "VALUES (1, 1001, 2025, 2, 1000, 30)"));
        exec(QStringLiteral("INSERT INTO TFEZ_FERIETALMERO (IFEZID, IANAID, IANSID, FFEZVAL) VALUES (1, 1001, 2025, 32)"));
        // the days the absence reports prepare get ids after the fixture's own
        for (const char *seq : {"GK_TQUG_QUADGIORN", "GK_TTMBIUQ", "GK_TGIU_GIUSTIFIC"})
            exec(QStringLiteral("ALTER SEQUENCE %1 RESTART WITH 100").arg(QLatin1String(seq)));

        // From here on the order matters: the globals are filled with the data modules first, then
        // the main form is built and hooked, and the runner is asked for last.
        m_att = new TdmZETAtt;
        auto *tab = new TdmZetTab(qApp);   // the types list prints the tables module's datasets
        tab->DataModuleCreate();
        dmZETAtt = m_att;
        dmZETRpt = new TdmZETRpt;
        dmZETRpt->DataModuleCreate();
        m_main = new TfmZetMain;
        m_main->HookReportEngine();
        HookZetReportModule(*m_main);
        // A tree view of another class makes the cast null, and the next check stops the whole run
        // there.
        m_runner = qobject_cast<TQzReportRunner *>(m_att->xarZet->GetRptTreeView());
        QVERIFY(m_runner);
        m_reports = TQzReportList::Load(QStringLiteral("ZET"), qqoQzGlobConn());
    }
    void cleanupTestCase()
    {
        // Reverse order of creation, with the connection last because the modules were built on
        // it. The members start as null, so this also holds when initTestCase ended early.
        delete m_main;
        delete dmZETRpt;
        dmZETRpt = nullptr;
        dmZETAtt = nullptr;
        delete m_att;
        delete m_conn;
    }

    // The list holds each report once, grouped, each with its template.
    void theListByGroup()
    {
        QSet<int> ids;
        QStringList groups;
        for (const QzReportInfo &r : m_reports) {
            QVERIFY2(!ids.contains(r.Id), qPrintable(QString::number(r.Id)));
            ids << r.Id;
            // Groups are noted in the order they first appear, so the comparison below checks
            // their sequence as well as their names.
            if (!groups.contains(r.Group))
                groups << r.Group;
            QVERIFY2(!TQzReportList::LoadTemplate(r).bands.isEmpty(), qPrintable(r.Title));
        }
        QCOMPARE(groups, (QStringList{"Personale", "Cartellini e totali mensili", "Giornaliere", "Periodi e ritardi",
                                      "Orari e badge", "Tabelle"}));
        QVERIFY(ids.contains(8031));
    }

    // A row holds the report id, the kind of form set-up, the texts to find or not to find, and an
    // optional day. Texts refer to the fixture of initTestCase.
    void eachReportToPdf_data()
    {
        QTest::addColumn<int>("id");
        // Selects the branches of the set-up step. "year" and "none" have no branch of their own,
        // and "none" also turns off the check that 1002 is absent; a "none" report may still show
        // a form, as 8002 does.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("expected");   // "!text": must not be printed
        QTest::addColumn<QDate>("day");                // the form's day when not the kind's own
        // Put in front of the values of each row, so a report without its page footer fails
        // whatever else it prints.
        const QStringList head{QStringLiteral("Pagina 1 di")};
        // The tag keeps row names distinct where one report is tested on several days, such as
        // 8020 on the 15th and the 16th.
        auto row = [&](int id, const char *kind, QStringList values, const QDate &day = QDate(), const char *tag = "") {
            QTest::newRow(qPrintable(QString::number(id) + QLatin1String(tag))) << id << kind << (head + values) << day;
        };
        // her own badges only: the whole list is report 8013
        row(8001, "year", {"Scheda del personale", "Rossi Maria", "2025/2026", "16.40", "Badge del dipendente",
                           "101 01/09/2025", "!Elenco completo dei badge", "!Bianchi"});
        row(8002, "none", {"Elenco del personale", "Rossi Maria", "RSSMRA75D52H501X"});
        row(8031, "month", {"Cartellino mensile", "settembre 2025", "Rossi Maria", "lun 15/09", "06.05", "10.00"});
        row(8045, "month", {"Giorni quadrati", "Rossi Maria", "lun 15/09", "08.05 Terminale T1"});
        row(8046, "interval", {"Totali per mese", "Da settembre 2025 a ottobre 2025", "Rossi Maria", "settembre", "10.00"});
        // her daytime clock-ins of a working day are neither night nor holiday service
        row(8047, "month", {"Servizio notturno e festivo", "Rossi Maria", "Nessun servizio notturno o festivo nel mese",
                            "!14.05"});
        // The "day" kind reads the reconciled clock-ins, hence 08.00 here, while "rawday" reads
        // the acquired ones and gives 08.05 in 8027.
        row(8019, "day", {"Timbrature del giorno", "15/09/2025", "Dipendente Matricola Ora Terminale", "Rossi Maria",
                          "08.00 T1", "14.05"});
        row(8058, "site", {"per sede", "Sede: Sede centrale", "Ora Terminale Sede", "Rossi Maria", "08.00 T1 Sede centrale"});
        // her entry at 08.00 on the 07.30 shift, her exit at 14.05 is no lateness
        row(8020, "day", {"Ritardi del giorno", "Rossi Maria 0000000001 07.30 F10 08.00 00.30", "Dipendenti in ritardo: 1",
                          "!14.05"});
        row(8020, "day", {"!Rossi Maria", "Nessun dipendente in ritardo"}, QDate(2025, 9, 16), " without clock-ins");
        row(8023, "day", {"Giustificativi del giorno", "Rossi Maria"});
        row(8027, "rawday", {"Timbrature acquisite del giorno", "Ora Terminale", "08.05 T1", "14.05"});
        row(8032, "day", {"Timbrature quadrate del giorno", "08.00", "14.05"});
        row(8033, "day", {"Presenti e assenti del giorno", "Timbrature quadrate", "Rossi Maria", "08.00", "14.05",
                          "Presenti: 1", "Assenti: nessuno"});
        // on holiday the 16th: no clock-in, listed with the day's justification
        row(8033, "day", {"Presenti: nessuno", "Rossi Maria", "FERIE", "Assenti: 1"}, QDate(2025, 9, 16), " on holiday");
        // 08.05 on the 07.30 shift: past the 15 minutes of its flexibility
        row(8034, "rawday", {"Ritardi oltre la flessibilità del giorno", "Rossi Maria", "07.30", "F10", "08.05", "00.35",
                             "Dipendenti in ritardo: 1"});
        row(8034, "rawday", {"!Rossi Maria", "Nessun dipendente in ritardo oltre la flessibilità"}, QDate(2025, 9, 16), " without clock-ins");
        row(8021, "absent", {"Assenti del giorno", "Rossi Maria", "Assenti: 1"});
        // clocked in on the 15th: not absent
        row(8021, "absent", {"!Rossi Maria", "Nessun assente"}, QDate(2025, 9, 15), " clocked in");
        // 1 October has neither clock-ins nor a justification in the fixture, so she counts as
        // absent without one; on the 16th her holiday takes her off this list.
        row(8025, "absent", {"Assenti senza giustificativo del giorno", "01/10/2025", "Rossi Maria",
                             "Assenti senza giustificativo: 1"}, QDate(2025, 10, 1));
        row(8025, "absent", {"!Rossi Maria", "Nessun assente senza giustificativo"}, QDate(2025, 9, 16), " on holiday");
        // Without a day of its own this row uses the 16th, when the shift is printed with no times
        // after it. The next row takes the 15th, where 08.00 and 14.05 follow.
        row(8022, "shift", {"Turni e timbrature del giorno", "Rossi Maria", "Inizio turno", "07.30 F10 13.30"});
        row(8022, "shift", {"Rossi Maria", "07.30 F10 13.30 F10 08.00 14.05"}, QDate(2025, 9, 15), " at work");
        row(8043, "range", {"Ritardi nel periodo", "01/09/2025", "30/09/2025", "Rossi Maria"});
        row(8057, "range", {"flessibilità nel periodo", "Rossi Maria", "Data Ora Verso Terminale Turno Fless. entrata Fless. uscita",
                            "15/09/2025 08.05 Entrata T1 07.30-13.30 F10 F10", "15/09/2025 14.05 Uscita T1"});
        row(8044, "range", {"Giorni di presenza nel periodo", "Rossi Maria", "15/09/2025"});
        row(8040, "tsa", {"Giustificativi per tipologia", "Rossi Maria", "16/09/2025", "FERIE", "Totali per tipologia Giorni Ore",
                           "FERIE 1 06.00"});
        row(8010, "none", {"Elenco orari"});
        row(8011, "none", {"Elenco flessibilità"});
        row(8012, "none", {"Elenco badge per codice", "Rossi"});
        row(8013, "none", {"Elenco completo dei badge", "101", "Rossi Maria", "RSSMRA75D52H501X", "01/09/2025",
                           "Righe elencate:"});
        row(8014, "none", {"Tracciati dei terminali", "Ingresso principale Generico", "!<?xml", "!Tracciato Data"});
        row(8100, "none", {"Tipologie di servizio e assenza", "FERIE"});
    }
    void eachReportToPdf()
    {
        QFETCH(int, id);
        QFETCH(QString, kind);
        QFETCH(QStringList, expected);
        QFETCH(QDate, day);
        // The default is the worked 15th, or the 16th for "absent" and "shift", where the
        // interesting case is a day without clock-ins.
        if (!day.isValid())
            day = kind == QLatin1String("absent") || kind == QLatin1String("shift") ? QDate(2025, 9, 16) : QDate(2025, 9, 15);
        // Each branch casts to the form class it needs, and a form of another class keeps its
        // defaults. The error then appears as a missing text and not as a crash.
        auto setUp = [&](TfmQzMultiSelect &f) {
            if (kind == QLatin1String("month"))
                month(f, day);
            if (kind == QLatin1String("interval")) {
                // The first month goes through the ordinary month form; only the closing month
                // needs the interval form. September to October gives "Da settembre 2025 a ottobre
                // 2025".
                month(f, day);
                if (auto *i = qobject_cast<TfmZetSelAnaInt *>(&f))
                    i->dtPeriodoFinale->setDate(QDate(2025, 10, 1));
            }
            if (kind == QLatin1String("day") || kind == QLatin1String("site") || kind == QLatin1String("rawday"))
                if (auto *d = qobject_cast<TfmZetRSelDate *>(&f)) {
                    d->rxdFine->SetDate(day);
                    // Item 0 picks the acquired clock-ins and item 1 the reconciled ones.
                    d->rgTmb->SetItemIndex(kind == QLatin1String("rawday") ? 0 : 1);
                }
            // A "site" row has already passed through the day branch above, so here only the site
            // remains to be chosen. findText gives -1 for an unknown name, which clears the
            // choice.
            if (kind == QLatin1String("site"))
                if (auto *s = qobject_cast<TfmZetSelDateSedeDesc *>(&f))
                    s->cbSedi->setCurrentIndex(s->cbSedi->findText(QStringLiteral("Sede centrale")));
            if (kind == QLatin1String("range"))
                if (auto *r = qobject_cast<TfmZetRSelDateBetween *>(&f)) {
                    r->rxdInizio->SetDate(QDate(2025, 9, 1));
                    r->rxdFine->SetDate(QDate(2025, 9, 30));
                    r->rgTmb->SetItemIndex(0);
                }
            if (kind == QLatin1String("absent") || kind == QLatin1String("shift"))
                if (auto *a = qobject_cast<TfmZetRptAnaFiltroDate *>(&f))
                    a->rxdFine->SetDate(day);
            if (kind == QLatin1String("tsa"))
                if (auto *t = qobject_cast<TfmZetSelAnaTsa *>(&f)) {
                    t->edFrom->SetDate(QDate(2025, 9, 1));
                    t->edTo->SetDate(QDate(2025, 9, 30));
                }
            chooseRossi(f);
        };
        QString error;
        // These reports run without a select form, so run() starts no driver for them and the
        // set-up step is not called.
        const QStringList noForm{"8010", "8011", "8013", "8100"};
        QString text = run(id, !noForm.contains(QString::number(id)), setUp, &error);
        // the PDF's text has the ligatures of the font
        text.replace(QChar(0xFB01), QLatin1String("fi")).replace(QChar(0xFB02), QLatin1String("fl"));
        // Checked before the text, because after most failures the text is empty and would only
        // produce a misleading "missing" message.
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // a value may also be a line's cells, as they read with single spaces
        const QString cells = text.simplified();
        // A wanted value may match the raw or the single-spaced text; an unwanted one must be
        // absent from both. "Rossi Maria 0000000001 07.30 F10 08.00 00.30" spans several cells and
        // so relies on the single-spaced form.
        for (const QString &v : expected) {
            if (v.startsWith(QLatin1Char('!')))
                QVERIFY2(!text.contains(v.mid(1)) && !cells.contains(v.mid(1)),
                         qPrintable(QStringLiteral("%1 printed in:\n%2").arg(v.mid(1), text)));
            else
                QVERIFY2(text.contains(v) || cells.contains(v), qPrintable(QStringLiteral("%1 missing in:\n%2").arg(v, text)));
        }
        // no text cut short by its cell
        QVERIFY2(!text.contains(QChar(0x2026)), qPrintable(text));
        // only Rossi was chosen
        if (kind != QLatin1String("none"))
            QVERIFY2(!text.contains(QStringLiteral("Bianchi")), qPrintable(text));
    }

    // What one report leaves in the module never limits the next: the site of the site
    // variant, the day of a day report; a range report copies the shifts of each of its days.
    void earlierReportsLimitNoLaterOne()
    {
        // Counts the shifts stored for 1001 on a day. A failed query gives -1, which satisfies
        // neither the check for 0 nor the check for more than 0.
        auto shifts = [](const char *day) {
            QSqlQuery q(qqoQzGlobConn());
            q.exec(QStringLiteral("SELECT COUNT(*) FROM TQTU_QUADTURNI Q "
                                                               "INNER JOIN TANAORO AO ON (AO.IANAOROID = Q.IANAOROID) "
                                                               "WHERE AO.IANAID = 1001 AND Q.DQTUDATE = DATE '%1'")
                                                    .arg(QLatin1String(day)));
            return q.next() ? q.value(0).toInt() : -1;
        };
        QString error;
        auto site = [](TfmQzMultiSelect &f) {
            auto *s = qobject_cast<TfmZetSelDateSedeDesc *>(&f);
            s->rxdFine->SetDate(QDate(2025, 9, 15));
            s->rgTmb->SetItemIndex(1);
            s->cbSedi->setCurrentIndex(s->cbSedi->findText(QStringLiteral("Sede centrale")));
            chooseRossi(f);
        };
        // The text is ignored; this run is made for the state it leaves in the shared report
        // module.
        run(8058, true, site, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Proves that the site condition really was left behind. Without this the check for
        // "(1=1)" after the next report could pass with nothing to undo.
        QVERIFY(dmZETRpt->qquPresentiDaySedeDesc->SelectSQL.contains(QStringLiteral(":SITEDESC")));
        // the month time card after it: every site, no shifts copied for the stale day
        exec(QStringLiteral("DELETE FROM TQTU_QUADTURNI WHERE DQTUDATE = DATE '2025-09-15'"));
        run(8031, true, [](TfmQzMultiSelect &f) { month(f, QDate(2025, 9, 1)); chooseRossi(f); }, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(dmZETRpt->qquPresentiDaySedeDesc->SelectSQL.contains(QStringLiteral("(1=1)")));
        // The rows were deleted just before the run, so any count above 0 would mean that the
        // month card copied shifts for the day of the previous report.
        QCOMPARE(shifts("2025-09-15"), 0);
        // a range report copies each day of the range before the lateness query reads it
        exec(QStringLiteral("DELETE FROM TQTU_QUADTURNI WHERE DQTUDATE BETWEEN DATE '2025-09-15' AND DATE '2025-09-17'"));
        const QString text = run(8043, true, [](TfmQzMultiSelect &f) {
            auto *r = qobject_cast<TfmZetRSelDateBetween *>(&f);
            r->rxdInizio->SetDate(QDate(2025, 9, 15));
            r->rxdFine->SetDate(QDate(2025, 9, 17));
            r->rgTmb->SetItemIndex(0);
            chooseRossi(f);
        }, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // The shifts of these days were deleted beforehand, so the rows found now come from the
        // range report itself.
        for (const char *day : {"2025-09-15", "2025-09-16", "2025-09-17"})
            QVERIFY2(shifts(day) > 0, day);
        // her entry at 08.05 is late on the 07.30 shift copied for that day
        QVERIFY2(text.contains(QStringLiteral("08.05")), qPrintable(text));
    }

    // The night and holiday service of a month: the night and holiday time of each pair and
    // the person's totals.
    void nightAndHolidayService()
    {
        exec(QStringLiteral("INSERT INTO TYCAL_CALENDARIO (DYCALDATA, IYCALFESTIVO) VALUES (DATE '2025-09-15', 1)"));
        // An evening pair from 1290 (21.30) to 1440 (24.00): with the night starting at 22.00, 120
        // of its 150 minutes are night service, printed as 02.00.
        exec(QStringLiteral("INSERT INTO TTMB_TIMBRATURE (ITMBID, IANABDGID, ITMBQORA, STMBQVERSO, STMBQORG, DTMBQDATA) "
                            "VALUES (60, 1001, 1290, '0', 'T1', DATE '2025-09-19')"));
        exec(QStringLiteral("INSERT INTO TTMB_TIMBRATURE (ITMBID, IANABDGID, ITMBQORA, STMBQVERSO, STMBQORG, DTMBQDATA) "
                            "VALUES (61, 1001, 1440, '1', 'T1', DATE '2025-09-19')"));
        QString error;
        const QString text = run(8047, true, [](TfmQzMultiSelect &f) { month(f, QDate(2025, 9, 1)); chooseRossi(f); }, &error);
        // The deletes precede the checks because a failing check returns from the test at once and
        // would leave the rows to the later tests.
        exec(QStringLiteral("DELETE FROM TTMB_TIMBRATURE WHERE ITMBID IN (60, 61)"));
        exec(QStringLiteral("DELETE FROM TYCAL_CALENDARIO"));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QStringList lines;
        for (const QString &l : text.split(QLatin1Char('\n')))
            if (!l.simplified().isEmpty())
                lines << l.simplified();
        const int head = lines.indexOf(QStringLiteral("Data Entrata Uscita Notturno Festivo"));
        // indexOf gives -1 when the header is missing, and 0 would mean nothing is printed above
        // it. The three lines after it are the holiday pair, 845 - 485 = 360 minutes or 06.00, the
        // night pair, and the totals.
        QVERIFY2(head > 0, qPrintable(text));
        // the holiday pair 08.05-14.05 (the acquired clock-ins), the night from 22.00
        QCOMPARE(lines.mid(head + 1, 3), (QStringList{"15/09/2025 08.05 14.05 06.00", "19/09/2025 21.30 24.00 02.00",
                                                      "Totale del mese 02.00 06.00"}));
    }

    // The first staff row is already current when the dialog closes: it still gets the chosen
    // range (the shifts of each day) and not what a one-day report left.
    void rangeForTheFirstStaffRow()
    {
        // Bianchi (1002), first in the list, late on the 15th and the 17th
        exec(QStringLiteral("INSERT INTO TTMB_TIMBRATURE (ITMBID, IANABDGID, ITMBQORA, STMBQVERSO, STMBQORG, DTMBQDATA) "
                            "VALUES (50, 1002, 490, '0', 'T1', DATE '2025-09-15')"));
        // 495 minutes is 08.15, and the 490 of the 15th is 08.10. Different times let the check at
        // the end tell the two days apart.
        exec(QStringLiteral("INSERT INTO TTMB_TIMBRATURE (ITMBID, IANABDGID, ITMBQORA, STMBQVERSO, STMBQORG, DTMBQDATA) "
                            "VALUES (51, 1002, 495, '0', 'T1', DATE '2025-09-17')"));
        auto chooseBianchi = [](TfmQzMultiSelect &f) {
            QzQueryCollection *l = f.xqcMultiSelect();
            for (int r = 0; l && r < l->RecordCount(); ++r)
                if (l->Value(r, QStringLiteral("IANAID")).toInt() == 1002)
                    f.SelectRow(r, false);
        };
        QString error;
        // A one-day report for the same person comes first, so that the module holds a single day
        // when the range report starts.
        run(8019, true, [&](TfmQzMultiSelect &f) {
            auto *d = qobject_cast<TfmZetRSelDate *>(&f);
            d->rxdFine->SetDate(QDate(2025, 9, 15));
            d->rgTmb->SetItemIndex(0);
            chooseBianchi(f);
        }, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Keeps the shifts of the 15th but drops the later ones. The lateness of the 17th can then
        // be found only if the range report copies that day's shift again.
        exec(QStringLiteral("DELETE FROM TQTU_QUADTURNI WHERE IANAOROID = 1001 AND DQTUDATE > DATE '2025-09-15'"));
        const QString text = run(8043, true, [&](TfmQzMultiSelect &f) {
            auto *r = qobject_cast<TfmZetRSelDateBetween *>(&f);
            r->rxdInizio->SetDate(QDate(2025, 9, 15));
            r->rxdFine->SetDate(QDate(2025, 9, 19));
            r->rgTmb->SetItemIndex(0);
            chooseBianchi(f);
        }, &error);
        exec(QStringLiteral("DELETE FROM TTMB_TIMBRATURE WHERE ITMBID IN (50, 51)"));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        for (const char *v : {"Bianchi Giuseppe", "15/09/2025", "08.10", "17/09/2025", "08.15"})
            QVERIFY2(text.contains(QLatin1String(v)), qPrintable(QStringLiteral("%1 missing in:\n%2").arg(QLatin1String(v), text)));
    }

    // The month time card of Rossi, September 2025, from its column header to its totals.
    void monthTimeCardLineByLine()
    {
        // the day's shifts of her rotation, as the day reports leave them
        CopyDayShiftsFromRotation(1001, QDate(2025, 9, 15));
        // Both days are copied here because the month card does not copy shifts itself; relying on
        // rows from earlier tests would make the result depend on their order.
        CopyDayShiftsFromRotation(1001, QDate(2025, 9, 16));
        QString error;
        const QString text = run(8031, true, [](TfmQzMultiSelect &f) { month(f, QDate(2025, 9, 1)); chooseRossi(f); }, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QStringList lines;
        for (const QString &l : text.split(QLatin1Char('\n')))
            if (!l.simplified().isEmpty())
                lines << l.simplified().replace(QChar(0xFB01), QLatin1String("fi"));
        // value() gives an empty string past the end of the list, so a short page fails the
        // comparison instead of stopping on a bad index.
        QCOMPARE(lines.value(1), QStringLiteral("Mese di settembre 2025 - Anno scolastico 2025/2026 - Istituto 1"));
        QCOMPARE(lines.value(2), QStringLiteral("Rossi Maria Matricola 0000000001 - Badge 101"));
        const int head = lines.indexOf(QStringLiteral("Giorno Turni Timbrature Giustificativi Orario Lavor. Utili Saldo"));
        QVERIFY2(head > 0, qPrintable(lines.join(QLatin1Char('\n'))));
        // The first line reads: shift, reconciled entry and exit, then 360, 365, 365 and 5
        // minutes. The month's 06.05 is 365 + 0 from the two day rows, while 10.00 is the stored
        // month total of 600.
        const QStringList expected{
            QStringLiteral("lun 15/09 07.30-13.30 M 08.00 E 14.05 U 06.00 06.05 06.05 00.05"),
            QStringLiteral("mar 16/09 07.30-13.30 M FERIE 06.00 00.00 06.00 00.00"),
            QStringLiteral("Ore lavorate nel mese 06.05"),
            QStringLiteral("Totali del mese"),
            QStringLiteral("Ore Lavorate 10.00"),
            QStringLiteral("Totali dall'inizio dell'anno scolastico"),
            QStringLiteral("Ore Lavorate 10.00"),
            QStringLiteral("Pagina 1 di 1")};
        // Takes everything from the header to the end, so an extra line fails the test just as a
        // missing one does.
        QCOMPARE(lines.mid(head + 1), expected);
    }
};

QTEST_MAIN(TestReportList)
#include "tst_reportlist.moc"
