/*
 * Plays the wizard as a user would, from the period page to the choice of people and Applica, then
 * calls the engine behind it directly for cases the window does not reach easily. QtTest runs init
 * before every test function and data row, and cleanup after it, so each starts from newly
 * inserted data. The helpers open, period, times and choose carry out the user's steps. The
 * scripted prompter supplies answers and records messages, while rows and count read back what was
 * stored.
 */
#include <QtTest>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include "core/ZETmAtt.h"
#include "reconciliation/ZetfAgendaTsa.h"
#include "reconciliation/ZetuAgendaTsa.h"
#include "core/ZetrDblSelectPer.h"
#include "suite/QzDBDateEdit.h"
#include "suite/QzEnum.h"
#include "suite/QzGlobalValues.h"
#include "suite/QzSql.h"
#include "suite/QzTransaction.h"
#include "tests/support/TestDb.h"
#include "tests/support/TestFixtures.h"

// The justification wizard on a real database. Three staff of one institution with the
// same timetable, Monday to Friday 08.00-15.12 (432 minutes). Week of 18 March 2024:
// Tuesday 19 is a holiday for ATA staff only, Saturday and Sunday have no shifts.
// Person 1 is ATA, person 2 a teacher who already has type 30 on Wednesday 20, and
// every insert for person 3 is refused by the server.
class TestAgendaTsa : public QObject, TMasterDataFixture
{
    Q_OBJECT

    static QDate m(int day) { return QDate(2024, 3, day); }

    // One id serves as the key of all the person's rows, which is why later checks can look up
    // shifts by IANAOROID with the person's number. The kind is 2 for ATA and 1 for a teacher, and
    // decides whether the holiday of the 19th applies. Group 7 matches the QZUP_DwgId value set in
    // init.
    void person(int id, const char *surname, int kind)
    {
        exec(QStringLiteral("INSERT INTO TANA_ANAGRAFICHE (IANAID, SANACOGNOME, SANANOME) VALUES (%1, '%2', 'N%1')")
                 .arg(id).arg(QLatin1String(surname)));
        exec(QStringLiteral("INSERT INTO TANACAG (IANACAGID, IANAID, ICAGID) VALUES (%1, %1, 3)").arg(id));
        exec(QStringLiteral("INSERT INTO TANAPER_PERSONALE (IANAPERID, IANACAGID, IDWGID, ISTABTALMEROID, IDCTID) "
                            "VALUES (%1, %1, 7, 1, %2)").arg(id).arg(kind));
        exec(QStringLiteral("INSERT INTO TBDG_BADGE (IBDGID, SBDGCOD) VALUES (%1, 'B%1')").arg(id));
        exec(QStringLiteral("INSERT INTO TANABDG (IANABDGID, IANAID, IBDGID, DSTART) VALUES (%1, %1, %1, DATE '2023-09-01')")
                 .arg(id));
        exec(QStringLiteral("INSERT INTO TANAORO (IANAOROID, IANAID, IOROID, DSTART) VALUES (%1, %1, 1, DATE '2024-01-01')")
                 .arg(id));
    }

    // "day from-to=duration allday" per live row of the type, in date order.
    QStringList rows(int ianaid, int itsaid)
    {
        // Columns come back joined by a bar, with a dash for null, as in "18|480|630|150|-". The
        // join also demands that the day row has the justification's own date, so a row attached
        // to the wrong day would be absent from the result and fail the comparison.
        return TestDb::rows(db(), QStringLiteral(
            "SELECT EXTRACT(DAY FROM G.DGIUDATE), G.IOREMININ, G.IOREMINOUT, G.IGIUDURATA, G.LALLGIORNO "
            "FROM TGIU_GIUSTIFIC G JOIN TQUG_QUADGIORN Q ON Q.IQUGID = G.IQUGID "
            "WHERE Q.IANAID = %1 AND G.ITSAID = %2 AND G.DDELETE IS NULL AND Q.DQUGDATE = G.DGIUDATE "
            "ORDER BY G.DGIUDATE, G.IGIUID").arg(ianaid).arg(itsaid));
    }

    TfmZetAgendaTsa *open()
    {
        // The cast gives null if the window is of another class; listsAndStart checks for that.
        auto *w = qobject_cast<TfmZetAgendaTsa *>(openWindow(QStringLiteral("TfmZetAgendaTsa")));
        return w;
    }

    // Fills the period page, then chooses the people.
    static void choose(TfmZetAgendaTsa *w, const QList<int> &people)
    {
        // The old selection is dropped first so that only the requested people move. The loop
        // follows the order of the tree, so the order of the ids in the list has no effect, and an
        // empty list selects nobody.
        QTreeWidget *left = w->frZetDblSelectPer1->lvLeft;
        left->clearSelection();
        for (int i = 0; i < left->topLevelItemCount(); ++i)
            if (people.contains(TfrQzDoubleListView::ItemData(left->topLevelItem(i)).toInt()))
                left->topLevelItem(i)->setSelected(true);
        w->frZetDblSelectPer1->MoveSelected(left, w->frZetDblSelectPer1->lvRight);
    }
    static void period(TfmZetAgendaTsa *w, const QString &from, const QString &to, int itsaid)
    {
        // Dates are entered as text, which lets a test supply an empty or impossible date such as
        // 31/02/2024.
        w->deDayFrom->setText(from);
        w->deDayTo->setText(to);
        QVERIFY(EnumSelectId(w->cbTsa, itsaid));
    }
    static void times(TfmZetAgendaTsa *w, int from, int to)
    {
        // The index of an entry is its minute of the day, so 630 selects 10.30. The change
        // handlers are called explicitly, so the duration is refreshed whether or not setting the
        // index from code triggers them.
        w->cbOreFrom->setCurrentIndex(from);
        w->cbOreFromChange();
        w->cbOreTo->setCurrentIndex(to);
        w->cbOreToChange();
    }

private slots:
    void init()
    {
        QString error;
        QVERIFY2(openConnection(&error), qPrintable(error));
        scriptPrompts();
        // These values must be in place before a window is opened. They match the school year 2023
        // inserted below and the group given to the staff.
        xgvmGlobalVar()->SetValue(QStringLiteral("QZUP_AnsId"), QStringLiteral("2023"));
        xgvmGlobalVar()->SetValue(QStringLiteral("QZUP_DwgId"), QStringLiteral("7"));
        exec(QStringLiteral("INSERT INTO TANS_ANNISCOLAST (IANSID, DANSINIZIO, DANSFINE) VALUES (2023, DATE '2023-09-01', DATE '2024-08-31')"));
        // The cap of 360 is shorter than the shift of 432 minutes, so a whole day of this type
        // shows whether the cap was applied. Type 31 has none, and type 32 ended in 2020 and must
        // not be offered.
        exec(QStringLiteral("INSERT INTO TTSA_TIPOSERASS (ITSAID, ITSACOD, STSALDESC, STSASDESC, IPREASSID, ITSAMAXDURATA) "
                            "VALUES (30, 30, 'FERIE', 'FERIE', 2, 360)"));
        exec(QStringLiteral("INSERT INTO TTSA_TIPOSERASS (ITSAID, ITSACOD, STSALDESC, STSASDESC, IPREASSID) "
                            "VALUES (31, 31, 'PERMESSO', 'PERMESSO', 2)"));
        exec(QStringLiteral("INSERT INTO TTSA_TIPOSERASS (ITSAID, ITSACOD, STSALDESC, STSASDESC, IPREASSID, DEND) "
                            "VALUES (32, 32, 'VECCHIO', 'VECCHIO', 2, DATE '2020-01-01')"));
        // 480 plus 432 is 912, which is 15.12.
        exec(QStringLiteral("INSERT INTO TTUR_TURNI (ITURID, STURCOD, IOREMININ, IOREMINOUT, ITURDURATA, ITSAID) "
                            "VALUES (8, 'G', 480, 912, 432, 1)"));
        exec(QStringLiteral("INSERT INTO TORO_ORARIO (IOROID, SOROCOD, DSTART) VALUES (1, 'S1', DATE '2020-01-01')"));
        exec(QStringLiteral("INSERT INTO TSETORO_SETTIMORA (ISETOROID, IOROID, ISETOROSEQ) VALUES (11, 1, 1)"));
        for (int wd = 2; wd <= 6; ++wd) {
            exec(QStringLiteral("INSERT INTO TSETGIO (ISETGIOID, ISETOROID, IGIOID) VALUES (%1, 11, %1)").arg(wd));
            exec(QStringLiteral("INSERT INTO TTURSETGIO (ITURSETGIOID, ISETGIOID, ITURID) VALUES (%1, %1, 8)").arg(wd));
        }
        // Scope 4 makes the day a holiday for kind 2 but not for kind 1, as the rows expected in
        // wholeDayForThreeStaff show.
        exec(QStringLiteral("INSERT INTO TYCAL_CALENDARIO (DYCALDATA, IYCALFESTIVO, IYCALSCOPE) VALUES (DATE '2024-03-19', 1, 4)"));
        person(1, "ROSSI", 2);
        person(2, "BIANCHI", 1);
        person(3, "VERDI", 2);
        // Person 2's justification of Wednesday, on its day row.
        exec(QStringLiteral("EXECUTE PROCEDURE PZET_FILLQUADRA(DATE '2024-03-20', DATE '2024-03-20', 2)"));
        exec(QStringLiteral("INSERT INTO TGIU_GIUSTIFIC (IGIUID, ITSAID, IQUGID, DGIUDATE, IGIUDURATA, LALLGIORNO) "
                            "SELECT 900, 30, IQUGID, DQUGDATE, 60, 0 FROM TQUG_QUADGIORN WHERE IANAID = 2"));
        exec(QStringLiteral("CREATE EXCEPTION E_TEST_REFUSED 'rifiutato dal server'"));
        // A justification carries no person of its own, so the trigger finds the person through
        // the day row. The exception is created first because the trigger refers to it.
        exec(QStringLiteral(
            "CREATE TRIGGER T_TEST_REFUSE FOR TGIU_GIUSTIFIC BEFORE INSERT AS BEGIN "
            "IF (EXISTS (SELECT 1 FROM TQUG_QUADGIORN Q WHERE Q.IQUGID = NEW.IQUGID AND Q.IANAID = 3)) THEN "
            "EXCEPTION E_TEST_REFUSED; END"));
    }
    void cleanup() { tearDown(); }

    void listsAndStart()
    {
        TfmZetAgendaTsa *w = open();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Inserimento Giustificativi"));
        // The catalogue entry recognises the window it opened.
        TdmZETAtt att;
        // The catalogue's handler is called by hand with the open window, and the help context
        // checked next is its visible effect.
        att.xafInsertGiu->OnInizializedForm(*att.xafInsertGiu, w);
        QCOMPARE(w->HelpContext(), 100260);
        QCOMPARE(w->CurrentPage(), w->PageIndex(QStringLiteral("tsPeriodo")));
        QVERIFY(!w->buNext->isEnabled());
        QCOMPARE(w->buOk->text(), QStringLiteral("Applica"));
        // Live types only; nothing chosen yet.
        QCOMPARE(w->cbTsa->currentIndex(), -1);
        QVERIFY(w->cbTsa->findData(30) >= 0);
        QVERIFY(w->cbTsa->findData(32) < 0);
        // One entry per minute with both ends included: 24 times 60 plus 1. Entry 630 is therefore
        // 10.30.
        QCOMPARE(w->cbOreTo->count(), 1441);
        QCOMPARE(w->cbOreTo->itemText(630), QStringLiteral("10.30"));
        QCOMPARE(w->cbOreTo->currentIndex(), -1);
        // isVisibleTo asks whether the control would show if the window did, so the check does not
        // depend on the window being on screen.
        QVERIFY(w->cbOreFrom->isVisibleTo(w) && !w->laDurata->isVisibleTo(w) && !w->cbAllDay->isVisibleTo(w));
        w->ckAllDay->click();
        QVERIFY(!w->cbOreFrom->isVisibleTo(w) && w->laDurata->isVisibleTo(w) && !w->cbAllDay->isVisibleTo(w));
        // Choosing a type is what enables Next, which was disabled when the window opened.
        EnumSelectId(w->cbTsa, 30);
        QVERIFY(w->buNext->isEnabled());

        // The duration follows the times; a start of 00.00 leaves it alone.
        w->ckAllDay->click();
        times(w, 480, 630);
        QCOMPARE(w->cbDurata->currentText(), QStringLiteral("02.30"));
        // Counted from 00.00 to 10.30 the duration would be 10.30, so the unchanged 02.30 proves
        // that no recalculation took place.
        w->cbOreFrom->setCurrentIndex(0);
        w->cbOreFromChange();
        QCOMPARE(w->cbDurata->currentText(), QStringLiteral("02.30"));
        // The picker lists the three staff; Next on its page needs a chosen one selected.
        QCOMPARE(w->frZetDblSelectPer1->lvLeft->topLevelItemCount(), 3);
    }

    // Each row gives the two dates, the two times as minutes and the messages expected, in order.
    // A start of -1 leaves the time boxes untouched.
    void periodPageRefusals_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<QStringList>("messages");
        const QString dates = QStringLiteral("Il periodo di inserimento risulta non correttamente inserito!Controllare le date.");
        const QString order = QStringLiteral("Data finale deve essere maggiore o uguale a quella iniziale");
        const QString hours = QStringLiteral("Ora finale deve essere maggiore di quella iniziale");
        QTest::newRow("empty date") << "18/03/2024" << "" << 480 << 600 << QStringList{dates};
        // A date that does not exist is refused with the same message as an empty one.
        QTest::newRow("no date") << "31/02/2024" << "18/03/2024" << 480 << 600 << QStringList{dates};
        QTest::newRow("dates reversed") << "20/03/2024" << "18/03/2024" << 480 << 600 << QStringList{order};
        QTest::newRow("same times") << "18/03/2024" << "18/03/2024" << 480 << 480 << QStringList{hours};
        // Date order and time order are checked independently, so both messages appear, dates
        // first. The rows with an unusable date expect that one message alone.
        QTest::newRow("both") << "20/03/2024" << "18/03/2024" << 600 << 480 << QStringList{order, hours};
        // With no times chosen both boxes are still at -1, so the end is not greater than the
        // start and the message about hours is the one shown.
        QTest::newRow("no duration") << "18/03/2024" << "18/03/2024" << -1 << -1 << QStringList{hours};
    }
    void periodPageRefusals()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(QStringList, messages);
        TfmZetAgendaTsa *w = open();
        period(w, from, to, 30);
        if (start >= 0)
            times(w, start, end);
        w->buNext->click();
        // The whole list is compared, so an additional message fails the test just as a missing
        // one does.
        QCOMPARE(m_prompter.texts(), messages);
        QCOMPARE(w->CurrentPage(), w->PageIndex(QStringLiteral("tsPeriodo")));
    }

    void durationOfNothingRefused()
    {
        TfmZetAgendaTsa *w = open();
        period(w, QStringLiteral("18/03/2024"), QStringLiteral("18/03/2024"), 30);
        times(w, 480, 600);
        // This has to come after times, whose handlers set the duration to 120 minutes. The range
        // itself stays valid, so only the zero duration can cause the refusal.
        w->cbDurata->setCurrentIndex(0);  // "00.00"
        w->buNext->click();
        QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral(
            "Non risulta impostata una durata per il giustificativo da inserire!\nImpossibile procedere.")});
        QCOMPARE(w->CurrentPage(), w->PageIndex(QStringLiteral("tsPeriodo")));
    }

    // Whole day of a type capped at 360 minutes for the three staff over the week.
    void wholeDayForThreeStaff()
    {
        TfmZetAgendaTsa *w = open();
        period(w, QStringLiteral("18/03/2024"), QStringLiteral("24/03/2024"), 30);
        w->ckAllDay->click();
        w->buNext->click();
        QCOMPARE(w->CurrentPage(), w->PageIndex(QStringLiteral("tsAna")));
        QVERIFY(!w->buNext->isEnabled());
        // The ids are given out of order on purpose of the check below, where the summary lists
        // the people by surname.
        choose(w, {3, 1, 2});
        QVERIFY(w->buNext->isEnabled());
        w->buNext->click();
        QCOMPARE(w->CurrentPage(), w->PageIndex(QStringLiteral("tsEnd")));
        QVERIFY(w->buOk->isEnabled() && !w->buNext->isEnabled());
        const QStringList summary = w->meLog->toPlainText().split(QLatin1Char('\n'));
        QCOMPARE(summary.size(), 10);
        QCOMPARE(summary.first(), QString(130, QLatin1Char('=')));
        QCOMPARE(summary.at(1), QStringLiteral("Premere Applica per assegnare la seguente tipologia di servizio/assenza FERIE"));
        QCOMPARE(summary.at(2), QStringLiteral("per il periodo da 18/03/2024 a 24/03/2024"));
        QCOMPARE(summary.at(3), QStringLiteral("Ogni giustificativo ha durata pari a TUTTO IL GIORNO LAVORATIVO"));
        QCOMPARE(summary.mid(5, 3), (QStringList{"BIANCHI N2", "ROSSI N1", "VERDI N3"}));

        // Answers are queued before the click because the prompts appear while it is still
        // running. They are used in order: No for the question about Wednesday, OK for the closing
        // message.
        m_prompter.answer(mrNo);  // person 2, Wednesday: not again
        m_prompter.answer(mrOk);
        w->buOk->click();
        QCOMPARE(m_prompter.prompts.size(), 2);
        QCOMPARE(m_prompter.prompts.at(0).text, QStringLiteral(
            "Esiste già un giustificativo per il giorno 20/03/2024 per il soggetto anagrafico BIANCHI N2\n"
            "Vuoi aggiungere lo stesso il giustificativo?"));
        QCOMPARE(m_prompter.prompts.at(0).defaultButton, int(mbNo));
        // The refused person is named; the run is not reported as done.
        const QzPrompt &end = m_prompter.prompts.at(1);
        QCOMPARE(end.type, mtWarning);
        QVERIFY2(end.text.startsWith(QStringLiteral("Assegnazione eseguita solo in parte.")), qPrintable(end.text));
        QVERIFY(end.text.contains(QStringLiteral("- VERDI N3: ")));
        QVERIFY(end.text.contains(QStringLiteral("rifiutato dal server")));
        // Only failures are listed. Person 2 lost a day through the answer No, which does not
        // count as one.
        QVERIFY(!end.text.contains(QStringLiteral("ROSSI")) && !end.text.contains(QStringLiteral("BIANCHI")));

        // ATA: the holiday and the days without shifts get nothing; 432 capped to 360.
        QCOMPARE(rows(1, 30), (QStringList{"18|-|-|360|1", "20|-|-|360|1", "21|-|-|360|1", "22|-|-|360|1"}));
        // Teacher: 19 is a working day; Wednesday keeps its single row.
        QCOMPARE(rows(2, 30), (QStringList{"18|-|-|360|1", "19|-|-|360|1", "20|-|-|60|0", "21|-|-|360|1", "22|-|-|360|1"}));
        // Nothing of the refused person remains, not even its day rows or shifts.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM TQUG_QUADGIORN WHERE IANAID = 3")), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM TQTU_QUADTURNI WHERE IANAOROID = 3")), 0);
        // Every day row exists; shifts are copied for each day except the one answered No.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM TQUG_QUADGIORN WHERE IANAID = 1 "
                                      "AND DQUGDATE BETWEEN DATE '2024-03-18' AND DATE '2024-03-24'")), 7);
        // The teacher has five days with a shift, 18 to 22, and leaving out Wednesday gives 4.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM TQTU_QUADTURNI WHERE IANAOROID = 2 AND DDELETE IS NULL")), 4);

        // Yes adds the same type again on a day that has it.
        m_prompter.clear();
        // Clears the selection on the left; MoveAll then empties the chosen list, so that only
        // person 1 is in the second run.
        choose(w, {});
        QTreeWidget *right = w->frZetDblSelectPer1->lvRight;
        w->frZetDblSelectPer1->MoveAll(right, w->frZetDblSelectPer1->lvLeft);
        choose(w, {1});
        w->deDayFrom->setText(QStringLiteral("22/03/2024"));
        w->deDayTo->setText(QStringLiteral("22/03/2024"));
        m_prompter.answer(mrYes);
        m_prompter.answer(mrOk);
        // The action is run directly from the last page, without passing Next again, and works
        // with the dates just changed. The 22nd already holds a row from the first run, so the
        // question comes up and receives the Yes.
        w->acAssegnaExecute();
        QCOMPARE(m_prompter.texts().last(), QStringLiteral("Assegnazione eseguita"));
        QCOMPARE(m_prompter.prompts.last().type, mtInformation);
        // Four rows from the first run plus the one added now.
        QCOMPARE(rows(1, 30).size(), 5);
    }

    // A time range, holidays and days without shifts included, for one person.
    void timeRangeEveryDay()
    {
        TfmZetAgendaTsa *w = open();
        // Type 31 has no cap and nobody has it yet, so the 150 minutes are stored in full and no
        // question interrupts the run.
        period(w, QStringLiteral("18/03/2024"), QStringLiteral("24/03/2024"), 31);
        times(w, 480, 630);
        // The two options cover different days: this one lets in the holiday on the 19th, the next
        // one the weekend, which has no shift. Together they give all seven days.
        w->ckDomenica->setChecked(true);
        w->chkComprNoTurno->setChecked(true);
        w->buNext->click();
        choose(w, {1});
        w->buNext->click();
        QVERIFY(w->meLog->toPlainText().contains(
            QStringLiteral("Ogni giustificativo ha valore dalle 08.00 alle 10.30 con durata totale di 02.30 ore.")));
        w->buOk->click();
        QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("Assegnazione eseguita")});
        QStringList expected;
        // The last column stays null for a time range, where a whole day has 1.
        for (int d = 18; d <= 24; ++d)
            expected << QStringLiteral("%1|480|630|150|-").arg(d);
        QCOMPARE(rows(1, 31), expected);
    }

    // The run without the window: a start of 00.00 is stored as null, the type's cap
    // applies to a time range too, and a person whose transaction cannot start is named.
    void engineEdges()
    {
        TZetAgendaTsa agenda(db());
        TZetAgendaRequest r;
        r.itsaid = 30;
        r.from = r.to = m(18);
        r.fromMinute = 0;
        r.toMinute = 480;
        r.duration = 480;
        r.people << TZetAgendaPerson{1, QStringLiteral("ROSSI N1")};
        int handled = 0;
        // Receives the number of people handled so far. The second run below reaches 2 although
        // both people fail, so failures are counted too.
        agenda.OnPersonHandled = [&handled](int n) { handled = n; };
        TZetAgendaResult res = agenda.Run(r);
        QVERIFY(res.AllDone());
        QCOMPARE(res.inserted, 1);
        QCOMPARE(handled, 1);
        // The start of 0 comes back as null, and the duration of 480 is cut to the 360 allowed for
        // type 30.
        QCOMPARE(rows(1, 30), QStringList{"18|-|480|360|-"});

        // Occupies the connection with an open transaction, so the one the engine needs for each
        // person cannot start. Both people end up in the failed list, which shows that the run
        // goes on after the first failure.
        TQzTransaction outer(db());
        QVERIFY(outer.StartTransaction());
        r.people << TZetAgendaPerson{2, QStringLiteral("BIANCHI N2")};
        res = agenda.Run(r);
        // Rolled back before the comparisons, because a failing QCOMPARE returns at once and would
        // skip it.
        outer.Rollback();
        QCOMPARE(res.failed.size(), 2);
        QCOMPARE(handled, 2);
        QCOMPARE(res.failed.at(1).caption, QStringLiteral("BIANCHI N2"));
        // With nobody served the heading says not carried out, unlike the partly carried out of
        // wholeDayForThreeStaff. Names follow in the order of the request, each with its reason.
        QCOMPARE(TZetAgendaTsa::FinalMessage(res), QStringLiteral(
            "Assegnazione non eseguita.\nIl giustificativo non è stato assegnato a:\n"
            "- ROSSI N1: non è stato possibile avviare la transazione\n"
            "- BIANCHI N2: non è stato possibile avviare la transazione"));
        // A cap of 0 means no limit, so 432 is unchanged, and a duration already below its cap,
        // 300 against 360, is left as it is.
        QCOMPARE(TZetAgendaTsa::CappedDuration(432, 0), 432);
        QCOMPARE(TZetAgendaTsa::CappedDuration(300, 360), 300);
    }
};

// Supplies main with the application object the widgets need. The moc file is included below
// because the class with Q_OBJECT is defined in this source and not in a header.
QTEST_MAIN(TestAgendaTsa)
#include "tst_agendatsa.moc"
