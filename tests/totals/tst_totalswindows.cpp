/*
 * Drives the totals, cumulative and holiday windows and checks both what they show and what
 * reaches the tables. Each test starts from init, which opens the connection, seeds a small school
 * and builds dmZetQuadra, and ends in cleanup, which takes these down in reverse order. Message
 * prompts are recorded in m_prompter, so tests can count them and read their texts. The new-value
 * dialog is answered from a timer, which has to be armed before the click that opens the dialog.
 * Times are stored as minutes and shown as hours and minutes: 82 reads 01.22.
 */
#include <QtTest>
#include <functional>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTreeWidget>
#include "core/ZETuUtil.h"
#include "reconciliation/ZetfNewValue.h"
#include "reconciliation/ZetmQuadra.h"
#include "suite/QzDBEdits.h"
#include "suite/QzClassRegistry.h"
#include "suite/QzGlobalValues.h"
#include "tests/support/TestDb.h"
#include "tests/support/TestFixtures.h"
#include "totals/ZETrFerie.h"
#include "totals/ZEtrAnaTotComp.h"
#include "totals/ZEtrTotComp.h"
#include "totals/ZetfAbilitaFerie.h"
#include "totals/ZetfFerie.h"
#include "totals/ZetfImpTot.h"
#include "totals/ZetfTotComp.h"
#include "totals/ZetfTotMens.h"
#include "totals/ZetrAnaTot.h"
#include "totals/ZetrTotMens.h"

// The totals and holiday windows as a clerk uses them, on a fresh database: person 1 (two
// badges in school year 23, so listed twice), person 2 without a badge in the year.
class TestTotalsWindows : public QObject, public TMasterDataFixture
{
    Q_OBJECT

    // Answers the next new-value dialog with a text (and a note); empty text: Cancel.
    static void answerNewValue(const QString &text, const QString &note = QString())
    {
        // The click that opens the dialog does not return until the dialog closes, so the answer
        // has to be queued first and run from the event loop. Text and note are captured by value
        // because this function has returned by then.
        QTimer::singleShot(0, [text, note]() {
            // Waits for the dialog to show; if it never does, the macro records a failure and
            // leaves the lambda before the pointer is used.
            QTRY_VERIFY(fmZetNewValue && fmZetNewValue->isVisible());
            if (text.isEmpty()) {
                fmZetNewValue->reject();
                return;
            }
            fmZetNewValue->edValue->setText(text);
            // The note is set even when the caller gave none, so an accepted answer never carries
            // a note left from an earlier showing.
            fmZetNewValue->meNote->setPlainText(note);
            fmZetNewValue->accept();
        });
    }
    // Runs the action on the new-value dialog once it shows (again).
    static void onNewValue(std::function<void(TfmZetNewValue *)> action, int tries = 300)
    {
        // Polls instead of waiting in place: each miss queues another look 10 ms later, so the
        // default 300 tries last about three seconds. When they run out the action is simply not
        // run, so the test must check something that the action leaves behind.
        QTimer::singleShot(10, [action, tries]() {
            if (fmZetNewValue && fmZetNewValue->isVisible())
                action(fmZetNewValue);
            else if (tries > 0)
                onNewValue(action, tries - 1);
        });
    }
    // Finds a column by its field name, ignoring case, so the tests do not depend on the order of
    // the columns. An unknown field gives -1, which the model turns into an invalid index.
    static int column(TfrQzDBROGrid *f, const QString &field)
    {
        const auto cols = f->Columns();
        for (int i = 0; i < cols.size(); ++i)
            if (cols.at(i).field.compare(field, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    // Asks the view and not the column definition, because the manual columns are shown and hidden
    // while the window is open.
    static bool shown(TfrQzDBROGrid *f, const QString &field) { return !f->grFrame->isColumnHidden(column(f, field)); }
    static void clickCell(TfrQzDBROGrid *f, int row, const QString &field)
    {
        QTableView *g = f->grFrame;
        const QModelIndex i = g->model()->index(row, column(f, field));
        // The cell is made current before the signal, as a real click would do, so that a handler
        // working on the current row finds the right one.
        g->setCurrentIndex(i);
        // Raising the signal directly needs no mouse position or visible cell. It returns only
        // after the connected handlers have run, including any dialog they open.
        emit g->clicked(i);
    }

private slots:
    void init()
    {
        // Runs before each test function. If the connection fails, QVERIFY2 ends init with the
        // database's message and Qt Test does not run the test itself.
        QString error;
        QVERIFY2(openConnection(&error), qPrintable(error));
        scriptPrompts();
        exec(QStringLiteral("INSERT INTO TANS_ANNISCOLAST (IANSID, DANSINIZIO, DANSFINE) VALUES (22, DATE '2022-09-01', DATE '2023-08-31')"));
        exec(QStringLiteral("INSERT INTO TANS_ANNISCOLAST (IANSID, DANSINIZIO, DANSFINE) VALUES (23, DATE '2023-09-01', DATE '2024-08-31')"));
        // School year 23, IDWGID 7 and month 9 are the starting selection. They match the rows
        // seeded below, and staffList expects the period to begin on 1 September 2023 because of
        // them.
        xgvmGlobalVar()->SetValue(QStringLiteral("QZUP_AnsId"), QStringLiteral("23"));
        xgvmGlobalVar()->SetValue(QStringLiteral("QZUP_DwgId"), QStringLiteral("7"));
        xgvmGlobalVar()->SetValue(QStringLiteral("ZETP_Mese"), QStringLiteral("9"));
        // Persons 1 and 2 use their own number as the key in all three tables, so an id seen in a
        // failing test leads straight back to the person.
        for (int p : {1, 2}) {
            exec(QStringLiteral("INSERT INTO TANA_ANAGRAFICHE (IANAID, SANACOGNOME, SANANOME) VALUES (%1, '%2', 'ANNA')")
                     .arg(p).arg(p == 1 ? "ROSSI" : "VERDI"));
            exec(QStringLiteral("INSERT INTO TANACAG (IANACAGID, IANAID, ICAGID) VALUES (%1, %1, 3)").arg(p));
            exec(QStringLiteral("INSERT INTO TANAPER_PERSONALE (IANAPERID, IANACAGID, IDWGID, ISTABTALMEROID) VALUES (%1, %1, 7, 1)").arg(p));
        }
        exec(QStringLiteral("INSERT INTO TBDG_BADGE (IBDGID, SBDGCOD) VALUES (1, '001')"));
        exec(QStringLiteral("INSERT INTO TBDG_BADGE (IBDGID, SBDGCOD) VALUES (2, '002')"));
        // Person 1 has two badges that follow each other within year 23, the second with no end
        // date. Person 2's badge ends on 31 August 2023, the last day of year 22, so a comparison
        // that is off by one day would change the staff list.
        exec(QStringLiteral("INSERT INTO TANABDG (IANABDGID, IANAID, IBDGID, DSTART, DEND) VALUES (1, 1, 1, DATE '2023-09-01', DATE '2023-12-31')"));
        exec(QStringLiteral("INSERT INTO TANABDG (IANABDGID, IANAID, IBDGID, DSTART) VALUES (2, 1, 2, DATE '2024-01-01')"));
        exec(QStringLiteral("INSERT INTO TANABDG (IANABDGID, IANAID, IBDGID, DSTART, DEND) VALUES (3, 2, 1, DATE '2020-01-01', DATE '2023-08-31')"));
        // Type 30 is marked as a holiday type; the cumulative row 930 and the absence in
        // holidayWindow both refer to it.
        exec(QStringLiteral("INSERT INTO TTSA_TIPOSERASS (ITSAID, ITSACOD, STSASDESC, ITGSID, IPREASSID, LTSAISFERIE) VALUES (30, 30, 'FERIE', 2, 2, 1)"));
        // Six totals for October 2023, ids 901 to 906 for IVQTID 1 to 6. The month key is year *
        // 12 + month, here 23 * 12 + 10 = 286. Type 5 holds 82 minutes and the others 60, so a
        // correction made on the wrong row shows up. September has no rows, and monthlyCorrection
        // relies on that.
        for (int i = 1; i <= 6; ++i)
            exec(QStringLiteral("INSERT INTO TTME_TOTALIMENS (ITMEID, IANAID, IANNOMESID, IVQTID, ITMETOT) VALUES (%1, 1, %2, %3, %4)")
                     .arg(900 + i).arg(23 * 12 + 10).arg(i).arg(i == 5 ? 82 : 60));
        // The cumulative of type 5 agrees with the monthly row: 82 from October plus 600 carried
        // from the year before make 682. Changing one of these figures means recomputing the
        // expected values in three tests.
        exec(QStringLiteral("INSERT INTO TTCM_TOTCOMPLESS (ITCMID, IANAID, IANSID, IVQTID, ITCMTOT, ITCMTOTANNPRE) VALUES (905, 1, 23, 5, 682, 600)"));
        exec(QStringLiteral("INSERT INTO TTCM_TOTCOMPLESS (ITCMID, IANAID, IANSID, ITSAID, ITCMTOT) VALUES (930, 1, 23, 30, 3)"));
        // Built last, when the connection, the global values and the data are all in place.
        dmZetQuadra = new TdmZetQuadra(nullptr);
        dmZetQuadra->DataModuleCreate();
    }
    void cleanup()
    {
        // The window goes first because it shows the queries of dmZetQuadra, and the module goes
        // before the connection it works on. The global pointer is then cleared so that it does
        // not dangle between tests.
        m_window.reset();
        delete dmZetQuadra;
        dmZetQuadra = nullptr;
        tearDown();
    }

    void staffList()
    {
        TfrZEtAnaTotComp f;
        f.OpenForYear(23);
        QCOMPARE(f.xqcQselect->RecordCount(), 2);   // person 1 twice, person 2 not at all
        QVERIFY(!f.LocatePerson(2));
        QCOMPARE(f.CurrentAnaId(), 1);
        // The same frame is reopened for another year, so rows left over from year 23 would show
        // in the count.
        f.OpenForYear(22);
        QCOMPARE(f.xqcQselect->RecordCount(), 1);   // person 2's badge was valid then
        QCOMPARE(f.CurrentAnaId(), 2);
        TfrZetAnaTot m;
        // The date limits are those of the selected school year, taken from its row in
        // TANS_ANNISCOLAST, and the period starts on the first day of month 9.
        QCOMPARE(m.dtPeriodo->minimumDate(), QDate(2023, 9, 1));
        QCOMPARE(m.dtPeriodo->maximumDate(), QDate(2024, 8, 31));
        QCOMPARE(m.Period(), QDate(2023, 9, 1));
    }

    void monthlyCorrection()
    {
        auto *w = qobject_cast<TfmZetTotMens *>(openWindow(QStringLiteral("TfmZetTotMens")));
        QVERIFY(w);
        QVERIFY(dmZetQuadra->xqcTotMensVqt->IsEmpty());   // September: nothing saved
        // Any day of the month will do: 20 October selects the October rows.
        w->frZetAnaTotMens->SetPeriod(QDate(2023, 10, 20));
        QCOMPARE(dmZetQuadra->xqcTotMensVqt->RecordCount(), 6);
        // Rows count from 0, so row 4 is type 5 (ITMEID 905) and row 1 is type 2 (ITMEID 902).
        TfrZetTotMens *g = w->frZetTotMenVqt;
        QVERIFY(!shown(g, QStringLiteral("ITMEMODMAN")));
        // a click while the manual columns are hidden does nothing
        clickCell(g, 4, QStringLiteral("STOTALI"));
        QVERIFY(m_prompter.prompts.isEmpty());
        g->chkManModify->click();
        QVERIFY(shown(g, QStringLiteral("ITMEMODMAN")) && shown(g, QStringLiteral("ITMEORIGTOT")) && shown(g, QStringLiteral("BTMEMODNOTE")));
        // Cancel writes nothing, not even the note
        answerNewValue(QString());
        clickCell(g, 4, QStringLiteral("STOTALI"));
        // One prompt is the confirmation that comes before the dialog. The counts further down
        // build on it: one per click on a total, none for a click elsewhere.
        QCOMPARE(m_prompter.prompts.size(), 1);
        QVERIFY(m_prompter.texts().first().contains(QStringLiteral("MODIFICA TOTALE MENSILE")));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM TTME_TOTALIMENS WHERE ITMEORIGTOT IS NOT NULL OR BTMEMODNOTE IS NOT NULL")), 0);
        // 3,32 is 3 * 60 + 32 = 212 minutes. The row must then hold the new total 212, the manual
        // part 212 - 82 = 130 and the original 82.
        answerNewValue(QStringLiteral("3,32"), QStringLiteral("rettifica"));
        clickCell(g, 4, QStringLiteral("STOTALI"));
        QCOMPARE(TestDb::rows(db(), QStringLiteral("SELECT ITMETOT, ITMEMODMAN, ITMEORIGTOT, BTMEMODNOTE FROM TTME_TOTALIMENS WHERE ITMEID = 905")),
                 QStringList{QStringLiteral("212|130|82|rettifica")});
        // the cumulative follows: months + carried
        QCOMPARE(count(QStringLiteral("SELECT ITCMTOT FROM TTCM_TOTCOMPLESS WHERE ITCMID = 905")), 812);
        // The manual part of 130 minutes reads 02.10, which also proves that the grid was reloaded
        // after the write.
        QCOMPARE(g->Model()->data(g->Model()->index(4, column(g, QStringLiteral("ITMEMODMAN")))).toString(), QStringLiteral("02.10"));
        // the description column never corrects
        clickCell(g, 4, QStringLiteral("SVQTSDESC"));
        QCOMPARE(m_prompter.prompts.size(), 2);
        // a text that is not a time is refused and asked again, with the note kept; nothing
        // is written until a time is given
        QString shownAgain, noteAgain;
        // The outer action gives a bad text and then arms a second one for the dialog that comes
        // back after the refusal. Both write to locals of this test by reference, which works
        // because clickCell returns only once the last dialog is closed.
        onNewValue([&](TfmZetNewValue *d) {
            d->edValue->setText(QStringLiteral("abc"));
            d->meNote->setPlainText(QStringLiteral("persa?"));
            d->accept();
            onNewValue([&](TfmZetNewValue *again) {
                shownAgain = again->edValue->text();
                noteAgain = again->meNote->toPlainText();
                again->reject();
            });
        });
        clickCell(g, 1, QStringLiteral("STOTALI"));
        // Prompts 0 and 1 came from the two earlier clicks on row 4 and prompt 2 is the
        // confirmation of this click, so the refusal is number 3.
        QCOMPARE(m_prompter.texts().at(3), HoursTextRefusedMessage());
        QCOMPARE(shownAgain, QStringLiteral("abc"));
        QCOMPARE(noteAgain, QStringLiteral("persa?"));
        // The second dialog was cancelled, so row 902 still has its 60 minutes and the three
        // manual fields are null, shown as a dash.
        QCOMPARE(TestDb::rows(db(), QStringLiteral("SELECT ITMETOT, ITMEMODMAN, ITMEORIGTOT, BTMEMODNOTE FROM TTME_TOTALIMENS WHERE ITMEID = 902")),
                 QStringList{QStringLiteral("60|-|-|-")});
    }

    // The type page offers no correction, so no box to show the manual columns; the item page
    // and the cumulative window keep theirs.
    void manualBoxShownWhereCorrected()
    {
        auto *w = qobject_cast<TfmZetTotMens *>(openWindow(QStringLiteral("TfmZetTotMens")));
        QVERIFY(w);
        QVERIFY(w->frZetTotMenVqt->chkManModify->isVisible());
        // The page must be the current one before visibility is tested, since a widget on a hidden
        // tab page is never visible. The check on the grid below proves that the page is really
        // showing, so the missing box is not just an effect of the tab.
        w->pcTotMen->setCurrentWidget(w->tsTsa);
        QVERIFY(w->frZetTotMensTsa->grFrame->isVisible());
        QVERIFY(!w->frZetTotMensTsa->chkManModify->isVisible());
        auto *c = qobject_cast<TfmZetTotComp *>(openWindow(QStringLiteral("TfmZetTotComp")));
        QVERIFY(c);
        QVERIFY(c->frZEtTotCompVqt->chkManModify->isVisible());
        c->pcTotComp->setCurrentWidget(c->tsTotCompTSa);
        QVERIFY(c->frZEtTotCompTsa->chkManModify->isVisible());
    }

    void cumulativeCorrection()
    {
        auto *w = qobject_cast<TfmZetTotComp *>(openWindow(QStringLiteral("TfmZetTotComp")));
        QVERIFY(w);
        QCOMPARE(w->GetSelectediAnsId(), 23);
        QCOMPARE(dmZetQuadra->xqcTotCompVqt->RecordCount(), 1);
        TfrZEtTotComp *g = w->frZEtTotCompVqt;
        g->chkManModify->click();
        for (const char *f : {"ITCMMODMAN", "STOTCALCULATED", "ITCMTOTANNPRE", "STOTMENSADDANNPRE", "BTCMMODNOTE"})
            QVERIFY2(shown(g, QLatin1String(f)), f);
        auto text = [&](const char *f) { return g->Model()->data(g->Model()->index(0, column(g, QLatin1String(f)))).toString(); };
        // 600 carried minutes read 10.00, and the calculated part is the 82 minutes of October,
        // 01.22.
        QCOMPARE(text("ITCMTOTANNPRE"), QStringLiteral("10.00"));
        QCOMPARE(text("STOTCALCULATED"), QStringLiteral("01.22"));
        // 12.00 is 720 minutes, and 720 - 682 = 38 is the manual part. The carried 600 stays as it
        // was.
        answerNewValue(QStringLiteral("12.00"), QStringLiteral("nota"));
        clickCell(g, 0, QStringLiteral("STOTALI"));
        QCOMPARE(TestDb::rows(db(), QStringLiteral("SELECT ITCMTOT, ITCMMODMAN, ITCMTOTANNPRE, BTCMMODNOTE FROM TTCM_TOTCOMPLESS WHERE ITCMID = 905")),
                 QStringList{QStringLiteral("720|38|600|nota")});
        // Months plus carried remain 82 + 600 = 682 minutes, 11.22: a manual correction of the
        // cumulative does not alter the figure it is compared with.
        QCOMPARE(text("STOTMENSADDANNPRE"), QStringLiteral("11.22"));

        // a counted type refuses a decimal and takes a whole number
        w->frZEtTotCompTsa->chkManModify->click();
        answerNewValue(QStringLiteral("3.00"));
        clickCell(w->frZEtTotCompTsa, 0, QStringLiteral("STOTALI"));
        QVERIFY(m_prompter.texts().last().contains(QStringLiteral("numero intero")));
        QCOMPARE(count(QStringLiteral("SELECT ITCMTOT FROM TTCM_TOTCOMPLESS WHERE ITCMID = 930")), 3);
        // A whole number is taken as a count and not as hours: 5 is stored as 5, with 5 - 3 = 2 as
        // the manual part.
        answerNewValue(QStringLiteral("5"));
        clickCell(w->frZEtTotCompTsa, 0, QStringLiteral("STOTALI"));
        QCOMPARE(TestDb::rows(db(), QStringLiteral("SELECT ITCMTOT, ITCMMODMAN FROM TTCM_TOTCOMPLESS WHERE ITCMID = 930")),
                 QStringList{QStringLiteral("5|2")});

        // another school year: its staff and its cumulatives
        QVERIFY(w->SelectAnsId(22));
        QCOMPARE(w->frZEtAnaTotComp1->CurrentAnaId(), 2);
        QVERIFY(dmZetQuadra->xqcTotCompVqt->IsEmpty());
    }

    // The switches write the record at once, on the user's click only; the ATA switch changes
    // the balance; clearing the management zeroes the holiday days taken only.
    void holidayWindow()
    {
        // One full day of holiday on 2 October 2023 is the day that will be counted as taken, and
        // the personnel table offers 20 days available and 5 left over.
        exec(QStringLiteral("INSERT INTO TQUG_QUADGIORN (IQUGID, IANAID, DQUGDATE) VALUES (1, 1, DATE '2023-10-02')"));
        exec(QStringLiteral("INSERT INTO TGIU_GIUSTIFIC (IGIUID, IQUGID, DGIUDATE, ITSAID, LALLGIORNO) VALUES (1, 1, DATE '2023-10-02', 30, 1)"));
        exec(QStringLiteral("INSERT INTO TFTO_FERIETOTALI (IANACAGID, IANSID, FFTODISPONIBILI, FFTORESIDUI) VALUES (1, 23, 20, 5)"));
        auto *w = qobject_cast<TfmZetFerie *>(openWindow(QStringLiteral("TfmZetFerie")));
        QVERIFY(w);
        TfrZETFerie *f = w->frZETFerie1;
        // No holiday record exists yet, so the notice shows and the switch cannot be used.
        QVERIFY(f->lbNoRecord->isVisible());
        QVERIFY(!f->xdbckUse->isEnabled());

        TfmZetAbilitaFerie dlg;
        dlg.LoadStaff(23, 7);
        QCOMPARE(dlg.chklbAnaFerie->count(), 2);
        dlg.chkUseFerie->setChecked(true);
        dlg.chkAggPer->setChecked(true);
        dlg.xacSelectall->trigger();
        QVERIFY(dlg.buAbilitaClick());
        QCOMPARE(m_prompter.texts().last(), QStringLiteral("Operazione conclusa"));
        // Two entries were ticked but one record is expected: the record belongs to a person and a
        // year, so a person listed more than once must not get several.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM TFEZ_FERIETALMERO")), 1);
        dlg.xacInverti->trigger();
        QCOMPARE(dlg.chklbAnaFerie->item(0)->checkState(), Qt::Unchecked);

        f->OpenFerie(1, 23);
        QVERIFY(!f->lbNoRecord->isVisible());
        QVERIFY(f->xdbckUse->isChecked() && f->xdbckAggPer->isChecked());
        // The pool is 20 + 5 = 25 days, and one day taken leaves 24.
        QCOMPARE(f->lbTotValue->text(), QStringLiteral("25"));
        QCOMPARE(f->lbrestantiValue->text(), QStringLiteral("24"));
        // idle passes post nothing
        exec(QStringLiteral("UPDATE TFEZ_FERIETALMERO SET FFEZFBGODUTE = 2"));
        QTest::qWait(50);
        QCOMPARE(count(QStringLiteral("SELECT FFEZFBGODUTE FROM TFEZ_FERIETALMERO")), 2);
        // Loads the 2 into the window, so that the next switch does not write back the old value.
        // Days taken are now 1 + 2 = 3.
        f->xacRefresh->trigger();
        f->xdbckATA5Day->click();
        QCOMPARE(count(QStringLiteral("SELECT IFEZATAFIVEDAY FROM TFEZ_FERIETALMERO")), 1);
        // With the five-day switch on, the 3 days taken count as 3,2, which leaves 25 - 3,2 =
        // 21,8.
        QCOMPARE(f->lbATA5DayValue->text(), QStringLiteral("3,2"));
        QCOMPARE(f->lbrestantiValue->text(), QStringLiteral("21,8"));
        f->xdbckUse->click();
        QCOMPARE(TestDb::rows(db(), QStringLiteral("SELECT IFEZUSE, FFEZGODUTE, FFEZFBGODUTE FROM TFEZ_FERIETALMERO")),
                 QStringList{QStringLiteral("0|0|2")});
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM TFEZ_FERIETALMERO")), 1);
    }

    // Days are shown one way in the edits and in the totals, the Italian way without thousands
    // separators, whatever the machine's language; a comma or a point both mark the decimals.
    void holidayNumbers()
    {
        // Puts the default locale back when the test ends, also when a failing check returns
        // early; otherwise the later tests would run in English.
        struct RestoreLocale
        {
            QLocale machine;
            ~RestoreLocale() { QLocale::setDefault(machine); }
        } restore;
        // In this locale 999999 would be written 999,999 and 5,5 as 5.5, so text that follows the
        // machine's language fails the checks.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        exec(QStringLiteral("INSERT INTO TFEZ_FERIETALMERO (IFEZID, IANAID, IANSID, IFEZUSE, IFEZAGGPER, FFEZVAL, FFEZGODUTE, "
                            "FFEZRES, IFEZATAFIVEDAY, FFEZFBVAL, FFEZFBGODUTE) VALUES (1, 1, 23, 1, 0, 999999, 0, 5.5, 0, 0, 0)"));
        auto *w = qobject_cast<TfmZetFerie *>(openWindow(QStringLiteral("TfmZetFerie")));
        QVERIFY(w);
        TfrZETFerie *f = w->frZETFerie1;
        f->OpenFerie(1, 23);
        QCOMPARE(f->xdbeOreDisp->text(), QStringLiteral("999999"));
        QCOMPARE(f->xdbeOreRes->text(), QStringLiteral("5,5"));
        // 999999 + 5,5 = 1000004,5. The eight digits also catch a conversion with the default six
        // significant digits, which would switch to an exponent.
        QCOMPARE(f->lbTotValue->text(), QStringLiteral("1000004,5"));

        f->xacEdit->trigger();
        f->xdbeOreDisp->selectAll();
        QTest::keyClicks(f->xdbeOreDisp, QStringLiteral("7,5"));
        f->xdbeOreRes->selectAll();
        QTest::keyClicks(f->xdbeOreRes, QStringLiteral("2.25"));
        // What was typed stays as typed until the record is reloaded; only the refresh below turns
        // 2.25 into 2,25.
        QCOMPARE(f->xdbeOreDisp->text(), QStringLiteral("7,5"));
        QCOMPARE(f->xdbeOreRes->text(), QStringLiteral("2.25"));
        f->xacPost->trigger();
        QCOMPARE(TestDb::rows(db(), QStringLiteral("SELECT FFEZVAL, FFEZRES FROM TFEZ_FERIETALMERO")),
                 QStringList{QStringLiteral("7.5|2.25")});
        f->xacRefresh->trigger();
        QCOMPARE(f->xdbeOreRes->text(), QStringLiteral("2,25"));
        QCOMPARE(f->lbTotValue->text(), QStringLiteral("9,75"));
    }

    void carryDialogs()
    {
        // Person 1 ended year 22 with -75 minutes, which the list must show as -01.15.
        exec(QStringLiteral("INSERT INTO TTCM_TOTCOMPLESS (ITCMID, IANAID, IANSID, IVQTID, ITCMTOT) VALUES (805, 1, 22, 5, -75)"));
        // no Plus of the year yet: the carry creates the row and the undo removes it
        exec(QStringLiteral("DELETE FROM TTME_TOTALIMENS WHERE IVQTID = 4"));
        std::unique_ptr<QWidget> w(QzClassRegistry::instance().Create(QStringLiteral("TfmZetImpTot"), nullptr));
        auto *imp = qobject_cast<TfmZetImpTot *>(w.get());
        QVERIFY(imp);
        QVERIFY(m_prompter.texts().first().startsWith(QStringLiteral("Questa procedura importerà nell' anno scolastico 23/24")));
        QCOMPARE(imp->lvAnaDip->topLevelItemCount(), 1);
        QCOMPARE(imp->lvAnaDip->topLevelItem(0)->text(1), QStringLiteral("-01.15"));
        QVERIFY(imp->buOkClick());   // nothing ticked: nothing written
        QCOMPARE(count(QStringLiteral("SELECT ITCMTOT FROM TTCM_TOTCOMPLESS WHERE ITCMID = 905")), 682);
        // Now the single line is ticked. For type 5 the old carry of 600 is replaced and not added
        // to: the months' 82 plus -75 give 7.
        imp->xacSelectAllExecute();
        QVERIFY(imp->buOkClick());
        QCOMPARE(TestDb::rows(db(), QStringLiteral("SELECT IVQTID, ITCMTOT, ITCMTOTANNPRE FROM TTCM_TOTCOMPLESS "
                                                   "WHERE IANSID = 23 AND ITSAID IS NULL ORDER BY IVQTID")),
                 (QStringList{QStringLiteral("4|0|0"), QStringLiteral("5|7|-75")}));
        // The second window is created before reset deletes the first, and imp must not be used
        // after this line.
        w.reset(QzClassRegistry::instance().Create(QStringLiteral("TfmZetDelImpTotAnn"), nullptr));
        auto *del = qobject_cast<TfmZetImpTotBase *>(w.get());
        QCOMPARE(del->lvAnaDip->topLevelItemCount(), 1);
        // Nothing is ticked in a new list, so inverting ticks its only line. Undoing the carry
        // leaves type 5 with the months' 82 and a null carry, and the row of type 4 is gone.
        del->xacInvertiExecute();
        QVERIFY(del->buOkClick());
        QCOMPARE(TestDb::rows(db(), QStringLiteral("SELECT IVQTID, ITCMTOT, ITCMTOTANNPRE FROM TTCM_TOTCOMPLESS "
                                                   "WHERE IANSID = 23 AND ITSAID IS NULL ORDER BY IVQTID")),
                 QStringList{QStringLiteral("5|82|-")});
    }
};

// The class with Q_OBJECT is declared in this .cpp, so the generated .moc has to be included here,
// after the class.
QTEST_MAIN(TestTotalsWindows)
#include "tst_totalswindows.moc"
