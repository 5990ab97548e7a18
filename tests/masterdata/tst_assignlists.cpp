/*
 * Seeds a small database, opens the badge, timetable and profile windows on it and compares the
 * grid rows, in the order shown, with lists worked out by hand. init() runs before each test and
 * writes five staff members with their assignments, so a test may change rows without touching the
 * next one. A window is created by its registered name, and its list frame is then driven through
 * title clicks or FindSubject(). The window is a local of the test and is gone before cleanup()
 * deletes the dmZetAna module.
 */
#include <QtTest>
#include <QHeaderView>
#include <QTableView>
#include "masterdata/ZetFAnaPrfQua.h"
#include "masterdata/ZetMAna.h"
#include "masterdata/ZetfAnaOro.h"
#include "masterdata/ZetfGBadge.h"
#include "suite/QzClassRegistry.h"
#include "suite/QzGlobalValues.h"
#include "suite/QzQueryCollection.h"
#include "suite/QzSearchForm.h"
#include "tests/support/TestDb.h"
#include "tests/support/TestFixtures.h"

// The three read-only lists of the institution's badge, timetable and profile assignments:
// who is listed, their sorting by title, the end-date text and the jump to a staff member.
class TestAssignLists : public QObject, TMasterDataFixture
{
    Q_OBJECT

    template <class T> std::unique_ptr<T> window(const char *name)
    {
        // The registry hands back a plain QWidget, so the cast decides whether the name led to the
        // expected class.
        QWidget *w = QzClassRegistry::instance().Create(QString::fromLatin1(name), nullptr);
        std::unique_ptr<T> f(qobject_cast<T *>(w));
        if (f)
            f->show();
        // Empty when the cast gave null, which is why each caller checks the pointer before it
        // reads the frame. The caller owns the window, and it is destroyed when the test returns,
        // also after a failed check.
        return f;
    }
    // A column's texts in the order the grid shows them.
    static QStringList shown(TfrZetAnaList *fr, const char *field)
    {
        QStringList out;
        // The grid's order is kept apart from the data set's: g is a grid row, and DatasetRow()
        // turns it into the data set row to read. Reading row g directly would miss the effect of
        // a title click. The texts are trimmed so that padding does not count in the comparison.
        QzQueryCollection *ds = fr->DataSet();
        for (int g = 0; g < ds->RecordCount(); ++g)
            out << ds->Value(fr->DatasetRow(g), QString::fromLatin1(field)).toString().trimmed();
        return out;
    }
    // The position in Columns() also serves as header section and model column, so one lookup is
    // enough for clicks and cell checks. A field that is not listed gives -1.
    static int column(TfrZetAnaList *fr, const char *field)
    {
        const auto cols = fr->Columns();
        for (int i = 0; i < cols.size(); ++i)
            if (cols.at(i).field == QLatin1String(field))
                return i;
        return -1;
    }
    // Emits the header's signal itself, so sorting is tested without mouse positions or column
    // widths.
    static void clickTitle(TfrZetAnaList *fr, const char *field)
    {
        emit fr->grFrame->horizontalHeader()->sectionClicked(column(fr, field));
    }
    // One id serves as key in all three tables, so staff member 2 has category row 2 and staff
    // record 2. The category is fixed at 3; dwg is the institution and state the value the lists
    // show as "Attivo" (1) or "Non attivo" (2).
    void staff(int id, const char *surname, const char *name, int dwg, int state)
    {
        exec(QStringLiteral("INSERT INTO TANA_ANAGRAFICHE (IANAID, SANACOGNOME, SANANOME) VALUES (%1, '%2', '%3')")
                 .arg(id).arg(QString::fromLatin1(surname), QString::fromLatin1(name)));
        exec(QStringLiteral("INSERT INTO TANACAG (IANACAGID, IANAID, ICAGID) VALUES (%1, %1, 3)").arg(id));
        exec(QStringLiteral("INSERT INTO TANAPER_PERSONALE (IANAPERID, IANACAGID, IDWGID, ISTABTALMEROID) "
                            "VALUES (%1, %1, %2, %3)").arg(id).arg(dwg).arg(state));
    }

private slots:
    void init()
    {
        QString error;
        QVERIFY2(openConnection(&error), qPrintable(error));
        scriptPrompts();
        // The institution the lists are limited to. Staff member 3 is stored under 8 and must
        // therefore stay out of them.
        xgvmGlobalVar()->SetValue(QStringLiteral("QZUP_DwgId"), 7);
        dmZetAna = new TdmZetAna(nullptr);
        dmZetAna->DataModuleCreate();
        staff(1, "Rossi", "Maria", 7, 1);
        staff(2, "Bianchi", "Luca", 7, 2);     // no longer active: still listed
        staff(3, "Verdi", "Anna", 8, 1);       // another institution
        staff(4, "Neri", "Carlo", 7, 1);       // no assignment at all
        staff(5, "Aliprandi", "Ugo", 7, 1);
        // Codes run against the keys: badge 1 gets 60 - 10 = 50 and badge 5 gets 60 - 50 = 10. A
        // list left in key order would show 50, 40, 10 and fail the check on the code order.
        for (int b : {1, 2, 3, 4, 5})
            exec(QStringLiteral("INSERT INTO TBDG_BADGE (IBDGID, SBDGCOD, LBDGENABLE) VALUES (%1, '%2', 1)")
                     .arg(b).arg(QStringLiteral("%1").arg(60 - b * 10)));
        exec("INSERT INTO TANABDG (IANABDGID, IANAID, IBDGID, DSTART, DEND) VALUES (1, 1, 1, '2025-09-01', NULL)");
        // The one badge row with an end date; the open rows show a text in its place.
        exec("INSERT INTO TANABDG (IANABDGID, IANAID, IBDGID, DSTART, DEND) VALUES (2, 2, 2, '2025-09-01', '2025-12-31')");
        exec("INSERT INTO TANABDG (IANABDGID, IANAID, IBDGID, DSTART) VALUES (3, 3, 3, '2025-09-01')");
        exec("INSERT INTO TANABDG (IANABDGID, IANAID, IBDGID, DSTART, DDELETE) VALUES (4, 1, 4, '2024-09-01', CURRENT_TIMESTAMP)");
        exec("INSERT INTO TANABDG (IANABDGID, IANAID, IBDGID, DSTART) VALUES (5, 5, 5, '2025-09-01')");
        // Timetable 5 has a period and timetable 6 has none, while the assignments below do the
        // reverse: the one to 5 is undated and the one to 6 has its own dates. Each shown date can
        // thus come from one source only.
        exec("INSERT INTO TORO_ORARIO (IOROID, SOROCOD, SORODESC, DSTART, DEND) VALUES (5, 'B', 'Orario B', '2025-09-01', '2026-08-31')");
        exec("INSERT INTO TORO_ORARIO (IOROID, SOROCOD, SORODESC) VALUES (6, 'A', 'Orario A')");
        exec("INSERT INTO TANAORO (IANAOROID, IANAID, IOROID) VALUES (1, 1, 5)");
        exec("INSERT INTO TANAORO (IANAOROID, IANAID, IOROID, DSTART, DEND) VALUES (2, 2, 6, '2025-10-01', '2025-11-30')");
        exec("INSERT INTO TANAORO (IANAOROID, IANAID, IOROID, DDELETE) VALUES (3, 5, 6, CURRENT_TIMESTAMP)");
        exec("INSERT INTO TPRFQUA (IPRFQUAID, SPRFCOD, SPRFQUADESC) VALUES (1, 'P2', 'Profilo ATA')");
        exec("INSERT INTO TPRFQUA (IPRFQUAID, SPRFCOD, SPRFQUADESC) VALUES (2, 'P1', 'Profilo docenti')");
        exec("INSERT INTO TANAPRFQUA (IANAPRFQUAID, IANAID, IPRFQUAID) VALUES (1, 1, 1)");
        exec("INSERT INTO TANAPRFQUA (IANAPRFQUAID, IANAID, IPRFQUAID) VALUES (2, 2, 2)");
        // Staff member 5 has a badge that is listed, an archived timetable row and an ended
        // profile, so the same person appears in the first list and not in the other two.
        exec("INSERT INTO TANAPRFQUA (IANAPRFQUAID, IANAID, IPRFQUAID, DEND) VALUES (3, 5, 2, '2025-01-31')");
    }
    void cleanup()
    {
        // Whatever window the fixture holds goes before the data module, and the module before the
        // fixture's own tearDown().
        m_window.reset();
        delete dmZetAna;
        dmZetAna = nullptr;
        tearDown();
    }

    void badgeList()
    {
        auto f = window<TfmZetGBadge>("TfmZetGBadge");
        QVERIFY(f);
        TfrZetAnaList *fr = f->frZetGBadge1;
        QCOMPARE(f->HelpContext(), 100030);
        QCOMPARE(f->windowTitle(), QStringLiteral("Elenco Badge"));
        // archived and other-institution assignments are left out; by badge code, then surname
        QCOMPARE(shown(fr, "SBDGCOD"), (QStringList{"10", "40", "50"}));
        // Rows follow the badge codes: 10 is Aliprandi, 40 is Bianchi with state 2, and 50 is
        // Rossi.
        QCOMPARE(shown(fr, "SSTABATTDESC"), (QStringList{"Attivo", "Non attivo", "Attivo"}));
        const int end = column(fr, "DEND");
        // Reads through the grid's model, since the end-date text is made for display and the
        // stored value is a date or null. Row 0 is badge 10 without an end date, row 1 is badge
        // 40.
        auto cell = [fr, end](int g, int role) { return fr->grFrame->model()->index(g, end).data(role); };
        QCOMPARE(cell(0, Qt::DisplayRole).toString(), QStringLiteral("Tempo Indeterminato"));
        QCOMPARE(cell(1, Qt::DisplayRole).toString(), QStringLiteral("31/12/2025"));
        QCOMPARE(cell(1, Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));

        // The first click on a title sorts upwards and a second click on the same title turns the
        // order round. A click on another title starts upwards again, as the names show next.
        clickTitle(fr, "SANACOGNOME");
        QCOMPARE(shown(fr, "SANACOGNOME"), (QStringList{"Aliprandi", "Bianchi", "Rossi"}));
        clickTitle(fr, "SANACOGNOME");
        QCOMPARE(shown(fr, "SANACOGNOME"), (QStringList{"Rossi", "Bianchi", "Aliprandi"}));
        clickTitle(fr, "SANANOME");
        QCOMPARE(shown(fr, "SANANOME"), (QStringList{"Luca", "Maria", "Ugo"}));
        clickTitle(fr, "SSTABATTDESC");
        // Two rows share "Attivo", so only the first is compared and the order among equals is
        // left open.
        QCOMPARE(shown(fr, "SSTABATTDESC").first(), QStringLiteral("Attivo"));
        clickTitle(fr, "SBDGCOD");
        QCOMPARE(shown(fr, "SBDGCOD"), (QStringList{"10", "40", "50"}));
        // the dates do not sort
        clickTitle(fr, "DSTART");
        // The end dates in the present order are empty, 31/12/2025, empty. Sorting on them would
        // move the middle row, so an unchanged 10, 40, 50 shows that the click did nothing.
        clickTitle(fr, "DEND");
        QCOMPARE(shown(fr, "SBDGCOD"), (QStringList{"10", "40", "50"}));
    }

    void timetableList()
    {
        // Written in lower case on purpose: the registry must find the class whatever the case of
        // the name.
        auto f = window<TfmZetAnaOro>("tfmzetanaoro");
        QVERIFY(f);
        TfrZetAnaList *fr = f->frZetAnaOro21;
        QCOMPARE(f->HelpContext(), 100040);
        QCOMPARE(shown(fr, "SOROCOD"), (QStringList{"A", "B"}));
        // without dates of its own the assignment shows the timetable's
        QCOMPARE(TestDb::rows(db(), "SELECT 1 FROM RDB$DATABASE").size(), 1);
        // Locate() makes the row current and FieldByName() then reads from it. Assignment 1 takes
        // both dates from timetable 5, assignment 2 keeps its own.
        QzQueryCollection *ds = fr->DataSet();
        QVERIFY(ds->Locate("IANAOROID", 1));
        QCOMPARE(ds->FieldByName("DSTART").toDate(), QDate(2025, 9, 1));
        QCOMPARE(ds->FieldByName("DEND").toDate(), QDate(2026, 8, 31));
        QVERIFY(ds->Locate("IANAOROID", 2));
        QCOMPARE(ds->FieldByName("DEND").toDate(), QDate(2025, 11, 30));

        // Two clicks, because one would give "Orario A", "Orario B", the order the list already
        // has from the codes.
        clickTitle(fr, "SORODESC");
        clickTitle(fr, "SORODESC");
        QCOMPARE(shown(fr, "SORODESC"), (QStringList{"Orario B", "Orario A"}));
        clickTitle(fr, "SANACOGNOME");
        QCOMPARE(shown(fr, "SANACOGNOME"), (QStringList{"Bianchi", "Rossi"}));
        clickTitle(fr, "SANANOME");
        QCOMPARE(shown(fr, "SANANOME"), (QStringList{"Luca", "Maria"}));
        clickTitle(fr, "SSTABATTDESC");
        QCOMPARE(shown(fr, "SSTABATTDESC"), (QStringList{"Attivo", "Non attivo"}));
        clickTitle(fr, "SOROCOD");
        QCOMPARE(shown(fr, "SOROCOD"), (QStringList{"A", "B"}));
    }

    void profileList()
    {
        auto f = window<TfmZEtAnaprfQua>("TfmZEtAnaprfQua");
        QVERIFY(f);
        TfrZetAnaList *fr = f->frZetPrfQuaAll1;
        QCOMPARE(f->HelpContext(), 100050);
        // an ended profile is not live
        QCOMPARE(shown(fr, "SPRFCOD"), (QStringList{"P1", "P2"}));
        // P1 is "Profilo docenti" and P2 is "Profilo ATA", so sorting by description has to
        // reverse the order by code.
        clickTitle(fr, "SPRFQUADESC");
        QCOMPARE(shown(fr, "SPRFQUADESC"), (QStringList{"Profilo ATA", "Profilo docenti"}));
        clickTitle(fr, "SANACOGNOME");
        clickTitle(fr, "SANACOGNOME");
        QCOMPARE(shown(fr, "SANACOGNOME"), (QStringList{"Rossi", "Bianchi"}));
        clickTitle(fr, "SANANOME");
        QCOMPARE(shown(fr, "SANANOME"), (QStringList{"Luca", "Maria"}));
        clickTitle(fr, "SSTABATTDESC");
        QCOMPARE(shown(fr, "SSTABATTDESC"), (QStringList{"Attivo", "Non attivo"}));
        clickTitle(fr, "SPRFCOD");
        QCOMPARE(shown(fr, "SPRFCOD"), (QStringList{"P1", "P2"}));
        // Closing must also close the data set. The window object itself still exists here, as f
        // owns it.
        f->close();
        QVERIFY(!dmZetAna->xqcAnaPrfQuaAll->Active());
    }

    // The jump to a staff member: found in the order shown; someone without a row leaves the list as it was.
    void findSubject()
    {
        auto f = window<TfmZetGBadge>("TfmZetGBadge");
        QVERIFY(f);
        TfrZetAnaList *fr = f->frZetGBadge1;
        QzQueryCollection *ds = fr->DataSet();
        QVERIFY(fr->FindSubject(1));
        QCOMPARE(ds->FieldByName("IANAID").toInt(), 1);
        // Staff member 4 exists but has no badge. The call must return false and leave the cursor
        // on member 1, not on the first or last row.
        QVERIFY(!fr->FindSubject(4));
        QCOMPARE(ds->FieldByName("IANAID").toInt(), 1);

        // the search offers the institution's staff that are not deleted
        exec("UPDATE TANA_ANAGRAFICHE SET DDELETE = CURRENT_TIMESTAMP WHERE IANAID = 5");
        // The search runs on its own SQL and not on the badge list, so Neri is offered without any
        // assignment. Key field, SQL and its IDWGID parameter are set before Search() runs.
        TfmQzSearch dlg(nullptr, db());
        QzParams p;
        p.set("IDWGID", 7);
        dlg.SetKeyField("IANAID");
        dlg.SetSql(TfrZetAnaList::SubjectSearchSql(), p);
        TfrZetAnaList::SetupSubjectSearch(&dlg);
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Ricerca soggetto anagrafico"));
        dlg.Search();
        QStringList names;
        for (int r = 0; r < dlg.RowCount(); ++r) {
            dlg.SelectRow(r);
            names << dlg.SelectedValue("SANACOGNOME").toString().trimmed();
        }
        // Sorted here because the test is about who is offered, not about the order of the
        // results.
        names.sort();
        QCOMPARE(names, (QStringList{"Bianchi", "Neri", "Rossi"}));
    }
};

// The class is declared in a .cpp file, so its generated moc code has to be included after it for
// Q_OBJECT to link.
QTEST_MAIN(TestAssignLists)
#include "tst_assignlists.moc"
