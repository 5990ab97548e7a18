/*
 * Runs the qualifications window, obtained by its registered name, against rows that the cases
 * insert into TQUAP_QUALPERS by plain SQL. The rows go in before the window is created, then the
 * cases work through the frame's actions, its code check and the dataset behind them. Results are
 * read from the dataset's state, the recorded prompts and the table itself. The connection and the
 * scripted prompts are set up before a case and torn down after it.
 */
#include <QtTest>
#include <QAction>
#include "masterdata/MurfQualif.h"
#include "masterdata/MurrQualif.h"
#include "suite/QzClassRegistry.h"
#include "suite/QzDBEdits.h"
#include "suite/QzQueryCollection.h"
#include "tests/support/TestDb.h"
#include "tests/support/TestFixtures.h"

// The qualifications window: the next free user code and the refusal of a code in use.
class TestQualif : public QObject, TMasterDataFixture
{
    Q_OBJECT

    const QString refusal = QStringLiteral("Non è possibile inserire un codice già esistente. Riprovare");

    // The window is created without a parent, so the returned pointer owns it. If the registry
    // yields another class the cast gives null, which is why callers check the result before using
    // it.
    std::unique_ptr<TfmMurQualif> window()
    {
        QWidget *w = QzClassRegistry::instance().Create(QStringLiteral("tfmmurqualif"), nullptr);
        std::unique_ptr<TfmMurQualif> f(qobject_cast<TfmMurQualif *>(w));
        if (f)
            f->show();
        return f;
    }
    // An id of 1 is stored as key 101. The description is pasted between quotes in the SQL, so it
    // must not contain an apostrophe.
    void qualification(int id, int code, const char *desc)
    {
        // keys above the ones the sequence hands out
        exec(QStringLiteral("INSERT INTO TQUAP_QUALPERS (IQUAPID, IQUAPUSERCODE, SQUAPLDESC, IDCTID) VALUES (%1, %2, '%3', 1)")
                 .arg(id + 100).arg(code).arg(QString::fromLatin1(desc)));
    }

private slots:
    void init()
    {
        QString error;
        QVERIFY2(openConnection(&error), qPrintable(error));
        scriptPrompts();
    }
    void cleanup() { tearDown(); }

    void proposal_data()
    {
        QTest::addColumn<QList<int>>("codes");
        QTest::addColumn<int>("proposed");
        QTest::newRow("empty table") << QList<int>{} << 1;
        // The proposal is the highest code plus one, 7 + 1 = 8, and not the first gap.
        QTest::newRow("3 and 7") << QList<int>{3, 7} << 8;
    }
    void proposal()
    {
        QFETCH(QList<int>, codes);
        QFETCH(int, proposed);
        for (int i = 0; i < codes.size(); ++i)
            qualification(i + 1, codes.at(i), "Q");
        auto f = window();
        QVERIFY(f);
        QCOMPARE(f->xqcQualif->RecordCount(), codes.size());
        f->frMurQualif1->xacInsert->trigger();
        QCOMPARE(f->xqcQualif->state(), QzQueryCollection::dsInsert);
        QCOMPARE(f->xqcQualif->FieldByName("IQUAPUSERCODE").toInt(), proposed);
        QCOMPARE(f->frMurQualif1->xdiCod->text(), QString::number(proposed));
    }

    void codeChecks()
    {
        qualification(1, 3, "Docente scuola primaria");
        qualification(2, 7, "Collaboratore scolastico");
        auto f = window();
        QVERIFY(f);
        TfrMurQualif *fr = f->frMurQualif1;
        // editing: its own code is fine, another's is refused
        QVERIFY(f->xqcQualif->Locate("IQUAPID", 101));
        fr->xacEdit->trigger();
        // Key 101 holds code 3 and key 102 holds code 7, so 3 is the row's own code here and 7
        // belongs to the other row.
        QCOMPARE(fr->frMurQualif1xdiCodValidate("3"), QString());
        QCOMPARE(fr->frMurQualif1xdiCodValidate("7"), refusal);
        QCOMPARE(fr->frMurQualif1xdiCodValidate("0"), QString());
        QCOMPARE(fr->frMurQualif1xdiCodValidate("9"), QString());
        fr->xacCancel->trigger();

        // a new qualification may not take 7, keeps the short description it is given
        fr->xacInsert->trigger();
        QCOMPARE(fr->frMurQualif1xdiCodValidate("7"), refusal);
        // An insert has no code of its own, so 3, accepted while editing row 101, is now refused
        // too.
        QCOMPARE(fr->frMurQualif1xdiCodValidate("3"), refusal);
        fr->xdiCod->setText("7");
        QVERIFY(!fr->Save());
        QVERIFY(m_prompter.texts().join('\n').contains(refusal));
        QCOMPARE(f->xqcQualif->state(), QzQueryCollection::dsInsert);
        fr->xdiCod->setText("8");
        // The code goes into both the edit and the dataset field so that the two agree when the
        // record is saved.
        f->xqcQualif->SetFieldByName("IQUAPUSERCODE", 8);
        f->xqcQualif->SetFieldByName("SQUAPLDESC", QStringLiteral("Assistente amministrativo"));
        f->xqcQualif->SetFieldByName("SQUAPSDESC", QStringLiteral("Ass. amm."));
        f->xqcQualif->SetFieldByName("IDCTID", 2);
        // Drops the earlier refusal, so a failure message shows just what this save prompted.
        m_prompter.clear();
        QVERIFY2(fr->Save(), qPrintable(m_prompter.texts().join('\n')));
        QCOMPARE(TestDb::rows(db(), "SELECT IQUAPUSERCODE, SQUAPLDESC, SQUAPSDESC, IDCTID FROM TQUAP_QUALPERS "
                                    "WHERE IQUAPUSERCODE = 8"),
                 QStringList{"8|Assistente amministrativo|Ass. amm.|2"});
    }

    void qualificationInUseStays()
    {
        qualification(1, 3, "Docente");
        // Builds the chain that puts the qualification in use: person 1, then link row 31, then a
        // personnel row whose IQUAPID is 101.
        exec("INSERT INTO TANA_ANAGRAFICHE (IANAID, SANACOGNOME, SANANOME) VALUES (1, 'Rossi', 'Maria')");
        exec("INSERT INTO TANACAG (IANACAGID, IANAID, ICAGID) VALUES (31, 1, 3)");
        exec("INSERT INTO TANAPER_PERSONALE (IANAPERID, IANACAGID, IDWGID, IQUAPID, ISTABTALMEROID) VALUES (1, 31, 7, 101, 1)");
        auto f = window();
        QVERIFY(f);
        // The answer is Yes, so the surviving row can't be explained by a user who declined the
        // deletion.
        m_prompter.answer(mrYes);
        f->frMurQualif1->xacDelete->trigger();
        QCOMPARE(count("SELECT COUNT(*) FROM TQUAP_QUALPERS"), 1);
    }
};

QTEST_MAIN(TestQualif)
#include "tst_qualif.moc"
