/*
 * Checks the enabling of subjects against a test database, first by calling MurAbilita directly,
 * then through the candidate frame and the wizard. init opens a connection and inserts five
 * subjects, each with a different starting state; cleanup removes the connection. Results are read
 * back with SQL as strings, with | between columns and - for null. Messages go to a scripted
 * prompter, whose answers must be queued before the click that asks for them.
 */
#include <QtTest>
#include <QButtonGroup>
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include "core/ZETmConn.h"
#include "masterdata/MurfAbilitazioni.h"
#include "masterdata/MurrDblAbilita.h"
#include "masterdata/MuruAbilita.h"
#include "suite/QzClassRegistry.h"
#include "suite/QzGlobalValues.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzSql.h"
#include "tests/support/TestDb.h"

namespace {
// The insert for subject 4 and the expected strings repeat 5 and 2040 as literals, so they have to
// change together with these constants.
constexpr int kInstitution = 5;
constexpr int kYear = 2040;
}

// Enabling wizard: subjects made staff of the institution in the chosen state.
class TestAbilita : public QObject
{
    Q_OBJECT
    QzScriptedPrompter m_prompter;
    // Made in init and released in cleanup, so each test has its own scope. The prompter it points
    // to is declared earlier and so outlives it.
    std::unique_ptr<QzPrompterScope> m_scope;

    // Asked anew at each call, because init sets up a new connection for each test.
    QSqlDatabase db() const { return qqoQzGlobConn(); }
    void exec(const QString &sql) { QzExecSql(db(), sql); }
    QStringList rows(const QString &sql) { return TestDb::rows(db(), sql); }
    void subject(int id, const QString &surname)
    {
        exec(QStringLiteral("INSERT INTO TANA_ANAGRAFICHE (IANAID, SANACOGNOME, SANANOME) VALUES (%1, '%2', 'X')").arg(id).arg(surname));
    }
    // Staff records of the subject: institution, state, and the year row's state.
    QStringList records(int ianaId)
    {
        // One line per staff record, such as 5|1|2040=1: institution 5, state 1, and state 1 in
        // the row of year 2040. Without year rows LIST gives null, shown as -, and a null state
        // becomes 0. The order by institution keeps the expected lists stable.
        return rows(QStringLiteral(
            "SELECT P.IDWGID, COALESCE(P.ISTABTALMEROID, 0), (SELECT LIST(A.IANSID || '=' || A.ISTABTALMEROID) FROM TAPER_PERSONALE A "
            "WHERE A.IANAPERID = P.IANAPERID) FROM TANAPER_PERSONALE P JOIN TANACAG C ON C.IANACAGID = P.IANACAGID "
            "WHERE C.IANAID = %1 ORDER BY P.IDWGID").arg(ianaId));
    }
    // The made-up names S1, S2 and so on differ from the surnames in the database, so a name in a
    // result shows that it came from this list.
    QList<QPair<int, QString>> chosen(std::initializer_list<int> ids)
    {
        QList<QPair<int, QString>> r;
        for (int id : ids)
            r << qMakePair(id, QStringLiteral("S%1").arg(id));
        return r;
    }
    QStringList captions(const QTreeWidget *lv, int col = 0)
    {
        QStringList r;
        for (int i = 0; i < lv->topLevelItemCount(); ++i)
            r << lv->topLevelItem(i)->text(col);
        return r;
    }

private slots:
    void init()
    {
        dmZETConn = new TdmZETConn;
        QVERIFY2(TestDb::openConnection(*dmZETConn), qPrintable(dmZETConn->LastError()));
        m_prompter.clear();
        m_scope = std::make_unique<QzPrompterScope>(&m_prompter);
        // The wizard is created without arguments and works for this institution and year; direct
        // calls to Apply are given both.
        xgvmGlobalVar()->SetValue(QStringLiteral("QZUP_DwgId"), QString::number(kInstitution));
        xgvmGlobalVar()->SetValue(QStringLiteral("QZUP_AnsId"), QString::number(kYear));
        subject(1, QStringLiteral("ANAGRAFE"));         // no category at all
        subject(2, QStringLiteral("ARCHIVIATO"));       // staff row archived
        // The filled DDELETE is what makes the category archived. There is no staff record under
        // it.
        exec(QStringLiteral("INSERT INTO TANACAG (IANACAGID, IANAID, ICAGID, DDELETE) VALUES (20, 2, 3, CURRENT_TIMESTAMP)"));
        subject(3, QStringLiteral("ALTROISTITUTO"));    // staff record elsewhere
        exec(QStringLiteral("INSERT INTO TANACAG (IANACAGID, IANAID, ICAGID) VALUES (30, 3, 3)"));
        // Institution 9 is not the one under test, and no year row is added, so records(3) starts
        // as 9|2|-.
        exec(QStringLiteral("INSERT INTO TANAPER_PERSONALE (IANAPERID, IANACAGID, IDWGID, ISTABTALMEROID) VALUES (30, 30, 9, 2)"));
        subject(4, QStringLiteral("ATTIVO"));           // already active here
        exec(QStringLiteral("INSERT INTO TANACAG (IANACAGID, IANAID, ICAGID) VALUES (40, 4, 3)"));
        exec(QStringLiteral("INSERT INTO TANAPER_PERSONALE (IANAPERID, IANACAGID, IDWGID, ISTABTALMEROID) VALUES (40, 40, 5, 1)"));
        subject(5, QStringLiteral("GENITORE"));
        // Category 2 instead of 3 keeps this subject out of the staff scopes.
        exec(QStringLiteral("INSERT INTO TANACAG (IANACAGID, IANAID, ICAGID) VALUES (50, 5, 2)"));
        // Generated keys then stay clear of the hand-written ones from 20 to 50 and can be
        // foreseen, which failureRollsEverythingBack relies on.
        for (const char *seq : {"GK_TANACAG", "GK_TANAPER_PERSONALE", "GK_TAPER_PERSONALE"})
            exec(QStringLiteral("ALTER SEQUENCE %1 RESTART WITH 1000").arg(QLatin1String(seq)));
    }
    void cleanup()
    {
        m_scope.reset();
        delete dmZETConn;
        // Leaves no dangling pointer between one test and the next init.
        dmZETConn = nullptr;
    }

    void subjectWithoutCategory()
    {
        const MurAbilita::Result r = MurAbilita::Apply(db(), chosen({1}), 1, kInstitution, kYear);
        QVERIFY(r.started);
        QCOMPARE(r.enabled, 1);
        // The date is compared inside the database and comes back as 1 or 0, so no date format
        // enters the expected text.
        const QStringList cag = rows(QStringLiteral("SELECT ICAGID, SANACAGCODE, CASE WHEN DSTART = CURRENT_DATE THEN 1 ELSE 0 END "
                                                    "FROM TANACAG WHERE IANAID = 1"));
        QCOMPARE(cag.size(), 1);
        // Category 3, a code of exactly ten digits, and a start date of today.
        QVERIFY2(QRegularExpression(QStringLiteral("^3\\|\\d{10}\\|1$")).match(cag.first()).hasMatch(), qPrintable(cag.first()));
        QCOMPARE(records(1), QStringList{QStringLiteral("5|1|2040=1")});
    }

    void archivedCategoryLeftAlone()
    {
        // The archived subject comes first, to show that skipping it does not stop the run before
        // subject 1.
        const MurAbilita::Result r = MurAbilita::Apply(db(), chosen({2, 1}), 1, kInstitution, kYear);
        QCOMPARE(r.enabled, 1);
        QCOMPARE(r.archivedOnly, QStringList{QStringLiteral("S2")});
        // Still one row: no second category is opened beside the archived one.
        QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM TANACAG WHERE IANAID = 2")), QStringList{QStringLiteral("1")});
        QVERIFY(records(2).isEmpty());
    }

    void recordOfAnotherInstitutionStays()
    {
        MurAbilita::Apply(db(), chosen({3}), 1, kInstitution, kYear);
        // the other institution's record keeps its place and state; this one gets its own
        QCOMPARE(records(3), (QStringList{QStringLiteral("5|1|2040=1"), QStringLiteral("9|2|-")}));
        // a second run updates the same rows
        MurAbilita::Apply(db(), chosen({3}), 2, kInstitution, kYear);
        // State 2 replaces state 1 in both the staff record and the year row, and there are still
        // two records, so the second run inserted none.
        QCOMPARE(records(3), (QStringList{QStringLiteral("5|2|2040=2"), QStringLiteral("9|2|-")}));
    }

    void failureRollsEverythingBack()
    {
        // the year row key of the second subject collides
        exec(QStringLiteral("INSERT INTO TAPER_PERSONALE (IAPERID, IANAPERID, IANSID, ISTABTALMEROID) VALUES (1002, 777, 2000, 1)"));
        try {
            // Subject 1 goes through before subject 3 fails on key 1002, so there is finished work
            // to undo. The planted row belongs to another record and year and collides by its key
            // alone.
            MurAbilita::Apply(db(), chosen({1, 3}), 1, kInstitution, kYear);
            QFAIL("no error");
        } catch (const QzError &e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("Abilitazione non riuscita (S3)")), qPrintable(e.message()));
        }
        QVERIFY(records(1).isEmpty());
        QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM TANACAG WHERE IANAID = 1")), QStringList{QStringLiteral("0")});
        // Only the record that existed before the run is left.
        QCOMPARE(records(3), QStringList{QStringLiteral("9|2|-")});
    }

    void candidates()
    {
        TfrMurDblAbilita frame;
        QzParams p;
        frame.LoadCandidates(db(), MurAbilita::CandidateSql(MurAbilita::Staff, 1, kInstitution, kYear, p), p);
        // state 1 offers who is not active here; an empty state reads "Non in servizio"
        QCOMPARE(captions(frame.lvLeft), (QStringList{QStringLiteral("ALTROISTITUTO X"), QStringLiteral("ARCHIVIATO X")}));
        QCOMPARE(captions(frame.lvLeft, 1), (QStringList{QStringLiteral("Non in servizio"), QStringLiteral("Non in servizio")}));
        frame.LoadCandidates(db(), MurAbilita::CandidateSql(MurAbilita::AllSubjects, 1, kInstitution, kYear, p), p);
        // The wider scope adds GENITORE, whose category is not 3. ANAGRAFE has no category row and
        // is not offered here either.
        QCOMPARE(captions(frame.lvLeft), (QStringList{QStringLiteral("ALTROISTITUTO X"), QStringLiteral("ARCHIVIATO X"),
                                                      QStringLiteral("GENITORE X")}));
        frame.LoadCandidates(db(), MurAbilita::CandidateSql(MurAbilita::StaffOfInstitution, 2, kInstitution, kYear, p), p);
        // Asking for state 2 offers ATTIVO, which has state 1 here; subjects without a record at
        // this institution are left out.
        QCOMPARE(captions(frame.lvLeft), QStringList{QStringLiteral("ATTIVO X")});
        QCOMPARE(captions(frame.lvLeft, 1), QStringList{QStringLiteral("Attivo")});
    }

    void notAdministratorNeverShown()
    {
        // With no user profiles left, the current user does not count as administrator.
        exec(QStringLiteral("DELETE FROM TYPRF_PROFILIUTENTE"));
        std::unique_ptr<QWidget> w(QzClassRegistry::instance().Create(QStringLiteral("TfmMurAbilita"), nullptr));
        auto *wiz = qobject_cast<TfmMurAbilita *>(w.get());
        QVERIFY(wiz);
        // were it shown, its event loop would run this and close it
        bool ranShown = false;
        QTimer::singleShot(0, wiz, [&]() { ranShown = true; wiz->reject(); });
        QCOMPARE(wiz->exec(), int(QDialog::Rejected));
        // Closing a shown wizard with reject() would also give Rejected, so the result alone
        // proves nothing; the flag tells the two cases apart.
        QVERIFY(!ranShown);
        QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("Questa operazione è consentita al solo amministratore")});
        QVERIFY(!wiz->isVisible());
    }

    void wizardRun()
    {
        std::unique_ptr<QWidget> w(QzClassRegistry::instance().Create(QStringLiteral("TfmMurAbilita"), nullptr));
        auto *wiz = qobject_cast<TfmMurAbilita *>(w.get());
        QVERIFY(wiz);
        wiz->show();
        QCOMPARE(wiz->windowTitle(), QStringLiteral("Abilitazioni"));
        QCOMPARE(wiz->buOk->text(), QStringLiteral("Applica"));
        QCOMPARE(wiz->rgAna->checkedId(), 2);
        QCOMPARE(wiz->lbStato->count(), 2);
        // declining the scope of every subject keeps the first page
        wiz->rgAna->button(0)->click();
        // The answer is queued before the click, because the question is asked and answered within
        // it.
        m_prompter.answer(mrNo);
        wiz->buNext->click();
        QCOMPARE(wiz->CurrentPage(), 0);
        wiz->rgAna->button(1)->click();
        wiz->buNext->click();
        QCOMPARE(wiz->CurrentPage(), 1);
        // The second page lets the user go on only once a state is selected.
        QVERIFY(!wiz->buNext->isEnabled());
        wiz->lbStato->setCurrentRow(0);
        QVERIFY(wiz->buNext->isEnabled());
        wiz->buNext->click();
        QCOMPARE(wiz->CurrentPage(), 2);
        QVERIFY(wiz->chkImpSalPlu->isVisible());
        QVERIFY(!wiz->buOk->isEnabled());
        // OK becomes available only with subjects in the right-hand list.
        wiz->frMurDblAbilita->MoveAll(wiz->frMurDblAbilita->lvLeft, wiz->frMurDblAbilita->lvRight);
        QVERIFY(wiz->buOk->isEnabled());
        // Drops the earlier question, so that texts() below holds this run's messages alone. The
        // new answer is queued after it.
        m_prompter.clear();
        m_prompter.answer(mrYes);
        // Called directly rather than clicked, because its return value tells whether the run
        // succeeded.
        QVERIFY(wiz->buOkClick());
        QCOMPARE(m_prompter.texts(), (QStringList{
            QStringLiteral("Confermi l'assegnazione dello stato Attivo a tutti soggetti anagrafici selezionati?"),
            QStringLiteral("Operazione terminata\nNon abilitati perché la loro categoria Personale è archiviata: ARCHIVIATO X.")}));
        QCOMPARE(records(3).first(), QStringLiteral("5|1|2040=1"));

        // a failed run says so and never "Operazione terminata"
        wiz->buPrior->click();
        wiz->lbStato->setCurrentRow(1);
        wiz->buNext->click();
        wiz->frMurDblAbilita->MoveAll(wiz->frMurDblAbilita->lvLeft, wiz->frMurDblAbilita->lvRight);
        // New year rows draw their keys from 1000 again and so run into those written by the first
        // run.
        exec(QStringLiteral("ALTER SEQUENCE GK_TAPER_PERSONALE RESTART WITH 1000"));
        // Moving the existing rows to 1999 leaves none for 2040, so the run has to insert instead
        // of updating, and the insert hits the used key.
        exec(QStringLiteral("UPDATE TAPER_PERSONALE SET IANSID = 1999"));
        m_prompter.clear();
        m_prompter.answer(mrYes);
        QVERIFY(!wiz->buOkClick());
        // The last message must be the error itself, with no closing message after it.
        QCOMPARE(m_prompter.prompts.last().type, mtError);
        QVERIFY(!m_prompter.texts().join(QLatin1Char('\n')).contains(QStringLiteral("Operazione terminata")));
    }
};

QTEST_MAIN(TestAbilita)
#include "tst_abilita.moc"
