/*
 * Tests the datasets of TdmZETOrari for timetables, weeks, days, shifts, placements, profiles and
 * flexibilities, by saving through them and comparing the tables by SQL. Each test gets a new
 * connection and module from init(). The datasets depend on one another: a new child row takes its
 * parent from the current row of the parent dataset, while the child's own parameter decides which
 * rows it lists, so a test has to set both. Rebuilds of the real-time table are detected by a
 * marker row that must be gone after a shift or placement is written. Refusals are checked from
 * three sides: the message, the dataset's state and the unchanged tables.
 */
#include <QtTest>
#include "core/ZETmConn.h"
#include "masterdata/ZETmOrari.h"
#include "suite/QzConnection.h"
#include "suite/QzError.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzSql.h"
#include "suite/QzTransaction.h"
#include "tests/support/TestDb.h"
#include "tests/support/TestFixtures.h"

// The timetables data module on a real database: each dataset's writes with the values its
// hooks add, the real-time rebuild after shift writes and the trial delete of a flexibility.
class TestZetmOrari : public QObject, TMasterDataFixture
{
    Q_OBJECT
    TdmZETOrari *dm = nullptr;

    // Goes round the datasets and reads the table itself, so a value that was merely kept in the
    // dataset's row can't pass for a saved one.
    QVariant value(const QString &sql) { return QzQuery(db(), sql).scalar(); }
    QStringList list(const QString &sql) { return TestDb::rows(db(), sql); }
    // A row in the real-time table that only a rebuild removes.
    void sentinel() { exec(QStringLiteral("INSERT INTO TZRT_ZGREALTIME (IZRTID, IANAID) VALUES (99999, 1)")); }
    // The marker has to be laid down again before each write to be checked, because the previous
    // rebuild has removed it.
    bool rebuilt() { return count(QStringLiteral("SELECT COUNT(*) FROM TZRT_ZGREALTIME WHERE IZRTID = 99999")) == 0; }

    // Needs xqcOrari to be open. After the Post() the new row is the current one, so the caller
    // can read the generated IOROID from it.
    void newTimetable(const QString &code, int disabled = 0)
    {
        dm->xqcOrari->Append();
        dm->xqcOrari->SetFieldByName(QStringLiteral("SOROCOD"), code);
        dm->xqcOrari->SetFieldByName(QStringLiteral("SORODESC"), QStringLiteral("Orario ") + code);
        // The time of 10:30 is there to be dropped: the table must hold 2024-09-01 alone.
        dm->xqcOrari->SetFieldByName(QStringLiteral("DSTART"), QDateTime(QDate(2024, 9, 1), QTime(10, 30)));
        dm->xqcOrari->SetFieldByName(QStringLiteral("LORODISABLE"), disabled);
        dm->xqcOrari->Post();
    }
    // Sets the description and nothing else, so the timetable, the position and the weekly minutes
    // found in the table must come from the module.
    void newWeek(const QString &desc)
    {
        dm->xqcSettimane->Append();
        dm->xqcSettimane->SetFieldByName(QStringLiteral("SSETORODESC"), desc);
        dm->xqcSettimane->Post();
    }
    // Leaves out the long description, which the module has to fill in. The type is a QVariant so
    // that a test can pass null or blanks; Post() then throws and no key is returned.
    int newShift(const QString &code, const QVariant &type, int in = 480, int out = 840)
    {
        QzQueryCollection *t = dm->xqcTurni;
        t->Append();
        t->SetFieldByName(QStringLiteral("STURCOD"), code);
        t->SetFieldByName(QStringLiteral("STURSDESC"), QStringLiteral("Turno ") + code);
        t->SetFieldByName(QStringLiteral("IOREMININ"), in);
        t->SetFieldByName(QStringLiteral("IOREMINOUT"), out);
        // With the default times the duration is 840 - 480 = 360 minutes.
        t->SetFieldByName(QStringLiteral("ITURDURATA"), out - in);
        t->SetFieldByName(QStringLiteral("ITSAID"), type);
        t->SetFieldByName(QStringLiteral("LTURPAUSA"), 1);
        t->SetFieldByName(QStringLiteral("ITURPAUSAMIN"), 120);
        t->Post();
        return t->FieldByName(QStringLiteral("ITURID")).toInt();
    }

private slots:
    void init()
    {
        QString error;
        QVERIFY2(openConnection(&error), qPrintable(error));
        dm = new TdmZETOrari(nullptr);
        dm->DataModuleCreate();
        scriptPrompts();
    }
    void cleanup()
    {
        delete dm;
        dm = nullptr;
        tearDown();
    }

    // Works on a module of its own, because the one from init() has already been through
    // DataModuleCreate(). Constructing leaves the select empty; DataModuleCreate() prepares the
    // datasets but opens none of those checked here.
    void creatingTouchesNoDatabase()
    {
        TdmZETOrari fresh(nullptr);
        QCOMPARE(fresh.objectName(), QStringLiteral("dmZETOrari"));
        QVERIFY(fresh.xqcTurni->SelectSQL.isEmpty());
        QVERIFY(!fresh.xqcTurni->Active());
        fresh.DataModuleCreate();
        QVERIFY(!fresh.xqcTurni->Active());
        // The parameters are there before any Open(): the weeks already know IOROID, so a test can
        // set it first. The shift list isn't tied to a day row and has no ISETGIOID.
        QVERIFY(fresh.xqcTurni->Params().contains(QStringLiteral("ISETGIOID")) == false);
        QVERIFY(fresh.xqcSettimane->Params().contains(QStringLiteral("IOROID")));
    }

    // Keys from the sequences, dates stored as days, disabled timetables listed last.
    void timetables()
    {
        dm->xqcOrari->Open();
        newTimetable(QStringLiteral("ZZ"));
        const int first = dm->xqcOrari->FieldByName(QStringLiteral("IOROID")).toInt();
        QVERIFY(first > 0);
        // The disabled timetable gets the code that would come first, AA, and is inserted between
        // the other two. Neither plain code order nor insertion order would give the expected MM,
        // ZZ, AA.
        newTimetable(QStringLiteral("AA"), 1);
        newTimetable(QStringLiteral("MM"));
        QCOMPARE(list(QStringLiteral("SELECT SOROCOD, DSTART, DEND FROM TORO_ORARIO WHERE IOROID = %1").arg(first)),
                 QStringList{QStringLiteral("ZZ|2024-09-01|-")});
        // The order comes from the select, so the rows must be read again before it can be
        // checked.
        dm->xqcOrari->Refresh();
        QStringList codes;
        for (int r = 0; r < dm->xqcOrari->RecordCount(); ++r)
            codes << dm->xqcOrari->Value(r, QStringLiteral("SOROCOD")).toString();
        QCOMPARE(codes, QStringList({"MM", "ZZ", "AA"}));
        // update and delete through the table's key
        QVERIFY(dm->xqcOrari->Locate(QStringLiteral("SOROCOD"), QStringLiteral("MM")));
        // Edit() and Delete() act on the current row, hence the Locate() just before. The row
        // stays current after Post(), so the later Delete() hits MM again.
        dm->xqcOrari->Edit();
        dm->xqcOrari->SetFieldByName(QStringLiteral("SORODESC"), QStringLiteral("Nuova"));
        dm->xqcOrari->Post();
        QCOMPARE(value(QStringLiteral("SELECT SORODESC FROM TORO_ORARIO WHERE SOROCOD = 'MM'")).toString(),
                 QStringLiteral("Nuova"));
        QVERIFY(dm->xqcOrari->Delete());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM TORO_ORARIO WHERE SOROCOD = 'MM'")), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM TORO_ORARIO")), 2);
    }

    // A new week: the current timetable, 0 weekly minutes, one past the highest position in use.
    void weekPositions()
    {
        exec(QStringLiteral("INSERT INTO TORO_ORARIO (IOROID, SOROCOD) VALUES (1, 'A')"));
        exec(QStringLiteral("INSERT INTO TORO_ORARIO (IOROID, SOROCOD) VALUES (2, 'B')"));
        dm->xqcOrari->Open();
        // The current row here decides where a new week goes, and the parameter below which weeks
        // are listed. They must name the same timetable, or a new week would be saved under one
        // and listed under another.
        QVERIFY(dm->xqcOrari->Locate(QStringLiteral("IOROID"), 2));
        dm->xqcSettimane->SetParam(QStringLiteral("IOROID"), 2);
        dm->xqcSettimane->Open();
        newWeek(QStringLiteral("prima"));
        newWeek(QStringLiteral("seconda"));
        QCOMPARE(list(QStringLiteral("SELECT IOROID, SSETORODESC, ISETOROSEQ, ISETOROORE FROM TSETORO_SETTIMORA ORDER BY ISETOROSEQ")),
                 QStringList({"2|prima|1|0", "2|seconda|2|0"}));
        // positions 1 and 5 in use with two weeks listed: the next is 6, not 3
        exec(QStringLiteral("UPDATE TSETORO_SETTIMORA SET ISETOROSEQ = 5 WHERE SSETORODESC = 'seconda'"));
        dm->xqcSettimane->Refresh();
        newWeek(QStringLiteral("terza"));
        // The highest position in use is 5, so the next is 5 + 1 = 6; counting the two weeks
        // listed would have given 3.
        QCOMPARE(value(QStringLiteral("SELECT ISETOROSEQ FROM TSETORO_SETTIMORA WHERE SSETORODESC = 'terza'")).toInt(), 6);
        // a week no longer listed still holds its position
        exec(QStringLiteral("INSERT INTO TSETORO_SETTIMORA (ISETOROID, IOROID, ISETOROSEQ) VALUES (500, 2, 9)"));
        // There is no Refresh() before this save, so week 500 is unknown to the dataset. Getting 9
        // + 1 = 10 shows that the highest position is asked of the table, not of the rows in
        // memory.
        newWeek(QStringLiteral("quarta"));
        QCOMPARE(value(QStringLiteral("SELECT ISETOROSEQ FROM TSETORO_SETTIMORA WHERE SSETORODESC = 'quarta'")).toInt(), 10);
        // other timetables do not count
        QVERIFY(dm->xqcOrari->Locate(QStringLiteral("IOROID"), 1));
        dm->xqcSettimane->SetParam(QStringLiteral("IOROID"), 1);
        dm->xqcSettimane->Open();
        newWeek(QStringLiteral("altra"));
        // Timetable 1 has no week yet, so its first gets position 1, although timetable 2 has
        // reached 10.
        QCOMPARE(list(QStringLiteral("SELECT IOROID, ISETOROSEQ FROM TSETORO_SETTIMORA WHERE SSETORODESC = 'altra'")),
                 QStringList{QStringLiteral("1|1")});
        // the reordering statement
        const int id = value(QStringLiteral("SELECT ISETOROID FROM TSETORO_SETTIMORA WHERE SSETORODESC = 'altra'")).toInt();
        // Takes the week's key and its new position, and writes to the table without using the
        // dataset's current row.
        dm->OrderSett(id, 4);
        QCOMPARE(value(QStringLiteral("SELECT ISETOROSEQ FROM TSETORO_SETTIMORA WHERE ISETOROID = %1").arg(id)).toInt(), 4);
    }

    // Day rows and placed shifts take their parents from the current rows; placements rebuild the real-time table.
    void dayRowsAndPlacements()
    {
        exec(QStringLiteral("INSERT INTO TORO_ORARIO (IOROID, SOROCOD) VALUES (1, 'A')"));
        exec(QStringLiteral("INSERT INTO TSETORO_SETTIMORA (ISETOROID, IOROID, ISETOROSEQ) VALUES (10, 1, 1)"));
        exec(QStringLiteral("INSERT INTO TSETORO_SETTIMORA (ISETOROID, IOROID, ISETOROSEQ) VALUES (11, 1, 2)"));
        exec(QStringLiteral("INSERT INTO TTUR_TURNI (ITURID, STURCOD, STURSDESC, STURLDESC, IOREMININ, IOREMINOUT, ITSAID) "
                            "VALUES (7, 'M', 'Mattina', 'Mattina', 480, 840, 1)"));
        exec(QStringLiteral("INSERT INTO TTUR_TURNI (ITURID, STURCOD, STURSDESC, STURLDESC, IOREMININ, IOREMINOUT, ITSAID) "
                            "VALUES (8, 'P', 'Pomeriggio', 'Pomeriggio', 840, 1200, 1)"));
        dm->xqcOrari->Open();
        dm->xqcSettimane->SetParam(QStringLiteral("IOROID"), 1);
        dm->xqcSettimane->Open();
        // Week 10 has to be the current row before the Append() below, since the day row takes its
        // ISETOROID from there. Week 11 stays empty for the later check on free shifts.
        QVERIFY(dm->xqcSettimane->Locate(QStringLiteral("ISETOROID"), 10));
        dm->xqcSetGio->SetParam(QStringLiteral("ISETOROID"), 10);
        dm->xqcSetGio->Open();
        dm->xqcSetGio->Append();
        dm->xqcSetGio->SetFieldByName(QStringLiteral("IGIOID"), 2);
        dm->xqcSetGio->Post();
        const int dayRow = dm->xqcSetGio->FieldByName(QStringLiteral("ISETGIOID")).toInt();
        QCOMPARE(list(QStringLiteral("SELECT ISETOROID, IGIOID FROM TSETGIO WHERE ISETGIOID = %1").arg(dayRow)),
                 QStringList{QStringLiteral("10|2")});
        // The day's name belongs to another table and arrives with the select, so it is read after
        // a reload. Day 2 is LUNEDI.
        dm->xqcSetGio->Refresh();
        QCOMPARE(dm->xqcSetGio->FieldByName(QStringLiteral("SGIOLDESC")).toString(), QStringLiteral("LUNEDI"));

        // placements
        dm->xqcTurSetGio->SetParam(QStringLiteral("ISETGIOID"), dayRow);
        dm->xqcTurSetGio->Open();
        // Laid down after the fixture rows and right before the placement, so that a missing
        // marker can be put down to this save.
        sentinel();
        dm->xqcTurSetGio->Append();
        dm->xqcTurSetGio->SetFieldByName(QStringLiteral("ITURID"), 7);
        dm->xqcTurSetGio->Post();
        QVERIFY(rebuilt());
        // The day row comes from the module and not from the test, and the sequence, which nobody
        // set, stays null.
        QCOMPARE(list(QStringLiteral("SELECT ISETGIOID, ITURID, ITURSETGIOSEQ FROM TTURSETGIO")),
                 QStringList{QString::number(dayRow) + QStringLiteral("|7|-")});
        // A shift is taken when the same day, the same shift and the current week all match. Day 2
        // with shift 7 is taken; day 3 with shift 7 and day 2 with shift 8 are free.
        QVERIFY(!dm->IsDayShiftFree(2, 7));
        QVERIFY(dm->IsDayShiftFree(3, 7));
        QVERIFY(dm->IsDayShiftFree(2, 8));
        QVERIFY(dm->xqcSettimane->Locate(QStringLiteral("ISETOROID"), 11));
        // The same day and shift are free again, because week 11 is now current and has no
        // placements. The method takes no week argument, so moving the current row changes its
        // answer.
        QVERIFY(dm->IsDayShiftFree(2, 7));
        QVERIFY(dm->xqcSettimane->Locate(QStringLiteral("ISETOROID"), 10));

        int foundDay = 0, foundPlacement = 0;
        // Searches by the names of the day and the shift and passes back two keys, the day row and
        // the placement. The week is an argument here, unlike in IsDayShiftFree().
        QVERIFY(dm->FindSetGioTurno(QStringLiteral("LUNEDI"), QStringLiteral("Mattina"), 10, foundDay, foundPlacement));
        QCOMPARE(foundDay, dayRow);
        QCOMPARE(foundPlacement, dm->xqcTurSetGio->FieldByName(QStringLiteral("ITURSETGIOID")).toInt());
        // Only Monday has a day row in week 10, so the search for MARTEDI finds nothing.
        QVERIFY(!dm->FindSetGioTurno(QStringLiteral("MARTEDI"), QStringLiteral("Mattina"), 10, foundDay, foundPlacement));
        const QList<TZetSetGioTurno> placed = dm->GetSetGioTurni(QStringLiteral("LUNEDI"), 10);
        QCOMPARE(placed.size(), 1);
        QCOMPARE(placed.first().IGIOID, 2);
        QCOMPARE(placed.first().ITURID, 7);
        QCOMPARE(placed.first().STURLDESC, QStringLiteral("Mattina"));

        sentinel();
        dm->xqcTurSetGio->Edit();
        dm->xqcTurSetGio->SetFieldByName(QStringLiteral("ITURID"), 8);
        dm->xqcTurSetGio->SetFieldByName(QStringLiteral("ITURSETGIOSEQ"), 3);
        dm->xqcTurSetGio->Post();
        QVERIFY(rebuilt());
        QCOMPARE(list(QStringLiteral("SELECT ISETGIOID, ITURID, ITURSETGIOSEQ FROM TTURSETGIO")),
                 QStringList{QString::number(dayRow) + QStringLiteral("|8|3")});
        // an ended placement is not touched by the update
        exec(QStringLiteral("UPDATE TTURSETGIO SET DEND = DATE '2024-01-01'"));
        // The dataset still holds the placement as it was loaded, without the end date set behind
        // its back. Post() goes through, yet the update finds no open row and shift 8 stays.
        dm->xqcTurSetGio->Edit();
        dm->xqcTurSetGio->SetFieldByName(QStringLiteral("ITURID"), 7);
        dm->xqcTurSetGio->Post();
        QCOMPARE(value(QStringLiteral("SELECT ITURID FROM TTURSETGIO")).toInt(), 8);
        exec(QStringLiteral("UPDATE TTURSETGIO SET DEND = NULL"));
        // The dataset's row still shows shift 7, which was never written, and an end date can't be
        // seen from it either way; reloading brings it level with the table before the delete.
        dm->xqcTurSetGio->Refresh();
        sentinel();
        QVERIFY(dm->xqcTurSetGio->Delete());
        QVERIFY(rebuilt());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM TTURSETGIO")), 0);

        // day row update and delete
        dm->xqcSetGio->Edit();
        dm->xqcSetGio->SetFieldByName(QStringLiteral("IGIOID"), 4);
        dm->xqcSetGio->Post();
        QCOMPARE(value(QStringLiteral("SELECT IGIOID FROM TSETGIO WHERE ISETGIOID = %1").arg(dayRow)).toInt(), 4);
        // The placement has been deleted above, so nothing refers to the day row any more when it
        // goes.
        QVERIFY(dm->xqcSetGio->Delete());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM TSETGIO")), 0);
    }

    // Overtime disabled empties the block minutes; the calculated overtime text.
    void profiles_data()
    {
        // The three columns are the flag given, the stored flag and block minutes joined by a bar,
        // and the text shown for overtime. A dash means null.
        QTest::addColumn<QVariant>("stra");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QVariant>("text");
        // Both minute fields are given 30, but flag 0 must leave the block minutes null. An unset
        // flag is shown as disabled as well, yet it keeps its 30, so the text and the emptying
        // follow different tests.
        QTest::newRow("disabled") << QVariant(0) << QStringLiteral("0|-") << QVariant(QStringLiteral("DISABILITATO"));
        QTest::newRow("enabled") << QVariant(1) << QStringLiteral("1|30") << QVariant(QStringLiteral("ABILITATO"));
        // a profile that never set the flag has no overtime
        QTest::newRow("unset") << QVariant(QMetaType(QMetaType::Int)) << QStringLiteral("-|30")
                               << QVariant(QStringLiteral("DISABILITATO"));
    }
    void profiles()
    {
        QFETCH(QVariant, stra);
        QFETCH(QString, stored);
        QFETCH(QVariant, text);
        QzQueryCollection *p = dm->xqcPrfQua;
        p->Open();
        p->Append();
        p->SetFieldByName(QStringLiteral("SPRFCOD"), QStringLiteral("P1"));
        p->SetFieldByName(QStringLiteral("SPRFQUADESC"), QStringLiteral("Profilo"));
        p->SetFieldByName(QStringLiteral("LPRFQUASTRA"), stra);
        p->SetFieldByName(QStringLiteral("IPRFQUAMINSTRA"), 30);
        p->SetFieldByName(QStringLiteral("IPRFQUACSMIN"), 30);
        p->Post();
        const int id = p->FieldByName(QStringLiteral("IPRFQUAID")).toInt();
        QVERIFY(id > 0);
        // The stored text is compared as a whole, so 0 and null can be told apart: disabled gives
        // 0 and a dash, unset gives a dash and 30.
        QCOMPARE(list(QStringLiteral("SELECT LPRFQUASTRA, IPRFQUACSMIN FROM TPRFQUA WHERE IPRFQUAID = %1").arg(id)),
                 QStringList{stored});
        p->Refresh();
        QCOMPARE(p->FieldByName(QStringLiteral("sSTRAORDINARIO")).isNull(), text.isNull());
        if (!text.isNull())
            QCOMPARE(p->FieldByName(QStringLiteral("sSTRAORDINARIO")).toString(), text.toString());
        QCOMPARE(p->FieldByName(QStringLiteral("SMINLDESC")).isNull(), false);
        // update: disabling later empties the blocks too
        p->Edit();
        p->SetFieldByName(QStringLiteral("LPRFQUASTRA"), 0);
        // A fresh value of 15 goes in together with flag 0 and must still end up null: the rule
        // looks at the flag, not at whether the minutes were changed.
        p->SetFieldByName(QStringLiteral("IPRFQUACSMIN"), 15);
        p->Post();
        QVERIFY(value(QStringLiteral("SELECT IPRFQUACSMIN FROM TPRFQUA WHERE IPRFQUAID = %1").arg(id)).isNull());
        // No reload comes before this check, so the calculated text must follow the posted flag at
        // once.
        QCOMPARE(p->FieldByName(QStringLiteral("sSTRAORDINARIO")).toString(), QStringLiteral("DISABILITATO"));
        // an ended profile is not deleted
        exec(QStringLiteral("UPDATE TPRFQUA SET DEND = DATE '2024-01-01' WHERE IPRFQUAID = %1").arg(id));
        // Delete() reports success even though its statement matches no row, because it skips
        // profiles with an end date. The count in the table is what tells whether the row went.
        QVERIFY(p->Delete());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM TPRFQUA WHERE IPRFQUAID = %1").arg(id)), 1);
        exec(QStringLiteral("UPDATE TPRFQUA SET DEND = NULL WHERE IPRFQUAID = %1").arg(id));
        // The earlier delete may have left the dataset out of step with the table, so the row is
        // read again before the delete that has to work.
        p->Refresh();
        QVERIFY(p->Delete());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM TPRFQUA WHERE IPRFQUAID = %1").arg(id)), 0);
    }

    // Shifts: long description from the short one, server stamp, the real-time rebuild.
    void shifts()
    {
        dm->xqcTurni->Open();
        sentinel();
        const int id = newShift(QStringLiteral("M1"), 1);
        QVERIFY(id > 0);
        QVERIFY(rebuilt());
        // The long description, Turno M1, repeats the short one that newShift() set. The break
        // flag and its 120 minutes are stored as given.
        QCOMPARE(list(QStringLiteral("SELECT STURCOD, STURSDESC, STURLDESC, IOREMININ, IOREMINOUT, ITURDURATA, ITSAID, "
                                     "LTURPAUSA, ITURPAUSAMIN FROM TTUR_TURNI WHERE ITURID = %1").arg(id)),
                 QStringList{QStringLiteral("M1|Turno M1|Turno M1|480|840|360|1|1|120")});
        // The stamp can't be compared with a fixed value, so the query asks for one from the last
        // day: in Firebird, subtracting 1 from a timestamp takes off one day.
        QVERIFY(count(QStringLiteral("SELECT COUNT(*) FROM TTUR_TURNI WHERE ITURID = %1 AND DINSERT IS NOT NULL "
                                     "AND DINSERT > CURRENT_TIMESTAMP - 1").arg(id)) == 1);
        dm->xqcTurni->Refresh();
        // Minutes are shown as hours and minutes with a point: the start 480 / 60 gives 08.00, and
        // the duration of 360 gives 06.00.
        QCOMPARE(dm->xqcTurni->FieldByName(QStringLiteral("SOREMINSDESC")).toString(), QStringLiteral("08.00"));
        QCOMPARE(dm->xqcTurni->FieldByName(QStringLiteral("SOREMINSDESC_2")).toString(), QStringLiteral("06.00"));
        QCOMPARE(dm->xqcTurni->FieldByName(QStringLiteral("STSALDESC")).toString(), QStringLiteral("PRESENZA"));

        sentinel();
        dm->xqcTurni->Edit();
        dm->xqcTurni->SetFieldByName(QStringLiteral("STURSDESC"), QStringLiteral("Mattino"));
        dm->xqcTurni->Post();
        QVERIFY(rebuilt());
        // The long description is renewed on each save, not just on the first: it was Turno M1 and
        // must now follow the short one.
        QCOMPARE(value(QStringLiteral("SELECT STURLDESC FROM TTUR_TURNI WHERE ITURID = %1").arg(id)).toString(),
                 QStringLiteral("Mattino"));

        // an ended shift is neither listed nor deleted
        exec(QStringLiteral("UPDATE TTUR_TURNI SET DEND = DATE '2024-01-01' WHERE ITURID = %1").arg(id));
        sentinel();
        // As with the profiles, the call succeeds but an ended shift stays in the table. The
        // Refresh() that follows shows the other half of the rule, an empty list.
        QVERIFY(dm->xqcTurni->Delete());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM TTUR_TURNI WHERE ITURID = %1").arg(id)), 1);
        dm->xqcTurni->Refresh();
        QCOMPARE(dm->xqcTurni->RecordCount(), 0);
        exec(QStringLiteral("UPDATE TTUR_TURNI SET DEND = NULL WHERE ITURID = %1").arg(id));
        dm->xqcTurni->Refresh();
        QVERIFY(dm->xqcTurni->Delete());
        QVERIFY(rebuilt());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM TTUR_TURNI")), 0);
    }

    // A shift without a service type: refused with the message, nothing written, no rebuild, still editing.
    void shiftWithoutType_data()
    {
        // A typed null and a text of two blanks must be refused alike, so testing for null alone
        // would not be enough.
        QTest::addColumn<QVariant>("type");
        QTest::newRow("null") << QVariant(QMetaType(QMetaType::Int));
        QTest::newRow("blank text") << QVariant(QStringLiteral("  "));
    }
    void shiftWithoutType()
    {
        QFETCH(QVariant, type);
        dm->xqcTurni->Open();
        sentinel();
        bool refused = false;
        // The exception is caught by hand because its text matters: another QzError, such as one
        // from the database, leaves the flag false and fails the test.
        try {
            newShift(QStringLiteral("X"), type);
        } catch (const QzError &e) {
            refused = e.message() == QStringLiteral("Bisogna inserire il Tipo Turno");
        }
        QVERIFY(refused);
        // The refused row stays in insert state, so the user can add the type and save again. The
        // empty table and the surviving marker show that the save stopped before writing.
        QCOMPARE(dm->xqcTurni->state(), QzQueryCollection::dsInsert);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM TTUR_TURNI")), 0);
        QVERIFY(!rebuilt());
        // Gives up the pending row, so that what follows concerns the hook alone.
        dm->xqcTurni->Cancel();

        // the statement hook on its own stops the statement and tells the user
        QzExecInfo info;
        info.kind = QzExecInfo::Update;
        info.tableName = QStringLiteral("TTUR_TURNI");
        info.values.set(QStringLiteral("ITSAID"), type);
        // Called directly with a hand-made statement description, so nothing is executed. The hook
        // refuses by clearing proceed and showing a message, where Post() threw an exception.
        dm->xqcTurniQzBeforeExec(info);
        QVERIFY(!info.proceed);
        // Exactly one message is expected, and the prompter hasn't been cleared since init(). The
        // refused Post() above therefore showed nothing itself; it reported through the exception.
        QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("Bisogna inserire il Tipo Turno")});
        QCOMPARE(m_prompter.prompts.first().type, mtError);
        QCOMPARE(m_prompter.prompts.first().buttons, int(mbOK));
        info.values.set(QStringLiteral("ITSAID"), 1);
        // The refusal left the flag false, so it is set back by hand. The second call must then
        // leave it true for a row with a type.
        info.proceed = true;
        dm->xqcTurniQzBeforeExec(info);
        QVERIFY(info.proceed);
    }

    // Flexibilities and bands; the trial delete refuses a flexibility still referred to and changes nothing.
    void flexibilities()
    {
        QzQueryCollection *f = dm->xqcFles;
        f->Open();
        f->Append();
        f->SetFieldByName(QStringLiteral("SFLESCOD"), QStringLiteral("F1"));
        f->SetFieldByName(QStringLiteral("SFLESLDESC"), QStringLiteral("Prima"));
        f->Post();
        const int f1 = f->FieldByName(QStringLiteral("IFLESID")).toInt();
        QVERIFY(f1 > 0);
        // The bands listed are those of F1, which is also the current flexibility when the band is
        // added. The stored row must carry its key.
        dm->xqcFasceFless->SetParam(QStringLiteral("IFLESID"), f1);
        dm->xqcFasceFless->Open();
        dm->xqcFasceFless->Append();
        dm->xqcFasceFless->SetFieldByName(QStringLiteral("ITFLID"), 1);
        dm->xqcFasceFless->SetFieldByName(QStringLiteral("ITFFID"), 1);
        dm->xqcFasceFless->SetFieldByName(QStringLiteral("IFTADURATA"), 10);
        dm->xqcFasceFless->Post();
        QCOMPARE(list(QStringLiteral("SELECT IFLESID, ITFLID, ITFFID, IFTADURATA FROM TFTA_FASCEFLESS")),
                 QStringList{QString::number(f1) + QStringLiteral("|1|1|10")});
        dm->xqcFasceFless->Edit();
        dm->xqcFasceFless->SetFieldByName(QStringLiteral("IFTADURATA"), 15);
        dm->xqcFasceFless->Post();
        QCOMPARE(value(QStringLiteral("SELECT IFTADURATA FROM TFTA_FASCEFLESS")).toInt(), 15);

        f->Append();
        f->SetFieldByName(QStringLiteral("SFLESCOD"), QStringLiteral("F2"));
        f->Post();
        const int f2 = f->FieldByName(QStringLiteral("IFLESID")).toInt();
        f->Append();
        f->SetFieldByName(QStringLiteral("SFLESCOD"), QStringLiteral("F3"));
        f->Post();
        const int f3 = f->FieldByName(QStringLiteral("IFLESID")).toInt();
        // Gives each flexibility a case of its own: F1 has a band, F2 is named by a shift, and F3
        // has nothing that refers to it.
        exec(QStringLiteral("INSERT INTO TTUR_TURNI (ITURID, STURCOD, ITSAID, IFLESIN) VALUES (1, 'T', 1, %1)").arg(f2));
        // Gathers three counts into one line to compare before and after. RDB$DATABASE is the
        // Firebird system table with a single row, so the query gives one line, here 3|1|1.
        const QString everything = QStringLiteral(
            "SELECT (SELECT COUNT(*) FROM TFLES_FLESS), (SELECT COUNT(*) FROM TFTA_FASCEFLESS), "
            "(SELECT COUNT(*) FROM TTUR_TURNI WHERE IFLESIN = %1) FROM RDB$DATABASE").arg(f2);
        const QStringList before = list(everything);

        const QString refusal = QStringLiteral(" Non e' possibile effettuare tale operazione perchè esistono dei record collegati");
        // Goes through both kinds of reference. The prompter is emptied on each pass, because the
        // messages are compared as a whole list and the second refusal would otherwise find two.
        for (int id : {f1, f2}) {
            m_prompter.clear();
            QVERIFY(f->Locate(QStringLiteral("IFLESID"), id));
            QVERIFY(!f->Delete());
            QCOMPARE(m_prompter.texts(), QStringList{refusal});
            QCOMPARE(m_prompter.prompts.first().type, mtCustom);
            // The trial really deletes and then has to be undone, so the counts are compared for
            // bands and shifts as well as for the flexibilities.
            QCOMPARE(list(everything), before);
            QVERIFY(f->Locate(QStringLiteral("IFLESID"), id));
        }
        // Neither trial may leave a transaction open, since no caller here would end it.
        QVERIFY(!QzInTransaction(db()));

        m_prompter.clear();
        QVERIFY(f->Locate(QStringLiteral("IFLESID"), f3));
        // With no reference the trial turns into the real delete, without a message, and F1 and F2
        // remain.
        QVERIFY(f->Delete());
        QVERIFY(m_prompter.texts().isEmpty());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM TFLES_FLESS WHERE IFLESID = %1").arg(f3)), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM TFLES_FLESS")), 2);
    }

    // Inside a caller's transaction the trial runs behind a savepoint: the refusal is the same
    // and the caller's own work stays.
    void flexibilityDeleteInsideTransaction()
    {
        exec(QStringLiteral("INSERT INTO TFLES_FLESS (IFLESID, SFLESCOD) VALUES (1, 'A')"));
        exec(QStringLiteral("INSERT INTO TFLES_FLESS (IFLESID, SFLESCOD) VALUES (2, 'B')"));
        // The shift names flexibility 2 in IFLESOUT, where the previous test used IFLESIN, so both
        // columns are covered as references.
        exec(QStringLiteral("INSERT INTO TTUR_TURNI (ITURID, STURCOD, ITSAID, IFLESOUT) VALUES (1, 'T', 1, 2)"));
        dm->xqcFles->Open();
        TQzTransaction tr(db());
        // The outcome Started means that this object opened the transaction and has to commit it;
        // the deletes below run inside it.
        QCOMPARE(tr.Begin(), QzTxOutcome::Started);
        // Row 3 is the caller's uncommitted work. A refusal that rolled back the whole transaction
        // instead of its own part would lose it.
        exec(QStringLiteral("INSERT INTO TFLES_FLESS (IFLESID, SFLESCOD) VALUES (3, 'C')"));
        QVERIFY(dm->xqcFles->Locate(QStringLiteral("IFLESID"), 2));
        QVERIFY(!dm->xqcFles->Delete());
        QCOMPARE(m_prompter.texts(),
                 QStringList{QStringLiteral(" Non e' possibile effettuare tale operazione perchè esistono dei record collegati")});
        // After the refusal the caller's transaction must still be open, otherwise the next delete
        // and the commit would not belong to it.
        QVERIFY(QzInTransaction(db()));
        QVERIFY(dm->xqcFles->Locate(QStringLiteral("IFLESID"), 1));
        QVERIFY(dm->xqcFles->Delete());
        QVERIFY(tr.Commit());
        // Of the three rows, 1 was deleted inside the transaction, 2 was refused and 3 was added
        // by the caller. The result 2 and 3 shows that the commit kept both the delete and the
        // insert.
        QCOMPARE(list(QStringLiteral("SELECT IFLESID FROM TFLES_FLESS ORDER BY 1")), QStringList({"2", "3"}));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM TTUR_TURNI WHERE IFLESOUT = 2")), 1);
    }
};

// Generates the main() for this test program. As the class is declared in the source file itself,
// its moc output must be included after it, or the meta-object code would be missing at link time.
QTEST_MAIN(TestZetmOrari)
#include "tst_zetmorari.moc"
