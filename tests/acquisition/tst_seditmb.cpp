/*
 * Checks the text listing each terminal's last clock-in, then drives the clock-in sites window
 * from insert to close. Every test starts on a connection opened by init and released by cleanup,
 * so the rows that person and tmb write serve a single test. The keys link the two helpers: person
 * numbers the badge assignment like the staff member, so tmb takes that same number as its second
 * argument. The window test runs as one sequence, in which a site must be posted before its photo
 * can be loaded and saved.
 */
#include <QtTest>
#include <QAction>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include "acquisition/ZetfSediTmb.h"
#include "acquisition/ZetrSediTmb.h"
#include "acquisition/ZetuSediOrg.h"
#include "core/ZETuUtil.h"
#include "masterdata/zetRPhotoSede.h"
#include "suite/QzDBEdits.h"
#include "tests/support/TestDb.h"
#include "tests/support/TestFixtures.h"

// The clock-in sites and the last clock-in of each terminal, on staff active and not active
// in attendance, one with two categories.
class TestSediTmb : public QObject, TMasterDataFixture
{
    Q_OBJECT
    QTemporaryDir dir;

    // Category keys are id * 10 + c, so person 2 with two categories gets 20 and 21. More than ten
    // categories would run into the keys of the next id. The state goes on each category row, so a
    // person's categories share it.
    void person(int id, const char *surname, int state, int categories = 1)
    {
        // QString::arg replaces all occurrences of the lowest marker, so the single id fills both
        // the key and the name: person 1 is called N1. The badge code B1 below comes about the
        // same way.
        exec(QStringLiteral("INSERT INTO TANA_ANAGRAFICHE (IANAID, SANACOGNOME, SANANOME) VALUES (%1, '%2', 'N%1')")
                 .arg(id).arg(QLatin1String(surname)));
        for (int c = 0; c < categories; ++c) {
            const int cag = id * 10 + c;
            exec(QStringLiteral("INSERT INTO TANACAG (IANACAGID, IANAID, ICAGID) VALUES (%1, %2, 3)").arg(cag).arg(id));
            exec(QStringLiteral("INSERT INTO TANAPER_PERSONALE (IANAPERID, IANACAGID, IDWGID, ISTABTALMEROID, IDCTID, IQUAPID) "
                                "VALUES (%1, %1, 7, %2, 1, 900)").arg(cag).arg(state));
        }
        exec(QStringLiteral("INSERT INTO TBDG_BADGE (IBDGID, SBDGCOD) VALUES (%1, 'B%1')").arg(id));
        exec(QStringLiteral("INSERT INTO TANABDG (IANABDGID, IANAID, IBDGID, DSTART) VALUES (%1, %1, %1, DATE '2023-09-01')")
                 .arg(id));
    }
    void tmb(int id, int ianabdgid, const char *org, const char *day, int minute, const char *verso)
    {
        exec(QStringLiteral("INSERT INTO TTMB_TIMBRATURE (ITMBID, IANABDGID, STMBQORG, DTMBQDATA, ITMBQORA, STMBQVERSO, "
                            "STMBQCASUALCODE) VALUES (%1, %2, '%3', DATE '%4', %5, '%6', '')")
                 .arg(id).arg(ianabdgid).arg(QLatin1String(org), QLatin1String(day)).arg(minute).arg(QLatin1String(verso)));
    }

private slots:
    void init()
    {
        QString error;
        QVERIFY2(openConnection(&error), qPrintable(error));
        scriptPrompts();
        // Key 900 is the one person writes into each IQUAPID, so this row has to be there for the
        // qualification to appear in the text.
        exec("INSERT INTO TQUAP_QUALPERS (IQUAPID, SQUAPLDESC) VALUES (900, 'Collaboratore scolastico')");
    }
    void cleanup() { tearDown(); }

    void noClockIns()
    {
        QCOMPARE(LastClockInsText(db()), QStringLiteral("Non sono ancora state acquisite timbrature,nessun attualmente in uso"));
    }

    void lastClockInOfEachTerminal()
    {
        person(1, "ROSSI", 1);
        person(2, "BIANCHI", 2, 2);
        // Terminal 1 must report row 2: it shares the latest day with row 3, but minute 720 beats
        // 700 although row 3 has the higher key. On terminal 7 row 4 wins with minute 900 over
        // 1000, because the day counts before the minute.
        tmb(1, 1, "1", "2024-03-01", 480, "0");
        tmb(2, 1, "1", "2024-03-02", 720, "");
        tmb(3, 2, "1", "2024-03-02", 700, "1");
        tmb(4, 2, "7", "2024-03-02", 900, "1");
        tmb(5, 2, "7", "2024-02-02", 1000, "0");
        const QString text = LastClockInsText(db());
        // Row 2 has an empty direction, which is worded NESSUN VERSO, and state 1 reads ATTIVATO.
        // The other block covers direction 1 (USCITA) and state 2 (DISATTIVATO).
        const QString rossi = QStringLiteral(
            "- Nr. Orologio : 1\r\n      Ultima timbratura di ROSSI N1 badge nr.: B1\r\n"
            "      categoria: DOCENTE qualifica: COLLABORATORE SCOLASTICO\r\n"
            "      Eseguita il giorno: 02/03/2024 alle ore: ") + MinutesToText(720) + QStringLiteral(
            " con verso: NESSUN VERSO\r\n      Il dipendente risulta attualmente ATTIVATO in talmero.\r\r\n");
        const QString bianchi = QStringLiteral(
            "- Nr. Orologio : 7\r\n      Ultima timbratura di BIANCHI N2 badge nr.: B2\r\n"
            "      categoria: DOCENTE qualifica: COLLABORATORE SCOLASTICO\r\n"
            "      Eseguita il giorno: 02/03/2024 alle ore: ") + MinutesToText(900) + QStringLiteral(
            " con verso: USCITA\r\n      Il dipendente risulta attualmente DISATTIVATO in talmero.\r\r\n");
        // One block per terminal; two categories give two blocks.
        QCOMPARE(text.count(rossi), 1);
        QCOMPARE(text.count(bianchi), 2);
        // The equal length proves that nothing else, such as a heading or a block for an older
        // clock-in, is in the text.
        QCOMPARE(text.size(), rossi.size() + 2 * bianchi.size());
        QCOMPARE(LastClockInDirection("0"), QString("ENTRATA"));
    }

    void window()
    {
        auto *w = qobject_cast<TfmZetSediTmb *>(openWindow(QStringLiteral("tfmzetseditmb")));
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Sedi timbratura"));
        TfrZetSediTmb *fr = w->frZetSediTmb1;
        QVERIFY(fr->xqcSediTmb->Active());
        QVERIFY(fr->xqcSediTmb->DeleteSQL.isEmpty());

        // Inserting locks the photo until the row is posted.
        fr->xacInsert->trigger();
        QVERIFY(!fr->frPhotoSede1->acOpenPicture->isEnabled());
        QVERIFY(!fr->frPhotoSede1->acSavePictureDB->isEnabled());
        fr->xdeCod->setText("3");
        fr->xdeDesc->setText("Plesso centrale");
        fr->xdeOrg->setText("7");
        fr->xacPost->trigger();
        QVERIFY(m_prompter.texts().isEmpty());
        QVERIFY(fr->frPhotoSede1->acOpenPicture->isEnabled());
        // The final dash is how a site without a photo comes back; after the photo is saved the
        // same column must hold something else.
        QCOMPARE(TestDb::rows(db(), "SELECT ISDZCOD, SSDZDESC, SSDZORG, IFOTID FROM TSDZ_SEDITALMERO"),
                 QStringList{"3|Plesso centrale|7|-"});
        const int id = fr->xqcSediTmb->FieldByName("ISDZID").toInt();
        QVERIFY(id > 0);
        // The photo frame has to follow the key of the posted row, since that is the site the
        // photo will belong to.
        QCOMPARE(fr->frPhotoSede1->SubjectId(), id);

        // An unsaved photo is asked about; No keeps the window open.
        QImage img(40, 30, QImage::Format_RGB32);
        // A QImage built from a size starts with undefined pixels, so it is filled before being
        // written to disk.
        img.fill(Qt::green);
        const QString file = dir.filePath("sede.png");
        QVERIFY(img.save(file));
        QVERIFY(fr->frPhotoSede1->acOpenPictureAccept(file));
        // The answer is queued beforehand because the question is put while close() is still
        // running.
        m_prompter.answer(mrNo);
        QVERIFY(!w->close());
        QCOMPARE(m_prompter.texts(),
                 QStringList{"La foto della sede non è stata salvata!Procedere ugualmente alla chiusura?"});
        QCOMPARE(m_prompter.prompts.first().defaultButton, int(mbNo));
        // Saved, it closes without asking.
        QVERIFY(fr->frPhotoSede1->acSavePictureDBExecute());
        QVERIFY(TestDb::rows(db(), "SELECT IFOTID FROM TSDZ_SEDITALMERO").first() != "-");
        // Dropping the recorded texts makes the last check speak for the second close alone.
        m_prompter.clear();
        QVERIFY(w->close());
        QVERIFY(m_prompter.texts().isEmpty());
    }
};

// The Q_OBJECT class is defined in a .cpp file, so its moc output has to be included after it.
QTEST_MAIN(TestSediTmb)
#include "tst_seditmb.moc"
