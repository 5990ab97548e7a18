/*
 * Opens the report module's SQL queries directly, without forms or printing, and checks their
 * columns and selected rows. The init step loads demo data, adds a small fixture for staff member
 * 1001 and creates one report module that the tests share. Tests find a query by object name, give
 * it parameters written as a short string, open it and read its rows. Because SQL text, parameters
 * and database rows carry over from one slot to the next, tests that alter the statements or the
 * badge assignments put them back at their end.
 */
#include <QtTest>
#include "core/ZETmConn.h"
#include "reports/ZetMReport.h"
#include "reports/ZetReportQueries.h"
#include "suite/QzConnection.h"
#include "suite/QzError.h"
#include "suite/QzGlobalValues.h"
#include "suite/QzSchema.h"
#include "suite/QzSql.h"
#include "tests/support/TestDb.h"

// The report statements on the demo fixture: every query opens with its parameters and gives
// the columns the templates bind to; the rows of the cases that matter are checked.
class TestReportQueries : public QObject
{
    Q_OBJECT
    TdmZETConn *m_conn = nullptr;
    // Shared by the tests except unsetParametersGiveNoRows, which builds its own. A test that
    // changes its statements restores them, either by the opposite call or by running
    // DataModuleCreate again.
    TdmZETRpt *m_rpt = nullptr;

    // Writes through the same global connection the fixture uses, so the next Open finds the
    // change.
    void exec(const QString &sql) { QzExecSql(qqoQzGlobConn(), sql); }
    // Looks the query up by its object name and gives null for an unknown one; the data-driven
    // test turns that into a failure with the name.
    QzQueryCollection *query(const QString &name)
    {
        for (QzQueryCollection *q : m_rpt->Queries())
            if (q->objectName() == name)
                return q;
        return nullptr;
    }
    // Parameters as "NAME=value;..." (a value with '-' is a date).
    void setParams(QzQueryCollection *q, const QString &params)
    {
        // Empty parts are skipped, so the strings may end in ';' and be joined, as in
        // "IANAID=1001;" + "IANSID=2025;".
        for (const QString &p : params.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString name = p.section(QLatin1Char('='), 0, 0), value = p.section(QLatin1Char('='), 1);
            // Any '-' makes the value a date, so negative numbers cannot be passed this way; other
            // values are bound as integers.
            q->SetParam(name, value.contains(QLatin1Char('-')) ? QVariant(QDate::fromString(value, Qt::ISODate))
                                                               : QVariant(value.toInt()));
        }
    }
    // One field over the rows in query order. Null becomes "-" to keep it apart from an empty
    // text, and padding is trimmed so that fixed-width columns compare equal.
    QStringList column(QzQueryCollection *q, const QString &field)
    {
        QStringList out;
        for (int r = 0; r < q->RecordCount(); ++r)
            out << (q->Value(r, field).isNull() ? QStringLiteral("-") : q->Value(r, field).toString().trimmed());
        return out;
    }
    // Sets just the parameters named in the string before opening. Tests later call Open() again
    // on the same query and count on those values still being set.
    QzQueryCollection *open(const QString &name, const QString &params)
    {
        QzQueryCollection *q = query(name);
        if (!q)
            return nullptr;
        setParams(q, params);
        q->Open();
        return q;
    }

private slots:
    void initTestCase()
    {
        m_conn = new TdmZETConn;
        QVERIFY2(TestDb::openConnection(*m_conn), qPrintable(m_conn->LastError()));
        QzSchema::LoadDemoData(qqoQzGlobConn());
        // Year 2025 and category 1, the same values the tests pass as iAnsId and iDwgId.
        xgvmGlobalVar()->SetValue(QStringLiteral("QZUP_AnsId"), QStringLiteral("2025"));
        xgvmGlobalVar()->SetValue(QStringLiteral("QZUP_DwgId"), QStringLiteral("1"));

        // a holiday type and a day-counted absence, with a day of each for Rossi (1001)
        exec(QStringLiteral("INSERT INTO TTSA_TIPOSERASS (ITSAID, ITSACOD, STSALDESC, STSASDESC, ITGSID, IPREASSID, "
                            "LTSAISFERIE) VALUES (20, 20, 'FERIE', 'FERIE', 2, 2, 1)"));
        // The worked day: 360 minutes scheduled, 370 worked. Its id 1 is what the clock-ins, the
        // shift and the 10-minute justification refer to.
        exec(QStringLiteral("INSERT INTO TQUG_QUADGIORN (IQUGID, IANAID, DQUGDATE, IQUGOREORARIO, IQUGORELAVORATE) "
                            "VALUES (1, 1001, DATE '2025-09-15', 360, 370)"));
        // The holiday carries no worked minutes and gets no clock-ins, which gives dayTexts a day
        // with an empty clock-in text.
        exec(QStringLiteral("INSERT INTO TQUG_QUADGIORN (IQUGID, IANAID, DQUGDATE, IQUGOREORARIO) "
                            "VALUES (2, 1001, DATE '2025-09-16', 360)"));
        exec(QStringLiteral("INSERT INTO TGIU_GIUSTIFIC (IGIUID, IQUGID, DGIUDATE, ITSAID, IGIUDURATA, LALLGIORNO) "
                            "VALUES (1, 2, DATE '2025-09-16', 20, 360, 1)"));
        // From 810 (13.30) to 820 (13.40), a justification of 10 minutes; with a duration and no
        // whole-day flag it is printed with its time, "00.10".
        exec(QStringLiteral("INSERT INTO TGIU_GIUSTIFIC (IGIUID, IQUGID, DGIUDATE, ITSAID, IOREMININ, IOREMINOUT, "
                            "IGIUDURATA) VALUES (2, 1, DATE '2025-09-15', 12, 810, 820, 10)"));
        // acquired clock-ins of 15 September: 08.05 in, 14.05 out; the reconciled copy moved the
        // entry to 08.00 and has one more typed by hand
        const QStringList raw = {QStringLiteral("1, 1001, 485, '0', 'T1'"), QStringLiteral("2, 1001, 845, '1', 'T1'")};
        // Each entry supplies the first five columns, and the date common to both is added in the
        // statement.
        for (const QString &r : raw)
            exec(QStringLiteral("INSERT INTO TTMB_TIMBRATURE (ITMBID, IANABDGID, ITMBQORA, STMBQVERSO, STMBQORG, "
                                "DTMBQDATA) VALUES (%1, DATE '2025-09-15')").arg(r));
        // Reconciled copy of clock-in 1, at 480 (08.00) where the acquired row has 485 (08.05).
        exec(QStringLiteral("INSERT INTO TTMBIUQ (ITMBIUQID, IANABDGID, IQUGID, DTMBQDATA, ITMBQORA, STMBQVERSO, ITMBID) "
                            "VALUES (10, 1001, 1, DATE '2025-09-15', 480, '0', 1)"));
        // The exit is the same in both tables, 845 minutes or 14.05.
        exec(QStringLiteral("INSERT INTO TTMBIUQ (ITMBIUQID, IANABDGID, IQUGID, DTMBQDATA, ITMBQORA, STMBQVERSO, ITMBID) "
                            "VALUES (11, 1001, 1, DATE '2025-09-15', 845, '1', 2)"));
        // At 470 minutes, 07.50, with no ITMBID because no acquired clock-in stands behind it. It
        // also makes the first entry of the day differ between the two tables: 485 acquired, 470
        // reconciled.
        exec(QStringLiteral("INSERT INTO TTMBIUQ (ITMBIUQID, IANABDGID, IQUGID, DTMBQDATA, ITMBQORA, STMBQVERSO, "
                            "STMBQCASUALCODE) VALUES (12, 1001, 1, DATE '2025-09-15', 470, '0', '00005')"));
        // The clock-ins name the same 'T1', and that is what links them to this site.
        exec(QStringLiteral("INSERT INTO TSDZ_SEDITALMERO (ISDZID, ISDZCOD, SSDZDESC, SSDZORG) VALUES (1, 1, 'Sede centrale', 'T1')"));
        // the day's shift of Rossi's demo assignment
        exec(QStringLiteral("INSERT INTO TQTU_QUADTURNI (IQTUID, IANAOROID, IQUGID, ITURID, DQTUDATE, IOREMININ, "
                            "IOREMINOUT, IFLESIN, IFLESOUT, IQTUDURATA) VALUES (1, 1000, 1, 1000, DATE '2025-09-15', "
                            "450, 810, 1000, 1000, 360)"));
        // month totals of September and October 2025 (ids 309, 310) and the school-year rows
        exec(QStringLiteral("INSERT INTO TTME_TOTALIMENS (ITMEID, IANAID, IANNOMESID, IVQTID, ITMETOT, ITMEMODMAN) "
                            "VALUES (1, 1001, 309, 2, 600, 0)"));
        // October's 400 minutes join September's 600, so a two-month range gives 1000 and October
        // alone 400.
        exec(QStringLiteral("INSERT INTO TTME_TOTALIMENS (ITMEID, IANAID, IANNOMESID, IVQTID, ITMETOT) VALUES (2, 1001, 310, 2, 400)"));
        // Type 20 in September: total 1, manual variation 5. October below has 2 and 7, so the
        // range has to give 3 and 12.
        exec(QStringLiteral("INSERT INTO TTME_TOTALIMENS (ITMEID, IANAID, IANNOMESID, ITSAID, ITMETOT, ITMEMODMAN) "
                            "VALUES (3, 1001, 309, 20, 1, 5)"));
        exec(QStringLiteral("INSERT INTO TTME_TOTALIMENS (ITMEID, IANAID, IANNOMESID, ITSAID, ITMETOT, ITMEMODMAN) "
                            "VALUES (4, 1001, 310, 20, 2, 7)"));
        exec(QStringLiteral("INSERT INTO TTCM_TOTCOMPLESS (ITCMID, IANAID, IANSID, IVQTID, ITCMTOT, ITCMMODMAN) "
                            "VALUES (1, 1001, 2025, 2, 1000, 30)"));
        // The year's manual variation of type 20 is 11. It must stay 11 in a range of two months,
        // where adding it once per month would give 22.
        exec(QStringLiteral("INSERT INTO TTCM_TOTCOMPLESS (ITCMID, IANAID, IANSID, ITSAID, ITCMTOT, ITCMMODMAN) "
                            "VALUES (2, 1001, 2025, 20, 3, 11)"));
        exec(QStringLiteral("INSERT INTO TFEZ_FERIETALMERO (IFEZID, IANAID, IANSID, FFEZVAL) VALUES (1, 1001, 2025, 32)"));

        m_rpt = new TdmZETRpt;
        // Called explicitly after the fixture is in place; the constructor alone is not relied on
        // to prepare the queries.
        m_rpt->DataModuleCreate();
    }
    void cleanupTestCase()
    {
        delete m_rpt;
        delete m_conn;
    }

    // The table pairs a query with its parameters, its exact columns in order, and a least number
    // of rows. Templates bind to column names, so a renamed column must fail here.
    void eachQueryOpensWithItsColumns_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("params");
        QTest::addColumn<QString>("columns");
        // A lower limit, not an exact count, so further demo rows do not break the test.
        QTest::addColumn<int>("rows");
        // The pieces end in ';' so that they can be joined in any combination.
        const QString person = QStringLiteral("IANAID=1001;"), year = QStringLiteral("IANSID=2025;");
        const QString day = QStringLiteral("DDATE=2025-09-15;"), range = QStringLiteral("DDATEIN=2025-09-01;DDATEOUT=2025-09-30;");
        // Shared by qquElencoAna and qquElencoTsa, which have to give the same columns.
        const QString staffList = QStringLiteral(
            "IANAID SANACOGNNOME SANACODFISCALE SANACAGCODE IBDGCOD IOROID SOROCOD SORODESC SPRFCOD SPRFQUADESC "
            "ISTABTALMEROID SSTABATTDESC IQUAPUSERCODE SQUAPSDESC ICALZARORADACODE SANNOSCOLASTICO IANAPRFOREANNOPRECC");
        // For the two filtered lists this starts at CODICE; the columns before it are cut off in
        // the test.
        const QString filtered = QStringLiteral(
            "CODICE SANACOGNOMENOME ICALZARORADACODE IQUAPUSERCODE IDCTCODICE SANACAGCODE IANAID IBDGCOD DANANASCITA "
            "SANACODFISCALE SSEXLDESC SSTCNEWLDESC SCOMDESC SPROSIGLA SPRODESC");
        const QString ritardo = QStringLiteral("ITMBQORA STMBQORG ITURID IOREMININ IFLESIN SFLESCOD");
        // Uses the query name as the name of the data row too, so a failure shows which query it
        // was.
        auto row = [](const char *n, const QString &p, const QString &c, int r) { QTest::newRow(n) << n << p << c << r; };

        row("qquPersonale", "iAnsId=2025;iDwgId=1", QStringLiteral(
            "IANAID SANACOGNNOME SANACODFISCALE SANACAGCODE IBDGCOD IOROID SOROCOD SORODESC IPRFQUAID SPRFCOD "
            "SPRFQUADESC ISTABTALMEROID SSTABATTDESC IQUAPUSERCODE SQUAPSDESC DSTART DEND SANNOSCOLASTICO BDGSTART BDGEND"), 4);
        row("qquOrari", "IOROID=1000", "IOROID SOROCOD SORODESC DSTART DEND", 1);
        row("qquSett", "IOROID=1000", "ISETOROID IOROID SSETORODESC ISETOROORE ISETOROSEQ", 2);
        row("qquViewOrari", "IOROID=1000", QStringLiteral(
            "IOROID SOROCOD SORODESC DSTART_ORO DEND_ORO DINSERT_ORO DDELETE_ORO ISETOROID SSETORODESC ISETOROSEQ "
            "DDELETE_SETORO ISETGIOID IGIOID SSETGIODESC DDELETE_SETGIO SGIOLDESC SGIOSDESC IGIOSEQ ITURSETGIOID ITURID "
            "ITURSETGIOSEQ DSTART_TURSET DEND_TURSET DINSERT_TURSET DDELETE_TURSET STURCOD STURLDESC STURSDESC IOREMININ "
            "IFLESIN IOREMINOUT IFLESOUT ITSAID ITURDURATA ITURPRESENZA DSTART_TUR DINSERT_TUR DEND_TUR DDELETE_TUR "
            "STSASDESC ORAINGRESSO ORAUSCITA SFLESCOD_IN SFLESLDESC_IN SFLESCOD_OUT SFLESLDESC_OUT"), 10);
        row("qquPrfQua", "IPRFQUAID=1000", "IPRFQUAID SPRFCOD SPRFQUADESC LPRFQUASTRA IPRFQUAMINSTRA IPRFQUACSMIN", 1);
        row("qquTcm_Tsa", person + year, "ITCMID IANAID IANSID ITSAID ITCMTOT STSASDESC SPRESASSSDESC ITGSID STGSSDESC ITCMMODMAN", 1);
        row("qquTcm_Vqt", person + year, "ITCMID IANAID IANSID ITCMTOT IVQTID SVQTSDESC", 1);
        row("qquTmeTcm_Vqt", person + year + day, QStringLiteral(
            "ITMEID IANAID ITMETOT ITCMTOT IANNOMESID IVQTID SVQTSDESC SANNOMESLDESC ITCMMODMAN BTCMMODNOTE ITCMTOTANNPRE"), 1);
        row("qquFerieTalmero", person + year,
            "IFEZUSE IFEZAGGPER FFEZVAL FFEZGODUTE FFEZRES IFEZATAFIVEDAY FFEZFBVAL FFEZFBGODUTE", 1);
        row("qquTsaFerie", person + year, "IGIUID DGIUDATE SGIOLDESC LALLGIORNO STSASDESC SOREMINSDESC", 1);
        row("qqu36Ora", person + year, "IGIUID DGIUDATE SGIOLDESC LALLGIORNO STSASDESC SOREMINSDESC ITSAID IGIUDURATA", 1);
        row("qquEleBdgcompleto", "IDWGID=1", QStringLiteral(
            "IANAID SANACOGNNOME SANACODFISCALE SANACAGCODE IBDGCOD ISTABTALMEROID SSTABATTDESC BDGSTART BDGEND"), 5);
        row("qquAnaCognome", "iDwgId=1;iAnaId=1001", "IANAID SANACOGNNOME DANANASCITA SANACAGCODE IBDGCOD", 1);
        row("qquOrdxBdg", "", "IANAID SANACOGNOME SANANOME IBDGCOS SANACODFISCALE SOROCOD SORODESC LBDGENABLE", 5);
        row("qquElencoOrari", "", "IOROID SOROCOD SORODESC DSTART DEND", 1);
        // The same name may occur several times, as SOREMINSDESC does here. The columns are
        // compared as a list, so position and repetition both count.
        row("qquTurni", "", QStringLiteral(
            "ITURID STURCOD STURLDESC SFLESCOD SFLESCOD SOREMINSDESC SOREMINSDESC SOREMINSDESC STSALDESC"), 2);
        row("qquFles", "", "IFLESID SFLESCOD SFLESLDESC", 1);
        row("qquFasceFles", "IFLESID=1000", "IFTAID IFTADURATA STFFLDESC STFFSDESC STFLLDESC STFLSDESC", 2);
        row("qquTipServ", "", "ITSAID ITSACOD STSALDESC SPRESASSLDESC STGSLDESC", 4);
        row("qquTipAss", "", "ITSAID ITSACOD STSALDESC SPRESASSLDESC STGSLDESC", 2);
        row("qquTipPre", "", "ITSAID ITSACOD STSALDESC SPRESASSLDESC STGSLDESC", 2);
        row("qquTerminali", "", "ITRMID ITRMCOD STRMDESC BTRMTRC SORGMOD SORGMARCA", 1);
        row("qquTracciato", "", "ITRMID ITRMCOD STRMDESC BTRMTRC SORGMARCA SORGMOD", 1);
        row("qquElencoAna", "iAnsId=2025;iDwgId=1", staffList, 4);
        row("qquTmbDate", person + range, "DTMBQDATA", 1);
        row("qquCartellino", person + day, "DTMBQDATA ITMBQORA STMBQORG STMBQCASUALCODE", 2);
        // Three rows against the two of qquCartellino: the reconciled table also holds the entry
        // typed by hand at 07.50.
        row("qquCartellinoQuadrato", person + day, "DTMBQDATA ITMBQORA", 3);
        row("qquOreLavD", person + day, "ILAVORATEDAY", 1);
        row("qquOreLavDQ", person + day, QStringLiteral(
            "IQUGID IQUGID_P IANAID DQUGDATE IQUGOREORARIO IQUGORELAVORATE IQUGOREUTILI IQUGPLUS IQUGSALDO IQUGCNT IQUGPRESENZA"), 1);
        row("qquOreLavM", person + range, "ISOMMA", 1);
        // Gives a row for each of the two fixture days, the holiday included, although that day
        // has no clock-ins.
        row("qquQuadratura", person + range, QStringLiteral(
            "IQUGID DQUGDATE TRN IQUGOREORARIO TMB IQUGORELAVORATE GIU IQUGOREUTILI IQUGPLUS IQUGSALDO IQUGPRESENZA "
            "IQUGANOMALIA TMBCONCAU SQUGCOMMENTO"), 2);
        row("qquTme_Vqt", person + day, QStringLiteral(
            "ITMEID ITSAID IANAID ITMETOT IANNOMESID IVQTID SVQTSDESC SANNOMESLDESC ITMEMODMAN BTMEMODNOTE"), 1);
        row("qquTme_tsa", person + day, QStringLiteral(
            "ITMEID ITSAID STSASDESC ITSACOD IANAID ITMETOT IANNOMESID IVQTID ITGSID SANNOMESLDESC SPRESASSSDESC STGSSDESC"), 1);
        row("qquTme_MonthToMonth_Vqt", person + "DDATE_INF=2025-09-01;DDATE_SUP=2025-10-31", "IVQTORDINE SVQTSDESC ITMETOT", 1);
        row("qquTme_MonthToMonth_Tsa", person + "DDATE_INF=2025-09-01;DDATE_SUP=2025-10-31",
            "ITSAID STSASDESC ITGSID IPREASSID ITMETOT MODMAN_MENS MODMAN_COMP", 1);
        // A school year from September to August, one row for each of its twelve months.
        row("qquMesi", "DDATEIN=2025-09-01;DDATEOUT=2026-08-31", "IANNOMESID IMESID SANNOSDESC SMESLDESC", 12);
        // The night limits are minutes of the day: 1320 is 22.00 and 360 is 06.00.
        row("qquServ_NoF_NeF", person + "DSTART=2025-09-01;DEND=2025-09-30;IN_NOTT=1320;FIN_NOTT=360",
            "ANAID DTMBQDATA ITMBQORA STMBQVERSO DELTA_NOTT DELTA_DIURNO FESTIVO IENTRATA MIN_FEST TOT_NOTT TOT_FEST", 2);
        row("qquEleFiltrato", "idwgId=1", filtered, 4);
        row("qquFiltraAssenti", "idwgId=1", filtered + QStringLiteral(" SQUAPLDESC"), 4);
        row("qquPresenti", person + range, "DTMBQDATA", 1);
        row("qquPresentiDay", person + day, "ITMBQORA STMBQORG", 2);
        row("qquPresentiDaySedeDesc", person + day, "ITMBQORA STMBQORG SSDZDESC", 2);
        row("qquPresentiDayTmbComp", person + day, "ITMBQORA STMBQORG", 2);
        row("qquGiustificati", person + day, "SGOUT", 1);
        row("qquRitardo", person + day, ritardo + " STMBQVERSO", 2);
        // The range query gives just the day's first entry, while qquRitardo above gives the exit
        // as well and therefore also has the direction column.
        row("qquRitardo_DateBetween", person + "DDATEFROM=2025-09-01;DDATETO=2025-09-30", "DTMBQDATA " + ritardo, 1);
        row("qquRitardi_All_fless", person + "DDATEFROM=2025-09-01;DDATETO=2025-09-30", QStringLiteral(
            "DTMBQDATA ITMBQORA STMBQORG STMBQVERSO ITURID IOREMININ IFLESIN FCODIN IOREMINOUT IFLESOUT FCODOUT NR NRE NRU"), 2);
        row("qquElencoTsa", "iAnsId=2025;iDwgId=1", staffList, 4);
        // With 0 as the least number only the columns are tested here. The rows depend on the type
        // condition, which typeCondition sets and checks.
        row("qquTsa", person + "DATEIN=2025-09-01;DATEOUT=2025-09-30", QStringLiteral(
            "IGIUID DGIUDATE SGIOLDESC STSASDESC IOREMININ SOREMINSDESC IOREMINOUT SOREMINSDESC IGIUDURATA SOREMINSDESC "
            "DIMPORT LGIUIMPORT"), 0);
        row("qquTsaTotAgGiu", person + "DATEIN=2025-09-01;DATEOUT=2025-09-30", "IANAID ITSAID ITGSID STSALDESC TOT TOT_ORE", 0);
        row("qquTsaTot", year, "ITSAID STSALDESC ITSACOD ITGSID STGSLDESC SPRESASSSDESC IANSVALORE TOT_GIU", 1);
    }
    void eachQueryOpensWithItsColumns()
    {
        QFETCH(QString, name);
        QFETCH(QString, params);
        QFETCH(QString, columns);
        QFETCH(int, rows);
        QzQueryCollection *q = query(name);
        // Stops at a name the module does not have, before the pointer is used.
        QVERIFY2(q, qPrintable(name));
        setParams(q, params);
        // A broken statement throws on Open. Catching it gives a failure with the database's
        // message for this row and lets the other rows run.
        try {
            q->Open();
        } catch (const QzError &e) {
            QFAIL(qPrintable(e.message()));
        }
        const QStringList expected = columns.split(QLatin1Char(' '));
        QStringList got = q->FieldNames();
        // the staff records' own columns come first in the filtered lists
        if (name == QLatin1String("qquEleFiltrato") || name == QLatin1String("qquFiltraAssenti"))
            got = got.mid(got.indexOf(QStringLiteral("CODICE")));
        // Compares names, order and number of columns, so an added column fails as well as a lost
        // one.
        QCOMPARE(got, expected);
        QVERIFY2(q->RecordCount() >= rows, qPrintable(QString::number(q->RecordCount())));
        // The query belongs to the shared module, so it is closed again before the next row.
        q->Close();
    }

    void unsetParametersGiveNoRows()
    {
        // A module of its own, because the shared one still holds the parameters set by earlier
        // tests.
        TdmZETRpt fresh;
        fresh.DataModuleCreate();
        for (QzQueryCollection *q : {fresh.qquOrari, fresh.qquQuadratura, fresh.qquEleFiltrato, fresh.qquPresentiDay,
                                     fresh.qquServ_NoF_NeF}) {
            // Opened with no parameter given. In SQL a comparison with null is not true, so such a
            // query should come back empty and not list everyone.
            q->Open();
            QVERIFY2(q->IsEmpty(), qPrintable(q->objectName()));
        }
    }

    // Two badge assignments overlapping the year list the person once per assignment; a person
    // without a badge assignment in the year is not listed (Colombo has none).
    void staffListsFollowTheBadgeAssignments()
    {
        // The list is expected in name order, and the comparison below checks the order as well as
        // who is on it.
        QzQueryCollection *q = open(QStringLiteral("qquElencoAna"), QStringLiteral("iAnsId=2025;iDwgId=1"));
        QCOMPARE(column(q, QStringLiteral("SANACOGNNOME")),
                 QStringList({QStringLiteral("Bianchi Giuseppe"), QStringLiteral("Esposito Anna"),
                              QStringLiteral("Romano Luca"), QStringLiteral("Rossi Maria")}));
        QCOMPARE(q->Value(0, QStringLiteral("SANNOSCOLASTICO")).toString(), QStringLiteral("2025-2026"));
        // A second badge for 1002, valid from January 2024 to December 2025. It overlaps the
        // school year next to the one already held, so the person has to appear twice.
        exec(QStringLiteral("INSERT INTO TBDG_BADGE (IBDGID, SBDGCOD) VALUES (9001, '901')"));
        exec(QStringLiteral("INSERT INTO TANABDG (IANABDGID, IANAID, IBDGID, DSTART, DEND) "
                            "VALUES (9001, 1002, 9001, DATE '2024-01-01', DATE '2025-12-31')"));
        // Opened again to read the new assignment; the parameters are still those given to open()
        // above.
        q->Open();
        QCOMPARE(column(q, QStringLiteral("IANAID")).count(QStringLiteral("1002")), 2);
        // the staff on a day: the second badge ended before the day
        ZetUseStaffOnTheDay(*q, QDate(2026, 1, 2));
        // On 2 January 2026 the second assignment has been over for two days, so one row for 1002
        // remains.
        q->Open();
        QCOMPARE(column(q, QStringLiteral("IANAID")).count(QStringLiteral("1002")), 1);
        // The helper has replaced the query's statement, and the new one lacks this column; a
        // negative index means the field is not there.
        QVERIFY(q->FieldIndex(QStringLiteral("IANAPRFOREANNOPRECC")) < 0);
        // The assignment goes first because it refers to the badge deleted after it.
        exec(QStringLiteral("DELETE FROM TANABDG WHERE IANABDGID = 9001"));
        exec(QStringLiteral("DELETE FROM TBDG_BADGE WHERE IBDGID = 9001"));
        // Sets up the module's statements again, since ZetUseStaffOnTheDay changed the one of the
        // shared query.
        m_rpt->DataModuleCreate();
    }

    // A staff member whose badge assignment ended the day before is not on the day's list; one
    // whose assignment starts on the day is.
    void badgeOnTheDay()
    {
        // The two edits lie on either side of 10 October: 1003 ends on the 9th, and 1004 starts on
        // the 10th itself. Together they test that the first day counts and the day after the last
        // does not.
        exec(QStringLiteral("UPDATE TANABDG SET DEND = DATE '2025-10-09' WHERE IANABDGID = 1003"));
        exec(QStringLiteral("UPDATE TANABDG SET DSTART = DATE '2025-10-10' WHERE IANABDGID = 1004"));
        // A query of the test's own, so nothing in the shared module has to be restored
        // afterwards.
        QzQueryCollection list;
        ZetUseBadgeOnTheDay(list, QDate(2025, 10, 10));
        // The test sets neither parameter itself; it passes only the day, and the list below must
        // still come out right.
        QCOMPARE(list.Params().names(), QStringList({QStringLiteral("IDWGID"), QStringLiteral("DATA_FINE")}));
        list.Open();
        QStringList ids = column(&list, QStringLiteral("IANAID"));
        QVERIFY(!ids.contains(QStringLiteral("1003")));
        QVERIFY(ids.contains(QStringLiteral("1004")));
        // The same list object now takes the other statement, and both helpers must agree on who
        // has a badge that day.
        ZetUseStaffOnTheDay(list, QDate(2025, 10, 10));
        list.Open();
        ids = column(&list, QStringLiteral("IANAID"));
        QVERIFY(!ids.contains(QStringLiteral("1003")));
        QVERIFY(ids.contains(QStringLiteral("1004")));
        // Puts the two assignments back, open-ended and starting on 1 September, because later
        // tests use the same staff.
        exec(QStringLiteral("UPDATE TANABDG SET DEND = NULL WHERE IANABDGID = 1003"));
        exec(QStringLiteral("UPDATE TANABDG SET DSTART = DATE '2025-09-01' WHERE IANABDGID = 1004"));
    }

    // A staff member without any badge is listed once with empty badge columns; other
    // categories are not listed.
    void completeBadgeList()
    {
        QzQueryCollection *q = open(QStringLiteral("qquEleBdgcompleto"), QStringLiteral("IDWGID=1"));
        // Ids are collected with their repetitions, so that the count can show that 1005 is listed
        // once and not dropped or doubled.
        const QStringList ids = column(q, QStringLiteral("IANAID"));
        QCOMPARE(ids.count(QStringLiteral("1005")), 1);
        // The position in ids is also the row number in the query, as column() adds one entry for
        // each row.
        QVERIFY(q->Value(ids.indexOf(QStringLiteral("1005")), QStringLiteral("IBDGCOD")).isNull());
        // An exact number: one more would mean that someone of another category got in.
        QCOMPARE(ids.size(), 5);
    }

    // Checks the ready-made texts of a day. The shift from 450 to 810 reads "07.30-13.30 M", and
    // the clock-ins 470, 480 and 845 follow in order of time, although the one at 470 was inserted
    // last.
    void dayTexts()
    {
        QzQueryCollection *q = open(QStringLiteral("qquQuadratura"), QStringLiteral("IANAID=1001;DDATEIN=2025-09-15;DDATEOUT=2025-09-16"));
        QCOMPARE(q->Value(0, QStringLiteral("TRN")).toString(), QStringLiteral("07.30-13.30 M"));
        QCOMPARE(q->Value(0, QStringLiteral("TMB")).toString(), QStringLiteral("07.50 E  08.00 E  14.05 U"));
        // Like TMB, but a clock-in with a code has it in brackets after the direction; the other
        // two look the same in both texts.
        QCOMPARE(q->Value(0, QStringLiteral("TMBCONCAU")).toString(), QStringLiteral("07.50 E (00005)  08.00 E  14.05 U"));
        QCOMPARE(q->Value(0, QStringLiteral("GIU")).toString(), QStringLiteral("36esima ORA DA RECUPERARE 00.10"));
        // A whole-day justification shows its type alone, without the 360 minutes, unlike the
        // 10-minute one of the day before.
        QCOMPARE(q->Value(1, QStringLiteral("GIU")).toString(), QStringLiteral("FERIE"));
        // No clock-ins on the 16th, so the text is empty.
        QCOMPARE(q->Value(1, QStringLiteral("TMB")).toString(), QString());
    }

    // The month of the per-type range: the manual variation of the year counts once however many
    // months of the type the range holds.
    void monthToMonthTypesCountTheYearOnce()
    {
        QzQueryCollection *q = open(QStringLiteral("qquTme_MonthToMonth_Tsa"),
                                    QStringLiteral("IANAID=1001;DDATE_INF=2025-09-01;DDATE_SUP=2025-10-31"));
        // Two month rows of type 20 are merged into one: the total is 1 + 2 = 3 and the monthly
        // variation 5 + 7 = 12.
        QCOMPARE(q->RecordCount(), 1);
        QCOMPARE(q->Value(0, QStringLiteral("ITMETOT")).toInt(), 3);
        QCOMPARE(q->Value(0, QStringLiteral("MODMAN_MENS")).toInt(), 12);
        QCOMPARE(q->Value(0, QStringLiteral("MODMAN_COMP")).toInt(), 11);
        QzQueryCollection *v = open(QStringLiteral("qquTme_MonthToMonth_Vqt"),
                                    QStringLiteral("IANAID=1001;DDATE_INF=2025-09-01;DDATE_SUP=2025-10-31"));
        QCOMPARE(v->Value(0, QStringLiteral("ITMETOT")).toInt(), 1000);
        // The 1000 above equals the stored year total as well as 600 + 400. A range of October
        // alone must give 400, which shows that the months are what is added.
        v = open(QStringLiteral("qquTme_MonthToMonth_Vqt"), QStringLiteral("IANAID=1001;DDATE_INF=2025-10-01;DDATE_SUP=2025-10-31"));
        QCOMPARE(v->Value(0, QStringLiteral("ITMETOT")).toInt(), 400);
    }

    // The clock-in table follows the kind chosen; the first entry of the day is looked up among
    // the clock-ins of the same table.
    void clockInTableAndFirstEntry()
    {
        const QString params = QStringLiteral("IANAID=1001;DDATEFROM=2025-09-01;DDATETO=2025-09-30");
        // Reads the acquired table, where the first entry is 485; the exit at 845 is not listed.
        QzQueryCollection *q = open(QStringLiteral("qquRitardo_DateBetween"), params);
        QCOMPARE(column(q, QStringLiteral("ITMBQORA")), QStringList({QStringLiteral("485")}));
        QCOMPARE(q->Value(0, QStringLiteral("SFLESCOD")).toString(), QStringLiteral("F10"));
        // Changes the query's statement, so it has to be opened again to show the other table. The
        // parameters from open() are kept.
        m_rpt->ApplyClockInTable(q, ctReconciled);
        q->Open();
        // the entry typed by hand at 07.50 is the first reconciled one
        QCOMPARE(column(q, QStringLiteral("ITMBQORA")), QStringList({QStringLiteral("470")}));

        QzQueryCollection *site = query(QStringLiteral("qquPresentiDaySedeDesc"));
        m_rpt->ApplyClockInTable(site, ctReconciled);
        setParams(site, QStringLiteral("IANAID=1001;DDATE=2025-09-15"));
        site->Open();
        // The last of the three is the entry typed by hand. It has no terminal and so no site, but
        // must still be listed, with the substitute text.
        QCOMPARE(column(site, QStringLiteral("SSDZDESC")),
                 QStringList({QStringLiteral("Sede centrale"), QStringLiteral("Sede centrale"),
                              QStringLiteral("Nessuna descrizione")}));

        // This query was not switched and still reads the acquired clock-ins: 2 in all, of which
        // NRE counts the entry and NRU the exit.
        QzQueryCollection *all = open(QStringLiteral("qquRitardi_All_fless"), params);
        QCOMPARE(all->Value(0, QStringLiteral("NR")).toInt(), 2);
        QCOMPARE(all->Value(0, QStringLiteral("NRE")).toInt(), 1);
        QCOMPARE(all->Value(0, QStringLiteral("NRU")).toInt(), 1);
        QCOMPARE(all->Value(0, QStringLiteral("IOREMINOUT")).toInt(), 810);
        // Both queries go back to the acquired table, because later tests take them from the same
        // module.
        m_rpt->ApplyClockInTable(q, ctAcquired);
        m_rpt->ApplyClockInTable(site, ctAcquired);
    }

    void typeCondition()
    {
        const QString params = QStringLiteral("IANAID=1001;DATEIN=2025-09-01;DATEOUT=2025-09-30");
        // Limits the query to type 20 before it is opened, which leaves the holiday alone: 1 day
        // of 360 minutes.
        m_rpt->ApplyTypeCondition(20);
        QzQueryCollection *q = open(QStringLiteral("qquTsaTotAgGiu"), params);
        QCOMPARE(q->RecordCount(), 1);
        QCOMPARE(q->Value(0, QStringLiteral("TOT")).toInt(), 1);
        QCOMPARE(q->Value(0, QStringLiteral("TOT_ORE")).toInt(), 360);
        // With 0 both justifications appear, type 12 of the 15th before type 20 of the 16th; their
        // ids 2 and 1 show that the order goes by date. The 15th was a Monday, hence LUNEDI.
        m_rpt->ApplyTypeCondition(0);
        q = open(QStringLiteral("qquTsa"), params);
        QCOMPARE(column(q, QStringLiteral("IGIUID")), QStringList({QStringLiteral("2"), QStringLiteral("1")}));
        QCOMPARE(q->Value(0, QStringLiteral("SGIOLDESC")).toString(), QStringLiteral("LUNEDI"));
        m_rpt->ApplyTypeCondition(-1);
        // Builds the statements again, so the conditions tried here do not reach the tests that
        // follow.
        m_rpt->DataModuleCreate();
    }

    // Night and day minutes of each exit against the latest entry before it, with the night
    // from 22.00 to 06.00.
    void nightAndDayDeltas_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<int>("exit");
        QTest::addColumn<int>("night");
        QTest::addColumn<int>("dayTime");
        QTest::newRow("inside the day") << 480 << 840 << 0 << 360;
        // From 20.00 to 23.30: 1320 - 1200 = 120 minutes of day, then 1410 - 1320 = 90 of night.
        QTest::newRow("evening into the night") << 1200 << 1410 << 90 << 120;
        // From 04.00 to 08.00, across the end of the night at 360: 120 minutes before it and 120
        // after.
        QTest::newRow("night into the morning") << 240 << 480 << 120 << 120;
        // 22.10 to 23.50 lies past the start of the night, so the day part must be 0 and not
        // negative. The next row does the same on the morning side.
        QTest::newRow("wholly in the late night") << 1330 << 1430 << 100 << 0;
        QTest::newRow("wholly in the early night") << 60 << 300 << 240 << 0;
    }
    // Stores one entry and one exit for 1002 on a day marked as a holiday, then checks the split
    // into night and day, the holiday minutes and the totals.
    void nightAndDayDeltas()
    {
        QFETCH(int, entry);
        QFETCH(int, exit);
        QFETCH(int, night);
        QFETCH(int, dayTime);
        exec(QStringLiteral("INSERT INTO TTMB_TIMBRATURE (ITMBID, IANABDGID, DTMBQDATA, ITMBQORA, STMBQVERSO) "
                            "VALUES (100, 1002, DATE '2025-12-25', %1, '0')").arg(entry));
        exec(QStringLiteral("INSERT INTO TTMB_TIMBRATURE (ITMBID, IANABDGID, DTMBQDATA, ITMBQORA, STMBQVERSO) "
                            "VALUES (101, 1002, DATE '2025-12-25', %1, '1')").arg(exit));
        exec(QStringLiteral("INSERT INTO TYCAL_CALENDARIO (DYCALDATA, IYCALFESTIVO) VALUES (DATE '2025-12-25', 1)"));
        QzQueryCollection *q = open(QStringLiteral("qquServ_NoF_NeF"),
                                    QStringLiteral("IANAID=1002;DSTART=2025-12-01;DEND=2025-12-31;IN_NOTT=1320;FIN_NOTT=360"));
        // Deleted as soon as the query is open and before the checks. A failing check returns at
        // once, and rows left behind would meet the same ids in the next data row.
        exec(QStringLiteral("DELETE FROM TTMB_TIMBRATURE WHERE ITMBID IN (100, 101)"));
        exec(QStringLiteral("DELETE FROM TYCAL_CALENDARIO"));
        QCOMPARE(q->RecordCount(), 2);
        // Row 0 is the entry. Time is credited to the exit that closes a pair, so both differences
        // are 0 here.
        QCOMPARE(q->Value(0, QStringLiteral("DELTA_NOTT")).toInt(), 0);
        QCOMPARE(q->Value(0, QStringLiteral("DELTA_DIURNO")).toInt(), 0);
        QCOMPARE(q->Value(1, QStringLiteral("DELTA_NOTT")).toInt(), night);
        QCOMPARE(q->Value(1, QStringLiteral("DELTA_DIURNO")).toInt(), dayTime);
        QCOMPARE(q->Value(1, QStringLiteral("FESTIVO")).toInt(), 1);
        // on a holiday the whole pair counts, on every row the person's totals
        QCOMPARE(q->Value(1, QStringLiteral("IENTRATA")).toInt(), entry);
        QCOMPARE(q->Value(0, QStringLiteral("MIN_FEST")).toInt(), 0);
        // Holiday time is the full length and is not reduced by the night part: 240 to 480 gives
        // 240 holiday minutes, although 120 of them also count as night.
        QCOMPARE(q->Value(1, QStringLiteral("MIN_FEST")).toInt(), exit - entry);
        // The totals stand on both rows, so a report can read them from whichever row it is on.
        for (int r : {0, 1}) {
            QCOMPARE(q->Value(r, QStringLiteral("TOT_NOTT")).toInt(), night);
            QCOMPARE(q->Value(r, QStringLiteral("TOT_FEST")).toInt(), exit - entry);
        }
    }

    // A night shift across midnight: the exit after midnight has no entry on its own day, so
    // its differences are null; the evening part counts up to the last exit before midnight.
    void nightShiftAcrossMidnight()
    {
        // Entry at 1260, that is 21.00. The shift is stored as two pairs split at midnight: 1260
        // to 1440 on the 10th and 0 to 420 on the 11th.
        exec(QStringLiteral("INSERT INTO TTMB_TIMBRATURE (ITMBID, IANABDGID, DTMBQDATA, ITMBQORA, STMBQVERSO) "
                            "VALUES (110, 1002, DATE '2025-12-10', 1260, '0')"));
        exec(QStringLiteral("INSERT INTO TTMB_TIMBRATURE (ITMBID, IANABDGID, DTMBQDATA, ITMBQORA, STMBQVERSO) "
                            "VALUES (111, 1002, DATE '2025-12-10', 1440, '1')"));
        // Minute 0 of the new day is a real entry and must not be taken for a missing time.
        exec(QStringLiteral("INSERT INTO TTMB_TIMBRATURE (ITMBID, IANABDGID, DTMBQDATA, ITMBQORA, STMBQVERSO) "
                            "VALUES (112, 1002, DATE '2025-12-11', 0, '0')"));
        exec(QStringLiteral("INSERT INTO TTMB_TIMBRATURE (ITMBID, IANABDGID, DTMBQDATA, ITMBQORA, STMBQVERSO) "
                            "VALUES (113, 1002, DATE '2025-12-11', 420, '1')"));
        // An exit at 07.00 with no entry on that day; the pair of the 11th must not be used for
        // it.
        exec(QStringLiteral("INSERT INTO TTMB_TIMBRATURE (ITMBID, IANABDGID, DTMBQDATA, ITMBQORA, STMBQVERSO) "
                            "VALUES (114, 1002, DATE '2025-12-12', 420, '1')"));
        QzQueryCollection *q = open(QStringLiteral("qquServ_NoF_NeF"),
                                    QStringLiteral("IANAID=1002;DSTART=2025-12-10;DEND=2025-12-12;IN_NOTT=1320;FIN_NOTT=360"));
        exec(QStringLiteral("DELETE FROM TTMB_TIMBRATURE WHERE ITMBID BETWEEN 110 AND 114"));
        // The orphan exit stays in the list as the fifth row, even though no time can be worked
        // out for it.
        QCOMPARE(q->RecordCount(), 5);
        QCOMPARE(q->Value(1, QStringLiteral("DELTA_NOTT")).toInt(), 120);    // 22.00 - 24.00
        QCOMPARE(q->Value(1, QStringLiteral("DELTA_DIURNO")).toInt(), 60);   // 21.00 - 22.00
        QCOMPARE(q->Value(3, QStringLiteral("DELTA_NOTT")).toInt(), 360);    // 00.00 - 06.00
        QCOMPARE(q->Value(3, QStringLiteral("DELTA_DIURNO")).toInt(), 60);   // 06.00 - 07.00
        // Null and not 0, so an exit without an entry can be told from a pair that has no night
        // minutes.
        QVERIFY(q->Value(4, QStringLiteral("DELTA_NOTT")).isNull());
        QVERIFY(q->Value(4, QStringLiteral("DELTA_DIURNO")).isNull());
        // 120 from the first evening and 360 from the morning after make 480.
        QCOMPARE(q->Value(0, QStringLiteral("TOT_NOTT")).toInt(), 480);   // no holiday, the orphan exit counts nothing
        QCOMPARE(q->Value(0, QStringLiteral("TOT_FEST")).toInt(), 0);
    }
};

// Supplies the program's main function. The .moc line after it is needed because the test class
// with Q_OBJECT is declared in this .cpp file.
QTEST_MAIN(TestReportQueries)
#include "tst_reportqueries.moc"
