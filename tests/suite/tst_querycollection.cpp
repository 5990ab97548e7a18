/*
 * Exercises a dataset and its SQL helpers against a real table, checking results both through the
 * dataset and by separate queries on the same connection. Tests open the dataset, change a row
 * between Append or Edit and Post, then read the table back, while slots connected to the before
 * and after signals record or alter what is executed. Other tests cover the parsing of named
 * parameters, the building of search statements, and the lookup of fields. Each test function
 * starts from a fresh database copy, so exact row counts can be expected, and its handle is
 * dropped before the connection is closed.
 */
#include <QtTest>
#include "suite/QzConnection.h"
#include "suite/QzError.h"
#include "suite/QzQueryCollection.h"
#include "suite/QzSearch.h"
#include "suite/QzSql.h"
#include "tests/support/TestDb.h"

// Round trips of the dataset with per-action statements on a real table.
class TestQueryCollection : public QObject
{
    Q_OBJECT
    QzDbConfig cfg;
    QSqlDatabase db;
    // One name serves both TestDb::open and SetConnection, so the checking queries and the dataset
    // work on the same connection.
    const QString conn = QStringLiteral("qc");

    // The -1 handed to scalar is a number COUNT(*) cannot yield, so it can never pass for a real
    // count in a comparison.
    static int count(const QSqlDatabase &db, const QString &sql)
    {
        return QzQuery(db, sql).scalar(-1).toInt();
    }

    // Deleting here only stamps DDELETE, and the select leaves stamped rows out. A deleted row
    // therefore disappears from the dataset after a refresh but can still be counted in the table.
    // The inserts take their key from :QZGENID, while updates and deletes find their row through
    // :QZCURRID.
    void makeDataset(QzQueryCollection &ds)
    {
        ds.SetConnection(conn);
        ds.SelectSQL = QStringLiteral("SELECT IANAID, SANACOGNOME, SANANOME FROM TANA_ANAGRAFICHE WHERE DDELETE IS NULL ORDER BY IANAID");
        ds.InsertSQL << QStringLiteral("INSERT INTO TANA_ANAGRAFICHE (IANAID, SANACOGNOME, SANANOME) VALUES (:QZGENID, :SANACOGNOME, :SANANOME)");
        ds.UpdateSQL << QStringLiteral("UPDATE TANA_ANAGRAFICHE SET SANACOGNOME = :SANACOGNOME, SANANOME = :SANANOME WHERE IANAID = :QZCURRID");
        ds.DeleteSQL << QStringLiteral("UPDATE TANA_ANAGRAFICHE SET DDELETE = CURRENT_TIMESTAMP WHERE IANAID = :QZCURRID");
    }

    // Surnames of the live subjects that a search condition finds, in order.
    QStringList findSurnames(const QString &text, QzSearchCondition::Kind kind)
    {
        QzParams params;
        // The column name and the markers are resolved into the SQL text, while the typed text
        // comes back in params. Those params must be handed to the query before open, or the
        // placeholders would have no values.
        const QString sql = QzFillSearchSql(
            QStringLiteral("SELECT SANACOGNOME FROM TANA_ANAGRAFICHE WHERE ##WHERE## AND (DDELETE IS NULL) ##ORDERBY##"),
            {QzSearchCondition{QStringLiteral("SANACOGNOME"), text, kind}},
            {QzSearchOrder{QStringLiteral("SANACOGNOME"), false}}, params);
        QzQuery q(db, sql);
        q.params() = params;
        q.open();
        QStringList out;
        while (q.next())
            out << q.value(0).toString();
        return out;
    }

private slots:
    // QtTest runs this before each test function, so rows left by one test are never seen by the
    // next.
    void init()
    {
        cfg = TestDb::freshCopy();
        db = TestDb::open(cfg, conn);
    }
    void cleanup()
    {
        // Assigning an empty handle releases the member's hold on the connection. Qt expects no
        // QSqlDatabase copy to be alive when a connection is removed, so this has to come before
        // the close.
        db = QSqlDatabase();
        TestDb::close(conn);
    }

    void parseNamedSql()
    {
        // Colons inside a string literal, a quoted identifier and both comment styles are not
        // parameters. The line comment ends at the newline, so the :A after it counts again: the
        // names are A, b, A, in order of appearance, with repeats and typed case kept.
        const QzParsedSql p = QzParseNamedSql(QStringLiteral(
            "SELECT ':NOTME', \"A:B\" FROM T WHERE X = :A AND Y = :b -- :C\n AND Z = :A /* :D */"));
        QCOMPARE(p.names, (QStringList{QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("A")}));
        QVERIFY(p.text.contains(QLatin1String("':NOTME'")));
        // Unlike the parser's list, this one holds a name once whatever its case, in the spelling
        // met first: :a and :A give just a.
        QCOMPARE(QzSqlParamNames(QStringLiteral("x = :a or y = :A")), QStringList{QStringLiteral("a")});
        // The FROM inside the bracketed subselect must be passed over, so the answer is the outer
        // table and not inner_t. The name comes back in upper case however it was typed.
        QCOMPARE(QzStatementTable(QStringLiteral("select (select max(a) from inner_t) x from Tana_Anagrafiche a join b on 1=1")),
                 QStringLiteral("TANA_ANAGRAFICHE"));
        QCOMPARE(QzStatementTable(QStringLiteral("INSERT INTO TBDG_BADGE (A) VALUES (1)")), QStringLiteral("TBDG_BADGE"));
        QCOMPARE(QzStatementTable(QStringLiteral("update TANABDG set x=1")), QStringLiteral("TANABDG"));
        QCOMPARE(QzStatementTable(QStringLiteral("DELETE FROM TANAORO WHERE 1=1")), QStringLiteral("TANAORO"));
    }

    void insertUpdateDelete()
    {
        QzQueryCollection ds;
        makeDataset(ds);
        QList<int> kinds;
        QStringList tables;
        // Records what was executed, in order; the lists are checked once the whole sequence is
        // over.
        connect(&ds, &QzQueryCollection::QzAfterExec, this, [&](const QzExecInfo &i) {
            kinds << i.kind;
            tables << i.tableName;
        });
        ds.Open();
        QCOMPARE(ds.RecordCount(), 0);
        QCOMPARE(ds.KeyField(), QStringLiteral("IANAID"));

        ds.Append();
        // The states compared as numbers in these tests are 0 when nothing is being edited, 1
        // after Append and 2 after Edit.
        QCOMPARE(int(ds.state()), 1);
        ds.SetFieldByName(QStringLiteral("SANACOGNOME"), QStringLiteral("Rossi"));
        ds.SetFieldByName(QStringLiteral("sananome"), QStringLiteral("Maria"));
        ds.Post();
        QCOMPARE(int(ds.state()), 0);
        // The key was never set by the test: after Post the current row must already carry the one
        // generated for the insert.
        const int key = ds.FieldByName(QStringLiteral("IANAID")).toInt();
        QVERIFY(key > 0);
        // This query stays bound to the first key and is run again after the edit below, so its
        // second result shows what the update wrote.
        QzQuery q(db, QStringLiteral("SELECT SANACOGNOME FROM TANA_ANAGRAFICHE WHERE IANAID = :K"));
        q.bind(QStringLiteral("K"), key);
        QCOMPARE(q.scalar().toString(), QStringLiteral("Rossi"));

        ds.Append();
        ds.SetFieldByName(QStringLiteral("SANACOGNOME"), QStringLiteral("Bianchi"));
        ds.Post();
        QVERIFY(ds.FieldByName(QStringLiteral("IANAID")).toInt() > key);

        // The second Post left the cursor on Bianchi, so the dataset has to go back to the first
        // row before editing it.
        QVERIFY(ds.Locate(QStringLiteral("IANAID"), key));
        ds.Edit();
        QCOMPARE(int(ds.state()), 2);
        ds.SetFieldByName(QStringLiteral("SANACOGNOME"), QStringLiteral("Rossi Verdi"));
        ds.Post();
        QCOMPARE(q.scalar().toString(), QStringLiteral("Rossi Verdi"));

        // The row leaves the dataset at once, without a reload. The stamped row is then counted in
        // the table, and Refresh shows that the select agrees: one row, Bianchi.
        ds.Delete();
        QCOMPARE(ds.RecordCount(), 1);
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM TANA_ANAGRAFICHE WHERE DDELETE IS NOT NULL")), 1);
        ds.Refresh();
        QCOMPARE(ds.RecordCount(), 1);
        QCOMPARE(ds.FieldByName(QStringLiteral("SANACOGNOME")).toString(), QStringLiteral("Bianchi"));
        // Two inserts, one update and one delete were executed, giving 1, 1, 0, 2. Cancel, Locate
        // and Refresh add nothing to this list.
        QCOMPARE(kinds, (QList<int>{1, 1, 0, 2}));
        QCOMPARE(tables.first(), QStringLiteral("TANA_ANAGRAFICHE"));

        // editing calls need the right state
        bool threw = false;
        // Refresh left the dataset outside any edit, so setting a field has to throw instead of
        // changing the row.
        try { ds.SetFieldByName(QStringLiteral("SANANOME"), QStringLiteral("x")); } catch (const QzError &) { threw = true; }
        QVERIFY(threw);
        // cancel restores the row
        ds.Edit();
        ds.SetFieldByName(QStringLiteral("SANANOME"), QStringLiteral("Changed"));
        ds.Cancel();
        // Bianchi was inserted without a SANANOME, so the value to come back is null and not an
        // empty text.
        QVERIFY(ds.FieldByName(QStringLiteral("SANANOME")).isNull());
    }

    void beforeExecHandlers()
    {
        QzQueryCollection ds;
        makeDataset(ds);
        // a handler that changes a value and adds one the statement did not have
        ds.InsertSQL = QStringList{QStringLiteral(
            "INSERT INTO TANA_ANAGRAFICHE (IANAID, SANACOGNOME, SANANOME, IVOMID) VALUES (:QZGENID, :SANACOGNOME, :SANANOME, :IVOMID)")};
        int seenKind = -1;
        QString seenTable;
        bool stopUpdates = false;
        // The info arrives by non-const reference and before execution, which is how changed
        // values and a cleared proceed flag reach the dataset. A QVERIFY failing in here returns
        // from the lambda alone; the failure is recorded but the test function runs on.
        connect(&ds, &QzQueryCollection::QzBeforeExec, this, [&](QzExecInfo &info) {
            seenKind = info.kind;
            seenTable = info.tableName;
            if (info.kind == QzExecInfo::Insert) {
                QVERIFY(info.values.value(QStringLiteral("QZGENID")).toInt() > 0);
                SetFieldValue(info, QStringLiteral("SANACOGNOME"), info.values.value(QStringLiteral("SANACOGNOME")).toString().toUpper());
                // IVOMID is a parameter of the insert but not a column of the select, so the
                // dataset has no field to take it from; the handler supplies the value.
                SetFieldValue(info, QStringLiteral("IVOMID"), 1);
            }
            if (info.kind == QzExecInfo::Update && stopUpdates)
                info.proceed = false;
        });
        ds.Open();
        ds.Append();
        ds.SetFieldByName(QStringLiteral("SANACOGNOME"), QStringLiteral("neri"));
        ds.Post();
        QCOMPARE(seenKind, 1);
        QCOMPARE(seenTable, QStringLiteral("TANA_ANAGRAFICHE"));
        const int key = ds.FieldByName(QStringLiteral("IANAID")).toInt();
        QzQuery q(db, QStringLiteral("SELECT SANACOGNOME, IVOMID FROM TANA_ANAGRAFICHE WHERE IANAID = :K"));
        q.bind(QStringLiteral("K"), key);
        q.open();
        QVERIFY(q.next());
        // The field was set to "neri", so the upper-case text in the table can only have come
        // through the handler.
        QCOMPARE(q.value(0).toString(), QStringLiteral("NERI"));
        QCOMPARE(q.value(1).toInt(), 1);

        // a handler that stops a statement: nothing reaches the table
        stopUpdates = true;
        // The lambda holds stopUpdates by reference, so the connected handler sees the new value
        // without being connected again. Post must return without throwing although its update is
        // not run.
        ds.Edit();
        ds.SetFieldByName(QStringLiteral("SANACOGNOME"), QStringLiteral("Gialli"));
        ds.Post();
        QzQuery q2(db, QStringLiteral("SELECT SANACOGNOME FROM TANA_ANAGRAFICHE WHERE IANAID = :K"));
        q2.bind(QStringLiteral("K"), key);
        QCOMPARE(q2.scalar().toString(), QStringLiteral("NERI"));
    }

    // No statements of its own: the dataset writes against the select's table by its key.
    void providerFallback()
    {
        QzQueryCollection ds;
        ds.SetConnection(conn);
        // The subselect brings its own FROM and an alias, NCAT, that no insert or update may
        // mention. Both the table name and the writable columns therefore have to be worked out
        // from the outer select.
        ds.SelectSQL = QStringLiteral("SELECT a.IANAID, a.SANACOGNOME, a.SANANOME, "
                                      "(SELECT COUNT(*) FROM TANACAG c WHERE c.IANAID = a.IANAID) AS NCAT "
                                      "FROM TANA_ANAGRAFICHE a ORDER BY a.IANAID");
        QList<int> kinds;
        // The signal must also fire for statements the dataset builds itself, and the list checked
        // at the end relies on that.
        connect(&ds, &QzQueryCollection::QzBeforeExec, this, [&](QzExecInfo &info) { kinds << info.kind; });
        ds.Open();
        QCOMPARE(ds.TableName(), QStringLiteral("TANA_ANAGRAFICHE"));
        QCOMPARE(ds.KeyField(), QStringLiteral("IANAID"));
        ds.Append();
        ds.SetFieldByName(QStringLiteral("SANACOGNOME"), QStringLiteral("Esposito"));
        ds.SetFieldByName(QStringLiteral("NCAT"), 5);  // not a column of the table: not written
        ds.Post();
        const int key = ds.FieldByName(QStringLiteral("IANAID")).toInt();
        QVERIFY(key > 0);
        ds.Edit();
        ds.SetFieldByName(QStringLiteral("SANANOME"), QStringLiteral("Gennaro"));
        ds.Post();
        // In SQL, joining a text with NULL gives NULL, so this one comparison proves that the
        // insert wrote the surname and that the later update wrote the name and kept the surname.
        QzQuery q(db, QStringLiteral("SELECT SANACOGNOME || '/' || SANANOME FROM TANA_ANAGRAFICHE WHERE IANAID = :K"));
        q.bind(QStringLiteral("K"), key);
        QCOMPARE(q.scalar().toString(), QStringLiteral("Esposito/Gennaro"));
        ds.Delete();
        // With no DeleteSQL the row is really removed: the count has no DDELETE condition and
        // still gives 0.
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM TANA_ANAGRAFICHE")), 0);
        QCOMPARE(kinds, (QList<int>{1, 0, 2}));
    }

    void failedPostKeepsEditing()
    {
        QzQueryCollection ds;
        makeDataset(ds);
        // Assigning replaces the statement makeDataset had appended; using << would add a second
        // one. The NULL key is there to make the insert fail.
        ds.InsertSQL = QStringList{QStringLiteral("INSERT INTO TANA_ANAGRAFICHE (IANAID, SANACOGNOME) VALUES (NULL, :SANACOGNOME)")};
        ds.Open();
        ds.Append();
        ds.SetFieldByName(QStringLiteral("SANACOGNOME"), QStringLiteral("x"));
        bool threw = false;
        try { ds.Post(); } catch (const QzError &) { threw = true; }
        QVERIFY(threw);
        // A failed Post leaves the dataset inserting, so the typed values could be corrected and
        // posted again. The pending row is not counted as a record, and Cancel is what ends the
        // insert.
        QCOMPARE(int(ds.state()), 1);
        QCOMPARE(ds.RecordCount(), 0);
        ds.Cancel();
        QCOMPARE(int(ds.state()), 0);
    }

    // Typed text holding quotes and SQL words finds what it literally says.
    void searchIsLiteral()
    {
        // One surname holds a quote, one a whole statement, one a LIKE wildcard, and the last is
        // plain. They are the only rows in the table during this test.
        for (const QString &name : {QStringLiteral("D'Angelo"), QStringLiteral("O'Brien; DROP TABLE TOREMIN"),
                                    QStringLiteral("100% Rossi"), QStringLiteral("Verdi")}) {
            QzQuery ins(db, QStringLiteral("INSERT INTO TANA_ANAGRAFICHE (IANAID, SANACOGNOME) "
                                           "VALUES ((SELECT L_ICNTID FROM PYSETGETID('TANA_ANAGRAFICHE', 0)), :N)"));
            ins.bind(QStringLiteral("N"), name);
            ins.exec();
        }
        auto find = [&](const QString &text, QzSearchCondition::Kind kind) { return findSurnames(text, kind); };
        // The match ignores case: the lower-case "d'ang" finds "D'Angelo".
        QCOMPARE(find(QStringLiteral("d'ang"), QzSearchCondition::StartsWith), QStringList{QStringLiteral("D'Angelo")});
        QCOMPARE(find(QStringLiteral("'brien; drop table"), QzSearchCondition::Contains),
                 QStringList{QStringLiteral("O'Brien; DROP TABLE TOREMIN")});
        // Pasted into the SQL, this text would close the literal and make the condition true for
        // all rows. Treated as a value it is just a text that no surname contains.
        QCOMPARE(find(QStringLiteral("' OR '1'='1"), QzSearchCondition::Contains), QStringList{});
        QCOMPARE(find(QStringLiteral("100%"), QzSearchCondition::StartsWith), QStringList{QStringLiteral("100% Rossi")});
        // An unescaped % would match all four surnames; escaped, it finds the single one that
        // holds a percent sign.
        QCOMPARE(find(QStringLiteral("%"), QzSearchCondition::Contains), QStringList{QStringLiteral("100% Rossi")});
        QCOMPARE(find(QStringLiteral("Verdi"), QzSearchCondition::Equals), QStringList{QStringLiteral("Verdi")});
        // The row count of TOREMIN shows that the DROP TABLE text was stored and searched for, but
        // never executed.
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM TOREMIN")), 1441);
        // no conditions: every row
        QzParams params;
        // With nothing to fill in, both markers must still leave a valid statement. The four
        // surnames inserted above are the expected count.
        const QString all = QzFillSearchSql(QStringLiteral("SELECT COUNT(*) FROM TANA_ANAGRAFICHE WHERE ##WHERE## ##ORDERBY##"), {}, {}, params);
        QCOMPARE(count(db, all), 4);
        // a column name that is not an identifier is refused
        bool refused = false;
        // A column name becomes part of the SQL text and cannot be bound like a value, so anything
        // that is not an identifier has to raise QzError before a statement is built.
        try {
            QzFillSearchSql(QStringLiteral("SELECT 1 FROM T WHERE ##WHERE##"),
                            {QzSearchCondition{QStringLiteral("1=1) OR (1"), QStringLiteral("x")}}, {}, params);
        } catch (const QzError &) { refused = true; }
        QVERIFY(refused);
    }

    // Texts the server cannot compare as typed are simply not found; upper-casing is the server's.
    void searchTextsOfAnyLength()
    {
        for (const QString &name : {QStringLiteral("Straße"), QString(100, QLatin1Char('L'))}) {
            QzQuery ins(db, QStringLiteral("INSERT INTO TANA_ANAGRAFICHE (IANAID, SANACOGNOME) "
                                           "VALUES ((SELECT L_ICNTID FROM PYSETGETID('TANA_ANAGRAFICHE', 0)), :N)"));
            ins.bind(QStringLiteral("N"), name);
            ins.exec();
        }
        const QString hundred(100, QLatin1Char('L'));
        struct Case { QString text; QzSearchCondition::Kind kind; QStringList found; };
        // The oversized texts must give an empty list and not an error: an exception from the
        // query would fail the test. The ß cases depend on who does the upper-casing, since Qt's
        // toUpper turns ß into SS and "straße" would become "STRASSE". The "lll" case shows that a
        // short text still finds the surname of 100 letters.
        const QList<Case> cases{
            {QString(2000, QLatin1Char('L')), QzSearchCondition::StartsWith, {}},
            {QString(2000, QLatin1Char('L')), QzSearchCondition::Contains, {}},
            {QString(1000, QLatin1Char('%')), QzSearchCondition::Contains, {}},   // escaped to 2000 characters
            {QString(999, QLatin1Char('L')), QzSearchCondition::StartsWith, {}},
            {QString(20000, QLatin1Char('L')), QzSearchCondition::Equals, {}},
            {hundred + QLatin1Char('L'), QzSearchCondition::Equals, {}},  // longer than the column
            {hundred, QzSearchCondition::Equals, {hundred}},
            {QStringLiteral("straße"), QzSearchCondition::StartsWith, {QStringLiteral("Straße")}},
            {QStringLiteral("STRAßE"), QzSearchCondition::Contains, {QStringLiteral("Straße")}},
            {QStringLiteral("lll"), QzSearchCondition::StartsWith, {hundred}},
        };
        for (const Case &c : cases)
            QCOMPARE(findSurnames(c.text, c.kind), c.found);
    }

    // Field names are found in any case; a name twice in the select finds its first column,
    // and a field added by the program keeps its place after each reopen.
    void fieldLookup()
    {
        QzQueryCollection ds;
        ds.SetConnection(conn);
        // The quoted alias gives a third column whose name differs from the first only in case.
        // With sExtra behind the select's columns the places are 0 IANAID, 1 SANACOGNOME, 2
        // ianaid, 3 sExtra.
        ds.SelectSQL = QStringLiteral("SELECT IANAID, SANACOGNOME, IANAID AS \"ianaid\" FROM TANA_ANAGRAFICHE");
        ds.AddField(QStringLiteral("sExtra"));
        // The second pass opens the dataset again after Close, which must not add sExtra a second
        // time or move it.
        for (int pass = 0; pass < 2; ++pass) {
            ds.Open();
            QCOMPARE(ds.FieldCount(), 4);
            QCOMPARE(ds.FieldIndex(QStringLiteral("IANAID")), 0);
            QCOMPARE(ds.FieldIndex(QStringLiteral("ianaid")), 0);
            QCOMPARE(ds.FieldIndex(QStringLiteral("SanaCognome")), 1);
            QCOMPARE(ds.FieldIndex(QStringLiteral("SEXTRA")), 3);
            QCOMPARE(ds.FieldIndex(QStringLiteral("missing")), -1);
            ds.AddField(QStringLiteral("SEXTRA"));   // already there
            QCOMPARE(ds.FieldCount(), 4);
            ds.Close();
        }
        // added while open, then a select with its columns in another order
        ds.Open();
        ds.AddField(QStringLiteral("sLater"));
        QCOMPARE(ds.FieldIndex(QStringLiteral("SLATER")), 4);
        // The new select has two columns instead of three, so the added fields move from places 3
        // and 4 to 2 and 3, keeping the order in which they were added. Open is called without a
        // Close before it and must still pick up the changed text.
        ds.SelectSQL = QStringLiteral("SELECT SANACOGNOME, IANAID FROM TANA_ANAGRAFICHE");
        ds.Open();
        QCOMPARE(ds.FieldIndex(QStringLiteral("SANACOGNOME")), 0);
        QCOMPARE(ds.FieldIndex(QStringLiteral("ianaid")), 1);
        QCOMPARE(ds.FieldIndex(QStringLiteral("SEXTRA")), 2);
        QCOMPARE(ds.FieldIndex(QStringLiteral("SLATER")), 3);
        QCOMPARE(ds.FieldCount(), 4);
    }

    void calcFieldsAndCancelledDelete()
    {
        QzQueryCollection ds;
        makeDataset(ds);
        ds.AddField(QStringLiteral("SFULL"));
        // The handler fills one row at a time through SetCalcValue, which needs no Edit. SFULL is
        // not in the select, so its value has to be worked out again whenever rows are posted or
        // reloaded.
        ds.OnCalcFields = [](QzQueryCollection &d, int row) {
            d.SetCalcValue(row, QStringLiteral("SFULL"), d.Value(row, QStringLiteral("SANACOGNOME")).toString() + QStringLiteral(" ")
                                                         + d.Value(row, QStringLiteral("SANANOME")).toString());
        };
        ds.Open();
        ds.Append();
        ds.SetFieldByName(QStringLiteral("SANACOGNOME"), QStringLiteral("Neri"));
        ds.SetFieldByName(QStringLiteral("SANANOME"), QStringLiteral("Ada"));
        ds.Post();
        QCOMPARE(ds.FieldByName(QStringLiteral("SFULL")).toString(), QStringLiteral("Neri Ada"));
        ds.Refresh();
        QCOMPARE(ds.FieldByName(QStringLiteral("SFULL")).toString(), QStringLiteral("Neri Ada"));
        // Throwing QzAbort is how a handler calls off the delete. Delete turns it into a false
        // result instead of passing it on, and both the dataset row and the table row stay as they
        // were.
        ds.QzBeforeDelete = [](QzQueryCollection &) { throw QzAbort(); };
        QVERIFY(!ds.Delete());
        QCOMPARE(ds.RecordCount(), 1);
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM TANA_ANAGRAFICHE WHERE DDELETE IS NULL")), 1);
    }

    void typedNullAndDates()
    {
        QzQuery ins(db, QStringLiteral("INSERT INTO TANA_ANAGRAFICHE (IANAID, SANACOGNOME, DANANASCITA, IFOTID) VALUES (1, 'A', :D, :F)"));
        // The null carries an integer type for the IFOTID parameter, where a bare null would not
        // say what it stands in for. The leap day must come back as the same date.
        ins.bind(QStringLiteral("D"), QDate(1980, 2, 29)).bind(QStringLiteral("F"), QzTypedNull(QMetaType::Int));
        ins.exec();
        QzQuery q(db, QStringLiteral("SELECT DANANASCITA, IFOTID FROM TANA_ANAGRAFICHE WHERE IANAID = 1"));
        q.open();
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toDate(), QDate(1980, 2, 29));
        QVERIFY(q.value(1).isNull());
    }
};

// The class with Q_OBJECT is defined in a source file, so the moc output has to be included after
// it; without that its meta-object code would not be linked.
QTEST_MAIN(TestQueryCollection)
#include "tst_querycollection.moc"
