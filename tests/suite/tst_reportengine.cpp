/*
 * Runs the report engine against a real database and checks which texts it prints, on which page,
 * at which height and in what order it calls back. The run tests read an XML template, pass it
 * through an engine and a data module that init builds afresh for each test, and inspect the
 * finished pages; others carry such pages on to a PDF or the preview window, or check the report
 * list. Moving the day query reopens the minutes query, which gives each master row its own
 * details. Form, query and engine callbacks write to one shared log, so comparing that log checks
 * the order of a run.
 */
#include <QtTest>
#include <QDialog>
#include <QProcess>
#include <QTemporaryDir>
#include "core/ZETmConn.h"
#include "suite/QzClassRegistry.h"
#include "suite/QzConnection.h"
#include "suite/QzError.h"
#include "suite/QzReportDataSet.h"
#include "suite/QzReportEngine.h"
#include "suite/QzReportList.h"
#include "suite/QzReportRunner.h"
#include <QTreeWidget>
#include "suite/QzMultiSelect.h"
#include "suite/QzReportPreview.h"
#include "suite/QzMessageDlg.h"
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include "suite/QzSql.h"
#include "tests/support/TestDb.h"

namespace {
// Callbacks append here in the order they run, so a test can compare the whole sequence. It
// outlives the single test, which is why init empties it, and a test that runs the engine twice
// clears it in between.
QStringList g_log;

// A select form that confirms at once and lets only the even days through.
class TfmTestSelect : public QDialog, public IQzReportSelectForm
{
public:
    explicit TfmTestSelect(QWidget *parent) : QDialog(parent) {}
    // Static because the form is created from its class name during the run, so a test holds no
    // pointer to it and has to choose the outcome beforehand.
    static bool cancel;
    // Not owned. It stays null until BindReportDataSet is called, and done tests it before setting
    // a filter.
    TQzfrDBDataSet *ds = nullptr;
    void BindReportDataSet(TQzfrDBDataSet &d) override { ds = &d; g_log << QStringLiteral("bind"); }

protected:
    void showEvent(QShowEvent *e) override
    {
        QDialog::showEvent(e);
        g_log << QStringLiteral("shown");
        // Queued, so the dialog closes from the event loop after the show event has been handled,
        // not in the middle of being shown. Both slots end in done.
        QMetaObject::invokeMethod(this, cancel ? "reject" : "accept", Qt::QueuedConnection);
    }
    void done(int r) override
    {
        // The filter is set before the base class closes the dialog, so it is in place when the
        // caller regains control. It captures nothing and can therefore outlive the form. A
        // rejected form leaves the data set as it was.
        if (r == Accepted && ds)
            ds->RowFilter = [](const QzQueryCollection &q, int row) { return q.Value(row, QStringLiteral("IGIOID")).toInt() % 2 == 0; };
        QDialog::done(r);
    }
};
bool TfmTestSelect::cancel = false;
// Registered during static initialisation, before any test runs, under the same name that frdSel
// gives as its select form class. Renaming one without the other breaks the lookup.
QzRegisterClass g_reg(QStringLiteral("TfmTestSelect"), [](QWidget *p) { return new TfmTestSelect(p); });

// Days of the week and, per day, as many minutes of TOREMIN as the day's number.
class Fixture : public QObject
{
public:
    // Declared before the data sets because these take the addresses of the queries. Members are
    // destroyed in reverse order, so the queries also outlive the data sets that point to them.
    QzQueryCollection days, minutes;
    TQzReportDataSet frdDays{this, QStringLiteral("frdDays"), &days};
    TQzReportDataSet frdMinutes{this, QStringLiteral("frdMinutes"), &minutes};
    // Reads the same query as frdDays, so walking it fires the same scroll handler and opens the
    // same minutes. The difference is the select form named here, which lets the user narrow the
    // rows first.
    TQzfrDBDataSet frdSel{this, QStringLiteral("frdSel"), &days, QStringLiteral("TfmTestSelect")};
    Fixture()
    {
        setObjectName(QStringLiteral("dmFixture"));
        // Parenting a member is sound here: members are destroyed before the QObject base, and
        // each then removes itself from the parent's child list, so the parent does not delete it
        // again.
        days.setParent(this);
        minutes.setParent(this);
        days.SelectSQL = QStringLiteral("SELECT IGIOID, SGIOLDESC FROM TGIO_GIORNI ORDER BY IGIOID");
        minutes.SelectSQL = QStringLiteral("SELECT IOREMINID, SOREMINSDESC FROM TOREMIN WHERE IOREMINID BETWEEN :A AND :B "
                                           "ORDER BY IOREMINID");
        connect(&days, &QzQueryCollection::CurrentChanged, this, [this](int row) {
            // A negative row means there is no current day, so no field could be read and the
            // minutes stay as they were.
            if (row < 0)
                return;
            const int id = days.FieldByName(QStringLiteral("IGIOID")).toInt();
            g_log << QStringLiteral("scroll %1").arg(id);
            // The range starts at id * 60 and spans id rows. Day 3 gives 180 to 182, three
            // details; day 7 gives 420 to 426, seven. The expected row counts of the tests rest on
            // this.
            minutes.SetParam(QStringLiteral("A"), id * 60);
            minutes.SetParam(QStringLiteral("B"), id * 60 + id - 1);
            minutes.Open();
        });
        frdSel.ShowSelectForm = true;
        frdSel.DoAfterSelect = true;
        // Logs whether the form already exists when the handler is called. The cast also fails for
        // a form of another class, so a test that uses one installs its own handler.
        frdSel.OnBeforeSelectForm = [](TQzfrDBDataSet &, QWidget *f) { g_log << (dynamic_cast<TfmTestSelect *>(f) ? QStringLiteral("before, form made") : QStringLiteral("before, no form")); };
        frdSel.OnAfterSelectForm = [](TQzfrDBDataSet &, QWidget *) { g_log << QStringLiteral("after"); };
    }
};

// Shared by the paging, PDF and preview tests, so a changed height, title or text has to be
// followed up in all three. The page number texts need the total, which is only known once the
// last page is laid out.
const char *kMasterDetail = R"X(<report title="Giorni e minuti" page="A5" margins="10,10,10,10">
  <pageHeader height="10"><text x="0" y="0" w="100" h="8">Intestazione</text></pageHeader>
  <title height="10"><text x="0" y="0" w="100" h="8">Titolo</text></title>
  <data dataset="frdDays" height="10">
    <header height="8" reprint="1"><text x="0" y="0" w="60" h="8">Giorno</text></header>
    <text x="0" y="0" w="60" h="8">[frdDays.SGIOLDESC]</text>
    <data dataset="frdMinutes" height="10"><text x="10" y="0" w="60" h="8">[frdMinutes.SOREMINSDESC]</text></data>
  </data>
  <summary height="10"><text x="0" y="0" w="100" h="8">Fine</text></summary>
  <pageFooter height="10"><text x="0" y="2" w="128" h="8" align="right">Pagina [Page#] di [TotalPages#]</text></pageFooter>
</report>)X";
}

// The report engine on a real database: bands, pages, the run cycle and the PDF.
class TestReportEngine : public QObject
{
    Q_OBJECT
    TdmZETConn *m_conn = nullptr;
    Fixture *m_fx = nullptr;
    TQzReportEngine *m_engine = nullptr;

    // Ordered by id, so the name of day d is at index d - 1. It reads the database directly and
    // thus gives expected values that do not pass through the engine.
    QStringList dayNames() { return TestDb::rows(qqoQzGlobConn(), QStringLiteral("SELECT SGIOLDESC FROM TGIO_GIORNI ORDER BY IGIOID")); }
    QString minuteText(int id)
    {
        return QzQuery(qqoQzGlobConn(), QStringLiteral("SELECT SOREMINSDESC FROM TOREMIN WHERE IOREMINID = %1").arg(id)).scalar().toString();
    }
    QzReportPages run(const QString &xml)
    {
        // A cancelled run only leaves a warning and returns the pages as Prepare left them. A
        // QzError is not caught here and passes on to the caller, so tests that expect a failure
        // or a cancel call Prepare themselves.
        QzReportPages pages;
        if (!m_engine->Prepare(QzRptTemplate::FromXml(xml), pages))
            qWarning("cancelled");
        return pages;
    }

private slots:
    void init()
    {
        // The connection comes first because the fixture's queries and the helper functions work
        // on the global connection. The engine comes last, as it is handed the finished data
        // module.
        m_conn = new TdmZETConn;
        QVERIFY2(TestDb::openConnection(*m_conn), qPrintable(m_conn->LastError()));
        m_fx = new Fixture;
        m_engine = new TQzReportEngine;
        m_engine->AddDataModule(m_fx);
        m_engine->OnEndReport = []() { g_log << QStringLiteral("end"); };
        // Both are globals, so without this reset the log or a cancel from the previous test would
        // carry over.
        g_log.clear();
        TfmTestSelect::cancel = false;
    }
    void cleanup()
    {
        // Reverse order of creation: the engine refers to the fixture, and the fixture's queries
        // work on the connection.
        delete m_engine;
        delete m_fx;
        delete m_conn;
    }

    // Master rows each followed by their details, headers again on each page, page breaks
    // where a band no longer fits, and the page count known on every page.
    void masterDetailAcrossPages()
    {
        const QzReportPages pages = run(QString::fromLatin1(kMasterDetail));
        // 35 rows of 10 mm: 15 fit under header, title and column header, 16 on later pages
        QCOMPARE(pages.PageCount(), 3);
        // Built as the engine should walk: each day's name, then its details. That makes 7 names
        // and 1 + 2 + ... + 7 = 28 details, 35 texts in all.
        QStringList expected;
        const QStringList names = dayNames();
        for (int d = 1; d <= 7; ++d) {
            expected << names.at(d - 1);
            for (int m = 0; m < d; ++m)
                expected << minuteText(d * 60 + m);
        }
        // Keeps only texts that belong to data rows, in page order, so headers and footers between
        // them do not disturb the comparison. A row lost, doubled or swapped at a page break shows
        // up as a difference.
        QStringList inOrder;
        for (const QzRptPage &p : pages.Pages)
            for (const QString &t : p.Texts())
                if (expected.contains(t))
                    inOrder << t;
        QCOMPARE(inOrder, expected);
        QCOMPARE(pages.Pages.at(0).Texts().mid(0, 3), (QStringList{"Intestazione", "Titolo", "Giorno"}));
        for (int i = 0; i < 3; ++i) {
            const QzRptPage &p = pages.Pages.at(i);
            QCOMPARE(p.Texts(QStringLiteral("pageFooter")), QStringList{QStringLiteral("Pagina %1 di 3").arg(i + 1)});
            QCOMPARE(p.Texts(QStringLiteral("pageHeader")), QStringList{"Intestazione"});
            QCOMPARE(p.Texts(QStringLiteral("header")), QStringList{"Giorno"});
            // An A5 page is 210 mm high; less 10 for the bottom margin and 10 for the page footer,
            // other bands must end by 190. The 0.01 absorbs rounding.
            for (const QzRptItem &it : p.items)
                if (it.band != QLatin1String("pageFooter"))
                    QVERIFY2(it.rect.bottom() <= 210 - 10 - 10 + 0.01, qPrintable(it.text));
        }
        QCOMPARE(pages.Pages.at(0).Texts(QStringLiteral("title")), QStringList{"Titolo"});
        QVERIFY(pages.Pages.at(1).Texts(QStringLiteral("title")).isEmpty());
        // On page 1 the rows start at 10 + 10 + 10 + 8 = 38 mm, leaving 152 mm for 15 rows of 10.
        // Later pages have no title, so rows start at 28 and 162 mm hold 16. That leaves 4 rows
        // and the summary for page 3. Data bands are looked up by their data set's name.
        QCOMPARE(pages.Pages.at(0).Texts(QStringLiteral("frdDays")).size() + pages.Pages.at(0).Texts(QStringLiteral("frdMinutes")).size(), 15);
        QCOMPARE(pages.Pages.at(1).Texts(QStringLiteral("frdDays")).size() + pages.Pages.at(1).Texts(QStringLiteral("frdMinutes")).size(), 16);
        QCOMPARE(pages.Pages.at(2).Texts(QStringLiteral("summary")), QStringList{"Fine"});
        // the first master row and its details sit right below the column header
        QCOMPARE(pages.Pages.at(0).items.at(3).rect.top(), 10.0 + 10 + 10 + 8);
        QCOMPARE(g_log.count(QStringLiteral("end")), 1);
    }

    // Repeated bands, group headers and footers, a page per row and an empty detail.
    void groupsRepeatsAndNewPages()
    {
        // The group changes between day 5 and day 6. The repeat count is the id mod 3, so days 3
        // and 6 print no repeated band, days 1, 4 and 7 print one, and days 2 and 5 print two.
        const QString xml = QStringLiteral(R"X(<report page="A4">
  <data dataset="frdDays" height="6" newPage="0">
    <groupHeader expr="IF(frdDays.IGIOID &lt;= 5, 'A', 'B')" height="6"><text x="0" y="0" w="50" h="6">Gruppo [IF(frdDays.IGIOID &lt;= 5, 'A', 'B')]</text></groupHeader>
    <groupFooter expr="IF(frdDays.IGIOID &lt;= 5, 'A', 'B')" height="6"><text x="0" y="0" w="50" h="6">Fine [frdDays.IGIOID]</text></groupFooter>
    <text x="0" y="0" w="50" h="6">R[frdDays.IGIOID]</text>
    <repeat count="frdDays.IGIOID mod 3" height="6"><text x="0" y="0" w="50" h="6">[frdDays.IGIOID].[Line#]</text></repeat>
    <footer height="6"><text x="0" y="0" w="50" h="6">Righe [Line#]</text></footer>
  </data>
</report>)X");
        QzReportPages pages = run(xml);
        QCOMPARE(pages.PageCount(), 1);
        // The group footer says 5, not 6: it is evaluated on the last row of the closing group,
        // although the change only shows on the next row. In the repeated band Line# counts the
        // repeats, in the footer it gives the number of rows.
        QCOMPARE(pages.AllTexts(), (QStringList{"Gruppo A", "R1", "1.1", "R2", "2.1", "2.2", "R3", "R4", "4.1", "R5", "5.1",
                                                "5.2", "Fine 5", "Gruppo B", "R6", "R7", "7.1", "Fine 7", "Righe 7"}));
        QString perPage = xml;
        perPage.replace(QStringLiteral("newPage=\"0\""), QStringLiteral("newPage=\"1\""));
        pages = run(perPage);
        QCOMPARE(pages.PageCount(), 7);
        QCOMPARE(pages.Pages.at(2).Texts(), (QStringList{"R3"}));
        // The group footer stays on the page of its last row, and the next group header moves to
        // the new page with day 6. The page break therefore falls between the two.
        QCOMPARE(pages.Pages.at(4).Texts(), (QStringList{"R5", "5.1", "5.2", "Fine 5"}));
        QCOMPARE(pages.Pages.at(5).Texts(), (QStringList{"Gruppo B", "R6"}));
        QCOMPARE(pages.Pages.at(6).Texts(), (QStringList{"R7", "7.1", "Fine 7", "Righe 7"}));

        // a dataset without rows prints neither its header nor its footer
        m_fx->minutes.SetParam(QStringLiteral("A"), -5);
        // The range -5 to -1 is meant to match no row. The minutes are the outer band here, so no
        // day scrolls and replaces these parameters before printing.
        m_fx->minutes.SetParam(QStringLiteral("B"), -1);
        m_fx->minutes.Open();
        pages = run(QStringLiteral(R"X(<report><title height="5"><text x="0" y="0" w="9" h="5">T</text></title>
  <data dataset="frdMinutes" height="5"><header height="5"><text x="0" y="0" w="9" h="5">H</text></header>
  <footer height="5"><text x="0" y="0" w="9" h="5">F</text></footer></data></report>)X"));
        QCOMPARE(pages.AllTexts(), QStringList{"T"});
    }

    // A filtered data band prints only its rows where the filter holds; the filter may read
    // the details the row's scroll opened; the footer counts the rows printed; without rows
    // the band's empty text stands in their place.
    void filteredRows_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("even days") << "frdDays.IGIOID mod 2 = 0" << QStringList{"Giorni", "R2", "R4", "R6", "Righe 3", "T"};
        // Day d opens minutes from d * 60 on, so the first detail reaches 300 at day 5 and days 5,
        // 6 and 7 remain. This works only if the scroll handler has run before the filter is
        // evaluated.
        QTest::newRow("by a detail") << "frdMinutes.IOREMINID >= 300" << QStringList{"Giorni", "R5", "R6", "R7", "Righe 3", "T"};
        // With no row left, the header and footer go as well, while the summary still prints.
        QTest::newRow("none") << "frdDays.IGIOID > 7" << QStringList{"Nessun giorno", "T"};
    }
    void filteredRows()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, texts);
        // The filter is escaped before it is inserted, because characters such as > and < stand
        // inside an XML attribute.
        const QString xml = QStringLiteral(R"X(<report page="A4">
  <data dataset="frdDays" height="6" filter="%1">
    <header height="6"><text x="0" y="0" w="50" h="6">Giorni</text></header>
    <text x="0" y="0" w="50" h="6">R[frdDays.IGIOID]</text>
    <footer height="6"><text x="0" y="0" w="50" h="6">Righe [Line#]</text></footer>
    <empty height="6"><text x="0" y="0" w="50" h="6">Nessun giorno</text></empty>
  </data>
  <summary height="5"><text x="0" y="0" w="9" h="5">T</text></summary>
</report>)X").arg(filter.toHtmlEscaped());
        QCOMPARE(run(xml).AllTexts(), texts);
    }

    // A stretching band grows to its wrapped text and pushes the next rows down.
    void stretchingBand()
    {
        const QString longText = QStringLiteral("permesso retribuito per motivi di famiglia documentati, richiesto in segreteria");
        // The first arg call fills the stretch flag and the second the long text, as arg replaces
        // the lowest number left. The text ends up between single quotes in an expression, so it
        // must not contain an apostrophe; its comma does no harm there.
        const QString xml = QStringLiteral(R"X(<report><data dataset="frdDays" height="6" stretch="%1">
  <text x="0" y="0" w="10" h="6">[frdDays.IGIOID]</text>
  <text x="10" y="0" w="30" h="6" wrap="1">[IF(frdDays.IGIOID = 3, '%2', 'breve')]</text></data></report>)X");
        // Collects one top per row. Both cells of a row share a band, but the second starts 10 mm
        // further right, so the limit on the left edge keeps only the first.
        auto tops = [](const QzReportPages &p) {
            QList<double> t;
            for (const QzRptItem &it : p.Pages.at(0).items)
                if (it.rect.left() < 15 + 1)
                    t << it.rect.top();
            return t;
        };
        const QzReportPages fixed = run(xml.arg(0).arg(longText));
        const QzReportPages grown = run(xml.arg(1).arg(longText));
        const QList<double> a = tops(fixed), b = tops(grown);
        QCOMPARE(a.size(), 7);
        QCOMPARE(b.size(), 7);
        QCOMPARE(a.at(3) - a.at(2), 6.0);
        // The distance between the tops of rows 3 and 4 is the height of row 3, the only one with
        // the long text. More than 12 mm means more than twice the fixed 6 mm.
        QVERIFY2(b.at(3) - b.at(2) > 12.0, qPrintable(QString::number(b.at(3) - b.at(2))));   // several lines
        QCOMPARE(b.at(2) - b.at(1), 6.0);                    // a short text keeps the height
        QCOMPARE(b.at(4) - b.at(3), 6.0);
        // Two cells per row, so the second cell of the third row is item 2 * 2 + 1 = 5. Its height
        // must equal that of the grown band.
        const QzRptItem &wrapped = grown.Pages.at(0).items.at(5);
        QCOMPARE(wrapped.text, longText);
        QCOMPARE(wrapped.rect.height(), b.at(3) - b.at(2));
    }

    // Before-select, the form by class name, after-select, then the walk over the chosen
    // rows with their scroll handlers, and the end of the run; the choice lasts one run.
    void runCycleWithSelectForm()
    {
        const QString xml = QStringLiteral(R"X(<report><data dataset="frdSel" height="6"><text x="0" y="0" w="50" h="6">[frdSel.IGIOID]</text>
  <data dataset="frdMinutes" height="6"><text x="5" y="0" w="50" h="6">m</text></data></data></report>)X");
        QzReportPages pages = run(xml);
        QCOMPARE(g_log.mid(0, 4), (QStringList{"bind", "before, form made", "shown", "after"}));
        // Day 1 is scrolled to although the form's filter drops it and it does not print. The
        // other odd days are skipped without a scroll.
        QCOMPARE(g_log.mid(4), (QStringList{"scroll 1", "scroll 2", "scroll 4", "scroll 6", "end"}));
        QCOMPARE(pages.Pages.at(0).Texts(QStringLiteral("frdSel")), (QStringList{"2", "4", "6"}));
        // Days 2, 4 and 6 bring as many details as their number, 12 in all, so the details follow
        // the filtered master.
        QCOMPARE(pages.Pages.at(0).Texts(QStringLiteral("frdMinutes")).size(), 2 + 4 + 6);
        // The filter set by the form is gone after the run; otherwise the next run would start
        // with the old choice.
        QVERIFY(!m_fx->frdSel.RowFilter);

        g_log.clear();
        TfmTestSelect::cancel = true;
        QzReportPages none;
        QVERIFY(!m_engine->Prepare(QzRptTemplate::FromXml(xml), none));
        // Cancelling skips the after-select handler and the walk over the rows, but the end of the
        // run is still reported.
        QCOMPARE(g_log, (QStringList{"bind", "before, form made", "shown", "end"}));
        QCOMPARE(none.PageCount(), 0);
    }

    // The multi-select form: the rows picked, or every row its filter shows, are printed.
    void multiSelectForm()
    {
        m_fx->frdSel.SelectFormClass = QStringLiteral("TfmQzMultiSelect");
        // Each run takes the first entry of both lists, so they need one entry per run. The empty
        // second entry stands for confirming without picking anything.
        QList<QList<int>> picks = {{4, 6}, {}};
        QStringList filters = {QStringLiteral("IGIOID > 2"), QStringLiteral("IGIOID >= 6 OR SGIOLDESC = ''")};
        QStringList seen;
        m_fx->frdSel.OnBeforeSelectForm = [&](TQzfrDBDataSet &, QWidget *w) {
            auto *f = qobject_cast<TfmQzMultiSelect *>(w);
            QVERIFY(f);
            f->SetColumns({{QStringLiteral("IGIOID"), QStringLiteral("Giorno"), 60}, {QStringLiteral("SGIOLDESC"), QStringLiteral("Nome"), -1}});
            // The form blocks once it is shown, so the clicks are queued to run inside its event
            // loop. The pointer f is captured by value because it is local to the outer handler,
            // which has returned by then; the lists belong to the test and are still alive.
            QTimer::singleShot(0, f, [&, f]() {
                f->SetFilter(filters.takeFirst());
                f->SetIndexFieldNames(QStringLiteral("SGIOLDESC"));
                QStringList names;
                for (int r : f->VisibleRows())
                    names << f->xqcMultiSelect()->Value(r, QStringLiteral("SGIOLDESC")).toString();
                QStringList sorted = names;
                sorted.sort();
                QCOMPARE(names, sorted);
                seen << QString::number(names.size());
                // Days are numbered 1 to 7 and queried in that order, so day id sits in query row
                // id - 1. SelectRow takes this row number, not the position in the view, which is
                // now sorted by name.
                for (int id : picks.takeFirst())
                    QVERIFY(f->SelectRow(id - 1));
                QTest::mouseClick(f->buOk, Qt::LeftButton);
            });
        };
        const QString xml = QStringLiteral("<report><data dataset=\"frdSel\" height=\"6\"><text x=\"0\" y=\"0\" w=\"50\" h=\"6\">[frdSel.IGIOID]</text></data></report>");
        QzReportPages pages = run(xml);
        QCOMPARE(pages.AllTexts(), (QStringList{"4", "6"}));
        pages = run(xml);
        // Nothing was picked, so both rows the filter left visible are printed. They come out in
        // the order of the query, not in that of the sorted view.
        QCOMPARE(pages.AllTexts(), (QStringList{"6", "7"}));
        QCOMPARE(seen, (QStringList{"5", "2"}));
        TfmQzMultiSelect f;
        QVERIFY_THROWS_EXCEPTION(QzError, f.SetFilter(QStringLiteral("IGIOID =")));
    }

    // These templates are well formed and can be read; what is wrong with them only comes out once
    // the engine runs them.
    void runErrors_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown dataset") << "<report><data dataset=\"frdNone\" height=\"5\"/></report>"
                                         << "Dataset di stampa \"frdNone\" non trovato";
        QTest::newRow("bad expression in a cell")
            << "<report><title height=\"5\"><text x=\"0\" y=\"0\" w=\"5\" h=\"5\">[1 +]</text></title></report>"
            << "Errore nell'espressione \"1 +\": espressione incompleta";
        QTest::newRow("unknown select form")
            << "<report><data dataset=\"frdSel\" height=\"5\"/></report>"
            << "Finestra di selezione TfmMissing non disponibile per frdSel";
    }
    // A failing run reports why and still ends (the datasets get closed).
    void runErrors()
    {
        QFETCH(QString, xml);
        QFETCH(QString, message);
        // Set for every case, but it matters only to the one whose template uses frdSel.
        m_fx->frdSel.SelectFormClass = QStringLiteral("TfmMissing");
        QzReportPages pages;
        try {
            m_engine->Prepare(QzRptTemplate::FromXml(xml), pages);
            QFAIL("no error");
        } catch (const QzError &e) {
            QCOMPARE(e.message(), message);
        }
        QCOMPARE(g_log.count(QStringLiteral("end")), 1);
        QVERIFY(!m_engine->Running());
    }

    // These faults are found while the template is read, without an engine or a database query:
    // FromXml gets nothing but the text, so a data set name such as a need not exist.
    void templateErrors_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QString>("message");
        QTest::newRow("not xml") << "<report>" << "Modello di stampa non valido (riga 1):";
        QTest::newRow("wrong root") << "<rapporto/>" << "l'elemento principale deve essere <report>";
        QTest::newRow("data without dataset") << "<report><data height=\"5\"/></report>" << "<data> senza dataset";
        QTest::newRow("band without height") << "<report><title/></report>" << "manca l'attributo height di <title>";
        QTest::newRow("header outside data") << "<report><header height=\"5\"/></report>" << "<header> non ammesso qui";
        QTest::newRow("repeat without count") << "<report><data dataset=\"a\" height=\"5\"><repeat height=\"5\"/></data></report>"
                                              << "<repeat> senza count";
        QTest::newRow("unknown cell") << "<report><title height=\"5\"><image/></title></report>" << "elemento <image> sconosciuto";
        QTest::newRow("bad alignment") << "<report><title height=\"5\"><text w=\"1\" h=\"1\" align=\"middle\"/></title></report>"
                                       << "allineamento \"middle\" sconosciuto";
        QTest::newRow("margins larger than the page") << "<report margins=\"100,0,120,0\"/>" << "margini più grandi della pagina";
    }
    void templateErrors()
    {
        QFETCH(QString, xml);
        QFETCH(QString, message);
        try {
            QzRptTemplate::FromXml(xml);
            QFAIL("no error");
        } catch (const QzError &e) {
            // Only a part is compared, since the full message can hold more, such as the line
            // number and the XML reader's own words.
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        }
    }

    // The same report as a PDF whose text holds the values, page by page.
    void pdfHoldsTheValues()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext is not installed");
        const QzReportPages pages = run(QString::fromLatin1(kMasterDetail));
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("giorni.pdf"));
        QString error;
        QVERIFY2(pages.ExportPdf(pdf, &error), qPrintable(error));
        QProcess p;
        // The final dash sends the text to standard output, so no second file is needed.
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(p.waitForFinished(20000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        // pdftotext ends each page with a form feed. The split therefore leaves an empty piece
        // after the last one, which has to be dropped for the count to match the pages.
        const QStringList pagesText = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        QCOMPARE(pagesText.size(), 3);
        for (const QString &name : dayNames())
            QVERIFY2(text.contains(name), qPrintable(name));
        // Minute 426 is the last detail of the last day, so it shows that the rows reach the end
        // of the document.
        QVERIFY(text.contains(minuteText(7 * 60 + 6)));
        for (int i = 0; i < 3; ++i)
            QVERIFY2(pagesText.at(i).contains(QStringLiteral("Pagina %1 di 3").arg(i + 1)), qPrintable(pagesText.at(i)));
        QVERIFY(pagesText.at(0).contains(QStringLiteral("Titolo")));
        QVERIFY(pagesText.at(2).contains(QStringLiteral("Fine")));
    }

    // The preview shows the pages and exports them as PDF where the user says.
    void previewAndExport()
    {
        const QzReportPages pages = run(QString::fromLatin1(kMasterDetail));
        TfmQzRptPreview dlg(pages);
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Anteprima di stampa - Giorni e minuti"));
        QToolBar *bar = dlg.findChild<QToolBar *>();
        QVERIFY(bar && bar->actions().contains(dlg.acExportPdf));
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // The printer must take over the upright A5 format of the report, so its page is higher
        // than wide.
        QCOMPARE(dlg.printer()->pageLayout().fullRectPoints().size().height() > dlg.printer()->pageLayout().fullRectPoints().size().width(), true);

        QTemporaryDir dir;
        QString suggested;
        // Replaces the file dialog, which would otherwise block the test. The returned name has no
        // extension, and the check for copia.pdf below shows that the export adds it. The hook
        // refers to local variables and is replaced again before they go.
        TfmQzRptPreview::FileNamePrompt() = [&](QWidget *, const QString &s) { suggested = s; return dir.filePath(QStringLiteral("copia")); };
        QzScriptedPrompter prompter;
        // Messages go to the scripted prompter while this scope lives, so they are recorded and
        // can be compared.
        QzPrompterScope scope(&prompter);
        QVERIFY(dlg.ExportPdf());
        QVERIFY(suggested.endsWith(QStringLiteral("/Giorni e minuti.pdf")));
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("copia.pdf"))).size() > 1000);
        QCOMPARE(prompter.prompts.size(), 1);
        QVERIFY(prompter.prompts.at(0).text.startsWith(QStringLiteral("Stampa esportata in ")));
        // An empty name stands for a cancelled dialog: ExportPdf returns false.
        TfmQzRptPreview::FileNamePrompt() = [](QWidget *, const QString &) { return QString(); };
        QVERIFY(!dlg.ExportPdf());
        TfmQzRptPreview::FileNamePrompt() = [](QWidget *, const QString &) { return QStringLiteral("/nonexistent-dir/x.pdf"); };
        QVERIFY(!dlg.ExportPdf());
        QCOMPARE(prompter.prompts.last().text, QStringLiteral("Impossibile scrivere il file x.pdf"));
        QCOMPARE(prompter.prompts.last().type, mtError);
    }

    // The list window groups the reports and opens on the first one.
    void reportListWindow()
    {
        QList<QzReportInfo> reports;
        // The two reports of the same group are deliberately not adjacent, and the last one has no
        // group. The window must still show three top-level entries: two groups and the lone
        // report.
        reports << QzReportInfo{8031, QStringLiteral("Cartellino mensile"), QStringLiteral("Mensili"), {}, {}, 0}
                << QzReportInfo{8100, QStringLiteral("Tipologie"), QStringLiteral("Tabelle"), {}, {}, 0}
                << QzReportInfo{8045, QStringLiteral("Totali"), QStringLiteral("Mensili"), {}, {}, 0}
                << QzReportInfo{1000001, QStringLiteral("Copia"), QString(), {}, {}, 8031};
        TfmQzRptList dlg(reports);
        QCOMPARE(dlg.tvReports->topLevelItemCount(), 3);
        QCOMPARE(dlg.tvReports->topLevelItem(0)->text(0), QStringLiteral("Mensili"));
        QCOMPARE(dlg.tvReports->topLevelItem(0)->childCount(), 2);
        QCOMPARE(dlg.tvReports->topLevelItem(2)->text(0), QStringLiteral("Copia"));
        QCOMPARE(dlg.SelectedId(), 8031);
        QVERIFY(dlg.buOk->isEnabled());
        // A group is no report, so the selected id becomes 0 and there is nothing to confirm.
        dlg.tvReports->setCurrentItem(dlg.tvReports->topLevelItem(1));
        QCOMPARE(dlg.SelectedId(), 0);
        QVERIFY(!dlg.buOk->isEnabled());
        dlg.SelectId(1000001);
        QCOMPARE(dlg.SelectedId(), 1000001);
        QCOMPARE(dlg.buOk->text(), QStringLiteral("Anteprima"));
        QCOMPARE(dlg.buCancel->text(), QStringLiteral("Chiudi"));
    }

    // The report list: the shipped list with the customised copies of the database.
    void reportListWithCustomCopies()
    {
        // Three kinds of copy: one that names a listed base and has no template, one whose base
        // 9999 is not listed, and one with the same unlisted base but a template of its own. Only
        // the second has nothing to print from and drops out.
        QzExecSql(qqoQzGlobConn(), QStringLiteral("INSERT INTO TYRPC_RPTCUSTOM (IYRPCID, IYRPTID, SYRPCDESC) VALUES (1000001, 8100, 'Tipologie per la segreteria')"));
        QzExecSql(qqoQzGlobConn(), QStringLiteral("INSERT INTO TYRPC_RPTCUSTOM (IYRPCID, IYRPTID) VALUES (1000002, 9999)"));
        QzExecSql(qqoQzGlobConn(), QStringLiteral("INSERT INTO TYRPC_RPTCUSTOM (IYRPCID, IYRPTID, BYRPCTEMPLATE) VALUES (1000003, 9999, "
                                                  "'<report title=\"Propria\"><title height=\"5\"/></report>')"));
        const QList<QzReportInfo> list = TQzReportList::Load(QStringLiteral("ZET"), qqoQzGlobConn());
        QList<int> ids;
        for (const QzReportInfo &r : list)
            ids << r.Id;
        QVERIFY(ids.contains(8100));
        QVERIFY(ids.contains(1000001));
        QVERIFY(!ids.contains(1000002));   // no base in the list and no template of its own
        QVERIFY(ids.contains(1000003));
        for (const QzReportInfo &r : list) {
            // every template of the list reads
            const QzRptTemplate t = TQzReportList::LoadTemplate(r);
            QVERIFY(!t.title.isEmpty());
            // Title and template come from different places: the copy brings its own description,
            // while group and template are those of report 8100.
            if (r.Id == 1000001) {
                QCOMPARE(r.Title, QStringLiteral("Tipologie per la segreteria"));
                QCOMPARE(r.Group, QStringLiteral("Tabelle"));
                QCOMPARE(t.DataSetNames(), QStringList{"xqcTsa"});
            }
            if (r.Id == 1000003)
                QCOMPARE(t.title, QStringLiteral("Propria"));
        }
        // A copy leads to its base, an unknown copy gives 0, and a report that is not a copy gives
        // its own id.
        QCOMPARE(TQzReportList::BaseReportId(1000001, qqoQzGlobConn()), 8100);
        QCOMPARE(TQzReportList::BaseReportId(1000009, qqoQzGlobConn()), 0);
        QCOMPARE(TQzReportList::BaseReportId(8031, qqoQzGlobConn()), 8031);

        try {
            TQzReportList::FromXml(QStringLiteral("<reports><report id=\"1\"/><report id=\"1\"/></reports>"), QString());
            QFAIL("no error");
        } catch (const QzError &e) {
            QCOMPARE(e.message(), QStringLiteral("Elenco delle stampe non valido: il codice 1 è ripetuto"));
        }
    }
};

// The tests open dialogs and click buttons, so they need the full QApplication that this macro
// creates.
QTEST_MAIN(TestReportEngine)
#include "tst_reportengine.moc"
