/*
 * Drives the report selection dialogs the way a user would, by choosing in combos, typing dates
 * and clicking OK, then compares the filter text, the listed ids, the messages and the dialog
 * result with fixed values. One connection, one report module and one scripted prompter serve the
 * whole run: initTestCase sets them up, and the test slots share the module's queries, the demo
 * rows and the global values. Qt runs the slots in the order they are declared, so a test that
 * changes a row, a query parameter or a global value puts it back before a later slot depends on
 * it. The last two slots call the day preparation of the report module directly and look at the
 * rows it writes.
 */
#include <QtTest>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QTableView>
#include "core/ZETmConn.h"
#include "reports/ZetMReport.h"
#include "reports/ZetfAnaMultiSelect.h"
#include "reports/ZetfSelRpt.h"
#include "suite/QzClassRegistry.h"
#include "suite/QzConnection.h"
#include "suite/QzDBDateEdit.h"
#include "suite/QzGlobalValues.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzRadioGroup.h"
#include "suite/QzReportDataSet.h"
#include "suite/QzSchema.h"
#include "suite/QzSql.h"
#include "tests/support/TestDb.h"

// The report selection dialogs on the demo staff: filters and their texts, periods, accessors,
// the list of the day, and the day preparation that the day dialog runs on OK.
class TestRptSelect : public QObject
{
    Q_OBJECT
    TdmZETConn *m_conn = nullptr;
    TdmZETRpt *m_rpt = nullptr;
    // Collects the texts of the messages the dialogs raise, so a refusal can be checked without a
    // message box waiting for a click. The scope below keeps a pointer to it and is reset in
    // cleanupTestCase, while this member still exists.
    QzScriptedPrompter m_prompter;
    std::unique_ptr<QzPrompterScope> m_scope;

    // Runs on the global connection, so it works only after initTestCase has opened the database.
    void exec(const QString &sql) { QzExecSql(qqoQzGlobConn(), sql); }
    template <class T>
    std::unique_ptr<T> create(const char *name)
    {
        // The registry builds the dialog from its class name. If the object is not a T, it is
        // deleted here and the caller gets null; a null from the registry takes the same path,
        // since both the cast and delete accept null. On success the unique_ptr owns the dialog,
        // which has no parent.
        QWidget *w = QzClassRegistry::instance().Create(QString::fromLatin1(name), nullptr);
        auto *t = qobject_cast<T *>(w);
        if (!t)
            delete w;
        return std::unique_ptr<T>(t);
    }
    static void choose(QComboBox *cb, int code)
    {
        // Qt emits activated only when a user picks an entry, not on setCurrentIndex, so the
        // signal is emitted by hand to reach handlers tied to it. A code that is not in the combo
        // gives index -1, which leaves nothing chosen.
        cb->setCurrentIndex(cb->findData(code));
        emit cb->activated(cb->currentIndex());
    }
    // Returns the person ids in the order the rows are shown, so comparing with a full list checks
    // the sorting as well as the filter.
    static QStringList shownIds(const TfmQzMultiSelect &f)
    {
        QStringList ids;
        for (int r : f.VisibleRows())
            ids << f.xqcMultiSelect()->Value(r, QStringLiteral("IANAID")).toString();
        return ids;
    }
    static void typeDate(TQzDBDateEdit *ed, const QString &text)
    {
        // setText does not emit editingFinished, which normally comes with Enter or loss of focus.
        // Emitting it makes the dialog react as it would once a user has finished typing.
        ed->setText(text);
        emit ed->editingFinished();
    }
    // Joins four result sets into one list: the shifts of the person's assignments, the day rows,
    // the clock-ins and the justifications tied to those day rows. Two snapshots are equal only if
    // a second preparation has neither added, dropped nor changed a row in them.
    QStringList snapshot(int ianaid)
    {
        const QSqlDatabase db = qqoQzGlobConn();
        const QString p = QString::number(ianaid);
        return TestDb::rows(db, QStringLiteral("SELECT Q.DQTUDATE, Q.ITURID, Q.IOREMININ, Q.IOREMINOUT FROM TQTU_QUADTURNI Q "
                                               "JOIN TANAORO A ON A.IANAOROID = Q.IANAOROID WHERE A.IANAID = %1 "
                                               "ORDER BY 1, 3").arg(p))
             + TestDb::rows(db, QStringLiteral("SELECT DQUGDATE FROM TQUG_QUADGIORN WHERE IANAID = %1 ORDER BY 1").arg(p))
             + TestDb::rows(db, QStringLiteral("SELECT T.DTMBQDATA, T.ITMBQORA, T.STMBQVERSO FROM TTMBIUQ T "
                                               "JOIN TANABDG B ON B.IANABDGID = T.IANABDGID WHERE B.IANAID = %1 "
                                               "ORDER BY 1, 2").arg(p))
             + TestDb::rows(db, QStringLiteral("SELECT G.DGIUDATE, G.ITSAID, G.IGIUDURATA FROM TGIU_GIUSTIFIC G "
                                               "JOIN TQUG_QUADGIORN Q ON Q.IQUGID = G.IQUGID WHERE Q.IANAID = %1").arg(p));
    }
    // What the day reports print for the person and day.
    QStringList printed(int ianaid, const QDate &day)
    {
        QStringList out;
        m_rpt->qquQuadratura->SetParam(QStringLiteral("IANAID"), ianaid);
        m_rpt->qquQuadratura->SetParam(QStringLiteral("DDATEIN"), day);
        m_rpt->qquQuadratura->SetParam(QStringLiteral("DDATEOUT"), day);
        m_rpt->qquQuadratura->Open();
        // These four texts fill positions 0 to 3 of the result, and the clock-in minutes follow
        // from position 4. dayPreparationPrintedTwice cuts the list at those positions, so a field
        // added here shifts its expectations.
        for (const char *f : {"TRN", "TMB", "GIU", "TMBCONCAU"})
            out << m_rpt->qquQuadratura->FieldByName(QLatin1String(f)).toString();
        m_rpt->qquCartellinoQuadrato->SetParam(QStringLiteral("IANAID"), ianaid);
        m_rpt->qquCartellinoQuadrato->SetParam(QStringLiteral("DDATE"), day);
        m_rpt->qquCartellinoQuadrato->Open();
        for (int r = 0; r < m_rpt->qquCartellinoQuadrato->RecordCount(); ++r)
            out << m_rpt->qquCartellinoQuadrato->Value(r, QStringLiteral("ITMBQORA")).toString();
        return out;
    }

private slots:
    void initTestCase()
    {
        m_conn = new TdmZETConn;
        // QVERIFY2 leaves the function on failure, and QtTest then skips the test slots, so none
        // of them runs without a database.
        QVERIFY2(TestDb::openConnection(*m_conn), qPrintable(m_conn->LastError()));
        QzSchema::LoadDemoData(qqoQzGlobConn());
        // The expected dates and years below are written for school year 2025 and month 9: the
        // month picker starts at 1 September 2025 and ends at 31 August 2026.
        xgvmGlobalVar()->SetValue(QStringLiteral("QZUP_AnsId"), QStringLiteral("2025"));
        xgvmGlobalVar()->SetValue(QStringLiteral("QZUP_DwgId"), QStringLiteral("1"));
        xgvmGlobalVar()->SetValue(QStringLiteral("ZETP_Mese"), QStringLiteral("9"));
        // The ids 1 and 2 differ from the codes 3 and 4, and likewise 1 and 2 from 5 and 6 for the
        // qualifications. The combos are searched by code, so a filter that used the id instead
        // would fail the tests.
        exec(QStringLiteral("INSERT INTO TCAL_CATLIQUID (ICALID, ICALZARORADACODE, SCALSDESC) VALUES (1, 3, 'Terza')"));
        exec(QStringLiteral("INSERT INTO TCAL_CATLIQUID (ICALID, ICALZARORADACODE, SCALSDESC) VALUES (2, 4, 'Quarta')"));
        exec(QStringLiteral("INSERT INTO TQUAP_QUALPERS (IQUAPID, IQUAPUSERCODE, SQUAPSDESC) VALUES (1, 5, 'Collaboratore')"));
        exec(QStringLiteral("INSERT INTO TQUAP_QUALPERS (IQUAPID, IQUAPUSERCODE, SQUAPSDESC) VALUES (2, 6, 'Assistente')"));
        // Position i belongs to person 1001 + i. With the codes above, 1001 gets 3 and 5, 1002
        // gets 3 and 6, 1003 gets 4 and 5, 1004 gets 4 and 6. Filtering on 5 therefore lists 1003
        // and 1001, and adding 3 leaves 1001 alone.
        const int cal[] = {1, 1, 2, 2, 1}, quap[] = {1, 2, 1, 2, 1};
        for (int i = 0; i < 5; ++i)
            exec(QStringLiteral("UPDATE TANAPER_PERSONALE SET ICALID = %1, IQUAPID = %2 WHERE IANAPERID = %3")
                     .arg(cal[i]).arg(quap[i]).arg(1001 + i));
        // The only site inserted here; siteChoice counts two combo entries, this one and the entry
        // for all sites.
        exec(QStringLiteral("INSERT INTO TSDZ_SEDITALMERO (ISDZID, ISDZCOD, SSDZDESC, SSDZORG) VALUES (1, 1, 'Sede centrale', 'T1')"));
        m_rpt = new TdmZETRpt;
        // Also called again by later tests to bring the queries back to their starting state,
        // which drops parameters that a dialog has added, such as DATA_FINE.
        m_rpt->DataModuleCreate();
        m_scope = std::make_unique<QzPrompterScope>(&m_prompter);
    }
    void cleanupTestCase()
    {
        // Undoes the setup in reverse: the prompter scope first, then the report module, and the
        // connection last because the module's queries work on it.
        m_scope.reset();
        delete m_rpt;
        delete m_conn;
    }
    // QtTest calls this before each test slot and before each data row, so the exact comparisons
    // of message lists see only the messages of the current case.
    void init() { m_prompter.clear(); }

    void everyDialogIsRegistered()
    {
        for (const char *n : {"TfmZetSelRptAnno", "TfmzetSel", "TfmZetSelAna", "TfmZetSelAnaInt", "TfmZetRSelDateBetween",
                              "TfmZetRSelDate", "TfmZetSelDateSedeDesc", "TfmZetSelAnaTsa", "TfmzetAnaMultiSelect",
                              "TfmZetRptAnaFiltroDate"}) {
            // Asking for the common base class checks two things at once: that the name is
            // registered and that the dialog derives from TfmQzMultiSelect. The name is printed if
            // either fails.
            std::unique_ptr<TfmQzMultiSelect> f = create<TfmQzMultiSelect>(n);
            QVERIFY2(f, n);
        }
    }

    // The filter text joins the chosen codes; "(Tutte)" adds nothing; a change clears the
    // rows already selected.
    void filterTextOfTheCombos()
    {
        auto f = create<TfmzetSel>("TfmzetSel");
        f->SetList(m_rpt->qquElencoAna);
        f->show();
        QCOMPARE(f->cbICALZARORADACODE->itemText(0), QStringLiteral("(Tutte)"));
        QCOMPARE(f->cbICALZARORADACODE->itemText(1), QStringLiteral("3 - Terza"));
        QCOMPARE(shownIds(*f).size(), 4);
        // A row is selected first so that the empty selection after the filter change proves
        // something.
        QVERIFY(f->SelectRow(0));
        choose(f->cbIQUAPUSERCODE, 5);
        QCOMPARE(f->FilterText(), QStringLiteral(" IQUAPUSERCODE=5"));
        QVERIFY(f->SelectedRows().isEmpty());
        QCOMPARE(shownIds(*f), QStringList({QStringLiteral("1003"), QStringLiteral("1001")}));
        choose(f->cbICALZARORADACODE, 3);
        // Each condition starts with its own space and the parts are joined with " AND ", which is
        // why two spaces stand before IQUAPUSERCODE.
        QCOMPARE(f->FilterText(), QStringLiteral(" ICALZARORADACODE=3 AND  IQUAPUSERCODE=5"));
        QCOMPARE(shownIds(*f), QStringList({QStringLiteral("1001")}));
        // Code 0 is the data of the "(Tutte)" entry. With both combos back on it the filter is
        // empty and the four people return.
        choose(f->cbICALZARORADACODE, 0);
        choose(f->cbIQUAPUSERCODE, 0);
        QCOMPARE(f->FilterText(), QString());
        QCOMPARE(shownIds(*f).size(), 4);
    }

    void monthOfTheSchoolYear()
    {
        auto f = create<TfmZetSelAna>("TfmZetSelAna");
        QCOMPARE(f->windowTitle(), QStringLiteral("Seleziona soggetto anagrafico"));
        QCOMPARE(f->dtPeriodo->date(), QDate(2025, 9, 1));
        QCOMPARE(f->dtPeriodo->minimumDate(), QDate(2025, 9, 1));
        QCOMPARE(f->dtPeriodo->maximumDate(), QDate(2026, 8, 31));
        f->dtPeriodo->setDate(QDate(2026, 2, 14));
        // ChosenMonth stays invalid until OK is clicked and then keeps the picked day, the 14th.
        // MonthStart and MonthEnd follow the picker at once and round to the month's bounds, here
        // 1 and 28 February 2026.
        QVERIFY(!f->ChosenMonth.isValid());
        QCOMPARE(f->MonthStart(), QDate(2026, 2, 1));
        QCOMPARE(f->MonthEnd(), QDate(2026, 2, 28));
        f->buOk->click();
        QCOMPARE(f->ChosenMonth, QDate(2026, 2, 14));
        QCOMPARE(f->result(), int(QDialog::Accepted));
    }

    // The arrow keys step the month into the next or the previous year, within the school year.
    void monthStepsAcrossTheYear()
    {
        auto f = create<TfmZetSelAna>("TfmZetSelAna");
        f->show();
        QDateEdit *d = f->dtPeriodo;
        d->setFocus();
        d->setCurrentSection(QDateTimeEdit::MonthSection);
        struct Step { QDate from; Qt::Key key; QDate to; QString shown; };
        const QList<Step> steps{
            {QDate(2025, 12, 1), Qt::Key_Up, QDate(2026, 1, 1), QStringLiteral("gennaio 2026")},
            {QDate(2026, 1, 1), Qt::Key_Down, QDate(2025, 12, 1), QStringLiteral("dicembre 2025")},
            {QDate(2025, 10, 1), Qt::Key_Up, QDate(2025, 11, 1), QStringLiteral("novembre 2025")},
            // the school year's bounds stop it
            {QDate(2026, 8, 1), Qt::Key_Up, QDate(2026, 8, 1), QStringLiteral("agosto 2026")},
            {QDate(2025, 9, 1), Qt::Key_Down, QDate(2025, 9, 1), QStringLiteral("settembre 2025")}};
        for (const Step &s : steps) {
            d->setDate(s.from);
            // The arrow key acts on the current section of the editor, so the month section is
            // selected again before each key press; otherwise the key could change the year
            // instead.
            d->setCurrentSection(QDateTimeEdit::MonthSection);
            QTest::keyClick(d, s.key);
            QCOMPARE(d->date(), s.to);
            QCOMPARE(d->text(), s.shown);
        }
    }

    void intervalOfMonths()
    {
        auto f = create<TfmZetSelAnaInt>("TfmZetSelAnaInt");
        QCOMPARE(f->dtPeriodoFinale->date(), f->dtPeriodo->date());
        // the same month in both pickers is accepted, a day earlier in the same month too
        f->dtPeriodo->setDate(QDate(2025, 11, 20));
        // The final day, the 3rd, lies before the 20th, yet OK goes through without a message
        // because only the months count.
        f->dtPeriodoFinale->setDate(QDate(2025, 11, 3));
        f->buOk->click();
        QCOMPARE(f->result(), int(QDialog::Accepted));
        QVERIFY(m_prompter.texts().isEmpty());
        QCOMPARE(f->FinalMonthStart(), QDate(2025, 11, 1));

        auto g = create<TfmZetSelAnaInt>("TfmZetSelAnaInt");
        g->show();
        g->dtPeriodo->setDate(QDate(2025, 11, 1));
        // One day before the start, but in the previous month, so the interval is refused. The
        // dialog stays open with the date left as it was set, ready to be corrected.
        g->dtPeriodoFinale->setDate(QDate(2025, 10, 31));
        g->buOk->click();
        QCOMPARE(m_prompter.texts(), QStringList({QStringLiteral("Data finale deve essere maggiore o uguale a quella iniziale")}));
        QVERIFY(g->isVisible());
        QCOMPARE(g->ModalResult, 0);
        QCOMPARE(g->dtPeriodoFinale->date(), QDate(2025, 10, 31));
    }

    void schoolYearChoice()
    {
        auto f = create<TfmZetSelRptAnno>("TfmZetSelRptAnno");
        f->SetList(m_rpt->qquPersonale);
        m_rpt->qquPersonale->SetParam(QStringLiteral("iAnsId"), 2025);
        f->show();
        QCOMPARE(f->cbAnniScolastici->count(), 2);
        QCOMPARE(f->cbAnniScolastici->itemText(0), QStringLiteral("2025/2026"));
        QCOMPARE(f->SelectedSchoolYearId(), 2025);
        // The start is moved into the next school year before the combo changes, because choosing
        // 2026 sets iAnsId and lists the staff again. Person 1001 must then appear under 2026, and
        // the old date is restored afterwards.
        exec(QStringLiteral("UPDATE TANABDG SET DSTART = DATE '2026-09-01' WHERE IANABDGID = 1001"));
        choose(f->cbAnniScolastici, 2026);
        QCOMPARE(m_rpt->qquPersonale->Params().value(QStringLiteral("iAnsId")).toInt(), 2026);
        QVERIFY(shownIds(*f).contains(QStringLiteral("1001")));
        exec(QStringLiteral("UPDATE TANABDG SET DSTART = DATE '2025-09-01' WHERE IANABDGID = 1001"));

        // No entry exists for 2031, so the combo shows nothing and the id reads 0 rather than
        // falling back to another year. The value is set back to 2025 for the dialogs created
        // later.
        xgvmGlobalVar()->SetValue(QStringLiteral("QZUP_AnsId"), QStringLiteral("2031"));
        auto g = create<TfmZetSelRptAnno>("TfmZetSelRptAnno");
        g->show();
        QCOMPARE(g->cbAnniScolastici->currentIndex(), -1);
        QCOMPARE(g->SelectedSchoolYearId(), 0);
        xgvmGlobalVar()->SetValue(QStringLiteral("QZUP_AnsId"), QStringLiteral("2025"));
    }

    void typeAndRange()
    {
        auto f = create<TfmZetSelAnaTsa>("TfmZetSelAnaTsa");
        QCOMPARE(f->DateFrom(), QDate::currentDate());
        QCOMPARE(f->DateTo(), QDate::currentDate());
        QCOMPARE(f->cbTsa->currentIndex(), -1);
        QCOMPARE(f->SelectedTsaId(), 0);
        // presences first, then absences
        QCOMPARE(f->cbTsa->count(), 3);
        QCOMPARE(f->cbTsa->itemText(2), QStringLiteral("RECUPERO 36esima ORA"));
        f->cbTsa->setCurrentIndex(f->cbTsa->findData(13));
        QCOMPARE(f->SelectedTsaId(), 13);
        // An emptied field must give an invalid date and not fall back to today, the value the
        // dialog opens with.
        f->edFrom->clear();
        QVERIFY(!f->DateFrom().isValid());
    }

    void rangeAndClockInKind()
    {
        auto f = create<TfmZetRSelDateBetween>("TfmZetRSelDateBetween");
        f->SetList(m_rpt->qquElencoAna);
        f->show();
        QCOMPARE(f->windowTitle(), QStringLiteral("Seleziona"));
        QCOMPARE(f->DateFrom(), QDate::currentDate());
        QCOMPARE(f->DateTo(), QDate::currentDate());
        QCOMPARE(f->ChosenClockInKind(), 0);
        // The chosen kind is the index of the radio item, 0 when the dialog opens.
        f->rgTmb->SetItemIndex(1);
        QCOMPARE(f->ChosenClockInKind(), 1);
        choose(f->cbIQUAPUSERCODE, 6);
        QCOMPARE(f->FilterText(), QStringLiteral(" IQUAPUSERCODE=6"));
    }

    // A typed text that is no date is refused on OK in every dialog with dates, which stays
    // open; the same dialog with a real date goes through.
    void impossibleDateRefused_data()
    {
        // Each row names the dialog class, the object name of the date field to spoil and the
        // exact message expected. The range dialogs tell start from end in the message.
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("message");
        const QString day = QStringLiteral("Data non valida: usare gg/mm/aaaa");
        QTest::newRow("day") << "TfmZetRSelDate" << "rxdFine" << day;
        QTest::newRow("day and site") << "TfmZetSelDateSedeDesc" << "rxdFine" << day;
        QTest::newRow("day to reconcile") << "TfmZetRptAnaFiltroDate" << "rxdFine" << day;
        QTest::newRow("range start") << "TfmZetRSelDateBetween" << "rxdInizio"
                                     << "Data iniziale non valida: usare gg/mm/aaaa";
        QTest::newRow("range end") << "TfmZetRSelDateBetween" << "rxdFine" << "Data finale non valida: usare gg/mm/aaaa";
        QTest::newRow("type range end") << "TfmZetSelAnaTsa" << "edTo" << "Data finale non valida: usare gg/mm/aaaa";
    }

    void impossibleDateRefused()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, edit);
        QFETCH(QString, message);
        auto f = create<TfmQzMultiSelect>(qPrintable(dialog));
        QVERIFY(f);
        f->show();
        auto *ed = f->findChild<TQzDBDateEdit *>(edit);
        QVERIFY(ed);
        // Three ways to be wrong: day and month both out of range, a well-formed date that does
        // not exist, and a text without the day.
        for (const char *wrong : {"32/13/2025", "31/02/2026", "12/2025"}) {
            // init clears the messages once per data row only, so they are cleared for each text
            // as well; otherwise the second round would find two messages.
            m_prompter.clear();
            typeDate(ed, QString::fromLatin1(wrong));
            f->buOk->click();
            QCOMPARE(m_prompter.texts(), QStringList{message});
            QVERIFY(f->isVisible());
            // Rejected is also 0 in QDialog, so the result alone cannot tell an open dialog from a
            // cancelled one; the visibility check before it does.
            QCOMPARE(f->result(), 0);
        }
        m_prompter.clear();
        typeDate(ed, QStringLiteral("15/09/2025"));
        f->buOk->click();
        QVERIFY2(m_prompter.texts().isEmpty(), qPrintable(m_prompter.texts().join('\n')));
        QCOMPARE(f->result(), int(QDialog::Accepted));
    }

    // For a one-day report the list follows the day; for any other report it stays.
    void listOfTheDay()
    {
        // The assignment of 1003 now ends on 9 October 2025. The end day still counts: for report
        // 8019 the person is listed on the 9th and gone on the 10th, while report 8031 lists the
        // person on both days.
        exec(QStringLiteral("UPDATE TANABDG SET DEND = DATE '2025-10-09' WHERE IANABDGID = 1003"));
        for (int id : {8019, 8031}) {
            // Gives each report number a fresh query, since DATA_FINE added for 8019 would
            // otherwise still be there when 8031 is checked.
            m_rpt->DataModuleCreate();
            auto f = create<TfmZetRSelDate>("TfmZetRSelDate");
            f->ReportId = [id] { return id; };
            f->SetList(m_rpt->qquElencoAna);
            f->show();
            QCOMPARE(f->ChosenDay(), QDate::currentDate());
            QVERIFY(f->rxdFine->isEnabled());
            // The dialog opens on today's date, so this relies on today being later than 9 October
            // 2025: 1003 is missing for 8019 and present for 8031.
            QVERIFY(!shownIds(*f).contains(QStringLiteral("1003")) == (id == 8019));
            typeDate(f->rxdFine, QStringLiteral("09/10/2025"));
            QCOMPARE(f->ChosenDay(), QDate(2025, 10, 9));
            QVERIFY(shownIds(*f).contains(QStringLiteral("1003")));
            typeDate(f->rxdFine, QStringLiteral("10/10/2025"));
            QCOMPARE(shownIds(*f).contains(QStringLiteral("1003")), id != 8019);
            QCOMPARE(m_rpt->qquElencoAna->Params().contains(QStringLiteral("DATA_FINE")), id == 8019);
        }
        exec(QStringLiteral("UPDATE TANABDG SET DEND = NULL WHERE IANABDGID = 1003"));
        m_rpt->DataModuleCreate();
    }

    void siteChoice()
    {
        auto f = create<TfmZetSelDateSedeDesc>("TfmZetSelDateSedeDesc");
        // Like 8019 above, this number makes the list follow the day, which shows in the DATA_FINE
        // parameter checked below. The module is set up again at the end to remove it.
        f->ReportId = [] { return 8058; };
        f->SetList(m_rpt->qquElencoAna);
        f->show();
        QCOMPARE(f->cbSedi->count(), 2);
        QCOMPARE(f->ChosenSite(), QStringLiteral("Tutte le sedi"));
        f->cbSedi->setCurrentIndex(1);
        QCOMPARE(f->ChosenSite(), QStringLiteral("Sede centrale"));
        QCOMPARE(f->ChosenClockInKind(), 0);
        QVERIFY(m_rpt->qquElencoAna->Params().contains(QStringLiteral("DATA_FINE")));
        m_rpt->DataModuleCreate();
    }

    // The staff code is shown as "Matricola" when it is a positive whole number; the filters
    // include the state; a search on the code finds the row.
    void staffChoice()
    {
        // One code that is not a number, one negative and one zero: for these three CODICE must
        // come out null, while 1001 keeps the number 1.
        exec(QStringLiteral("UPDATE TANACAG SET SANACAGCODE = 'A12' WHERE IANACAGID = 1002"));
        exec(QStringLiteral("UPDATE TANACAG SET SANACAGCODE = '-4' WHERE IANACAGID = 1003"));
        exec(QStringLiteral("UPDATE TANACAG SET SANACAGCODE = '0' WHERE IANACAGID = 1004"));
        auto f = create<TfmzetAnaMultiSelect>("TfmzetAnaMultiSelect");
        TQzfrDBDataSet ds(nullptr, QStringLiteral("xfrdAnaFiltro"), m_rpt->qquEleFiltrato);
        f->BindReportDataSet(ds);
        m_rpt->qquEleFiltrato->SetParam(QStringLiteral("idwgId"), 1);
        f->show();
        QCOMPARE(f->windowTitle(), QStringLiteral("Scelta dipendenti"));
        QVERIFY(!f->chServizio->isVisible());
        QVERIFY(!f->rgOrdine->isVisible());
        QCOMPARE(f->grFrame->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Matricola"));
        QzQueryCollection *list = m_rpt->qquEleFiltrato;
        QCOMPARE(shownIds(*f), QStringList({QStringLiteral("1002"), QStringLiteral("1003"), QStringLiteral("1004"),
                                            QStringLiteral("1001")}));
        // Locate moves the current row of the shared query, so each call leaves the list standing
        // on the person it asked about.
        auto code = [&](int ianaid) {
            list->Locate(QStringLiteral("IANAID"), ianaid);
            return list->FieldByName(QStringLiteral("CODICE"));
        };
        QCOMPARE(code(1001).toInt(), 1);
        QVERIFY(code(1002).isNull());
        QVERIFY(code(1003).isNull());
        QVERIFY(code(1004).isNull());
        // A successful search also makes the found row current, which the next line checks.
        // Searching for 12 finds nothing, because the code A12 of person 1002 is shown as null.
        QVERIFY(f->frQzMultiSelgrFrameSearchValue(QStringLiteral("1")));
        QCOMPARE(list->FieldByName(QStringLiteral("IANAID")).toInt(), 1001);
        QVERIFY(!f->frQzMultiSelgrFrameSearchValue(QStringLiteral("12")));

        choose(f->cbidctcodice, 1);
        QCOMPARE(shownIds(*f), QStringList({QStringLiteral("1003")}));
        choose(f->cbidctcodice, 0);
        exec(QStringLiteral("UPDATE TANAPER_PERSONALE SET ISTABTALMEROID = 2 WHERE IANAPERID = 1004"));
        // The query is opened again to pick up the changed state of 1004; without this the list
        // would still hold the old value.
        list->Open();
        f->chServizio->setChecked(true);
        // setChecked does not emit clicked, so the handler is called directly. It filters on state
        // 1, which hides 1004.
        f->chServizioClick();
        QCOMPARE(f->Filter(), QStringLiteral(" ISTABTALMEROID=1"));
        QVERIFY(!shownIds(*f).contains(QStringLiteral("1004")));
        exec(QStringLiteral("UPDATE TANAPER_PERSONALE SET ISTABTALMEROID = 1 WHERE IANAPERID = 1004"));

        // the print order by name; by code when asked
        f->SetStaffPrintOrder(ds);
        QCOMPARE(ds.OrderFields, QStringList({QStringLiteral("SANACOGNOMENOME")}));
        f->rgOrdine->SetItemIndex(1);
        f->SetStaffPrintOrder(ds);
        QCOMPARE(ds.OrderFields, QStringList({QStringLiteral("CODICE")}));
        // Puts the three codes back. arg replaces both places of %1, so i = 2 writes '0000000002'
        // for id 1002.
        for (int i = 2; i <= 4; ++i)
            exec(QStringLiteral("UPDATE TANACAG SET SANACAGCODE = '000000000%1' WHERE IANACAGID = 100%1").arg(i));
    }

    // OK on the day dialog prepares every chosen person, or every listed one when none is
    // chosen; without a day it refuses and prepares nothing.
    void dayDialogPreparesTheChosenStaff()
    {
        auto f = create<TfmZetRptAnaFiltroDate>("TfmZetRptAnaFiltroDate");
        QList<QPair<int, QDate>> prepared;
        // Records each person and day the dialog asks for, so the test sees the calls and their
        // order while no quadrature is written.
        f->PrepareDay = [&](int id, const QDate &d) { prepared << qMakePair(id, d); };
        f->ReportId = [] { return 8021; };
        TQzfrDBDataSet ds(nullptr, QStringLiteral("frdAssenti"), m_rpt->qquFiltraAssenti);
        f->BindReportDataSet(ds);
        f->show();
        QVERIFY(f->chServizio->isVisible());
        QVERIFY(f->rxdFine->isEnabled());
        QCOMPARE(m_rpt->qquFiltraAssenti->Params().names(), QStringList({QStringLiteral("IDWGID"), QStringLiteral("DATA_FINE")}));
        QCOMPARE(f->Columns().last().field, QStringLiteral("IBDGCOD"));
        typeDate(f->rxdFine, QStringLiteral("15/09/2025"));
        choose(f->cbIQUAPUSERCODE, 5);
        f->buOk->click();
        QCOMPARE(f->result(), int(QDialog::Accepted));
        // No row was selected, so the people left by the filter on code 5 are prepared in list
        // order, each with the typed day.
        QCOMPARE(prepared, (QList<QPair<int, QDate>>{{1003, QDate(2025, 9, 15)}, {1001, QDate(2025, 9, 15)}}));

        auto g = create<TfmZetRptAnaFiltroDate>("TfmZetRptAnaFiltroDate");
        g->PrepareDay = [&](int id, const QDate &d) { prepared << qMakePair(id, d); };
        g->ReportId = [] { return 8021; };
        g->SetList(m_rpt->qquFiltraAssenti);
        g->show();
        // The list is shared with the first dialog and still holds its two entries. The messages
        // are not cleared, so the single text expected below also shows that the first dialog
        // raised none.
        prepared.clear();
        QVERIFY(g->SelectRow(1));
        typeDate(g->rxdFine, QString());
        g->buOk->click();
        QVERIFY(prepared.isEmpty());
        QCOMPARE(m_prompter.texts(), QStringList({QStringLiteral("Indicare il giorno da stampare.")}));
        QVERIFY(g->isVisible());
        typeDate(g->rxdFine, QStringLiteral("16/09/2025"));
        // The row is selected after the day is entered because the list follows the day. One
        // prepared entry then shows that a selection limits the work to the chosen person.
        QVERIFY(g->SelectRow(1));
        g->buOk->click();
        QCOMPARE(prepared.size(), 1);
        QCOMPARE(prepared.first().second, QDate(2025, 9, 16));
        m_rpt->DataModuleCreate();
    }

    // The day of one person prepared and printed twice gives the same rows and the same texts.
    void dayPreparationPrintedTwice()
    {
        const QDate day(2025, 9, 15);
        // Times are stored in minutes after midnight: 485 is 8 x 60 + 5, printed as 08.05, and 845
        // is 14 x 60 + 5, printed as 14.05. Direction 0 prints as E and 1 as U.
        exec(QStringLiteral("INSERT INTO TTMB_TIMBRATURE (ITMBID, IANABDGID, DTMBQDATA, ITMBQORA, STMBQVERSO, STMBQORG) "
                            "VALUES (1, 1001, DATE '2025-09-15', 485, '0', 'T1')"));
        exec(QStringLiteral("INSERT INTO TTMB_TIMBRATURE (ITMBID, IANABDGID, DTMBQDATA, ITMBQORA, STMBQVERSO, STMBQORG) "
                            "VALUES (2, 1001, DATE '2025-09-15', 845, '1', 'T1')"));
        m_rpt->PrepareDayQuadrature(1001, day);
        const QStringList rows = snapshot(1001);
        const QStringList first = printed(1001, day);
        QCOMPARE(first.mid(0, 2), QStringList({QStringLiteral("07.30-13.30 M"), QStringLiteral("08.05 E  14.05 U")}));
        QCOMPARE(first.mid(4), QStringList({QStringLiteral("485"), QStringLiteral("845")}));
        // the month's shifts are copied, the day row only for the day
        QCOMPARE(TestDb::rows(qqoQzGlobConn(), QStringLiteral("SELECT COUNT(*) FROM TQUG_QUADGIORN WHERE IANAID = 1001")),
                 QStringList({QStringLiteral("1")}));
        // September 2025 has 22 days from Monday to Friday: four full weeks give 20, and Monday 29
        // and Tuesday 30 add two.
        QCOMPARE(TestDb::rows(qqoQzGlobConn(), QStringLiteral("SELECT COUNT(*) FROM TQTU_QUADTURNI WHERE IANAOROID = 1000")),
                 QStringList({QStringLiteral("22")}));
        // A second run must replace what the first one wrote: both the stored rows and the printed
        // texts have to match exactly. An invalid date is refused with an exception.
        m_rpt->PrepareDayQuadrature(1001, day);
        QCOMPARE(snapshot(1001), rows);
        QCOMPARE(printed(1001, day), first);
        QVERIFY_THROWS_EXCEPTION(QzError, m_rpt->PrepareDayQuadrature(1001, QDate()));
    }

    // Two assignments in the month: both are copied, each with its own week, before the day.
    void dayPreparationWithTwoAssignments()
    {
        // The first assignment ends on Sunday 12 October and the second starts on Monday the 13th,
        // so the two meet without a gap or an overlap inside one month.
        exec(QStringLiteral("UPDATE TANAORO SET DEND = DATE '2025-10-12' WHERE IANAOROID = 1001"));
        exec(QStringLiteral("INSERT INTO TANAORO (IANAOROID, IANAID, IOROID, DSTART) VALUES (2001, 1002, 1000, DATE '2025-10-13')"));
        m_rpt->PrepareDayQuadrature(1002, QDate(2025, 10, 20));
        const QStringList shifts = TestDb::rows(qqoQzGlobConn(), QStringLiteral(
            "SELECT IANAOROID, MIN(DQTUDATE), MAX(DQTUDATE) FROM TQTU_QUADTURNI WHERE IANAOROID IN (1001, 2001) "
            "GROUP BY IANAOROID ORDER BY 1"));
        QCOMPARE(shifts.size(), 2);
        // Each row reads as assignment, first date and last date joined by a bar. The last shift
        // of the first assignment falls on Friday the 10th, as the weekend before the change has
        // none.
        QVERIFY2(shifts.at(0).endsWith(QStringLiteral("2025-10-10")), qPrintable(shifts.at(0)));
        QVERIFY2(shifts.at(1).startsWith(QStringLiteral("2001|2025-10-13")), qPrintable(shifts.at(1)));
        // week index 0 for the second assignment's first week: the morning shift on 13 October
        QCOMPARE(TestDb::rows(qqoQzGlobConn(), QStringLiteral(
                     "SELECT ITURID FROM TQTU_QUADTURNI WHERE IANAOROID = 2001 AND DQTUDATE = DATE '2025-10-13'")),
                 QStringList({QStringLiteral("1000")}));
        // Shifts are copied for the month, but a day row exists only for the 20th, the day that
        // was asked for.
        QCOMPARE(TestDb::rows(qqoQzGlobConn(), QStringLiteral(
                     "SELECT DQUGDATE FROM TQUG_QUADGIORN WHERE IANAID = 1002")),
                 QStringList({QStringLiteral("2025-10-20")}));
    }
};

// Supplies main with the application object the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestRptSelect)
#include "tst_rptselect.moc"
