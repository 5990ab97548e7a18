/*
 * Drives the justification list window against a test database and compares what its grids show
 * with rows inserted beforehand. Every test starts from the same rows, inserted before the data
 * modules are created, then opens the window by its class name, moves staff to the right-hand
 * list, sets a period and clicks on to the result page. The window lists the chosen staff through
 * dmZETOrg's xqcTmbRange, and moving through that dataset changes the rows of dmZetQuadra's
 * xqcElencoTsa. Both modules are globals, so they must exist before a window opens and outlive it.
 */
#include <QtTest>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>
#include "acquisition/ZETmOrg.h"
#include "core/ZETmAtt.h"
#include "core/ZetrDblSelectPer.h"
#include "reconciliation/ZetfElencoAnaTsa.h"
#include "reconciliation/ZetmQuadra.h"
#include "reconciliation/ZetrElencoTsa.h"
#include "reconciliation/ZetrLoadAna.h"
#include "suite/QzDBDateEdit.h"
#include "suite/QzGlobalValues.h"
#include "tests/support/TestDb.h"
#include "tests/support/TestFixtures.h"

// The justification list on a fixture of two staff with badges in the school year (one
// with two badges), one whose badge ended before it, and justifications entered by hand,
// imported, archived, ended, whole-day and outside the period of 4 to 8 March 2024.
class TestElencoTsa : public QObject, TMasterDataFixture
{
    Q_OBJECT

    void person(int id, const char *surname, const char *badgeStart, const char *badgeEnd = "NULL")
    {
        staffWithBadge(id, surname, badgeStart, badgeEnd);
        // giu() copies the day id from TQUG_QUADGIORN and inserts nothing, without an error, when
        // the person has no row for that date, so the March rows have to exist before it runs. The
        // procedure takes the end of the period first.
        exec(QStringLiteral("EXECUTE PROCEDURE PZET_FILLQUADRA(DATE '2024-03-31', DATE '2024-03-01', %1)").arg(id));
    }
    void badge(int id, int ianaid, const char *start, const char *end = "NULL") { giveBadge(id, ianaid, start, end); }
    void giu(int id, int ianaid, int day, int itsaid, const char *from, const char *to, int duration,
             const char *extra = "", const char *extraValues = "")
    {
        // arg() fills the lowest-numbered marker left, so the calls follow the numbers and not the
        // order in the text. The extra names and values both start with a comma and extend the two
        // lists together, ", LALLGIORNO" with ", 1". The times are SQL text, which lets a caller
        // pass NULL, and the day is padded to two digits, 4 giving 2024-03-04.
        exec(QStringLiteral("INSERT INTO TGIU_GIUSTIFIC (IGIUID, IQUGID, DGIUDATE, ITSAID, IOREMININ, IOREMINOUT, "
                            "IGIUDURATA%6) SELECT %1, IQUGID, DQUGDATE, %3, %4, %5, %7%8 FROM TQUG_QUADGIORN "
                            "WHERE IANAID = %2 AND DQUGDATE = DATE '2024-03-%9'")
                 .arg(id).arg(ianaid).arg(itsaid).arg(QLatin1String(from), QLatin1String(to)).arg(QLatin1String(extra))
                 .arg(duration).arg(QLatin1String(extraValues)).arg(day, 2, 10, QLatin1Char('0')));
    }

    // Every row of a grid as its cells show them, '|' between columns.
    static QStringList shown(const TfrQzDBROGrid *frame)
    {
        // The cells are read through the display role, so the expected strings include formatting,
        // such as 480 minutes shown as 08.00. Hidden columns leave no empty field between the
        // bars.
        QStringList out;
        const QAbstractItemModel *model = frame->grFrame->model();
        for (int r = 0; r < model->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < model->columnCount(); ++c)
                if (!frame->grFrame->isColumnHidden(c))
                    cells << model->index(r, c).data().toString();
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    static QStringList titles(const TfrQzDBROGrid *frame)
    {
        // Skips the same hidden columns as shown(), so the titles line up with the cells of a row.
        QStringList out;
        const QAbstractItemModel *model = frame->grFrame->model();
        for (int c = 0; c < model->columnCount(); ++c)
            if (!frame->grFrame->isColumnHidden(c))
                out << model->headerData(c, Qt::Horizontal).toString();
        return out;
    }

private slots:
    void init()
    {
        QString error;
        QVERIFY2(openConnection(&error), qPrintable(error));
        scriptPrompts();
        // The id matches the TANS_ANNISCOLAST row inserted below, whose start, 1 September 2023,
        // is also the date both date fields are expected to open with.
        xgvmGlobalVar()->SetValue(QStringLiteral("QZUP_AnsId"), QStringLiteral("2023"));
        xgvmGlobalVar()->SetValue(QStringLiteral("QZUP_DwgId"), QStringLiteral("7"));
        xgvmGlobalVar()->SetValue(QStringLiteral("ZETP_Mese"), QStringLiteral("9"), QStringLiteral("ZET"));
        exec(QStringLiteral("INSERT INTO TANS_ANNISCOLAST (IANSID, DANSINIZIO, DANSFINE) VALUES (2023, DATE '2023-09-01', DATE '2024-08-31')"));
        // Ids and codes run in opposite directions: 40 has code 7, 41 has code 3. Ordering by id
        // would put MALATTIA before PERMESSO on 6 March and fail the comparison.
        exec(QStringLiteral("INSERT INTO TTSA_TIPOSERASS (ITSAID, ITSACOD, STSALDESC, STSASDESC, IPREASSID) "
                            "VALUES (40, 7, 'MALATTIA', 'MALATTIA', 2)"));
        exec(QStringLiteral("INSERT INTO TTSA_TIPOSERASS (ITSAID, ITSACOD, STSALDESC, STSASDESC, IPREASSID) "
                            "VALUES (41, 3, 'PERMESSO', 'PERMESSO', 2)"));
        person(1, "ROSSI", "DATE '2023-09-01'");
        badge(11, 1, "DATE '2024-01-01'");
        person(2, "BIANCHI", "DATE '2023-09-01'");
        // The badge ends on the day before the school year starts, the latest end that must still
        // keep the person out of the picker.
        person(3, "VERDI", "DATE '2022-09-01'", "DATE '2023-08-31'");

        // Person 1: first and last day of the period, same-day rows ordered by type code.
        giu(101, 1, 4, 40, "480", "600", 120);
        // 432 minutes are 7 hours and 12 minutes, shown as 07.12; the two NULL times must come out
        // as empty cells.
        giu(102, 1, 6, 40, "NULL", "NULL", 432, ", LALLGIORNO", ", 1");
        giu(103, 1, 6, 41, "600", "660", 60, ", LGIUIMPORT, DIMPORT", ", 1, CURRENT_TIMESTAMP");
        giu(104, 1, 8, 41, "540", "570", 30);
        giu(105, 1, 7, 40, "480", "540", 60, ", DDELETE", ", CURRENT_TIMESTAMP");  // archived
        giu(106, 1, 7, 41, "480", "540", 60, ", DEND", ", DATE '2024-03-07'");      // ended
        // The end date is the day of the justification itself, and the row must still be left out.
        giu(107, 1, 3, 40, "480", "540", 60);   // before the period
        giu(108, 1, 11, 40, "480", "540", 60);  // after it
        // Person 2: one imported row.
        giu(201, 2, 5, 41, "480", "510", 30, ", LGIUIMPORT, DIMPORT", ", 1, CURRENT_TIMESTAMP");

        dmZETOrg = new TdmZETOrg(nullptr);
        dmZETOrg->DataModuleCreate();
        dmZetQuadra = new TdmZetQuadra(nullptr);
        dmZetQuadra->DataModuleCreate();
    }
    void cleanup()
    {
        // The window goes first because its grids show datasets that belong to the two modules.
        m_window.reset();
        delete dmZetQuadra;
        dmZetQuadra = nullptr;
        delete dmZETOrg;
        dmZETOrg = nullptr;
        tearDown();
    }

    void listOfChosenStaff()
    {
        // Kept from before the window opens, to be compared after it has closed.
        const QString holders = dmZETOrg->xqcTmbRange->SelectSQL;
        auto *w = qobject_cast<TfmZetElencoAnaTsa *>(openWindow(QStringLiteral("TfmZetElencoAnaTSa")));
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Visualizzazione Giustificativi"));
        TdmZETAtt att;
        att.xafElencoGiu->OnInizializedForm(*att.xafElencoGiu, w);
        QCOMPARE(w->HelpContext(), 100270);
        // Both dates start on the first day of the working year.
        QCOMPARE(w->deDayFrom->Date(), QDate(2023, 9, 1));
        QCOMPARE(w->deDayTo->Date(), QDate(2023, 9, 1));
        // Next stays disabled while nobody is in the right-hand list; moving staff there enables
        // it.
        QVERIFY(!w->buNext->isEnabled());
        w->deDayFrom->SetDate(QDate(2024, 3, 4));
        w->deDayTo->SetDate(QDate(2024, 3, 8));

        // The picker has persons 1 (twice, two badges) and 2; person 3's badge ended.
        auto *picker = w->frZetDblSelectPer1;
        QCOMPARE(picker->lvLeft->topLevelItemCount(), 3);
        picker->MoveAll(picker->lvLeft, picker->lvRight);
        QVERIFY(w->buNext->isEnabled());
        w->buNext->click();
        QCOMPARE(w->CurrentPage(), w->PageIndex(QStringLiteral("tsViewTsa")));
        QVERIFY(m_prompter.texts().isEmpty());

        QCOMPARE(titles(w->frZEtLoadAna1), (QStringList{"Badge", "Cognome", "Nome"}));
        QCOMPARE(shown(w->frZEtLoadAna1), (QStringList{"B20|BIANCHI|N2", "B10|ROSSI|N1", "B11|ROSSI|N1"}));
        QCOMPARE(titles(w->frZetElencoTsa1),
                 (QStringList{"Date", "Giorno", "Tipologia", "da", "a", "durata", "Importato"}));
        // The first record, BIANCHI, is current after opening, so only that person's row shows:
        // 480 and 510 minutes become 08.00 and 08.30.
        QCOMPARE(shown(w->frZetElencoTsa1), QStringList{"05/03/2024|MARTEDI|PERMESSO|08.00|08.30|00.30|Si"});

        // Another person: live rows of the period only, same day by type code.
        dmZETOrg->xqcTmbRange->SetRecNo(1);
        // Record numbers count from zero: 0 is BIANCHI, 1 is ROSSI with B10, 2 is ROSSI with B11.
        // Rows 101 and 104 lie on the two limits of the period and must be included.
        QCOMPARE(shown(w->frZetElencoTsa1), (QStringList{
            "04/03/2024|LUNEDI|MALATTIA|08.00|10.00|02.00|",
            "06/03/2024|MERCOLEDI|PERMESSO|10.00|11.00|01.00|Si",
            "06/03/2024|MERCOLEDI|MALATTIA|||07.12|",
            "08/03/2024|VENERDI|PERMESSO|09.00|09.30|00.30|"}));
        // The same person's second badge shows the same rows.
        dmZETOrg->xqcTmbRange->SetRecNo(2);
        QCOMPARE(dmZetQuadra->xqcElencoTsa->RecordCount(), 4);

        // Back, only person 2, and a period that ends before its justification.
        w->buPrior->click();
        picker->MoveAll(picker->lvRight, picker->lvLeft);
        // The items are matched by the person id they carry, not by position, so the choice does
        // not depend on how the list is sorted after the move back.
        for (int i = 0; i < picker->lvLeft->topLevelItemCount(); ++i)
            picker->lvLeft->topLevelItem(i)->setSelected(
                TfrQzDoubleListView::ItemData(picker->lvLeft->topLevelItem(i)).toInt() == 2);
        picker->MoveSelected(picker->lvLeft, picker->lvRight);
        // The period is now 4 March alone, while the row of person 2 is on the 5th. The person
        // must stay in the staff grid even with an empty list.
        w->deDayTo->SetDate(QDate(2024, 3, 4));
        w->buNext->click();
        QCOMPARE(shown(w->frZEtLoadAna1), QStringList{"B20|BIANCHI|N2"});
        QCOMPARE(shown(w->frZetElencoTsa1), QStringList());

        // Closing closes both lists and gives the scratch dataset its statement back.
        w->buOk->click();
        QVERIFY(!dmZETOrg->xqcTmbRange->Active());
        QVERIFY(!dmZetQuadra->xqcElencoTsa->Active());
        QCOMPARE(dmZETOrg->xqcTmbRange->SelectSQL, holders);
    }

    void badPeriodStaysOnFirstPage()
    {
        auto *w = qobject_cast<TfmZetElencoAnaTsa *>(openWindow(QStringLiteral("TfmZetElencoAnaTsa")));
        QVERIFY(w);
        // Without chosen staff Next would be disabled, and the clicks below would never reach the
        // date checks.
        w->frZetDblSelectPer1->MoveAll(w->frZetDblSelectPer1->lvLeft, w->frZetDblSelectPer1->lvRight);
        w->deDayFrom->SetDate(QDate(2024, 3, 8));
        w->deDayTo->SetDate(QDate(2024, 3, 4));
        w->buNext->click();
        // The first click met two valid dates in the wrong order; emptying one now leads to the
        // other message. The texts are compared in that order.
        w->deDayTo->setText(QString());
        w->buNext->click();
        QCOMPARE(m_prompter.texts(), (QStringList{
            "Data finale deve essere maggiore o uguale a quella iniziale",
            "Il periodo risulta non correttamente inserito! Controllare le date."}));
        QCOMPARE(w->CurrentPage(), w->PageIndex(QStringLiteral("tsAna")));
    }

    void statementOfTheChosen()
    {
        QVERIFY(TfmZetElencoAnaTsa::BadgedStaffSql({5, 9}).contains(QStringLiteral("ANA.IANAID IN (5,9)")));
        // An empty IN () is not valid SQL, so an empty choice needs a condition that is false for
        // every row.
        QVERIFY(TfmZetElencoAnaTsa::BadgedStaffSql({}).contains(QStringLiteral("1 = 0")));
    }
};

QTEST_MAIN(TestElencoTsa)
#include "tst_elencotsa.moc"
