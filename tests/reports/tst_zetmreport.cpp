/*
 * Checks the report data module TdmZETRpt against a real database, from single variables and
 * functions up to a whole report run. A new connection and a new module are set up before each
 * test function and each data row, so state put on the module in one test does not reach the next.
 * The small helpers pass a start value in and hand back what the module left there, which shows
 * both what it answers and what it ignores. Tests about queries swap in short SQL of their own and
 * look at the rewritten text, the parameters or the rows. The last test installs the hooks of the
 * main window and drives the report entry with the chooser, preview and message boxes replaced by
 * lambdas and a scripted prompter.
 */
#include <QtTest>
#include "core/ZETfMain.h"
#include "core/ZETmAtt.h"
#include "core/ZETmConn.h"
#include "masterdata/ZETmTab.h"
#include "reports/ZetIntToOreMin.h"
#include "reports/ZetMReport.h"
#include "reports/ZetuReportHook.h"
#include "suite/QzConnection.h"
#include "suite/QzError.h"
#include "suite/QzGlobalValues.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzReportEngine.h"
#include "suite/QzReportPreview.h"
#include "suite/QzReportRunner.h"
#include "suite/QzSql.h"
#include "tests/support/TestDb.h"
#include "tests/support/TestFixtures.h"

// The report data module: its datasets, variables, user functions and hooks, on a real database.
class TestZetMReport : public QObject
{
    Q_OBJECT
    TdmZETConn *m_conn = nullptr;
    // Created in init and deleted in cleanup, so it is valid only inside a test function.
    TdmZETRpt *m_rpt = nullptr;

    void exec(const QString &sql) { QzExecSql(qqoQzGlobConn(), sql); }
    // ReportGetValue writes into its second argument, so the start value survives when the module
    // does not know the name. Passing a recognisable start value tells "not handled" apart from a
    // real answer.
    QVariant var(const QString &name, const QVariant &start = QVariant())
    {
        QVariant v = start;
        m_rpt->ReportGetValue(name, v);
        return v;
    }
    // The result starts as "untouched"; a test that gets this text back knows that
    // ReportUserFunction did not handle the name. Parameters travel as text because the module
    // evaluates them as expressions.
    QVariant fn(const QString &name, const QString &p1, const QString &p2 = QString(), const QString &p3 = QString())
    {
        QVariant v = QStringLiteral("untouched");
        m_rpt->ReportUserFunction(name, p1, p2, p3, v);
        return v;
    }
    // A flexibility with bands (kind, position, minutes).
    void flex(int id, bool live, const QList<QList<int>> &bands) { InsertFlexibility(qqoQzGlobConn(), id, live, bands); }

private slots:
    // Qt Test calls this before each test function and again before each row of a data-driven one.
    // The connection is opened before the report module is created on it.
    void init()
    {
        m_conn = new TdmZETConn;
        QVERIFY2(TestDb::openConnection(*m_conn), qPrintable(m_conn->LastError()));
        m_rpt = new TdmZETRpt;
        m_rpt->DataModuleCreate();
    }
    // Reverse order of init: the module goes first, while the connection it works on still exists.
    void cleanup()
    {
        delete m_rpt;
        delete m_conn;
    }

    void datasetsOfTheModule()
    {
        // These counts are fixed on purpose: adding or removing a query or report dataset in the
        // module means changing the numbers here too.
        QCOMPARE(m_rpt->Queries().size(), 51);
        QCOMPARE(m_rpt->ClientDataSets().size(), 7);
        // findChildren finds only objects that have the module as QObject ancestor, so a report
        // dataset created without that parent would be missing from the count.
        const QList<TQzReportDataSet *> all = m_rpt->findChildren<TQzReportDataSet *>();
        const QList<TQzfrDBDataSet *> withForm = m_rpt->findChildren<TQzfrDBDataSet *>();
        QCOMPARE(all.size(), 56);
        QCOMPARE(withForm.size(), 13);
        // A dataset with a select form needs the form's class name and a handler for after the
        // choice, and must sit on a client dataset.
        for (TQzfrDBDataSet *ds : withForm) {
            QVERIFY(ds->ShowSelectForm && ds->DoAfterSelect);
            QVERIFY(!ds->SelectFormClass.isEmpty());
            QVERIFY(m_rpt->IsClientDataSet(ds->DataSet()));
        }
        QCOMPARE(m_rpt->frdElencoDateSededesc->DataSet(), m_rpt->qquElencoAna);
        QCOMPARE(m_rpt->frdElencoDateSededesc->SelectFormClass, QStringLiteral("TfmZetSelDateSedeDesc"));
        QCOMPARE(m_rpt->frdAssenti->DataSet(), m_rpt->qquFiltraAssenti);
        QCOMPARE(m_rpt->frdqquPresentiDayTmbComp->DataSet(), m_rpt->qquPresentiDayTmbComp);
        // qquOreLavDQ is a query that must not be offered to reports, so no report dataset may
        // point to it.
        for (TQzReportDataSet *ds : all)
            QVERIFY2(ds->DataSet() != m_rpt->qquOreLavDQ, qPrintable(ds->objectName()));
    }

    // Each row starts from the text "prima". Known names replace it even before a selection: unset
    // dates become 0.0 and iCount becomes 1. "Dal" and the lower-case "from" keep "prima", because
    // names must match exactly, case included.
    void variablesBeforeAnySelection_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("From") << "From" << QVariant(0.0);
        QTest::newRow("To") << "To" << QVariant(0.0);
        QTest::newRow("Mese") << "Mese" << QVariant(0.0);
        QTest::newRow("Tipo Tmb") << "Tipo Tmb" << QVariant(0);
        QTest::newRow("iCount") << "iCount" << QVariant(1);
        QTest::newRow("unknown name") << "Dal" << QVariant(QStringLiteral("prima"));
        QTest::newRow("case counts") << "from" << QVariant(QStringLiteral("prima"));
    }
    void variablesBeforeAnySelection()
    {
        QFETCH(QString, name);
        QFETCH(QVariant, value);
        QCOMPARE(var(name, QStringLiteral("prima")), value);
    }

    void variablesFromTheModuleState()
    {
        m_rpt->FromDate = QDateTime(QDate(2024, 3, 1), QTime(0, 0));
        m_rpt->ToDate = QDateTime(QDate(2024, 3, 31), QTime(0, 0));
        m_rpt->MonthDate = QDateTime(QDate(2024, 3, 15), QTime(0, 0));
        m_rpt->ClockInKind = 1;
        // Dates reach the report as numbers; the two lines after this one convert back to a date
        // to check the same thing from the other side.
        QCOMPARE(var(QStringLiteral("From")).toDouble(), QzDateTimeToNumber(m_rpt->FromDate));
        QCOMPARE(QzValueToDateTime(var(QStringLiteral("To"))).date(), QDate(2024, 3, 31));
        QCOMPARE(QzValueToDateTime(var(QStringLiteral("Mese"))).date(), QDate(2024, 3, 15));
        // Month name and year come from MonthDate, in Italian; the day, here the 15th, plays no
        // part.
        QCOMPARE(var(QStringLiteral("Mese Anno")).toString(), QStringLiteral("marzo 2024"));
        QCOMPARE(var(QStringLiteral("Tipo Tmb")).toInt(), 1);
        // The report never sees an iCount below 1: a field value of 0 gives 1, 1 stays 1, and 3
        // further down is passed through.
        for (int n : {0, 1}) {
            m_rpt->iCount = n;
            QCOMPARE(var(QStringLiteral("iCount")).toInt(), 1);
        }
        m_rpt->iCount = 3;
        QCOMPARE(var(QStringLiteral("iCount")).toInt(), 3);
        // IN_NOTT and FIN_NOTT do not come from fields of the module but from global variables, so
        // they are set there.
        xgvmGlobalVar()->SetValue(QStringLiteral("ZETP_ORA_IN_NOTTURNO"), 1320);
        xgvmGlobalVar()->SetValue(QStringLiteral("ZETP_ORA_FINE_NOTTURNO"), 360);
        QCOMPARE(QzExprToInt(var(QStringLiteral("IN_NOTT"))), 1320LL);
        QCOMPARE(QzExprToInt(var(QStringLiteral("FIN_NOTT"))), 360LL);
    }

    // The row functions read the lists of the day; a row outside a list gives 0.
    void rowFunctions()
    {
        // With the lists still empty, row 0 is already outside and gives the integer 0, not an
        // empty text.
        QCOMPARE(fn(QStringLiteral("TMBE"), QStringLiteral("0")), QVariant(0));
        m_rpt->DayEntries << QStringLiteral("480");
        m_rpt->DayExits << QStringLiteral("720") << QStringLiteral("1080");
        flex(3, true, {});
        // The second argument tags the shift start with flexibility 3, inserted just above. The
        // next start has no tag, which gives the functions below a tagged row 0, an untagged row 1
        // and no row 2.
        m_rpt->DayShiftStarts.Add(QStringLiteral("470"), 3);
        m_rpt->DayShiftStarts.Add(QStringLiteral("900"));
        m_rpt->DayShiftEnds.Add(QStringLiteral("1100"), 3);
        QCOMPARE(fn(QStringLiteral("TMBE"), QStringLiteral("0")), QVariant(QStringLiteral("480")));
        QCOMPARE(fn(QStringLiteral("TMBE"), QStringLiteral("-1")), QVariant(0));
        QCOMPARE(fn(QStringLiteral("TMBE"), QStringLiteral("1")), QVariant(0));
        // The row number is an expression counted from 0: "2 - 1" is 1, the second exit, "1080".
        QCOMPARE(fn(QStringLiteral("TMBU"), QStringLiteral("2 - 1")), QVariant(QStringLiteral("1080")));
        QCOMPARE(fn(QStringLiteral("TRNE"), QStringLiteral("1")), QVariant(QStringLiteral("900")));
        QCOMPARE(fn(QStringLiteral("TRNU"), QStringLiteral("0")), QVariant(QStringLiteral("1100")));
        QCOMPARE(fn(QStringLiteral("TRNU"), QStringLiteral("1")), QVariant(0));
        // FLESE looks up the tag of a shift start and returns the text of that flexibility. An
        // untagged row gives an empty string, while a row past the end gives 0; FLESEID gives 0 in
        // both cases.
        QCOMPARE(fn(QStringLiteral("FLESE"), QStringLiteral("0")), QVariant(QStringLiteral("F3")));
        QCOMPARE(fn(QStringLiteral("FLESE"), QStringLiteral("1")), QVariant(QString()));   // untagged
        QCOMPARE(fn(QStringLiteral("FLESE"), QStringLiteral("2")), QVariant(0));
        QCOMPARE(fn(QStringLiteral("FLESEID"), QStringLiteral("0")), QVariant(3));
        QCOMPARE(fn(QStringLiteral("FLESEID"), QStringLiteral("1")), QVariant(0));
        // The same lookup on the shift ends, whose row 0 carries tag 3 as well.
        QCOMPARE(fn(QStringLiteral("FLESU"), QStringLiteral("0")), QVariant(QStringLiteral("F3")));
        // Unknown names leave the value alone, and so does "tmbe": user function names are
        // case-sensitive here, unlike INTTOOREMIN below.
        QCOMPARE(fn(QStringLiteral("NONE"), QStringLiteral("0")), QVariant(QStringLiteral("untouched")));
        QCOMPARE(fn(QStringLiteral("tmbe"), QStringLiteral("0")), QVariant(QStringLiteral("untouched")));
    }

    // Bands 1 and 3 lie before the reference, 2 and 4 after it, with 3 and 4 starting where 1 and
    // 2 end. For flexibility 7 and reference 480, band 1 covers 465 to 480, band 3 goes on down to
    // 455, band 2 goes up to 490 and band 4 up to 500.
    void flexibilityFunctions_data()
    {
        QTest::addColumn<int>("flex");
        QTest::addColumn<int>("ref");
        QTest::addColumn<int>("clock");
        QTest::addColumn<int>("after");
        // True when the flexibility accepts the clock-in. This is not the same as an unchanged
        // time: 480 on the reference stays 480 and is taken, and kind 4 takes 300 as it is.
        QTest::addColumn<bool>("taken");
        // 0 is expected where the time raises no anomaly, 2 where it does. Bands 3 and 4 give 2
        // although the clock-in is taken, so this column cannot be derived from the one before.
        QTest::addColumn<int>("status");   // ANOMALIALIEVE
        QTest::newRow("no flexibility") << 0 << 480 << 470 << 470 << false << 2;
        // Kind 1 moves the time to the later end of its band: 470 lies between 465 and 480 and
        // becomes 480, while 485 lies in band 2 and becomes 490. Both ends count, so 465 is still
        // taken and 464 is not.
        QTest::newRow("kind 1 band 1 early") << 1 << 480 << 470 << 480 << true << 0;
        QTest::newRow("kind 1 band 1 edge") << 1 << 480 << 465 << 480 << true << 0;
        QTest::newRow("kind 1 before band 1") << 1 << 480 << 464 << 464 << false << 2;
        QTest::newRow("kind 1 on the reference") << 1 << 480 << 480 << 480 << true << 0;
        QTest::newRow("kind 1 band 2 late") << 1 << 480 << 485 << 490 << true << 0;
        QTest::newRow("kind 1 after band 2") << 1 << 480 << 491 << 491 << false << 2;
        // Band 3 runs from 455 to 465, so 458 moves to its later end, 465. In the same way 495 and
        // 491 fall in band 4 and become 500.
        QTest::newRow("kind 1 band 3 beyond band 1") << 7 << 480 << 458 << 465 << true << 2;
        QTest::newRow("kind 1 band 4 beyond band 2") << 7 << 480 << 495 << 500 << true << 2;
        QTest::newRow("kind 1 between bands 2 and 4") << 7 << 480 << 491 << 500 << true << 2;
        // Kind 2 moves the time to the earlier end of the band: 470 becomes 480 - 15 = 465, and
        // 485 goes back to the reference, 480.
        QTest::newRow("kind 2 band 1") << 2 << 480 << 470 << 465 << true << 0;
        QTest::newRow("kind 2 band 2") << 2 << 480 << 485 << 480 << true << 0;
        // Kind 3 puts the time on the reference from either side, so both 470 and 488 become 480.
        QTest::newRow("kind 3 band 1") << 3 << 480 << 470 << 480 << true << 0;
        QTest::newRow("kind 3 band 2") << 3 << 480 << 488 << 480 << true << 0;
        // Kind 4 ignores the width of its bands: 300 is 180 minutes early against bands of 5, yet
        // it is taken unchanged with status 0.
        QTest::newRow("kind 4 any clock-in") << 4 << 480 << 300 << 300 << true << 0;
        // Kind 5 neither moves nor takes the time, but still reports no anomaly.
        QTest::newRow("kind 5") << 5 << 480 << 470 << 470 << false << 0;
        // 470 would fall within the 15 minutes of band 1, but a flexibility that is no longer live
        // counts as none, with the same results as id 0.
        QTest::newRow("ended flexibility") << 6 << 480 << 470 << 470 << false << 2;
    }
    // GETTMBFLES, GETRPTIFTMBFLES and ANOMALIALIEVE over the bands of a flexibility.
    void flexibilityFunctions()
    {
        QFETCH(int, flex);
        QFETCH(int, ref);
        QFETCH(int, clock);
        QFETCH(int, after);
        QFETCH(bool, taken);
        QFETCH(int, status);
        // The fetched variable flex hides the member function of that name, hence the explicit
        // this. The whole set is inserted for each row, as init has run again before it.
        this->flex(1, true, {{1, 1, 15}, {1, 2, 10}});
        this->flex(7, true, {{1, 1, 15}, {1, 2, 10}, {1, 3, 10}, {1, 4, 10}});
        this->flex(2, true, {{2, 1, 15}, {2, 2, 10}});
        this->flex(3, true, {{3, 1, 15}, {3, 2, 10}});
        this->flex(4, true, {{4, 1, 5}, {4, 2, 5}});
        this->flex(5, true, {{5, 1, 5}});
        this->flex(6, false, {{1, 1, 15}});
        const QString f = QString::number(flex), r = QString::number(ref), c = QString::number(clock);
        QCOMPARE(fn(QStringLiteral("GETTMBFLES"), f, r, c), QVariant(after));
        QCOMPARE(fn(QStringLiteral("GETRPTIFTMBFLES"), f, r, c), QVariant(taken));
        QCOMPARE(fn(QStringLiteral("ANOMALIALIEVE"), f, r, c), QVariant(status));
        // arguments are expressions
        QCOMPARE(fn(QStringLiteral("GETTMBFLES"), f, QStringLiteral("8 * 60"), QStringLiteral("%1 + 0").arg(clock)), QVariant(after));
    }

    void absentOnADay()
    {
        // Links person 7 to the record that both clock-ins below belong to. The first is on 4
        // March in TTMB_TIMBRATURE, the second on 5 March in TTMBIUQ, so each day has a clock-in
        // in just one of the tables.
        exec(QStringLiteral("INSERT INTO TANABDG (IANABDGID, IANAID, IBDGID) VALUES (1, 7, 1)"));
        exec(QStringLiteral("INSERT INTO TTMB_TIMBRATURE (ITMBID, IANABDGID, DTMBQDATA, ITMBQORA, STMBQVERSO) VALUES (1, 1, DATE '2024-03-04', 480, '0')"));
        exec(QStringLiteral("INSERT INTO TTMBIUQ (ITMBIUQID, IANABDGID, DTMBQDATA, ITMBQORA, STMBQVERSO) VALUES (1, 1, DATE '2024-03-05', 480, '0')"));
        // The day goes in as a number in text form, since ASSENTI evaluates its parameters as
        // expressions.
        const QString d4 = QString::number(QzDateTimeToNumber(QDateTime(QDate(2024, 3, 4), QTime(0, 0))));
        const QString d5 = QString::number(QzDateTimeToNumber(QDateTime(QDate(2024, 3, 5), QTime(0, 0))));
        // ASSENTI takes person, day and clock-in kind, and returns 1 for absent, 0 for present.
        // Kind 0 finds the clock-in of 4 March; the next line asks for the same day with kind 1,
        // which reads the other table, and finds none.
        QCOMPARE(fn(QStringLiteral("ASSENTI"), QStringLiteral("7"), d4, QStringLiteral("0")), QVariant(0));
        QCOMPARE(fn(QStringLiteral("ASSENTI"), QStringLiteral("7"), d4, QStringLiteral("1")), QVariant(1));
        QCOMPARE(fn(QStringLiteral("ASSENTI"), QStringLiteral("7"), d5, QStringLiteral("2")), QVariant(0));   // any kind but 0 is reconciled
        QCOMPARE(fn(QStringLiteral("ASSENTI"), QStringLiteral("3 + 4"), d5, QStringLiteral("0")), QVariant(1));
        // A person with no clock-ins at all is absent; this is no error.
        QCOMPARE(fn(QStringLiteral("ASSENTI"), QStringLiteral("8"), d4, QStringLiteral("0")), QVariant(1));
    }

    // Minutes become hours and minutes with a dot: 75 is 1 * 60 + 15, so "01.15". Hours do not
    // wrap at a day, so 1500 gives "25.00", and a minus sign goes in front of the padded hours.
    // Number text is accepted, and the function name may be in lower case.
    void intToOreMin_data()
    {
        QTest::addColumn<QString>("expr");
        QTest::addColumn<QString>("text");
        QTest::newRow("75") << "INTTOOREMIN(75)" << "01.15";
        QTest::newRow("0") << "INTTOOREMIN(0)" << "00.00";
        QTest::newRow("-30") << "INTTOOREMIN(-30)" << "-00.30";
        QTest::newRow("1500") << "INTTOOREMIN(1500)" << "25.00";
        QTest::newRow("5") << "inttooremin(5)" << "00.05";
        QTest::newRow("number text") << "INTTOOREMIN('90')" << "01.30";
        QTest::newRow("null") << "INTTOOREMIN(IF(1=1, STR(''), 0))" << "00.00";
    }
    void intToOreMin()
    {
        QFETCH(QString, expr);
        QFETCH(QString, text);
        QCOMPARE(QzReportCalc(expr).toString(), text);
    }
    void intToOreMinRegistration()
    {
        // The library is looked up by the function's name; the cast checks that the one found is
        // really TIntToOreMin and not another library with the same function name.
        TQzReportFunctionLibrary *lib = TQzReportFunctionLibrary::Find(QStringLiteral("INTTOOREMIN"));
        QVERIFY(dynamic_cast<TIntToOreMin *>(lib));
        QCOMPARE(lib->List.size(), 1);
        QCOMPARE(lib->List.at(0).category, QStringLiteral("Zarorada"));
        QCOMPARE(lib->List.at(0).description, QStringLiteral("INTTOOREMIN(<Stringa>)/ Converte il numero <Stringa> in lettere."));
        QVariant v = QStringLiteral("x");
        // Called with a name it does not serve, the library overwrites the value with 0.
        // ReportUserFunction behaves differently: it leaves the value as it was.
        lib->DoFunction(QStringLiteral("ALTRA"), {QVariant(5)}, v);
        QCOMPARE(v, QVariant(0));
    }

    // A customised copy behaves like the report it copies; without its row it is no report.
    void currentReportId()
    {
        exec(QStringLiteral("INSERT INTO TYRPC_RPTCUSTOM (IYRPCID, IYRPTID) VALUES (1000001, 8031)"));
        TdmZETAtt att;
        // The global points to an object on the stack, so it is cleared at the end of the test,
        // before att goes away.
        dmZETAtt = &att;
        // No report has been selected yet, so the id is 0.
        QCOMPARE(m_rpt->CurrentReportId(), 0);
        att.xarZet->SetRptId(8031);
        QCOMPARE(m_rpt->CurrentReportId(), 8031);
        // 1000001 has a row that names 8031 as its source, so the module answers 8031. For 1000002
        // below there is no such row, and the answer is 0.
        att.xarZet->SetRptId(1000001);
        QCOMPARE(m_rpt->CurrentReportId(), 8031);
        att.xarZet->SetRptId(1000002);
        QCOMPARE(m_rpt->CurrentReportId(), 0);
        dmZETAtt = nullptr;
    }

    // The clock-in queries read one of the two clock-in tables, chosen by kind; the type
    // condition is built from an integer only.
    void clockInTableAndTypeCondition()
    {
        // Setting the template already fills the %s with TTMB_TIMBRATURE, so the query can be used
        // before a kind is chosen.
        m_rpt->SetClockInTemplate(m_rpt->qquPresenti, QStringLiteral("SELECT DISTINCT DTMBQDATA FROM %s TMB"));
        QCOMPARE(m_rpt->qquPresenti->SelectSQL, QStringLiteral("SELECT DISTINCT DTMBQDATA FROM TTMB_TIMBRATURE TMB"));
        m_rpt->ApplyClockInTable(m_rpt->qquPresenti, ClockInTableOfKind(1));
        QCOMPARE(m_rpt->qquPresenti->SelectSQL, QStringLiteral("SELECT DISTINCT DTMBQDATA FROM TTMBIUQ TMB"));
        // Kind 7 selects the same table as kind 1. Going back to kind 0 afterwards works because
        // the text is built from the stored template, whose %s is still there.
        m_rpt->ApplyClockInTable(m_rpt->qquPresenti, ClockInTableOfKind(7));
        QVERIFY(m_rpt->qquPresenti->SelectSQL.contains(QLatin1String("TTMBIUQ")));
        m_rpt->ApplyClockInTable(m_rpt->qquPresenti, ClockInTableOfKind(0));
        QVERIFY(m_rpt->qquPresenti->SelectSQL.contains(QLatin1String("TTMB_TIMBRATURE")));
        m_rpt->qquPresenti->Open();   // the statement runs
        // qquTurni has been given no clock-in template here; applying a table to it throws instead
        // of leaving the query silently unchanged.
        QVERIFY_THROWS_EXCEPTION(QzError, m_rpt->ApplyClockInTable(m_rpt->qquTurni, ctAcquired));

        // The placeholder stands for operator and value together. Until a type is applied it is
        // "=0"; type 12 gives "= 12", and type 0 gives "> 0", which lets through each type with a
        // positive id.
        m_rpt->SetTypeConditionTemplate(m_rpt->qquTsa, QStringLiteral("SELECT ITSAID FROM TTSA_TIPOSERASS TSA WHERE (tsa.itsaid %s)"));
        m_rpt->SetTypeConditionTemplate(m_rpt->qquTsaTotAgGiu, QStringLiteral("SELECT 1 FROM RDB$DATABASE WHERE 5 %s"));
        QCOMPARE(m_rpt->qquTsa->SelectSQL, QStringLiteral("SELECT ITSAID FROM TTSA_TIPOSERASS TSA WHERE (tsa.itsaid =0)"));
        m_rpt->ApplyTypeCondition(12);
        QCOMPARE(m_rpt->qquTsa->SelectSQL, QStringLiteral("SELECT ITSAID FROM TTSA_TIPOSERASS TSA WHERE (tsa.itsaid = 12)"));
        QCOMPARE(m_rpt->qquTsaTotAgGiu->SelectSQL, QStringLiteral("SELECT 1 FROM RDB$DATABASE WHERE 5 = 12"));
        m_rpt->ApplyTypeCondition(0);
        QCOMPARE(m_rpt->qquTsa->SelectSQL, QStringLiteral("SELECT ITSAID FROM TTSA_TIPOSERASS TSA WHERE (tsa.itsaid > 0)"));
        // RDB$DATABASE has exactly one row, so the count shows the condition at work: 5 > 0 keeps
        // the row, while 5 = 12 would have returned none.
        m_rpt->qquTsaTotAgGiu->Open();
        QCOMPARE(m_rpt->qquTsaTotAgGiu->RecordCount(), 1);
    }

    // The staff lists read the working institution and school year as they open.
    void staffListsReadInstitutionAndYear()
    {
        xgvmGlobalVar()->SetValue(QStringLiteral("QZUP_DwgId"), 4);
        xgvmGlobalVar()->SetValue(QStringLiteral("QZUP_AnsId"), 2025);
        // The query returns its own parameters, which makes the bound values readable as fields.
        // Firebird needs the casts, because a bare parameter in a select list has no type.
        const QString both = QStringLiteral("SELECT CAST(:iAnsId AS INTEGER) AS Y, CAST(:iDwgId AS INTEGER) AS D FROM RDB$DATABASE");
        for (QzQueryCollection *q : {m_rpt->qquElencoAna, m_rpt->qquElencoTsa}) {
            q->SelectSQL = both;
            q->Open();
            QCOMPARE(q->FieldByName(QStringLiteral("Y")).toInt(), 2025);
            QCOMPARE(q->FieldByName(QStringLiteral("D")).toInt(), 4);
        }
        m_rpt->qquPersonale->SelectSQL = both;
        // A year already set wins over the global 2025, while the institution, left unset, is
        // still filled in with 4.
        m_rpt->qquPersonale->SetParam(QStringLiteral("iAnsId"), 2023);   // the select form's choice stays
        m_rpt->qquPersonale->Open();
        QCOMPARE(m_rpt->qquPersonale->FieldByName(QStringLiteral("Y")).toInt(), 2023);
        QCOMPARE(m_rpt->qquPersonale->FieldByName(QStringLiteral("D")).toInt(), 4);
        // Here the year parameter is called IANSID, not iAnsId as in the lists above.
        m_rpt->qquTsaTot->SelectSQL = QStringLiteral("SELECT CAST(:IANSID AS INTEGER) AS Y FROM RDB$DATABASE");
        m_rpt->qquTsaTot->Open();
        QCOMPARE(m_rpt->qquTsaTot->FieldByName(QStringLiteral("Y")).toInt(), 2025);
    }

    // Opening the client datasets goes on after one fails; closing closes every dataset.
    void openAndCloseReportDataSets()
    {
        // Two client datasets get new SQL: the first cannot open because the column does not
        // exist, the second can, which shows that the failure does not stop the work.
        m_rpt->qquPersonale->SelectSQL = QStringLiteral("SELECT NOSUCHCOLUMN FROM TGIO_GIORNI");
        m_rpt->qquElencoAna->SelectSQL = QStringLiteral("SELECT IGIOID, SGIOLDESC FROM TGIO_GIORNI");
        // The scope routes message boxes to the prompter, which records them, so the test does not
        // wait for a click.
        QzScriptedPrompter prompter;
        QzPrompterScope scope(&prompter);
        m_rpt->OpenReportDataSets(nullptr);
        QCOMPARE(prompter.prompts.size(), 1);
        QVERIFY(prompter.prompts.at(0).text.startsWith(
            QStringLiteral("Impossibile aprire il componente qquPersonale\nContatattare l'assistenza tecnica.\n")));
        QCOMPARE(prompter.prompts.at(0).type, mtError);
        QCOMPARE(prompter.prompts.at(0).buttons, int(mbOK));
        // The field names are known although the dataset is closed again: opening it served to
        // learn its fields, not to keep its rows.
        QCOMPARE(m_rpt->qquElencoAna->FieldNames(), (QStringList{"IGIOID", "SGIOLDESC"}));
        QVERIFY(!m_rpt->qquElencoAna->Active());

        // Opens a client dataset and an ordinary query, so that closing has something to do for
        // both sorts.
        m_rpt->qquElencoAna->Open();
        m_rpt->qquTipServ->SelectSQL = QStringLiteral("SELECT ITSACOD FROM TTSA_TIPOSERASS");
        m_rpt->qquTipServ->Open();
        m_rpt->CloseReportDataSets();
        for (QzQueryCollection *q : m_rpt->Queries())
            QVERIFY(!q->Active());
    }

    // The main window's hooks: a report of the list runs over the module's datasets with
    // its variables and functions, the entry knows the report's id, the datasets are closed
    // at the end and the running flag is down again, also after a failing report.
    void reportThroughTheEntry()
    {
        TdmZETAtt att;
        dmZETAtt = &att;
        dmZETRpt = m_rpt;
        TfmZetMain main;
        main.HookReportEngine();
        HookZetReportModule(main);
        auto *tab = new TdmZetTab(qApp);   // templates may use the tables module's datasets
        tab->DataModuleCreate();
        auto *runner = qobject_cast<TQzReportRunner *>(att.xarZet->GetRptTreeView());
        QVERIFY(runner);
        QCOMPARE(runner->Engine()->DataModuleNames,
                 (QStringList{"dmZetAna*", "dmZETQuadra*", "dmZETOrg*", "dmZETOrari*", "dmZETTab*"}));

        // Two rows in a fixed order, so the first data line printed is the one for code 12.
        m_rpt->qquTipServ->SelectSQL = QStringLiteral("SELECT ITSACOD, STSALDESC, ITSAMAXDURATA, DSTART FROM TTSA_TIPOSERASS "
                                                      "WHERE ITSACOD IN (12, 13) ORDER BY ITSACOD");
        m_rpt->MonthDate = QDateTime(QDate(2024, 11, 1), QTime(0, 0));
        m_rpt->DayEntries = QStringList{QStringLiteral("480")};
        // 90 minutes, which INTTOOREMIN prints as "01.30" in the data band.
        exec(QStringLiteral("UPDATE TTSA_TIPOSERASS SET ITSAMAXDURATA = 90 WHERE ITSACOD = 12"));
        QzReportInfo info;
        info.Id = 8100;
        info.Title = QStringLiteral("Prova");
        // The title uses variables, one with a space in its name, a built-in function and the row
        // function TMBE; the data band prints once for each row of qquTipServ.
        info.TemplateText = QStringLiteral(R"X(<report>
  <title height="6"><text x="0" y="0" w="90" h="6">[Mese Anno] [FORMATDATE('dd/MM/yyyy', Mese)] [TMBE(0)] [iCount]</text></title>
  <data dataset="frdTipSrv" height="6"><text x="0" y="0" w="90" h="6">[frdTipSrv.ITSACOD] [INTTOOREMIN(frdTipSrv.ITSAMAXDURATA)] [frdTipSrv.DSTART]</text></data>
</report>)X");
        int idDuring = 0;
        // Reads the report id while rows are being scrolled, since it has to be known during the
        // run. The lambda holds a local by reference and also fires in the later run through
        // Execute, so idDuring must outlive both.
        m_rpt->AfterScroll[m_rpt->qquTipServ] = [&](QzQueryCollection &) { idDuring = m_rpt->CurrentReportId(); };
        QzReportPages pages;
        QVERIFY(runner->Run(info, pages));
        QCOMPARE(pages.AllTexts().value(0), QStringLiteral("novembre 2024 01/11/2024 480 1"));
        QCOMPARE(pages.AllTexts().value(1), QStringLiteral("12 01.30 01/01/2000"));
        // One title and two data lines.
        QCOMPARE(pages.AllTexts().size(), 3);
        QCOMPARE(idDuring, 8100);
        QVERIFY(!m_rpt->qquTipServ->Active());

        // the entry itself: the list, the run, the preview; an error is shown and the flag drops
        QList<QzReportInfo> offered;
        // Stands in for the dialog that lists the reports: it keeps the list offered and answers
        // with the chosen id.
        TQzReportRunner::Chooser() = [&](const QList<QzReportInfo> &list, QWidget *) { offered = list; return 8100; };
        int previews = 0;
        // Stands in for the preview window. The running flag must still be up here, and the text
        // looked for is not in the template above, so Execute has used the template of 8100 and
        // not that of info.
        TfmQzRptPreview::Shower() = [&](const QzReportPages &p, QWidget *) {
            ++previews;
            QVERIFY(att.ReportRunning);
            QVERIFY(p.AllTexts().join(QLatin1Char(' ')).contains(QStringLiteral("Tipologie di servizio e assenza")));
        };
        QzScriptedPrompter prompter;
        QzPrompterScope scope(&prompter);
        QVERIFY(att.xarZet->Execute());
        QCOMPARE(previews, 1);
        QVERIFY(!offered.isEmpty());
        QVERIFY(!att.ReportRunning);
        QVERIFY(prompter.prompts.isEmpty());

        // A customised copy of 8100 whose template calls a function that does not exist, so the
        // run fails while evaluating the title.
        exec(QStringLiteral("INSERT INTO TYRPC_RPTCUSTOM (IYRPCID, IYRPTID, SYRPCDESC, BYRPCTEMPLATE) VALUES (1000005, 8100, 'Rotta', "
                            "'<report><title height=\"5\"><text x=\"0\" y=\"0\" w=\"9\" h=\"5\">[NOFUNC(1)]</text></title></report>')"));
        TQzReportRunner::Chooser() = [](const QList<QzReportInfo> &, QWidget *) { return 1000005; };
        // Execute returns true even though the report fails. The failure shows in the one message,
        // in the preview count staying at 1 and in the flag being down again.
        QVERIFY(att.xarZet->Execute());
        QCOMPARE(previews, 1);
        QVERIFY(!att.ReportRunning);
        QCOMPARE(prompter.texts(), QStringList{"Errore nell'espressione \"NOFUNC(1)\": funzione sconosciuta \"NOFUNC\""});

        TQzReportRunner::Chooser() = [](const QList<QzReportInfo> &, QWidget *) { return 0; };   // closed without choosing
        QVERIFY(att.xarZet->Execute());
        QVERIFY(!att.ReportRunning);
        // The tables module has the application as parent and would otherwise live until the
        // program ends.
        delete tab;
        // Both globals are cleared because att ends with this function and cleanup deletes m_rpt
        // right after it.
        dmZETRpt = nullptr;
        dmZETAtt = nullptr;
    }
};

// Supplies main and the application object, which the main window and qApp in the last test depend
// on. The moc include after it is needed because a class with Q_OBJECT is declared in a source
// file, not in a header.
QTEST_MAIN(TestZetMReport)
#include "tst_zetmreport.moc"
