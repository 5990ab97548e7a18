/*
 * Tests the clock-in viewer, which goes from choosing people and a period to lists of badges, days
 * and the clock-ins of a day, acquired ones beside reconciled ones. The static helpers for
 * periods, markers, directions and SQL are checked on their own first, and then one long test
 * walks through the window. init writes the same rows before each test, and the expected lists are
 * worked out from them. The frames read datasets held by the global data module, so that module
 * must exist before the window opens and outlast it.
 */
#include <QtTest>
#include <QDateEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include "acquisition/ZETmOrg.h"
#include "acquisition/ZETrLoadTmb.h"
#include "acquisition/ZETrTmbOreMinuti.h"
#include "acquisition/ZEtfViewTmb.h"
#include "acquisition/ZEtrTmbBadge.h"
#include "core/ZetrDblSelectPer.h"
#include "suite/QzGlobalValues.h"
#include "tests/support/TestDb.h"
#include "tests/support/TestFixtures.h"

// The clock-in viewer on a fixture of two staff with badges in the school year (one with two
// badges) and one whose badge ended before it; acquired clock-ins and reconciled ones (copied
// and tied, copied only, added by the reconciliation, archived) in February 2024.
class TestViewTmb : public QObject, TMasterDataFixture
{
    Q_OBJECT

    void person(int id, const char *surname, const char *badgeStart, const char *badgeEnd = "NULL")
    {
        // Person 1 is expected to get badge assignment 10 with code B10, the key the clock-in rows
        // below use. The dates are passed as pieces of SQL, so NULL stands for a badge without an
        // end.
        staffWithBadge(id, surname, badgeStart, badgeEnd);
    }
    void badge(int id, int ianaid, const char *start, const char *end = "NULL") { giveBadge(id, ianaid, start, end); }
    void tmb(int id, int ianabdgid, const char *day, int minute, const char *verso)
    {
        exec(QStringLiteral("INSERT INTO TTMB_TIMBRATURE (ITMBID, IANABDGID, DTMBQDATA, ITMBQORA, STMBQVERSO, "
                            "STMBQCASUALCODE) VALUES (%1, %2, DATE '%3', %4, '%5', '')")
                 .arg(id).arg(ianabdgid).arg(QLatin1String(day)).arg(minute).arg(QLatin1String(verso)));
    }
    // itmbid, iqugid and ddelete go into the statement without quotes, so the text NULL becomes a
    // real null and CURRENT_TIMESTAMP is evaluated by the database. Those nulls decide the marker
    // a row gets.
    void qua(int id, int ianabdgid, const char *day, int minute, const char *verso, const char *itmbid,
             const char *iqugid, const char *ddelete = "NULL")
    {
        exec(QStringLiteral("INSERT INTO TTMBIUQ (ITMBIUQID, IANABDGID, DTMBQDATA, ITMBQORA, STMBQVERSO, "
                            "STMBQCASUALCODE, ITMBID, IQUGID, DDELETE) VALUES (%1, %2, DATE '%3', %4, '%5', '', %6, %7, %8)")
                 .arg(id).arg(ianabdgid).arg(QLatin1String(day)).arg(minute).arg(QLatin1String(verso))
                 .arg(QLatin1String(itmbid), QLatin1String(iqugid), QLatin1String(ddelete)));
    }

    // Every row of a grid as its cells show them, '|' between columns, plus its marker if any.
    static QStringList shown(const TfrQzDBROGrid *frame)
    {
        QStringList out;
        const QAbstractItemModel *model = frame->grFrame->model();
        // The cast gives null for grids of another kind, which then get no marker cell. An hours
        // grid with markers on gets one even when it is empty, so its rows end with one more
        // separator.
        const auto *tmb = qobject_cast<const TfrZETTmbOreMinuti *>(frame);
        for (int r = 0; r < model->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < model->columnCount(); ++c)
                if (!frame->grFrame->isColumnHidden(c))
                    cells << model->index(r, c).data().toString();
            if (tmb && tmb->Markers())
                cells << tmb->RowMarker(r);
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    static QStringList titles(const TfrQzDBROGrid *frame)
    {
        QStringList out;
        const QAbstractItemModel *model = frame->grFrame->model();
        for (int c = 0; c < model->columnCount(); ++c)
            if (!frame->grFrame->isColumnHidden(c))
                out << model->headerData(c, Qt::Horizontal).toString();
        return out;
    }
    // Lets a check ignore the order of the rows. The list is passed by value, so the caller's own
    // is not changed.
    static QStringList sorted(QStringList l)
    {
        l.sort();
        return l;
    }
    TfmZetViewTmb *open()
    {
        auto *w = qobject_cast<TfmZetViewTmb *>(openWindow(QStringLiteral("tfmzetviewtmb")));
        return w;
    }
    static void choose(TfrZetDblSelectPer *picker, int ianaid)
    {
        // Sets the selection of each item both ways, so something selected earlier is not moved
        // along with the wanted person.
        for (int i = 0; i < picker->lvLeft->topLevelItemCount(); ++i)
            picker->lvLeft->topLevelItem(i)->setSelected(
                TfrQzDoubleListView::ItemData(picker->lvLeft->topLevelItem(i)).toInt() == ianaid);
        picker->MoveSelected(picker->lvLeft, picker->lvRight);
        picker->lvRight->setCurrentItem(picker->lvRight->topLevelItem(0));
    }

private slots:
    void init()
    {
        QString error;
        QVERIFY2(openConnection(&error), qPrintable(error));
        scriptPrompts();
        // These values have to be set before the window opens: working year 2023 and month 9 make
        // its period start on 1 September 2023.
        xgvmGlobalVar()->SetValue(QStringLiteral("QZUP_AnsId"), QStringLiteral("2023"));
        xgvmGlobalVar()->SetValue(QStringLiteral("QZUP_DwgId"), QStringLiteral("7"));
        xgvmGlobalVar()->SetValue(QStringLiteral("ZETP_Mese"), QStringLiteral("9"), QStringLiteral("ZET"));
        // The start and end dates of this row become the limits of the date picker.
        exec(QStringLiteral("INSERT INTO TANS_ANNISCOLAST (IANSID, DANSINIZIO, DANSFINE) VALUES (2023, DATE '2023-09-01', DATE '2024-08-31')"));
        person(1, "ROSSI", "DATE '2023-09-01'");
        badge(11, 1, "DATE '2024-01-01'");
        person(2, "BIANCHI", "DATE '2023-09-01'");
        person(3, "VERDI", "DATE '2022-09-01'", "DATE '2023-08-31'");
        // Rossi, 29 February (leap year), badge 10: entry, exit, a direction stored as "x".
        tmb(1, 10, "2024-02-29", 480, "0");
        tmb(2, 10, "2024-02-29", 720, "1");
        tmb(3, 10, "2024-02-29", 780, "x");
        // The same person's other badge on another day, and a day outside February.
        tmb(4, 11, "2024-02-10", 490, "0");
        tmb(5, 10, "2024-03-01", 480, "0");
        // Reconciled: copied and tied, copied only, added (tied too), archived.
        qua(1, 10, "2024-02-29", 480, "0", "1", "500");
        qua(2, 10, "2024-02-29", 720, "1", "2", "NULL");
        qua(3, 10, "2024-02-29", 840, "1", "NULL", "500");
        // Archived through DDELETE. Minute 900 would show as 15.00, and no expected list contains
        // it.
        qua(4, 10, "2024-02-29", 900, "0", "NULL", "NULL", "CURRENT_TIMESTAMP");
        // A day with reconciled clock-ins only.
        qua(5, 10, "2024-02-15", 480, "0", "NULL", "501");

        dmZETOrg = new TdmZETOrg(nullptr);
        dmZETOrg->DataModuleCreate();
    }
    void cleanup()
    {
        // The window goes first, because its frames use the datasets of dmZETOrg, then the module,
        // and the connection last.
        m_window.reset();
        delete dmZETOrg;
        dmZETOrg = nullptr;
        tearDown();
    }

    void periods()
    {
        QDate a, b;
        // With true the period is the whole month around the date, so 10 February 2024 gives 1 to
        // 29 February, and 28 in 2023. With false both ends are the date itself.
        TfmZetViewTmb::PeriodOf(QDate(2024, 2, 10), true, a, b);
        QCOMPARE(a, QDate(2024, 2, 1));
        QCOMPARE(b, QDate(2024, 2, 29));
        TfmZetViewTmb::PeriodOf(QDate(2023, 2, 10), true, a, b);
        QCOMPARE(b, QDate(2023, 2, 28));
        TfmZetViewTmb::PeriodOf(QDate(2024, 2, 10), false, a, b);
        QCOMPARE(a, QDate(2024, 2, 10));
        QCOMPARE(b, QDate(2024, 2, 10));
    }

    void markersAndDirections()
    {
        // The first argument is the link to the acquired clock-in, the second the link to the
        // reconciliation. Without the first the row counts as new (*), whatever the second holds;
        // with both it is modified (^); with the first alone it is a plain copy.
        QCOMPARE(TfrZETTmbOreMinuti::Marker(QVariant(), QVariant(500)), QString("*"));
        QCOMPARE(TfrZETTmbOreMinuti::Marker(QVariant(), QVariant()), QString("*"));
        QCOMPARE(TfrZETTmbOreMinuti::Marker(QVariant(1), QVariant(500)), QString("^"));
        QCOMPARE(TfrZETTmbOreMinuti::Marker(QVariant(1), QVariant()), QString());
        QCOMPARE(TfrZETTmbOreMinuti::VersoText("0"), QString("Entrata"));
        QCOMPARE(TfrZETTmbOreMinuti::VersoText("1"), QString("Uscita"));
        QCOMPARE(TfrZETTmbOreMinuti::VersoText("x"), QString("x"));
        QCOMPARE(TfrZETTmbOreMinuti::VersoColour("0"), QColor(0, 128, 0));
        QCOMPARE(TfrZETTmbOreMinuti::VersoColour("1"), QColor(Qt::red));
        // An unknown direction is shown as stored and has no colour of its own.
        QVERIFY(!TfrZETTmbOreMinuti::VersoColour("x").isValid());
    }

    // The chosen keys come from the items' data as integers only, never as typed text.
    void statementOfTheChosen()
    {
        QVERIFY(TfmZetViewTmb::ViewBadgesSql({5, 9}).endsWith(QStringLiteral(" AND (ANA.IANAID IN (5, 9))")));
        // An empty IN list is not valid SQL, so an empty choice becomes a condition that is never
        // true and finds nobody instead of everybody.
        QVERIFY(TfmZetViewTmb::ViewBadgesSql({}).endsWith(QStringLiteral(" AND (1 = 0)")));
        TfmZetViewTmb *w = open();
        QVERIFY(w);
        auto *picker = w->frZetDblSelectPer1;
        // The data of this item is text that does not convert to an integer, so ChosenIds leaves
        // it out and only key 2 is returned.
        picker->AddItem(picker->lvRight, QStringLiteral("x"), QStringLiteral("1) OR (1 = 1"));
        picker->AddItem(picker->lvRight, QStringLiteral("y"), 2);
        QCOMPARE(w->ChosenIds(), QList<int>{2});
    }

    void monthAndDay()
    {
        TfmZetViewTmb *w = open();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Visualizza Timbrature"));
        QCOMPARE(w->HelpContext(), 100120);
        // The picker starts on the working year's first month and cannot leave the school year.
        QVERIFY(w->rbMese->isChecked());
        QCOMPARE(w->dtPeriodo->date(), QDate(2023, 9, 1));
        QCOMPARE(w->dtPeriodo->displayFormat(), QStringLiteral("MMMM yyyy"));
        QCOMPARE(w->dtPeriodo->minimumDate(), QDate(2023, 9, 1));
        QCOMPARE(w->dtPeriodo->maximumDate(), QDate(2024, 8, 31));
        // A date past the end of the school year is pulled back to the last allowed day.
        w->dtPeriodo->setDate(QDate(2025, 1, 1));
        QCOMPARE(w->dtPeriodo->date(), QDate(2024, 8, 31));
        // Going on needs at least one chosen person; the button becomes available as soon as
        // choose moves one over.
        QVERIFY(!w->buNext->isEnabled());

        auto *picker = w->frZetDblSelectPer1;
        choose(picker, 1);
        QVERIFY(w->buNext->isEnabled());
        // In month mode the day does not matter: the 10th stands for the whole of February.
        w->dtPeriodo->setDate(QDate(2024, 2, 10));
        w->buNext->click();
        QCOMPARE(w->CurrentPage(), w->PageIndex(QStringLiteral("tsViewTmb")));
        QVERIFY(m_prompter.texts().isEmpty());
        QCOMPARE(w->pcViewTmb->currentIndex(), 0);
        QCOMPARE(w->pcViewTmb->tabText(1), QStringLiteral("Timbrature Quadrate"));
        QCOMPARE(w->frZETTmbQua->Info(), QStringLiteral("(nuove *) (modificate ^) "));

        QCOMPARE(titles(w->frZEtTmbBadge), (QStringList{"Badge", "Cognome", "Nome"}));
        // There is one row per badge and not per person, so Rossi appears twice.
        QCOMPARE(sorted(shown(w->frZEtTmbBadge)), (QStringList{"B10|ROSSI|N1", "B11|ROSSI|N1"}));
        QCOMPARE(titles(w->frZETLoadTmb), (QStringList{"Data", "Giorno"}));
        // Both badges' days of February, a day with reconciled clock-ins only among them.
        QCOMPARE(sorted(shown(w->frZETLoadTmb)),
                 (QStringList{"10/02/2024|SABATO", "15/02/2024|GIOVEDI", "29/02/2024|GIOVEDI"}));

        QzQueryCollection *days = dmZETOrg->xqcTmbDate;
        // The dataset of days drives both clock-in grids: moving to a date refills them.
        QVERIFY(days->Locate("DTMBQDATA", QDate(2024, 2, 29)));
        QCOMPARE(titles(w->frZETTmbOrig), (QStringList{"Timbratura", "Verso", "Causale"}));
        QCOMPARE(shown(w->frZETTmbOrig), (QStringList{"08.00|Entrata|", "12.00|Uscita|", "13.00|x|"}));
        // Minutes become hours, so 840 shows as 14.00. Row 1 has both links and gets ^, row 2 has
        // only the link to its clock-in and gets an empty marker, and row 3 has no clock-in behind
        // it and gets *. The archived row is left out.
        QCOMPARE(shown(w->frZETTmbQua), (QStringList{"08.00|Entrata||^", "12.00|Uscita||", "14.00|Uscita||*"}));
        // Row 1 is the exit of 12.00. Model columns include hidden ones, so the index is not
        // necessarily the position seen on screen.
        const QModelIndex exit = w->frZETTmbOrig->grFrame->model()->index(1, 2);
        QCOMPARE(exit.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));

        QVERIFY(days->Locate("DTMBQDATA", QDate(2024, 2, 15)));
        QCOMPARE(shown(w->frZETTmbOrig), QStringList());
        QCOMPARE(shown(w->frZETTmbQua), QStringList{"08.00|Entrata||*"});

        // One day: only that day is listed.
        w->buPrior->click();
        w->rbGiorno->setChecked(true);
        QCOMPARE(w->dtPeriodo->displayFormat(), QStringLiteral("dd/MM/yyyy"));
        w->dtPeriodo->setDate(QDate(2024, 2, 29));
        w->buNext->click();
        QCOMPARE(shown(w->frZETLoadTmb), QStringList{"29/02/2024|GIOVEDI"});
        // The only day listed is already the current one, so its three clock-ins appear without a
        // Locate().
        QCOMPARE(shown(w->frZETTmbOrig).size(), 3);

        // A chosen person without a badge in the school year gives no row.
        w->buPrior->click();
        // The earlier choice has to be emptied first, or Rossi's rows would still show. Verdi is
        // then put straight into the chosen list.
        picker->MoveAll(picker->lvRight, picker->lvLeft);
        picker->AddItem(picker->lvRight, QStringLiteral("VERDI"), 3);
        picker->lvRight->setCurrentItem(picker->lvRight->topLevelItem(0));
        w->buNext->click();
        QCOMPARE(shown(w->frZEtTmbBadge), QStringList());
        QCOMPARE(shown(w->frZETLoadTmb), QStringList());

        w->buOk->click();
        // Finishing must also close the datasets, because they belong to the data module and would
        // otherwise stay open after the window.
        QVERIFY(!dmZETOrg->xqcTmbRange->Active());
        QVERIFY(!dmZETOrg->xqcTmbQua->Active());
    }
};

QTEST_MAIN(TestViewTmb)
#include "tst_viewtmb.moc"
