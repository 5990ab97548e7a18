/*
 * Runs the absence import wizard on a real database, with absences coming from the personnel
 * tables (kind "pv") or from SQLite sources for "argo" and "sissi". init() seeds three persons and
 * a set of March 2024 absences, each chosen for one edge case. A test then stores a type mapping,
 * picks staff with wizard(), sets the period, queues answers and runs acImportExecute(). Results
 * are checked in three places: the justifications written, the prompts shown and the log text.
 * Answers have to be queued before the run, because questions are answered while it is going on.
 */
#include <QtTest>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeWidget>
#include "core/ZETmConn.h"
#include "core/ZETuUtil.h"
#include "core/ZetrDblSelectPer.h"
#include "imports/ZetfImportAss.h"
#include "imports/ZetmImpOtherSource.h"
#include "imports/ZetuImportAss.h"
#include "suite/QzAdoConnection.h"
#include "suite/QzClassRegistry.h"
#include "suite/QzClientDataSet.h"
#include "suite/QzDBDateEdit.h"
#include "suite/QzGlobalValues.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzSql.h"
#include "tests/imports/AbsenceImportFixture.h"
#include "tests/imports/OtherSourceFixture.h"
#include "tests/support/TestDb.h"

using namespace OtherSource;

// The absence import on a real database. March 2024: Friday 1, weekend 2-3, Monday 4.
// Rossi Anna (ATA, holiday scope 4) and D'Amico Luca (teacher, scope 2) both work
// Monday to Friday 08.00-14.00 (360 minutes); 19 March is a holiday for ATA staff only.
// Types: 20 "MALATTIA", 21 "PERMESSO ORARIO". Rossi already has a MALATTIA on 4 March, and
// her day row of 6 March is closed, so that day has no live day row.
namespace {
constexpr int kInstitution = 77;
// Subject ids, also used to pick staff in the wizard. The category rows of Rossi and D'Amico are
// 101 and 102, which the absence rows in init() refer to.
constexpr int kRossi = 1, kDamico = 2, kBianchi = 3;
QDate m(int day) { return QDate(2024, 3, day); }

// A recording wizard: the save dialog answers with a file chosen beforehand.
class TestWizard : public TfmZetImportAss
{
public:
    using TfmZetImportAss::TfmZetImportAss;
    // Returned as the chosen path, so a test sets it before clicking the log button.
    QString answer;
    // Counts the calls, so a test can also show that the save dialog was not opened.
    int prompts = 0;
    // Folder and name are joined without a separator, so the folder has to arrive with its
    // trailing one.
    QString proposed;

protected:
    // Stands in for the real file dialog, which would wait for a user and block the test run.
    QString PromptSaveLog(const QString &dir, const QString &fileName) override
    {
        ++prompts;
        proposed = dir + fileName;
        return answer;
    }
};
}

// Everything is rebuilt around each test by init() and cleanup(), so a test may add types,
// triggers or absences without regard to the others.
class TestImportAss : public QObject
{
    Q_OBJECT

    QzScriptedPrompter m_prompter;
    std::unique_ptr<QzPrompterScope> m_scope;
    std::unique_ptr<TdmZETConn> m_conn;
    // Uses the connection and therefore comes after it: created later in init(), released earlier
    // in cleanup().
    std::unique_ptr<TdmZetImpOtherSource> m_dm;

    QSqlDatabase db() const { return qqoQzGlobConn(); }
    void exec(const QString &sql) { QzExecSql(db(), sql); }
    // Besides counting it also fetches a single id. A value that is not a number becomes 0, so an
    // id of 0 means that nothing usable was found.
    int count(const QString &sql) { return QzQuery(db(), sql).scalar(0).toInt(); }

    // The names are read as UTF-8. Kind 2 gives ATA staff and kind 1 a teacher, which decides
    // whose holiday calendar applies.
    void person(int id, const char *surname, const char *name, const char *birth, int kind)
    {
        for (const QString &sql : AbsenceImport::personStatements(id, QString::fromUtf8(surname), QString::fromUtf8(name), birth,
                                                                  kind, kInstitution))
            exec(sql);
    }

    // Imported justifications: "day type minutes whole" (whole: 1 or -), in day order.
    QStringList imported(int ianaid) { return AbsenceImport::importedJustifications(db(), ianaid); }

    // The stored mapping of a kind: source type -> mapped type ("" unmapped).
    void storeMapping(const QString &kind, const QList<QPair<QString, QString>> &rows)
    {
        // Builds in memory the four-column table in which a mapping is kept, and saves it as XML
        // under the archive code of the kind. The pair {"31", "20"} becomes a row with description
        // "tipo 20" and flag "M1".
        TQzClientDataSet ds;
        ds.CreateDataSet({{QStringLiteral("IN_Id"), QzFieldType::String, 50},
                          {QStringLiteral("OUT_id"), QzFieldType::String, 50},
                          {QStringLiteral("OUT_des"), QzFieldType::String, 100},
                          {QStringLiteral("STATUS__FLAG"), QzFieldType::String, 20}});
        for (const auto &r : rows) {
            ds.Append();
            ds.SetFieldByName(QStringLiteral("IN_Id"), r.first);
            ds.SetFieldByName(QStringLiteral("OUT_id"), r.second);
            // An empty target leaves description and flag empty as well, which is what an unmapped
            // type looks like. A target of "0" is not empty and is stored like a mapped one.
            ds.SetFieldByName(QStringLiteral("OUT_des"), r.second.isEmpty() ? QString() : QStringLiteral("tipo ") + r.second);
            ds.SetFieldByName(QStringLiteral("STATUS__FLAG"), r.second.isEmpty() ? QString() : QStringLiteral("M1"));
            ds.Post();
        }
        // The mapping is read when the import runs, so it may be stored after the wizard was made,
        // as logFile() does, but not after the run has started.
        SaveXmlTextToArchive(ds.ToXml(), TZetImportAssRun::MappingArchiveCode(kind));
    }

    // Returns a wizard with the given staff already in the right-hand list. The default leaves out
    // Bianchi, who has no absences in any source.
    std::unique_ptr<TestWizard> wizard(const QString &kind, const QList<int> &staff = {kRossi, kDamico})
    {
        // Set before the wizard is made, because the kind decides what the wizard offers: the
        // holiday box is hidden for argo.
        m_dm->SourceKind = kind;
        auto w = std::make_unique<TestWizard>();
        TfrZetDblSelectPer *picker = w->frZetDblSelectPer1;
        for (int i = picker->lvLeft->topLevelItemCount() - 1; i >= 0; --i) {
            QTreeWidgetItem *it = picker->lvLeft->topLevelItem(i);
            // Sets the state of every row, so an earlier selection does not linger. A person with
            // two badges has two rows with the same id, and both are taken.
            it->setSelected(staff.contains(TfrQzDoubleListView::ItemData(it).toInt()));
        }
        picker->MoveSelected(picker->lvLeft, picker->lvRight);
        return w;
    }

    // Sets plain text, as a user could leave it, so that empty and impossible dates reach the
    // period check too.
    void setPeriod(TfmZetImportAss &w, const QString &from, const QString &to)
    {
        w.edDayFrom->setText(from);
        w.edDayTo->setText(to);
    }

    QStringList logLines(const TfmZetImportAss &w) { return w.meImport->toPlainText().split(QLatin1Char('\n')); }

private slots:
    void initTestCase() { TestDb::workDir(); }

    // Seeds far more than one test uses. The tests limit it through the mapping, the staff and the
    // period, so a row added here may change the expected lists and logs of several tests.
    void init()
    {
        // sourceUnreachable() depends on no connection description being left over from another
        // test.
        removeUdls();
        m_prompter.clear();
        m_scope = std::make_unique<QzPrompterScope>(&m_prompter);
        m_conn = std::make_unique<TdmZETConn>();
        QVERIFY2(TestDb::openConnection(*m_conn), qPrintable(m_conn->LastError()));
        m_dm = std::make_unique<TdmZetImpOtherSource>();
        // A plain global pointer to the module owned by m_dm. cleanup() clears it before the
        // module is destroyed.
        dmZetImpOtherSource = m_dm.get();
        xgvmGlobalVar()->SetValue(QStringLiteral("QZUP_DwgId"), kInstitution);
        xgvmGlobalVar()->SetValue(QStringLiteral("QZUP_AnsId"), 23);

        for (const QString &sql : AbsenceImport::officeStatements())
            exec(sql);
        // Scope 4 is the ATA calendar, so 19 March is a holiday for Rossi but not for D'Amico,
        // whose scope is 2.
        exec(QStringLiteral("INSERT INTO TYCAL_CALENDARIO (DYCALDATA, IYCALFESTIVO, IYCALSCOPE) VALUES (DATE '2024-03-19', 1, 4)"));
        person(kRossi, "Rossi", "Anna", "1970-03-05", 2);
        person(kDamico, "D'Amico", "Luca", "1981-12-31", 1);
        person(kBianchi, "Bianchi", "Carla", "1980-01-01", 2);
        // Rossi's existing MALATTIA of 4 March and her closed day row of 6 March
        exec(QStringLiteral("INSERT INTO TQUG_QUADGIORN (IQUGID, IANAID, DQUGDATE, IQUGANOMALIA) VALUES (900004, 1, DATE '2024-03-04', 0)"));
        // A whole-day MALATTIA already in place: it causes the question, or the silent skip when
        // ckNoImp is ticked.
        exec(QStringLiteral("INSERT INTO TGIU_GIUSTIFIC (IGIUID, IQUGID, DGIUDATE, ITSAID, IGIUDURATA, LALLGIORNO) "
                            "VALUES (900004, 900004, DATE '2024-03-04', 20, 360, 1)"));
        // A filled DEND closes the day row. As it is the only row for 6 March, the import finds no
        // live one for that day.
        exec(QStringLiteral("INSERT INTO TQUG_QUADGIORN (IQUGID, IANAID, DQUGDATE, IQUGANOMALIA, DEND) "
                            "VALUES (900006, 1, DATE '2024-03-06', 0, DATE '2024-03-06')"));

        // the personnel module: sickness crossing the period's start, an hourly permit, sickness
        // over the ATA holiday, and a holiday period crossing the period's end
        exec(QStringLiteral("INSERT INTO TTAG_TIPIASSPER (ITAGID, STAGCOD, STAGDESC) VALUES (31, 'MAL', 'Malattia')"));
        exec(QStringLiteral("INSERT INTO TTAG_TIPIASSPER (ITAGID, STAGCOD, STAGDESC) VALUES (32, 'PO', 'Permesso orario')"));
        // Starts in February, so a period from 1 March has to cut it: the log shows 01/03 to 06/03
        // and February stays untouched.
        exec(QStringLiteral("INSERT INTO TASP_ASSENZEPER (IASPID, IANACAGID, ITAGID, DASPDATAINIZIO, DASPDATAFINE) "
                            "VALUES (1, 101, 31, DATE '2024-02-28', DATE '2024-03-06')"));
        // 2 hours and 30 minutes, expected as a timed justification of 150 minutes without the
        // whole-day mark.
        exec(QStringLiteral("INSERT INTO TASP_ASSENZEPER (IASPID, IANACAGID, ITAGID, DASPDATAINIZIO, DASPDATAFINE, IASPORE, IASPMINUTI) "
                            "VALUES (2, 101, 32, DATE '2024-03-13', DATE '2024-03-13', 2, 30)"));
        // Hours and minutes of zero count as a whole day, just like the null ones of absence 1: 18
        // March is expected with the full 360 minutes.
        exec(QStringLiteral("INSERT INTO TASP_ASSENZEPER (IASPID, IANACAGID, ITAGID, DASPDATAINIZIO, DASPDATAFINE, IASPORE, IASPMINUTI) "
                            "VALUES (3, 101, 31, DATE '2024-03-18', DATE '2024-03-19', 0, 0)"));
        // Lies wholly after March and must not show up in a result or in a log of the March runs.
        exec(QStringLiteral("INSERT INTO TASP_ASSENZEPER (IASPID, IANACAGID, ITAGID, DASPDATAINIZIO, DASPDATAFINE) "
                            "VALUES (4, 101, 31, DATE '2024-04-10', DATE '2024-04-12')"));
        // a type the stored mappings leave unmapped
        exec(QStringLiteral("INSERT INTO TTAG_TIPIASSPER (ITAGID, STAGCOD, STAGDESC) VALUES (33, 'ALT', 'Altro')"));
        // Falls on a working day within the period, so a justification on 20 March would mean that
        // an unmapped type was imported.
        exec(QStringLiteral("INSERT INTO TASP_ASSENZEPER (IASPID, IANACAGID, ITAGID, DASPDATAINIZIO, DASPDATAFINE) "
                            "VALUES (6, 101, 33, DATE '2024-03-20', DATE '2024-03-20')"));
        // Runs into April. Up to 31 March the working days are 25 to 29. The two festivity days
        // are used up first, on the 25th and 26th, and the remaining three days are holiday.
        exec(QStringLiteral("INSERT INTO TFEP_FERIEPERS (IFEPID, IANACAGID, DFEPDATAINIZIO, DFEPDATAFINE, IFEPDAYFERIE, IFEPDAYFESTB) "
                            "VALUES (1, 101, DATE '2024-03-25', DATE '2024-04-02', 7, 2)"));
    }

    void cleanup()
    {
        // The pointer goes before the module and the module before the connection, so nothing is
        // left pointing to a destroyed object.
        dmZetImpOtherSource = nullptr;
        m_dm.reset();
        m_conn.reset();
        m_scope.reset();
    }

    // Whole-day and timed absences, the period's start, an existing justification refused, a
    // day without day row, a holiday of the person's calendar, and the holidays.
    void personnelModule()
    {
        // Covers the three states of a mapping: two mapped types, one left empty, and one set to
        // "0".
        storeMapping(QStringLiteral("pv"), {{"31", "20"}, {"32", "21"}, {"33", ""}, {"34", "0"}});
        auto w = wizard(QStringLiteral("pv"));
        // isHidden() is asked because the window has not been shown. isVisible() would be false
        // for any control in it.
        QVERIFY(!w->ckFerie->isHidden());
        setPeriod(*w, QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024"));
        w->ckFerie->setChecked(true);
        // The only question of this run concerns 4 March, and the answer refuses the second
        // justification.
        m_prompter.answer(mrNo);
        w->acImportExecute();

        // Both types are created by the run itself, so their ids can be looked up only afterwards,
        // by their codes.
        const QString fest = QString::number(count("SELECT ITSAID FROM TTSA_TIPOSERASS WHERE ITSACOD = 11"));
        const QString ferie = QString::number(count("SELECT ITSAID FROM TTSA_TIPOSERASS WHERE ITSACOD = 10"));
        // 2 and 3 March have no shifts, 4 was refused, 6 has no live day row, 19 is the ATA
        // holiday; of the holidays the first two written days are festivities
        QCOMPARE(imported(kRossi), (QStringList{"1 20 360 1", "5 20 360 1", "13 21 150 -", "18 20 360 1",
                                                "25 " + fest + " 360 1", "26 " + fest + " 360 1", "27 " + ferie + " 360 1",
                                                "28 " + ferie + " 360 1", "29 " + ferie + " 360 1"}));
        QVERIFY(imported(kDamico).isEmpty());
        // The days 1, 5, 13 and 18. The permit of two and a half hours counts as a full day in
        // this total.
        QCOMPARE(w->AbsenceDays(), 4);
        QCOMPARE(w->HolidayDays(), 5);
        QCOMPARE(w->FailedCount(), 0);

        const QStringList texts = m_prompter.texts();
        QCOMPARE(texts.size(), 2);
        QCOMPARE(texts.at(0), QStringLiteral("Esiste già un giustificativo per il giorno 04/03/2024 per il soggetto anagrafico "
                                             "Rossi Anna\nVuoi aggiungere lo stesso il giustificativo?"));
        // "No" is the preset button, so just confirming the question does not add a second
        // justification.
        QCOMPARE(m_prompter.prompts.at(0).defaultButton, int(mbNo));
        QCOMPARE(texts.at(1), QStringLiteral("Importazione Terminata"));

        const QString sep(130, QLatin1Char('='));
        const QStringList log = logLines(*w);
        // The full log, line by line. All absences of a type stand under one heading for the
        // person, and the note on the closed day follows after them. 19 March is listed as part of
        // its absence although nothing was written for it.
        const QStringList expected = {
            sep, "Importazione delle assenze e delle ferie dal Personale", "per il periodo da 01/03/2024 a 31/03/2024",
            "per i seguenti soggetti anagrafici:", "D'Amico Luca", "Rossi Anna", sep,
            sep, "Importazione delle Assenze dal Personale PRATOVERDE", "Assenze di Rossi  Anna",
            "Cod Assenza: MAL - Descr.:Malattia dal: 01/03/2024 al:06/03/2024",
            "Cod Assenza: MAL - Descr.:Malattia dal: 18/03/2024 al:19/03/2024",
            "Giorno 06/03/2024: nessuna giornata di quadratura valida, giustificativo non inserito",
            sep, "Importazione delle Assenze dal Personale PRATOVERDE", "Assenze di Rossi  Anna",
            "Cod Assenza: PO - Descr.:Permesso orario dal: 13/03/2024 al:13/03/2024",
            sep, "Importazione delle Ferie dal Personale",
            sep, "Importazione Ferie", "Ferie di Rossi  Anna", "Ferie dal: 25/03/2024 al:31/03/2024",
            sep, "Importazione Terminata", "Assenze Importate: 4g - Ferie Importate: 5g", sep};
        QCOMPARE(log, expected);
        // the existing justification stays alone on its day
        QCOMPARE(count("SELECT COUNT(*) FROM TGIU_GIUSTIFIC WHERE DGIUDATE = DATE '2024-03-04'"), 1);
        // the closed day row got no justification and no new live day row was made beside it
        QCOMPARE(count("SELECT COUNT(*) FROM TGIU_GIUSTIFIC WHERE IQUGID = 0 OR IQUGID IS NULL"), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM TQUG_QUADGIORN WHERE IANAID = 1 AND DQUGDATE = DATE '2024-03-06'"), 1);
        // the types were created: holiday code 10, festivity code 11, both by days
        QCOMPARE(TestDb::rows(db(), "SELECT STSALDESC, STSASDESC, ITSACOD, ITGSID, IPREASSID FROM TTSA_TIPOSERASS "
                                    "WHERE ITSACOD IN (10, 11) ORDER BY ITSACOD"),
                 (QStringList{"Ferie|Ferie|10|2|2", "Festività|Festività|11|2|2"}));
    }

    // "Yes" to the question, holidays included, days without shifts included.
    void personnelModuleOptions()
    {
        // Type 32 is not mapped this time, which is why the permit of 13 March is missing from the
        // expected days.
        storeMapping(QStringLiteral("pv"), {{"31", "20"}});
        auto w = wizard(QStringLiteral("pv"), {kRossi});
        setPeriod(*w, QStringLiteral("01/03/2024"), QStringLiteral("19/03/2024"));
        // Includes holidays: 19 March is now written, but with 0 minutes because nothing is
        // planned on that day. The weekend is still left out, as that depends on chkComprNoTurno.
        w->ckDomenica->setChecked(true);
        m_prompter.answer(mrYes);
        w->acImportExecute();
        // 19 March is the ATA holiday: written with the day's planned minutes, none
        QCOMPARE(imported(kRossi), (QStringList{"1 20 360 1", "4 20 360 1", "5 20 360 1", "18 20 360 1", "19 20 0 1"}));
        // The seeded justification and the one added after "Yes" stand side by side: confirming
        // adds and does not replace.
        QCOMPARE(count("SELECT COUNT(*) FROM TGIU_GIUSTIFIC WHERE DGIUDATE = DATE '2024-03-04'"), 2);

        // a second run: days already imported are skipped unasked with ckNoImp
        m_prompter.clear();
        // Existing justifications are now skipped without a question, so no answer is queued for
        // this second run.
        w->ckNoImp->setChecked(true);
        w->chkComprNoTurno->setChecked(true);
        w->acImportExecute();
        QCOMPARE(m_prompter.texts(), QStringList{"Importazione Terminata"});
        // only the weekend, without shifts, was new
        QCOMPARE(imported(kRossi), (QStringList{"1 20 360 1", "2 20 0 1", "3 20 0 1", "4 20 360 1", "5 20 360 1",
                                                "18 20 360 1", "19 20 0 1"}));
        // The counter covers the latest run alone: 2 and 3 March, without the five days written by
        // the first run of the same wizard.
        QCOMPARE(w->AbsenceDays(), 2);
        // The wording "Servizi/Assenze Importati" belongs to argo and sissi. The personnel module
        // closes with absences and holidays on one line.
        QVERIFY(logLines(*w).contains("Servizi/Assenze Importati: 2g") == false);
        QVERIFY(logLines(*w).contains("Assenze Importate: 2g - Ferie Importate: 0g"));
    }

    // A person chosen through both of her badges is imported once.
    void chosenTwice()
    {
        // A second badge gives Rossi a second row in the picker, which lists badges and not
        // persons.
        exec(QStringLiteral("INSERT INTO TBDG_BADGE (IBDGID, SBDGCOD) VALUES (399, 'B399')"));
        exec(QStringLiteral("INSERT INTO TANABDG (IANABDGID, IANAID, IBDGID, DSTART) VALUES (399, 1, 399, DATE '2024-01-01')"));
        storeMapping(QStringLiteral("pv"), {{"31", "20"}});
        auto w = wizard(QStringLiteral("pv"), {kRossi});
        QCOMPARE(w->frZetDblSelectPer1->lvRight->topLevelItemCount(), 2);
        setPeriod(*w, QStringLiteral("01/03/2024"), QStringLiteral("05/03/2024"));
        m_prompter.answer(mrNo);
        w->acImportExecute();
        QCOMPARE(imported(kRossi), (QStringList{"1 20 360 1", "5 20 360 1"}));
        // One question and the closing message. A second pass over Rossi would at least have asked
        // about 4 March again.
        QCOMPARE(m_prompter.texts().size(), 2);
        QCOMPARE(w->AbsenceDays(), 2);
    }

    // A person whose work fails is rolled back and logged; the others go on, the end says so.
    void failedPersonGoesOn()
    {
        // The text of this exception has to reach the log, where it is searched for further down.
        exec(QStringLiteral("CREATE EXCEPTION E_PROVA 'giorno rifiutato'"));
        // Limited to type 20 on 5 March, so the trigger hits Rossi's sickness and spares her
        // permit as well as D'Amico's days.
        exec(QStringLiteral("CREATE TRIGGER T_PROVA FOR TGIU_GIUSTIFIC BEFORE INSERT AS BEGIN "
                            "IF (NEW.DGIUDATE = DATE '2024-03-05' AND NEW.ITSAID = 20) THEN EXCEPTION E_PROVA; END"));
        // 102 is D'Amico's category row. 7 and 8 March are a Thursday and a Friday, so both days
        // count.
        exec(QStringLiteral("INSERT INTO TASP_ASSENZEPER (IASPID, IANACAGID, ITAGID, DASPDATAINIZIO, DASPDATAFINE) "
                            "VALUES (5, 102, 31, DATE '2024-03-07', DATE '2024-03-08')"));
        storeMapping(QStringLiteral("pv"), {{"31", "20"}, {"32", "21"}});
        auto w = wizard(QStringLiteral("pv"));
        setPeriod(*w, QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024"));
        // Keeps 4 March from asking, so the closing message is the one prompt to look at.
        w->ckNoImp->setChecked(true);
        w->acImportExecute();
        // Rossi's sickness failed on 5 March: 1 March is not kept; her permit of the next type is
        QCOMPARE(imported(kRossi), QStringList{"13 21 150 -"});
        // Type 31 is worked off for D'Amico although it failed for Rossi: the rollback covers one
        // person and one type, not the whole run.
        QCOMPARE(imported(kDamico), (QStringList{"7 20 360 1", "8 20 360 1"}));
        // The day row made for 1 March has to vanish together with its justification.
        QCOMPARE(count("SELECT COUNT(*) FROM TQUG_QUADGIORN WHERE IANAID = 1 AND DQUGDATE = DATE '2024-03-01'"), 0);
        QCOMPARE(w->FailedCount(), 1);
        // Rossi's permit and D'Amico's two days. The 1 March that was rolled back is not in the
        // total.
        QCOMPARE(w->AbsenceDays(), 3);
        const QStringList log = logLines(*w);
        const int at = log.indexOf(QRegularExpression("^ERRORE: importazione non riuscita per Rossi Anna: .*giorno rifiutato.*"));
        // indexOf() gives -1 when nothing matches, and index 0 is the separator that opens the
        // log, so a real hit is above 0.
        QVERIFY2(at > 0, qPrintable(log.join('\n')));
        QVERIFY(log.contains("Dipendenti con importazione non riuscita: 1"));
        QVERIFY(log.contains("Servizi/Assenze Importati: 3g") == false);
        QVERIFY(log.contains("Assenze Importate: 3g - Ferie Importate: 0g"));
        QCOMPARE(m_prompter.prompts.last().text,
                 QStringLiteral("Importazione Terminata\n\nImportazione non riuscita per 1 dipendente: i dettagli sono nel log."));
        QCOMPARE(m_prompter.prompts.last().type, mtWarning);
    }

    void emptyMappingStillImportsHolidays()
    {
        // No mapping is stored, so the absences cannot be imported. The holidays need none, as
        // their types are found by flag or name or are created.
        auto w = wizard(QStringLiteral("pv"), {kRossi});
        setPeriod(*w, QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024"));
        w->ckFerie->setChecked(true);
        w->acImportExecute();
        // The warning is the first prompt and does not end the run: the five holiday days are
        // still written.
        QCOMPARE(m_prompter.texts().value(0),
                 QStringLiteral("IMPOSSIBILE ESEGUIRE L'IMPORTAZIONE DELLE ASSENZE: \nMANCA IL MAPPAGGIO DELLE TIPOLOGIE DI "
                                "SERVIZIO ASSENZA.\n\nESEGUIRE IL MAPPING CLICCANDO SULL'APPOSITA OPZIONE DEL MENU' IMPORT/EXPORT"));
        QCOMPARE(m_prompter.prompts.value(0).type, mtWarning);
        QCOMPARE(imported(kRossi).size(), 5);
        QVERIFY(logLines(*w).contains("Assenze NON Importate per mancanza mapping - Ferie Importate: 5g"));
    }

    // The import flags win over the names; archived types are not found; a day skipped
    // because of an existing justification moves the festivities on.
    void holidayTypes()
    {
        // Flagged for the import and fittingly named, but deleted. Type 42 below is ended by its
        // DEND. Neither may be chosen.
        exec(QStringLiteral("INSERT INTO TTSA_TIPOSERASS (ITSAID, ITSACOD, STSALDESC, LTSAISFERIEIMP, DDELETE) "
                            "VALUES (40, 40, 'FERIE', 1, CURRENT_TIMESTAMP)"));
        // Has no flag and can be found by its name alone, in small letters and with a longer text
        // than the plain word.
        exec(QStringLiteral("INSERT INTO TTSA_TIPOSERASS (ITSAID, ITSACOD, STSALDESC) VALUES (41, 41, 'festività soppresse')"));
        exec(QStringLiteral("INSERT INTO TTSA_TIPOSERASS (ITSAID, ITSACOD, STSALDESC, LTSAISFERIEIMP, DEND) "
                            "VALUES (42, 42, 'Ferie vecchie', 1, DATE '2020-01-01')"));
        // code 10 is taken by a live type
        exec(QStringLiteral("INSERT INTO TTSA_TIPOSERASS (ITSAID, ITSACOD, STSALDESC) VALUES (43, 10, 'ALTRO')"));
        // Uses the run object directly, without the wizard, since only the lookup of the types
        // matters here.
        TZetImportAssRun run(db(), m_dm.get());
        const int ferie = run.HolidayTypeId();
        // With no live holiday type to be found, the lookup creates one and returns its new id, so
        // only the ids it must not be can be named.
        QVERIFY(ferie > 0 && ferie != 40 && ferie != 42);
        QCOMPARE(run.FestivityTypeId(), 41);
        // Code 10 would be the usual one but is taken by the live type 43, so the new type gets
        // 11.
        QCOMPARE(TestDb::rows(db(), QStringLiteral("SELECT STSALDESC, ITSACOD FROM TTSA_TIPOSERASS WHERE ITSAID = %1").arg(ferie)),
                 QStringList{"Ferie|11"});

        // From here on there is a flagged type beside the unflagged "Ferie" just created and
        // beside type 41, so the flags have to decide.
        exec(QStringLiteral("INSERT INTO TTSA_TIPOSERASS (ITSAID, ITSACOD, STSALDESC, LTSAISFERIEIMP) VALUES (45, 45, 'Ferie AS', 1)"));
        exec(QStringLiteral("INSERT INTO TTSA_TIPOSERASS (ITSAID, ITSACOD, STSALDESC, LTSAISFETBIMP, ITSAMAXDURATA) "
                            "VALUES (46, 46, 'Fest. soppr.', 1, 300)"));
        // 25 March is already justified, which takes away the first day of the holiday period.
        exec(QStringLiteral("INSERT INTO TQUG_QUADGIORN (IQUGID, IANAID, DQUGDATE, IQUGANOMALIA) VALUES (900025, 1, DATE '2024-03-25', 0)"));
        exec(QStringLiteral("INSERT INTO TGIU_GIUSTIFIC (IGIUID, IQUGID, DGIUDATE, ITSAID, IGIUDURATA, LALLGIORNO) "
                            "VALUES (900025, 900025, DATE '2024-03-25', 45, 360, 1)"));
        // A new run object, so the types are looked up again now that the flagged ones exist.
        TZetImportAssRun holidays(db(), m_dm.get());
        // Without the wizard, the values it would pass on from its controls have to be set by
        // hand.
        holidays.SourceKind = QStringLiteral("pv");
        holidays.PeriodStart = m(1);
        holidays.PeriodEnd = m(31);
        holidays.Staff = {{kRossi, QStringLiteral("Rossi Anna")}};
        holidays.NoImp = true;
        QVERIFY(holidays.ImportHolidays());
        // festivities capped at 300 minutes
        QCOMPARE(imported(kRossi), (QStringList{"26 46 300 1", "27 46 300 1", "28 45 360 1", "29 45 360 1"}));
        // The skipped 25 March does not use up a festivity: the two fall on the 26th and 27th, at
        // 300 instead of 360 minutes, and 28 and 29 are holidays. That makes four days.
        QCOMPARE(holidays.HolidayDays, 4);
    }

    void argo()
    {
        QStringList s = argoSchema();
        // Person 7 will be found by name and birth date, person 8 by a link. Bianchi has no
        // counterpart, which gives the "Nessuna assenza" lines in the log.
        s << "INSERT INTO ANAGRAFE VALUES (7, 'Rossi', 'Anna', '1970-03-05', 'F', 'X', 1)"
          << "INSERT INTO ANAGRAFE VALUES (8, 'D''Amico', 'Luca', '1981-12-31', 'M', 'Y', 2)"
          << "INSERT INTO PER_TABELLA_ASSENZE VALUES (3, 'M01', 'Malattia', 'G')"
          << "INSERT INTO PER_TABELLA_ASSENZE VALUES (1, 'P02', 'Permesso orario', 'O')"
          << "INSERT INTO PER_TABELLA_ASSENZE VALUES (9, 'X09', 'Altro', 'G')"
          << "INSERT INTO PER_ASSENZE VALUES (100, 7, 3, '2024-02-28', '2024-03-05')"
          << "INSERT INTO PER_ASSENZE VALUES (101, 8, 3, '2024-03-28', '2024-04-02')"
          << "INSERT INTO PER_ASSENZE VALUES (102, 7, 3, '2024-03-18', '2024-03-19')"
          << "INSERT INTO PER_PERMESSI VALUES (10, 7, 1, '2024-03-13', 2, 30)";
        writeUdl(prtDir() + QStringLiteral("ArgoConn.udl"), sqliteInit(makeSqlite(QStringLiteral("argo-imp.db"), s)));
        // D'Amico is linked already, under an identifier the names would not find
        exec("INSERT INTO TANAZSG_TALMEROSISARG (IANAZSGID, IANAID, SSIDSOURCEIDENT, SSOURCETYPE) VALUES (900, 2, '8', 'argo')");
        // The registry now says "Luca Maria" and the source "Luca". A search by name would fail,
        // so D'Amico's days prove that the link was used.
        exec("UPDATE TANA_ANAGRAFICHE SET SANANOME = 'Luca Maria' WHERE IANAID = 2");
        // D'Amico already has a MALATTIA on 29 March: refused, while Rossi's of 4 March is added
        exec("INSERT INTO TQUG_QUADGIORN (IQUGID, IANAID, DQUGDATE, IQUGANOMALIA) VALUES (900029, 2, DATE '2024-03-29', 0)");
        exec("INSERT INTO TGIU_GIUSTIFIC (IGIUID, IQUGID, DGIUDATE, ITSAID, IGIUDURATA, LALLGIORNO) "
             "VALUES (900029, 900029, DATE '2024-03-29', 20, 360, 1)");
        // Type 9 is set to "0". The expected log has no line for it, not even a "Nessuna assenza"
        // one, so it is passed over entirely.
        storeMapping(QStringLiteral("argo"), {{"3", "20"}, {"1", "21"}, {"9", "0"}});
        auto w = wizard(QStringLiteral("argo"), {kRossi, kDamico, kBianchi});
        QVERIFY(w->ckFerie->isHidden());
        setPeriod(*w, QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024"));
        // Answers are used up in the order in which the questions come. Staff are handled by
        // surname, so "No" goes to D'Amico's 29 March and "Yes" to Rossi's 4 March.
        m_prompter.answer(mrNo);
        m_prompter.answer(mrYes);
        w->acImportExecute();

        // 19 March is Rossi's holiday
        QCOMPARE(imported(kRossi), (QStringList{"1 20 360 1", "4 20 360 1", "5 20 360 1", "13 21 150 -", "18 20 360 1"}));
        // Of 28 to 31 March the 29th was refused and the 30th and 31st are a weekend, so one day
        // is left.
        QCOMPARE(imported(kDamico), QStringList{"28 20 360 1"});
        // The first sixty characters end just before "soggetto", which is enough to tell the day
        // and with it the order of the questions.
        QCOMPARE(m_prompter.texts().value(0).left(60), QStringLiteral("Esiste già un giustificativo per il giorno 29/03/2024 per il"));
        QCOMPARE(m_prompter.texts().value(1).left(60), QStringLiteral("Esiste già un giustificativo per il giorno 04/03/2024 per il"));
        // Rossi found by name is linked for the next run, once
        QCOMPARE(TestDb::rows(db(), "SELECT IANAID, SSIDSOURCEIDENT FROM TANAZSG_TALMEROSISARG WHERE SSOURCETYPE = 'argo' ORDER BY IANAID"),
                 (QStringList{"1|7", "2|8"}));
        const QString sep(130, QLatin1Char('='));
        // The two blanks after the code belong to the real message. The marker takes the
        // identifier of the type, 3 or 1, and not its code M01 or P02.
        const QString none = QStringLiteral("Nessuna assenza con codice %1  trovata nel programma personale argo per "
                                            "Bianchi Carla nato il 01/01/1980 nel periodo selezionato");
        const QStringList log = logLines(*w);
        // The total of six is five days for Rossi, the permit included, and one for D'Amico. The
        // period of D'Amico's absence is cut to 31/03 in the log, although the source goes on to 2
        // April.
        const QStringList expected = {
            sep, "Importazione dei servizi/assenze dal Personale", "per il periodo da 01/03/2024 a 31/03/2024",
            "per i seguenti soggetti anagrafici:", "Bianchi Carla", "D'Amico Luca Maria", "Rossi Anna", sep,
            none.arg(3),
            sep, "Importazione dei servizi/assenze dal Personale ARGO", "Assenze di D'Amico  Luca Maria",
            "Cod Assenza: M01 - Descr.:Malattia dal: 28/03/2024 al:31/03/2024",
            sep, "Importazione dei servizi/assenze dal Personale ARGO", "Assenze di Rossi  Anna",
            "Cod Assenza: M01 - Descr.:Malattia dal: 01/03/2024 al:05/03/2024",
            "Cod Assenza: M01 - Descr.:Malattia dal: 18/03/2024 al:19/03/2024",
            sep, none.arg(1),
            sep, "Importazione dei servizi/assenze dal Personale ARGO", "Assenze di Rossi  Anna",
            "Cod Assenza: P02 - Descr.:Permesso orario dal: 13/03/2024 al:13/03/2024",
            sep, "Importazione Terminata", "Servizi/Assenze Importati: 6g", sep};
        QVERIFY2(log == expected, qPrintable(log.join('\n')));

        // Closing the wizard has to release the source as well: the kind is cleared and the
        // connection closed.
        w->reject();
        QVERIFY(m_dm->SourceKind.isEmpty());
        QVERIFY(!m_dm->ArgoConnection->Connected());
    }

    void sissi()
    {
        QStringList s = sissiSchema();
        // The absences are joined to the person by S1 and to their description by the code. The
        // name and birth date equal Rossi's, so she is found without a link.
        s << "INSERT INTO tb_cnl_dip VALUES ('S1', 'Rossi', 'Anna', '1970-03-05', 'F', 'X', 'A662', '1')"
          << "INSERT INTO tb_per_assdip VALUES ('S1', 'MAL', '2024-02-28', '2024-03-01')"
          << "INSERT INTO tb_per_assdip VALUES ('S1', 'MAL', '2024-03-04', '2024-03-05')"
          << "INSERT INTO tb_per_assdip VALUES ('S1', 'FER', '2024-03-13', '2024-03-13')"
          << "INSERT INTO tb_per_assdip VALUES ('S1', 'MAL', '2024-03-19', '2024-03-19')"
          << "INSERT INTO tb_per_assen VALUES ('MAL', 'Malattia', 'S')"
          << "INSERT INTO tb_per_assen VALUES ('FER', 'Permesso', 'S')";
        writeUdl(prtDir() + QStringLiteral("SissiConn.udl"), sqliteInit(makeSqlite(QStringLiteral("sissi-imp.db"), s)));
        storeMapping(QStringLiteral("sissi"), {{"MAL", "20"}, {"FER", "21"}});
        auto w = wizard(QStringLiteral("sissi"), {kRossi});
        setPeriod(*w, QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024"));
        // For 4 March, the one day in the period on which Rossi already has a justification.
        m_prompter.answer(mrNo);
        w->acImportExecute();
        // every SISSI absence is a whole day; 4 March refused at the question; 19 March is
        // Rossi's holiday
        QCOMPARE(imported(kRossi), (QStringList{"1 20 360 1", "5 20 360 1", "13 21 360 1"}));
        // A person found by name is linked during the absence import too, so the next run can go
        // by the identifier.
        QCOMPARE(TestDb::rows(db(), "SELECT IANAID, SSIDSOURCEIDENT FROM TANAZSG_TALMEROSISARG WHERE SSOURCETYPE = 'sissi'"),
                 QStringList{"1|S1"});
        const QStringList log = logLines(*w);
        QVERIFY(log.contains("Cod Assenza: MAL - Descr.:Malattia dal: 01/03/2024 al:01/03/2024"));
        // The refused 4 March is still part of this line: the log states the period of the absence
        // and not the days written.
        QVERIFY(log.contains("Cod Assenza: MAL - Descr.:Malattia dal: 04/03/2024 al:05/03/2024"));
        QVERIFY(log.contains("Cod Assenza: FER - Descr.:Permesso dal: 13/03/2024 al:13/03/2024"));
        QVERIFY(log.contains("Cod Assenza: MAL - Descr.:Malattia dal: 19/03/2024 al:19/03/2024"));
        QVERIFY(log.contains("Importazione dei servizi/assenze dal Personale SISSI"));
        // The days 1, 5 and 13. The refused day and the holiday do not count.
        QVERIFY(log.contains("Servizi/Assenze Importati: 3g"));
    }

    void sourceUnreachable()
    {
        // With a mapping in place and no connection description, the connection is the one thing
        // that can stop the run.
        storeMapping(QStringLiteral("sissi"), {{"MAL", "20"}});
        auto w = wizard(QStringLiteral("sissi"), {kRossi});
        setPeriod(*w, QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024"));
        w->acImportExecute();
        // Being the last prompt, it also shows that no closing message follows the failure.
        QCOMPARE(m_prompter.texts().last(), QStringLiteral("APERTURA CONNESSIONE CON SORGENTE DATI SISSI FALLITA: IMPOSSIBILE PROCEDERE."));
        QVERIFY(imported(kRossi).isEmpty());
        QVERIFY(!logLines(*w).contains(QStringLiteral("Importazione Terminata")));
        // The action must be enabled again after a failed run, or the user could not retry without
        // reopening the wizard.
        QVERIFY(w->acImport->isEnabled());
    }

    void periodChecks_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("messages");
        const QString empty = QStringLiteral("Date non valide: una delle due date è vuota.\n\nControllare le date di Inizio/Fine lavoro.");
        const QString order = QStringLiteral("Data finale deve essere maggiore o uguale a quella iniziale.\n\n"
                                             "Controllare le date di Inizio/Fine lavoro.");
        const QString year = QStringLiteral("L'importazione dati può essere eseguita al massimo per 1 anno completo.\n\n"
                                            "Controllare le date di Inizio/Fine lavoro.");
        // From 1 September 2023 to 1 September 2024 is 366 days, as February 2024 has 29. Four
        // more make 370, which is still accepted, and the next day is refused.
        QTest::newRow("370 days") << "argo" << "01/09/2023" << "05/09/2024" << QStringList();
        QTest::newRow("371 days") << "argo" << "01/09/2023" << "06/09/2024" << QStringList{year};
        QTest::newRow("sissi 371 days") << "sissi" << "01/09/2023" << "06/09/2024" << QStringList{year};
        // The one-year limit holds for argo and sissi. The personnel module accepts two years.
        QTest::newRow("pv no limit") << "pv" << "01/09/2023" << "06/09/2025" << QStringList();
        QTest::newRow("one day") << "pv" << "05/03/2024" << "05/03/2024" << QStringList();
        // An empty date does not end the checks: for argo the missing start also breaks the length
        // limit, so two messages appear. The same gap under "pv" gives one.
        QTest::newRow("empty start argo") << "argo" << "" << "05/09/2024" << QStringList{empty, year};
        QTest::newRow("empty end pv") << "pv" << "05/09/2024" << "" << QStringList{empty};
        // 31 February does not exist, so the field yields no date and is reported as empty.
        QTest::newRow("not a date") << "pv" << "31/02/2024" << "05/03/2024" << QStringList{empty};
        QTest::newRow("reversed") << "pv" << "06/03/2024" << "05/03/2024" << QStringList{order};
    }
    void periodChecks()
    {
        QFETCH(QString, kind);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, messages);
        auto w = wizard(kind, {kRossi});
        setPeriod(*w, from, to);
        // An accepted period must be silent and a refused one must say why, so the result has to
        // agree with whether messages are expected.
        QCOMPARE(w->ValidateImportPeriod(), messages.isEmpty());
        QCOMPARE(m_prompter.texts(), messages);
        for (const QzPrompt &p : m_prompter.prompts)
            QCOMPARE(p.type, mtError);
        // a refused period writes the header and nothing else
        m_prompter.clear();
        // Accepted periods are not run here, since this test concerns the refusal.
        if (!messages.isEmpty()) {
            storeMapping(QStringLiteral("pv"), {{"31", "20"}});
            w->acImportExecute();
            // Separator, title, period, the staff caption, one name, separator: six lines, and no
            // absence section after them.
            QCOMPARE(logLines(*w).size(), 6);
            QVERIFY(imported(kRossi).isEmpty());
        }
    }

    void pages()
    {
        // An empty staff list leaves the right-hand side of the picker empty, the state in which
        // the user may not go on.
        auto w = wizard(QStringLiteral("pv"), {});
        w->show();
        QCOMPARE(w->windowTitle(), QStringLiteral("Importazione Assenze"));
        QCOMPARE(w->Page(w->CurrentPage()), w->tsAna);
        QVERIFY(!w->buNext->isEnabled());
        QVERIFY(!w->buLog->isEnabled());
        TfrZetDblSelectPer *picker = w->frZetDblSelectPer1;
        // Three persons with one badge each give three rows.
        QCOMPARE(picker->lvLeft->topLevelItemCount(), 3);
        picker->lvLeft->topLevelItem(0)->setSelected(true);
        picker->MoveSelected(picker->lvLeft, picker->lvRight);
        // Follows from the move alone: one person on the right is enough to release the button.
        QVERIFY(w->buNext->isEnabled());
        w->buNext->click();
        QCOMPARE(w->Page(w->CurrentPage()), w->tsImport);
        QVERIFY(!w->buNext->isEnabled());
        // Saving the log is offered on the import page only, and going back disables it again at
        // the end of this test.
        QVERIFY(w->buLog->isEnabled());
        // the period is typed
        w->edDayFrom->clear();
        // The key events go straight to the field, whether or not it has the focus.
        QTest::keyClicks(w->edDayFrom, QStringLiteral("01/03/2024"));
        QCOMPARE(w->edDayFrom->Date(), m(1));
        // The focus can be checked only while the window is active, which not every platform
        // grants to a test. In that case the comparison passes without saying anything.
        QCOMPARE(QApplication::focusWidget() == w->buImport || !w->isActiveWindow(), true);
        w->buPrior->click();
        QVERIFY(!w->buLog->isEnabled());
    }

    void logFile()
    {
        // Day, month, two-digit year, hour and minute: 05 03 24 14 07. The time is passed in, so
        // the name can be checked exactly.
        QCOMPARE(TfmZetImportAss::LogFileName(QDateTime(QDate(2024, 3, 5), QTime(14, 7))), QStringLiteral("ZETImp0503241407.LOG"));
        auto w = wizard(QStringLiteral("pv"), {kRossi});
        // nothing to save: no dialog
        w->buLogClick();
        QCOMPARE(w->prompts, 0);
        setPeriod(*w, QStringLiteral("01/03/2024"), QStringLiteral("05/03/2024"));
        storeMapping(QStringLiteral("pv"), {{"31", "20"}});
        // Skips 4 March without asking, since no answer is queued.
        w->ckNoImp->setChecked(true);
        w->acImportExecute();
        const QString file = QzPaths::LogDir() + QStringLiteral("scelto.LOG");
        // A file left from an earlier run would otherwise be read back and hide a save that did
        // not happen.
        QFile::remove(file);
        w->answer = file;
        w->buLogClick();
        QCOMPARE(w->prompts, 1);
        QVERIFY(w->proposed.startsWith(QzPaths::LogDir() + QStringLiteral("ZETImp")));
        QVERIFY(w->proposed.endsWith(QStringLiteral(".LOG")));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString saved = QString::fromUtf8(f.readAll());
        // The editor separates lines with a bare line feed. The file has carriage return and line
        // feed, also after its last line.
        QCOMPARE(saved, w->meImport->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
        QVERIFY(saved.contains(QStringLiteral("Assenze Importate: 2g")));
    }
};

// Provides main() with the application object for the widgets. The .moc include is needed because
// the test class is declared in this source file.
QTEST_MAIN(TestImportAss)
#include "tst_importass.moc"
