/*
 * Tests saving, refusing and deleting rows through the staff datasets of TdmZetAna, by comparing
 * each outcome with what plain SQL finds in the tables. Every test starts from a new connection
 * and module with staff members 1 and 2, which init() sets up and cleanup() takes down again. A
 * test lays down its starting rows with exec(), drives a dataset through SetParam(), Open(),
 * Append() or Edit() and Post(), then reads the tables back. Messages and questions go to the
 * scripted prompter, so an answer has to be given before the save that asks. Whether today's
 * planned shifts were rebuilt is seen from a marker row, laid down before the save and looked for
 * afterwards.
 */
#include <QtTest>
#include "acquisition/ZETmOrg.h"
#include "masterdata/ZetMAna.h"
#include "suite/QzError.h"
#include "suite/QzGlobalValues.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzQueryCollection.h"
#include "tests/support/TestDb.h"
#include "tests/support/TestFixtures.h"

// Save rules of the staff data module on a real database: badge reuse, refusal of a badge
// still held, the change-of-badge question, orphan removal, deletes and the rebuild of
// today's planned shifts.
class TestZetMAna : public QObject, TMasterDataFixture
{
    Q_OBJECT

    const QString question = QStringLiteral(
        "L'operazione di cambio badge potrebbe fare perdere le timbrature non acquisite col vecchio \n"
        "numero di badge. Vuoi continuare?");

    // Bypasses the module, so the fixture rows depend on none of the rules under test. The texts
    // go into the SQL between quotes as they are, so a name with an apostrophe would end the
    // literal early.
    void staff(int id, const char *surname, const char *name)
    {
        exec(QStringLiteral("INSERT INTO TANA_ANAGRAFICHE (IANAID, SANACOGNOME, SANANOME) VALUES (%1, '%2', '%3')")
                 .arg(id).arg(QLatin1String(surname), QLatin1String(name)));
    }
    void badge(int id, const char *code) const
    {
        exec(QStringLiteral("INSERT INTO TBDG_BADGE (IBDGID, SBDGCOD, LBDGENABLE) VALUES (%1, '%2', 1)")
                 .arg(id).arg(QLatin1String(code)));
    }
    // A null end date is written as an unquoted NULL, which makes the assignment open; a text is
    // quoted and closes it on that day. The tests on held badges rest on this difference.
    void assignment(int id, int ianaid, int ibdgid, const char *start, const char *end) const
    {
        exec(QStringLiteral("INSERT INTO TANABDG (IANABDGID, IANAID, IBDGID, DSTART, DEND) VALUES (%1, %2, %3, '%4', %5)")
                 .arg(id).arg(ianaid).arg(ibdgid).arg(QLatin1String(start))
                 .arg(end ? QStringLiteral("'%1'").arg(QLatin1String(end)) : QStringLiteral("NULL")));
    }
    // A row the rebuild of today's planned shifts empties: gone once a rebuild ran.
    void sentinel() const
    {
        // The negative keys match no staff member or row the tests create, so the marker can't be
        // confused with planned shifts that a rebuild writes.
        exec(QStringLiteral("INSERT INTO TZRT_ZGREALTIME (IZRTID, IANAID) VALUES (-1, -1)"));
    }
    bool rebuilt() const { return count(QStringLiteral("SELECT COUNT(*) FROM TZRT_ZGREALTIME WHERE IZRTID = -1")) == 0; }

    // The parameter does two jobs: it selects the rows listed, and it gives a new row its staff
    // member, since newBadgeRow() sets none. The same dataset object comes back on each call, so
    // an earlier pointer shows the rows of the latest call.
    QzQueryCollection *openBadges(int ianaid)
    {
        QzQueryCollection *ds = dmZetAna->xqcBadge;
        ds->SetParam(QStringLiteral("IANAID"), ianaid);
        ds->Open();
        return ds;
    }
    // Stops before Post(), so a test can set more fields, such as DEND, or expect the save to
    // fail.
    void newBadgeRow(QzQueryCollection *ds, const QString &code, const QDate &start)
    {
        ds->Append();
        ds->SetFieldByName(QStringLiteral("SBDGCOD"), code);
        ds->SetFieldByName(QStringLiteral("DSTART"), start);
    }
    // MAX folds the result into a single number. It names the member's badge without ambiguity
    // because the tests that call it give that member one assignment.
    int badgeOf(int ianaid) const
    {
        return count(QStringLiteral("SELECT MAX(IBDGID) FROM TANABDG WHERE IANAID = %1").arg(ianaid));
    }

private slots:
    void init()
    {
        QString error;
        QVERIFY2(openConnection(&error), qPrintable(error));
        scriptPrompts();
        dmZetAna = new TdmZetAna(nullptr);
        dmZetAna->DataModuleCreate();
        // Member 1 is the one most tests edit; member 2 mainly serves as the other holder of a
        // badge.
        staff(1, "Rossi", "Maria");
        staff(2, "Bianchi", "Luca");
    }
    void cleanup()
    {
        // The module goes before tearDown(), the reverse of the order in init(), so its datasets
        // are gone when the fixture closes down.
        delete dmZetAna;
        dmZetAna = nullptr;
        tearDown();
    }

    // A new code creates an enabled badge and an assignment keyed by the assignment.
    void newBadge()
    {
        // The marker has to be in place before Post(); laid down later it would survive and
        // rebuilt() would report no rebuild.
        sentinel();
        QzQueryCollection *ds = openBadges(1);
        newBadgeRow(ds, QStringLiteral("123"), QDate(2025, 9, 1));
        ds->Post();
        QCOMPARE(TestDb::rows(db(), "SELECT SBDGCOD, LBDGENABLE FROM TBDG_BADGE"), QStringList{"123|1"});
        const QStringList rows = TestDb::rows(db(), "SELECT IANABDGID, IANAID, IBDGID FROM TANABDG");
        QCOMPARE(rows.size(), 1);
        // Each row comes back as one text with its columns joined by bars. Section 0 is the
        // assignment's key, 1 the staff member and 2 the badge.
        QCOMPARE(rows.first().section('|', 1, 1), QStringLiteral("1"));
        // Post() has put the generated key into the current row without a reload. It is the
        // assignment's key, while ChosenBadge() gives the key of the badge behind it.
        QCOMPARE(ds->FieldByName("IANABDGID").toString(), rows.first().section('|', 0, 0));
        QCOMPARE(dmZetAna->ChosenBadge(), rows.first().section('|', 2, 2).toInt());
        QVERIFY(rebuilt());
        // Opening again replaces the posted values by those the query reads, which shows that the
        // select finds the new assignment and its code.
        ds->Open();
        QCOMPARE(ds->RecordCount(), 1);
        QCOMPARE(ds->FieldByName("SBDGCOD").toString(), QStringLiteral("123"));
    }

    // The acquisition's badge check finds a badge given here for the days its assignment covers.
    void givenBadgeAcceptedByAcquisition()
    {
        QzQueryCollection *ds = openBadges(1);
        newBadgeRow(ds, QStringLiteral("123"), QDate(2025, 9, 16));
        // Both ends of the period count. With 16 to 18 September, the 15th and the 19th give 0,
        // while the 16th and the 18th give the key of the assignment, not that of the badge.
        ds->SetFieldByName("DEND", QDate(2025, 9, 18));
        ds->Post();
        const int id = ds->FieldByName("IANABDGID").toInt();
        TdmZETOrg org;
        org.DataModuleCreate();
        QCOMPARE(org.ExecCheckBadge("123", QDate(2025, 9, 15)), 0);
        QCOMPARE(org.ExecCheckBadge("123", QDate(2025, 9, 16)), id);
        QCOMPARE(org.ExecCheckBadge("123", QDate(2025, 9, 18)), id);
        QCOMPARE(org.ExecCheckBadge("123", QDate(2025, 9, 19)), 0);
    }

    // A live badge whose assignments are all closed is given again, not duplicated.
    void reuseBadgeWithSameCode()
    {
        badge(50, "77");
        // The earlier period ends on 30 June 2025, before the new one starts on 1 September, so
        // nobody holds badge 50 when member 1 gets its code.
        assignment(60, 2, 50, "2024-09-01", "2025-06-30");
        QzQueryCollection *ds = openBadges(1);
        newBadgeRow(ds, QStringLiteral("77"), QDate(2025, 9, 1));
        ds->Post();
        QCOMPARE(count("SELECT COUNT(*) FROM TBDG_BADGE WHERE SBDGCOD = '77'"), 1);
        // Finding key 50 proves that the existing badge row was used; a count of one alone would
        // not show which badge the assignment points at.
        QCOMPARE(badgeOf(1), 50);
        QVERIFY(m_prompter.prompts.isEmpty());
    }

    // A badge held by an open assignment is refused: nothing written, the row not saved.
    void refuseBadgeHeldOpen()
    {
        badge(50, "77");
        // Without an end date the badge still belongs to member 2, although the new assignment
        // would start a year later.
        assignment(60, 2, 50, "2024-09-01", nullptr);
        sentinel();
        QzQueryCollection *ds = openBadges(1);
        newBadgeRow(ds, QStringLiteral("77"), QDate(2025, 9, 1));
        // The user has already been told by the message, so the save ends with QzAbort, which
        // carries no second text to show.
        QVERIFY_THROWS_EXCEPTION(QzAbort, ds->Post());
        QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("Codice badge già assegnato")});
        QCOMPARE(m_prompter.prompts.first().type, mtInformation);
        // The row stays in insert state with its values, so the user can type another code or
        // cancel.
        QCOMPARE(ds->state(), QzQueryCollection::dsInsert);
        QCOMPARE(count("SELECT COUNT(*) FROM TANABDG WHERE IANAID = 1"), 0);
        // The one badge counted is number 50 from the fixture: the refusal came without creating a
        // second badge for code 77.
        QCOMPARE(count("SELECT COUNT(*) FROM TBDG_BADGE"), 1);
        QVERIFY(!rebuilt());
    }

    // Crosses both answers with a changed and an unchanged code. The same-code rows show that the
    // question doesn't depend on the code having changed, and that a yes there replaces nothing.
    void changeOfBadge_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("newCode");
        QTest::newRow("new code, yes") << true << "11";
        QTest::newRow("new code, no") << false << "11";
        QTest::newRow("same code, yes") << true << "10";
        QTest::newRow("same code, no") << false << "10";
    }
    // Every save of an edited row asks; yes points the assignment at the badge of the code,
    // no keeps the badge but still saves the dates. Only the badges this save left alone go.
    void changeOfBadge()
    {
        QFETCH(bool, yes);
        QFETCH(QString, newCode);
        badge(10, "10");
        assignment(20, 1, 10, "2025-09-01", nullptr);
        badge(99, "99");   // imported without an assignment: none of this save's business
        sentinel();
        QzQueryCollection *ds = openBadges(1);
        ds->Edit();
        ds->SetFieldByName("SBDGCOD", newCode);
        ds->SetFieldByName("DEND", QDate(2026, 6, 30));
        // Post() asks while it runs, so the answer must be waiting by then. The end date set above
        // is saved with either answer.
        m_prompter.answer(yes ? mrYes : mrNo);
        ds->Post();
        QCOMPARE(m_prompter.texts(), QStringList{question});
        QCOMPARE(m_prompter.prompts.first().type, mtWarning);
        QCOMPARE(TestDb::rows(db(), "SELECT DEND FROM TANABDG WHERE IANABDGID = 20"), QStringList{"2026-06-30"});
        // The badge changes on a yes together with a different code. Yes with 11 gives true; yes
        // with 10, or no with 11, gives false, and the assignment must still point at badge 10.
        const bool changed = yes && newCode != QLatin1String("10");
        QCOMPARE(TestDb::rows(db(), "SELECT B.SBDGCOD, B.LBDGENABLE FROM TANABDG A JOIN TBDG_BADGE B ON B.IBDGID = A.IBDGID"),
                 QStringList{(changed ? newCode : QStringLiteral("10")) + QStringLiteral("|1")});
        // After a change nothing refers to badge 10 any longer, so this save removes it. Badge 99
        // has no assignment either, but it was like that before the save and has to stay.
        QCOMPARE(count("SELECT COUNT(*) FROM TBDG_BADGE WHERE IBDGID = 10"), changed ? 0 : 1);
        QCOMPARE(count("SELECT COUNT(*) FROM TBDG_BADGE WHERE SBDGCOD = '11'"), changed ? 1 : 0);
        QCOMPARE(count("SELECT COUNT(*) FROM TBDG_BADGE WHERE IBDGID = 99"), 1);
        QVERIFY(rebuilt());
        // The reload matters after a no: the row was edited to the new code, and the stored one
        // has to come back in its place.
        ds->Refresh();
        QCOMPARE(ds->FieldByName("SBDGCOD").toString(), changed ? newCode : QStringLiteral("10"));
    }

    // The open-assignment test applies to an edited row pointed at another badge.
    void editedRowRefusedOnBadgeHeldOpen()
    {
        badge(10, "10");
        assignment(20, 1, 10, "2025-09-01", nullptr);
        badge(30, "30");
        assignment(40, 2, 30, "2025-09-01", nullptr);
        QzQueryCollection *ds = openBadges(1);
        ds->Edit();
        ds->SetFieldByName("SBDGCOD", QStringLiteral("30"));
        QVERIFY_THROWS_EXCEPTION(QzAbort, ds->Post());
        // The list holds the refusal and nothing else, so the held badge is found before the
        // change-of-badge question would be asked. No answer needs to be scripted here.
        QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("Codice badge già assegnato")});
        QCOMPARE(badgeOf(1), 10);
        QCOMPARE(ds->state(), QzQueryCollection::dsEdit);
    }

    // Deleting removes the assignment; the badge goes only when nothing else refers to it,
    // and an assignment with clock-ins is not deleted at all.
    void deleteRow()
    {
        badge(10, "10");
        assignment(20, 1, 10, "2025-09-01", nullptr);
        QzQueryCollection *ds = openBadges(1);
        QVERIFY(ds->Delete());
        QCOMPARE(count("SELECT COUNT(*) FROM TANABDG"), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM TBDG_BADGE"), 0);

        // Badge 11 is shared by a closed assignment of member 2 and an open one of member 1.
        // Deleting the open one leaves number 21 referring to the badge, so the badge must
        // survive.
        badge(11, "11");
        assignment(21, 2, 11, "2024-09-01", "2025-06-30");
        assignment(22, 1, 11, "2025-09-01", nullptr);
        ds = openBadges(1);
        QVERIFY(ds->Delete());
        QCOMPARE(TestDb::rows(db(), "SELECT IANABDGID FROM TANABDG"), QStringList{"21"});
        QCOMPARE(count("SELECT COUNT(*) FROM TBDG_BADGE WHERE IBDGID = 11"), 1);

        // The clock-in refers to assignment 21, which is enough to block its deletion even though
        // its period is over.
        exec("INSERT INTO TTMB_TIMBRATURE (ITMBID, IANABDGID, DTMBQDATA, ITMBQORA) VALUES (1, 21, '2025-01-10', 480)");
        ds = openBadges(2);
        // Here the refusal is a false result and a message, not an exception, and the row stays
        // listed.
        QVERIFY(!ds->Delete());
        QVERIFY(m_prompter.texts().last().startsWith(QStringLiteral("Impossibile eliminare il badge")));
        QCOMPARE(ds->RecordCount(), 1);
        QCOMPARE(count("SELECT COUNT(*) FROM TANABDG WHERE IANABDGID = 21"), 1);
    }

    // The statements of one save commit together: a failing one leaves no new badge behind.
    void saveIsOneTransaction()
    {
        QzQueryCollection *ds = openBadges(1);
        // The hook sees each statement before it runs and swaps the one for TANABDG for an insert
        // with a null key, which the database rejects. The statement for the badge table is left
        // as it was, so a leftover badge would show that it had been committed on its own.
        connect(ds, &QzQueryCollection::QzBeforeExec, this, [](QzExecInfo &info) {
            if (info.tableName == QLatin1String("TANABDG"))
                info.sql = QStringLiteral("INSERT INTO TANABDG (IANABDGID) VALUES (NULL)");
        });
        newBadgeRow(ds, QStringLiteral("123"), QDate(2025, 9, 1));
        QVERIFY_THROWS_EXCEPTION(QzError, ds->Post());
        disconnect(ds, &QzQueryCollection::QzBeforeExec, this, nullptr);
        QCOMPARE(count("SELECT COUNT(*) FROM TBDG_BADGE"), 0);
        QCOMPARE(ds->state(), QzQueryCollection::dsInsert);
    }

    // Timetable assignments: the staff member from the parameter, edits reach the table,
    // archiving reloads the rows and rebuilds today's planned shifts.
    void timetableAssignment()
    {
        exec("INSERT INTO TORO_ORARIO (IOROID, SOROCOD, SORODESC, DSTART) VALUES (5, 'A', 'Orario A', '2025-09-01')");
        exec("INSERT INTO TORO_ORARIO (IOROID, SOROCOD, SORODESC, DSTART) VALUES (6, 'B', 'Orario B', '2025-09-01')");
        sentinel();
        QzQueryCollection *ds = dmZetAna->xqcAnaOrario;
        ds->SetParam("IANAID", 2);
        ds->Open();
        ds->Append();
        // The staff member is emptied on purpose: the saved row must still carry 2, the value of
        // the parameter.
        ds->SetFieldByName("IANAID", QVariant());
        ds->SetFieldByName("IOROID", 5);
        ds->SetFieldByName("DSTART", QDate(2025, 9, 1));
        ds->Post();
        // The dash stands for a null column, here the end date that was never set.
        QCOMPARE(TestDb::rows(db(), "SELECT IANAID, IOROID, DSTART, DEND FROM TANAORO"),
                 QStringList{"2|5|2025-09-01|-"});
        QVERIFY(rebuilt());
        ds->Refresh();
        ds->Edit();
        ds->SetFieldByName("IOROID", 6);
        ds->SetFieldByName("DEND", QDate(2026, 6, 30));
        ds->Post();
        QCOMPARE(TestDb::rows(db(), "SELECT IANAID, IOROID, DSTART, DEND FROM TANAORO"),
                 QStringList{"2|6|2025-09-01|2026-06-30"});
        // The insert has already emptied the table, so a new marker is needed to see the rebuild
        // that archiving causes.
        sentinel();
        dmZetAna->ArchiveAssignment(ds->FieldByName("IANAOROID").toInt());
        // DDELETE marks an archived row. It is read from the dataset without a Refresh() here, so
        // the archive call itself must have reloaded the rows; unarchiving empties it again.
        QVERIFY(!ds->FieldByName("DDELETE").isNull());
        QVERIFY(rebuilt());
        QVERIFY(!dmZetAna->HasLiveAssignment(2));
        dmZetAna->UnarchiveAssignment(ds->FieldByName("IANAOROID").toInt());
        QVERIFY(ds->FieldByName("DDELETE").isNull());
    }

    // A timetable assignment used by reconciled days is not deleted.
    void timetableDeleteInUse()
    {
        exec("INSERT INTO TORO_ORARIO (IOROID, SOROCOD, SORODESC, DSTART) VALUES (5, 'A', 'Orario A', '2025-09-01')");
        exec("INSERT INTO TANAORO (IANAOROID, IANAID, IOROID, DSTART) VALUES (8, 2, 5, '2025-09-01')");
        // One reconciled day refers to assignment 8. Once that row is deleted below, the same
        // Delete() goes through, so the reference was the reason for the refusal.
        exec("INSERT INTO TQTU_QUADTURNI (IQTUID, IANAOROID, DQTUDATE) VALUES (1, 8, '2025-09-02')");
        QzQueryCollection *ds = dmZetAna->xqcAnaOrario;
        ds->SetParam("IANAID", 2);
        ds->Open();
        QVERIFY(!ds->Delete());
        QVERIFY(m_prompter.texts().last().startsWith(QStringLiteral("Impossibile eliminare l'orario")));
        QCOMPARE(count("SELECT COUNT(*) FROM TANAORO"), 1);
        exec("DELETE FROM TQTU_QUADTURNI");
        ds->Open();
        QVERIFY(ds->Delete());
        QCOMPARE(count("SELECT COUNT(*) FROM TANAORO"), 0);
    }

    // The profile row: staff member from the parameter, maxima 0 by default, the update found
    // by its key, no rebuild.
    void profileAssignment()
    {
        exec("INSERT INTO TPRFQUA (IPRFQUAID, SPRFCOD, SPRFQUADESC) VALUES (3, 'P', 'Profilo')");
        exec("INSERT INTO TPRFQUA (IPRFQUAID, SPRFCOD, SPRFQUADESC) VALUES (4, 'Q', 'Altro')");
        sentinel();
        QzQueryCollection *ds = dmZetAna->xqcAnaPrfQua;
        ds->SetParam("IANAID", 1);
        ds->Open();
        ds->Append();
        // The profile is given as text, as an input field might deliver it, and must arrive in the
        // table as the number 3.
        ds->SetFieldByName("IPRFQUAID", QStringLiteral("3"));
        ds->Post();
        QCOMPARE(TestDb::rows(db(), "SELECT IANAID, IPRFQUAID, IANAPRFMAXP, IANAPRFMAXS, IANAPRFOREANNOPRECC FROM TANAPRFQUA"),
                 QStringList{"1|3|0|0|0"});
        ds->Refresh();
        ds->Edit();
        ds->SetFieldByName("IPRFQUAID", 4);
        ds->SetFieldByName("IANAPRFMAXP", 600);
        ds->Post();
        QCOMPARE(TestDb::rows(db(), "SELECT IANAID, IPRFQUAID, IANAPRFMAXP FROM TANAPRFQUA"), QStringList{"1|4|600"});
        // One marker covers both the insert and the update: it is still there after the two saves,
        // so neither caused a rebuild.
        QVERIFY(!rebuilt());
        ds->Refresh();
        // The maximum is stored in minutes and shown as hours and minutes: 600 / 60 gives 10 hours
        // and no minutes, hence 10.00.
        QCOMPARE(ds->FieldByName("OREP").toString(), QStringLiteral("10.00"));
    }

    // Professional data: a new row always has state 1 and the institution of the working
    // institution, never the row's; a change of qualification rewrites the staff kind.
    void professionalData()
    {
        // The global value stands for the working institution. The row below asks for institution
        // 99 and state 2, so the expected 7 and 1 can't have come from the row.
        xgvmGlobalVar()->SetValue("QZUP_DwgId", 7);
        exec("INSERT INTO TANACAG (IANACAGID, IANAID, ICAGID) VALUES (31, 1, 3)");
        exec("INSERT INTO TQUAP_QUALPERS (IQUAPID, IQUAPUSERCODE, SQUAPLDESC, IDCTID) VALUES (1, 1, 'Docente', 1)");
        exec("INSERT INTO TQUAP_QUALPERS (IQUAPID, IQUAPUSERCODE, SQUAPLDESC, IDCTID) VALUES (2, 2, 'Ata', 2)");
        sentinel();
        QzQueryCollection *ds = dmZetAna->xqcDatiProfessionali;
        ds->SetParam("IANAID", 1);
        ds->SetParam("IDWGID", 7);
        ds->Open();
        ds->Append();
        ds->SetFieldByName("IDWGID", 99);
        ds->SetFieldByName("IQUAPID", 1);
        ds->SetFieldByName("ISTABTALMEROID", 2);
        ds->Post();
        // Key 31 comes from the member's category row, and the staff kind 1 from qualification 1;
        // the test sets neither on the dataset.
        QCOMPARE(TestDb::rows(db(), "SELECT IANACAGID, IDWGID, IQUAPID, IDCTID, ISTABTALMEROID FROM TANAPER_PERSONALE"),
                 QStringList{"31|7|1|1|1"});
        QVERIFY(rebuilt());
        ds->Open();
        ds->Edit();
        ds->SetFieldByName("IQUAPID", 2);
        // On an edited row the state is kept as given: 2 is saved here, while the same value was
        // replaced by 1 on the new row. The staff kind follows qualification 2.
        ds->SetFieldByName("ISTABTALMEROID", 2);
        ds->Post();
        QCOMPARE(TestDb::rows(db(), "SELECT IDWGID, IQUAPID, IDCTID, ISTABTALMEROID FROM TANAPER_PERSONALE"),
                 QStringList{"7|2|2|2"});
    }

    // The institution lists show category-3 staff of the working institution only.
    void institutionLists()
    {
        // Both members get category 3 and an open badge, so the institution, 7 against 8, is what
        // keeps member 2 off the list.
        exec("INSERT INTO TANACAG (IANACAGID, IANAID, ICAGID) VALUES (31, 1, 3)");
        exec("INSERT INTO TANACAG (IANACAGID, IANAID, ICAGID) VALUES (32, 2, 3)");
        exec("INSERT INTO TANAPER_PERSONALE (IANAPERID, IANACAGID, IDWGID, ISTABTALMEROID) VALUES (1, 31, 7, 1)");
        exec("INSERT INTO TANAPER_PERSONALE (IANAPERID, IANACAGID, IDWGID, ISTABTALMEROID) VALUES (2, 32, 8, 1)");
        badge(10, "10");
        badge(11, "11");
        assignment(20, 1, 10, "2025-09-01", nullptr);
        assignment(21, 2, 11, "2025-09-01", nullptr);
        QzQueryCollection *ds = dmZetAna->xqcGBadge;
        ds->SetParam("IDWGID", 7);
        ds->Open();
        QCOMPARE(ds->RecordCount(), 1);
        QCOMPARE(ds->FieldByName("SANACOGNOME").toString(), QStringLiteral("Rossi"));
        QCOMPARE(ds->FieldByName("SBDGCOD").toString(), QStringLiteral("10"));
    }
};

// Supplies the main() that runs the private slots, with init() and cleanup() around each test and
// once more for each data row. The moc include below is needed because the class with Q_OBJECT is
// defined in this source file.
QTEST_MAIN(TestZetMAna)
#include "tst_zetmana.moc"
