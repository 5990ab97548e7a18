/*
 * Runs the shared routines against a database connection that init() opens before each test and
 * data row and cleanup() closes. A test inserts the rows it needs with exec() or flex(), calls the
 * routine, and compares its result or what the tables then hold. The helpers ask for the global
 * connection at each call, because it is set up anew for every test. Many values sit at the edge
 * of a rule, such as the last accepted number of a band, a date equal to an end, a row with
 * DDELETE set or an unknown key.
 */
#include <QtTest>
#include <QCoreApplication>
#include <QDir>
#include "core/ZETmConn.h"
#include "core/ZETuUtil.h"
#include "suite/QzConnection.h"
#include "suite/QzError.h"
#include "suite/QzSql.h"
#include "tests/support/TestDb.h"
#include "tests/support/TestFixtures.h"

// Shared query routines, clock-in error texts and the XML archive, on a real database.
class TestZetuShared : public QObject
{
    Q_OBJECT
    TdmZETConn *m_conn = nullptr;

    QSqlDatabase db() const { return qqoQzGlobConn(); }
    void exec(const QString &sql) { QzExecSql(db(), sql); }
    int count(const QString &sql) { return QzQuery(db(), sql).scalar(0).toInt(); }

    // A flexibility with bands (kind, side, length).
    void flex(int id, bool live, const QList<QList<int>> &bands) { InsertFlexibility(qqoQzGlobConn(), id, live, bands); }

private slots:
    // Tests use fixed keys and deleteFlexBand() counts whole tables, so a test relies on finding
    // no rows of another one.
    void init()
    {
        m_conn = new TdmZETConn;
        QVERIFY2(TestDb::openConnection(*m_conn), qPrintable(m_conn->LastError()));
    }
    void cleanup()
    {
        delete m_conn;
        m_conn = nullptr;
    }

    void clockInErrorText_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("-1000") << -1000 << "Anomalia: Record precedentemente inserito";
        QTest::newRow("-2000") << -2000 << "Codice causale non trovato";
        QTest::newRow("-3000") << -3000 << "Record non valido";
        QTest::newRow("-4000") << -4000 << "Data non valida";
        QTest::newRow("-5000") << -5000 << "Time non valido";
        QTest::newRow("-6000") << -6000 << "Verso non valido";
        QTest::newRow("-10000 ends with a blank") << -10000 << "Errore: Codice badge non trovato o data timbratura non valida: ";
        QTest::newRow("-50000") << -50000 << "Errore: Contattare l'assistenza,STORED PROCEDURE CHECK BADGE UNASSIGNED CODE";
        QTest::newRow("-100000") << -100000 << "Valore non corretto";
        // Unknown codes, and 0, give an empty text and no fallback message, so a caller has to
        // allow for that.
        QTest::newRow("-7000 unknown") << -7000 << "";
        QTest::newRow("zero") << 0 << "";
    }
    void clockInErrorText()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        QCOMPARE(ClockInErrorText(code), text);
    }

    void archiveRoundTripKeepsAccentedText()
    {
        // The accented letters show that the encoding survives the database, and the two elements
        // show that the line break does.
        const QStringList doc = {QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"),
                                 QStringLiteral("<DATAPACKET><ROW DESC=\"Festività soppresse è già\"/></DATAPACKET>")};
        SaveXmlToArchive(doc, QStringLiteral("ZET_ASSARG"));
        QStringList back;
        LoadXmlFromArchive(back, QStringLiteral("ZET_ASSARG"), QString());
        QCOMPARE(back, doc);
        // The list code may be left empty or be ZET. Loading into back a second time still gives
        // exactly doc, so a load replaces the lines and does not append.
        LoadXmlFromArchive(back, QStringLiteral("ZET_ASSARG"), QStringLiteral("ZET"));
        QCOMPARE(back, doc);
        // the other documents are untouched
        QStringList other;
        // ZET_ASS is the beginning of ZET_ASSARG, so the save has to match the whole code.
        LoadXmlFromArchive(other, QStringLiteral("ZET_ASS"));
        QVERIFY(other.isEmpty());
    }

    void archiveErrors()
    {
        QStringList lines;
        try {
            LoadXmlFromArchive(lines, QStringLiteral("NOPE"));
            // QFAIL records the failure and returns from the test, so a load that wrongly succeeds
            // does not go on to the checks below.
            QFAIL("missing document loaded");
        } catch (const QzError &e) {
            QCOMPARE(e.message(), QStringLiteral("XML codice NOPE Non trovato nel DB"));
        }
        try {
            SaveXmlToArchive({QStringLiteral("<a/>")}, QStringLiteral("NOPE"));
            QFAIL("saving created a document");
        } catch (const QzError &e) {
            QCOMPARE(e.message(), QStringLiteral("XML codice NOPE Non salvato nel DB"));
        }
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM TYXAR_XMLARCHIVIO WHERE SYXARCODICE = 'NOPE'")), 0);
        // a document of the list "ZET" is not written through another list's code
        exec(QStringLiteral("INSERT INTO TYXLS_XMLLISTA (IYXLSID, SYXLSCODICE) VALUES (50, 'ALTRA')"));
        // The list ALTRA exists now, so the refusal comes from ZET_ASS not belonging to it. The
        // last load, without a list code, shows that the refused text was not stored.
        QVERIFY_THROWS_EXCEPTION(QzError, SaveXmlToArchive({QStringLiteral("<b/>")}, QStringLiteral("ZET_ASS"), QStringLiteral("ALTRA")));
        QVERIFY_THROWS_EXCEPTION(QzError, LoadXmlFromArchive(lines, QStringLiteral("ZET_ASS"), QStringLiteral("ALTRA")));
        LoadXmlFromArchive(lines, QStringLiteral("ZET_ASS"));
        QVERIFY(lines.isEmpty());
    }

    // The result is 1 when the person has no clock-in that day and 0 when there is one. The flag
    // picks the table: false reads TTMB_TIMBRATURE, true reads TTMBIUQ, which is why 4 and 5 March
    // give opposite results.
    void noClockInOnDay()
    {
        // one person, two badge assignments (an old one too)
        exec(QStringLiteral("INSERT INTO TANABDG (IANABDGID, IANAID, IBDGID) VALUES (1, 7, 1)"));
        exec(QStringLiteral("INSERT INTO TANABDG (IANABDGID, IANAID, IBDGID, DDELETE) VALUES (2, 7, 2, CURRENT_TIMESTAMP)"));
        exec(QStringLiteral("INSERT INTO TTMB_TIMBRATURE (ITMBID, IANABDGID, DTMBQDATA, ITMBQORA, STMBQVERSO) VALUES (1, 2, DATE '2024-03-04', 480, '0')"));
        exec(QStringLiteral("INSERT INTO TTMBIUQ (ITMBIUQID, IANABDGID, DTMBQDATA, ITMBQORA, STMBQVERSO) VALUES (1, 1, DATE '2024-03-05', 480, '0')"));
        // DDELETE on the clock-in itself makes it ignored, whereas on a badge assignment, as in
        // row 2 of TANABDG, it does not hide the clock-ins.
        exec(QStringLiteral("INSERT INTO TTMBIUQ (ITMBIUQID, IANABDGID, DTMBQDATA, ITMBQORA, STMBQVERSO, DDELETE) VALUES (2, 1, DATE '2024-03-06', 480, '0', CURRENT_TIMESTAMP)"));
        QCOMPARE(NoClockInOnDay(7, false, QDate(2024, 3, 4)), 0);   // through the old badge
        QCOMPARE(NoClockInOnDay(7, true, QDate(2024, 3, 4)), 1);    // not reconciled
        QCOMPARE(NoClockInOnDay(7, true, QDate(2024, 3, 5)), 0);
        QCOMPARE(NoClockInOnDay(7, false, QDate(2024, 3, 5)), 1);
        QCOMPARE(NoClockInOnDay(7, true, QDate(2024, 3, 6)), 1);    // only an archived one
        QCOMPARE(NoClockInOnDay(8, false, QDate(2024, 3, 4)), 1);
    }

    void timetableAndAssignments()
    {
        exec(QStringLiteral("INSERT INTO TORO_ORARIO (IOROID, SORODESC, DSTART, DEND) VALUES (1, 'Orario A', DATE '2023-09-01', NULL)"));
        exec(QStringLiteral("INSERT INTO TORO_ORARIO (IOROID, SORODESC, DSTART, DEND) VALUES (2, 'Orario B', DATE '2023-09-01', DATE '2024-06-30')"));
        QString desc = QStringLiteral("x");
        QDate s(2000, 1, 1), e(2000, 1, 1);
        TimetableInfo(1, desc, s, e);
        QCOMPARE(desc, QStringLiteral("Orario A"));
        QCOMPARE(s, QDate(2023, 9, 1));
        QVERIFY(e.isNull());
        // An unknown timetable clears all three outputs instead of leaving those of timetable 1.
        TimetableInfo(99, desc, s, e);
        QVERIFY(desc.isEmpty() && s.isNull() && e.isNull());

        exec(QStringLiteral("INSERT INTO TANAORO (IANAOROID, IANAID, IOROID) VALUES (10, 5, 1)"));
        exec(QStringLiteral("INSERT INTO TANAORO (IANAOROID, IANAID, IOROID) VALUES (11, 5, 2)"));
        // Timetable 2 would give this row 2023-09-01 to 2024-06-30; the dates it already has must
        // stay.
        exec(QStringLiteral("INSERT INTO TANAORO (IANAOROID, IANAID, IOROID, DSTART, DEND) VALUES (12, 5, 2, DATE '2022-01-01', DATE '2022-12-31')"));
        QVERIFY(FillAssignmentDates(5));
        QzQuery q(db(), QStringLiteral("SELECT IANAOROID, DSTART, DEND FROM TANAORO ORDER BY IANAOROID"));
        q.open();
        QVERIFY(q.next());
        QCOMPARE(q.value(1).toDate(), QDate(2023, 9, 1));
        QVERIFY(q.value(2).isNull());
        QVERIFY(q.next());
        QCOMPARE(q.value(2).toDate(), QDate(2024, 6, 30));
        QVERIFY(q.next());
        QCOMPARE(q.value(1).toDate(), QDate(2022, 1, 1));   // already had a start: untouched
        QCOMPARE(q.value(2).toDate(), QDate(2022, 12, 31));

        // 10 is open, 11 ends 2024-06-30, 12 ended 2022
        QVERIFY(!CountOpenAssignments(5, QDate(2024, 7, 1)));
        // True means that nothing is open past the date, whatever the name suggests. With row 10
        // left out, row 11 decides: its end, 2024-06-30, is after 2024-06-29 but not after itself.
        QVERIFY(CountOtherOpenAssignments(5, 10, QDate(2024, 6, 30)));   // an end on the date is not after it
        QVERIFY(!CountOtherOpenAssignments(5, 10, QDate(2024, 6, 29)));
        // Until here row 10 had no end and so counted as open on 1 July; once it ends on 30 June,
        // asking for that day gives true.
        exec(QStringLiteral("UPDATE TANAORO SET DEND = DATE '2024-06-30', DDELETE = CURRENT_TIMESTAMP WHERE IANAOROID = 10"));
        QVERIFY(CountOpenAssignments(5, QDate(2024, 6, 30)));
        QVERIFY(!CountOpenAssignments(5, QDate(2024, 6, 1)));   // archived rows count too
        QCOMPARE(CountArchivedAssignments(5), 1);
        QCOMPARE(CountArchivedAssignments(6), 0);
    }

    void flexBandStatus_data()
    {
        // Results are 0 for a value the bands accept and 2 for one they do not. Side 1 lies before
        // t, side 2 after it.
        QTest::addColumn<QList<QList<int>>>("bands");
        QTest::addColumn<bool>("live");
        QTest::addColumn<int>("c");
        QTest::addColumn<int>("result");
        // The same 480 is written out in flexBandStatus(), so both have to change together.
        const int t = 480;
        using B = QList<QList<int>>;
        QTest::newRow("kind 1 before, inside") << B{{1, 1, 15}} << true << t - 10 << 0;
        QTest::newRow("kind 1 before, outside") << B{{1, 1, 15}} << true << t - 20 << 2;
        QTest::newRow("kind 1 before, after T") << B{{1, 1, 15}} << true << t + 1 << 2;
        // The far end belongs to the band: 480 + 10 = 490 is accepted. The next row shows, for
        // kind 2, that t itself is not.
        QTest::newRow("kind 3 after, inside") << B{{3, 2, 10}} << true << t + 10 << 0;
        QTest::newRow("kind 2 after, at T") << B{{2, 2, 10}} << true << t << 2;
        // Lengths add up for kind 4: 10 + 5 = 15 reaches back to 465, so 468 passes, while the
        // bands alone would stop at 470 and 475.
        QTest::newRow("two kind 4 before add up") << B{{4, 1, 10}, {4, 1, 5}} << true << t - 12 << 0;
        QTest::newRow("kind 4 after, within") << B{{1, 1, 15}, {4, 2, 5}} << true << t - 10 << 0;
        // The order of the bands matters. Kind 5 first accepts 490, then kind 4 allows no more
        // than 485 and turns the result back to 2; in the row above, 470 is within that limit and
        // the 0 remains.
        QTest::newRow("later kind 4 sets back to 2") << B{{5, 1, 0}, {4, 2, 5}} << true << t + 10 << 2;
        QTest::newRow("kind 4 after, beyond") << B{{4, 2, 5}} << true << t + 6 << 2;
        QTest::newRow("kind 5 accepts anything") << B{{5, 1, 0}} << true << t + 300 << 0;
        QTest::newRow("kind 0 no effect") << B{{0, 1, 600}} << true << t << 2;
        QTest::newRow("side 3 no effect") << B{{1, 3, 600}} << true << t - 1 << 2;
        QTest::newRow("ended flexibility") << B{{5, 1, 0}} << false << t << 2;
        QTest::newRow("no band") << B{} << true << t << 2;
    }
    void flexBandStatus()
    {
        QFETCH(QList<QList<int>>, bands);
        QFETCH(bool, live);
        QFETCH(int, c);
        QFETCH(int, result);
        flex(3, live, bands);
        QCOMPARE(FlexBandStatus(3, 480, c), result);
        // No flexibility has the number 0 or -3, so the answer is 2 whatever the bands; -3 also
        // shows that the sign is not dropped.
        QCOMPARE(FlexBandStatus(0, 480, c), 2);
        QCOMPARE(FlexBandStatus(-3, 480, c), 2);
    }

    void smallLookups()
    {
        flex(4, true, {});
        QCOMPARE(FlexCode(4), QStringLiteral("F4"));
        QCOMPARE(FlexCode(0), QString());
        QCOMPARE(FlexCode(999), QString());

        exec(QStringLiteral("INSERT INTO TANS_ANNISCOLAST (IANSID, DANSINIZIO, DANSFINE) VALUES (2031, DATE '2031-09-01', DATE '2032-08-31')"));
        QCOMPARE(SchoolYearField(2031, QStringLiteral("DANSINIZIO")).toDate(), QDate(2031, 9, 1));
        QCOMPARE(SchoolYearField(2031, QStringLiteral("dansfine")).toDate(), QDate(2032, 8, 31));
        QVERIFY(SchoolYearField(1900, QStringLiteral("DANSFINE")).isNull());
        // Being a column of the table is not enough for a field name to be taken: IANSID is one
        // and is still refused.
        QVERIFY_THROWS_EXCEPTION(QzError, SchoolYearField(2031, QStringLiteral("DANSFINE FROM TANS_ANNISCOLAST --")));
        QVERIFY_THROWS_EXCEPTION(QzError, SchoolYearField(2031, QStringLiteral("IANSID")));

        const QString root = InstallRootDir();
        QVERIFY(root.endsWith(QLatin1Char('/')));
        QCOMPARE(QDir(root).canonicalPath(), QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/..")).canonicalPath());
    }

    void deleteFlexBand()
    {
        flex(20, true, {{1, 1, 10}});   // has a band: the server refuses
        flex(21, true, {});
        exec(QStringLiteral("INSERT INTO TTUR_TURNI (ITURID, STURCOD, IFLESIN, IFLESOUT) VALUES (1, 'A', 21, NULL)"));
        exec(QStringLiteral("INSERT INTO TTUR_TURNI (ITURID, STURCOD, IFLESIN, IFLESOUT) VALUES (2, 'B', NULL, 21)"));
        exec(QStringLiteral("INSERT INTO TTUR_TURNI (ITURID, STURCOD, IFLESIN, IFLESOUT) VALUES (3, 'C', NULL, NULL)"));
        QzQueryCollection ds;
        ds.SelectSQL = QStringLiteral("SELECT IFLESID FROM TFLES_FLESS ORDER BY IFLESID");
        ds.Open();
        // DeleteFlexBand() works on the row the data set stands on, so Locate() has to come first.
        QVERIFY(ds.Locate(QStringLiteral("IFLESID"), 20));
        QVERIFY(!DeleteFlexBand(ds, db(), 0));
        QVERIFY(!DeleteFlexBand(ds, db(), 2));
        QVERIFY(ds.Locate(QStringLiteral("IFLESID"), 21));
        QVERIFY(DeleteFlexBand(ds, db(), 1));
        // Mode 1 removed the two rows that point to 21, one through IFLESIN and one through
        // IFLESOUT, and left the third, which has neither.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM TTUR_TURNI")), 1);
        QVERIFY(DeleteFlexBand(ds, db(), 0));
        // Flexibility 21 is gone; 20 remains, as both attempts on it were refused.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM TFLES_FLESS")), 1);
    }
};

QTEST_MAIN(TestZetuShared)
#include "tst_zetushared.moc"
