/*
 * Tests the two-list staff picker against a small set of people and badges, and its use inside a
 * wizard page. init() writes the rows and sets the year and institution in the global values; each
 * picker fills its left list from them while it is being constructed, so a test that changes them
 * does so first. Entries then move between the lists, and lvRightChange tells the host, which lets
 * PickWizard decide whether Next is enabled. The two lists share one sort column.
 */
#include <QtTest>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include "core/ZETmConn.h"
#include "core/ZetrDblSelectPer.h"
#include "suite/QzError.h"
#include "suite/QzGlobalValues.h"
#include "suite/QzSql.h"
#include "suite/QzWizard.h"
#include "tests/support/TestDb.h"

namespace {
// Equals the IANSID of the year row that init() inserts, running from 2041-09-01 to 2042-08-31.
// The badge dates are laid out around those two days.
constexpr int kYear = 2041;
// One person is given kInstitution + 1 to prove that the picker filters on this value.
constexpr int kInstitution = 77;

// Exposes the comparison of the picker.
class ProbePicker : public TfrZetDblSelectPer
{
public:
    using TfrZetDblSelectPer::TfrZetDblSelectPer;
    using TfrZetDblSelectPer::lvCompare;
};

// A wizard whose first page chooses staff: forward only with a chosen entry selected.
class PickWizard : public TfmQzWizard
{
public:
    // Null until the constructor has made the picker, which CheckButtons() uses to recognise a
    // call arriving while pages are still being added.
    TfrZetDblSelectPer *frZetDblSelectPer1 = nullptr;
    PickWizard()
    {
        QWidget *page = AddPage(QStringLiteral("tsAna"), QStringLiteral("Anagrafe"));
        AddPage(QStringLiteral("tsEnd"), QStringLiteral("Fine"));
        frZetDblSelectPer1 = new TfrZetDblSelectPer(page);
        auto *l = new QVBoxLayout(page);
        l->addWidget(frZetDblSelectPer1);
        // Selecting an entry is not a page change, so without this link the wizard would not look
        // at its buttons again.
        connect(frZetDblSelectPer1, &TfrZetDblSelectPer::lvRightChange, this, [this]() { CheckButtons(); });
        GoToPage(0);
    }
    void CheckButtons() override
    {
        // The base class decides first and the lines below can only narrow its answer, so Next
        // never becomes enabled where the wizard itself forbids it.
        TfmQzWizard::CheckButtons();
        if (frZetDblSelectPer1 && CurrentPage() == 0)
            buNext->setEnabled(buNext->isEnabled()
                               && TfrQzDoubleListView::ItemIndex(frZetDblSelectPer1->lvRight) != -1);
    }
};

struct Row
{
    QString caption, badge, qualification;
    int id;
    // The qualification is left out of the order but not out of equality. Caption, badge and id
    // already tell the expected rows apart, so both sorted lists still line up.
    bool operator<(const Row &o) const { return std::tie(caption, badge, id) < std::tie(o.caption, o.badge, o.id); }
    bool operator==(const Row &o) const
    {
        return caption == o.caption && badge == o.badge && qualification == o.qualification && id == o.id;
    }
};

// Copies the texts and the id out of the items, so a snapshot stays usable after items have moved
// to the other list.
QList<Row> rowsOf(const QTreeWidget *lv)
{
    QList<Row> rows;
    for (int i = 0; i < lv->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *it = lv->topLevelItem(i);
        rows << Row{it->text(0), it->text(1), it->text(2), TfrQzDoubleListView::ItemData(it).toInt()};
    }
    return rows;
}

QStringList column(const QTreeWidget *lv, int col)
{
    QStringList r;
    for (int i = 0; i < lv->topLevelItemCount(); ++i)
        r << lv->topLevelItem(i)->text(col);
    return r;
}
}

class TestDblSelectPer : public QObject
{
    Q_OBJECT
    TdmZETConn *m_conn = nullptr;
    // Raised before each use and not reset: the test object lives through all tests, so no badge
    // or link id comes up twice.
    int m_badge = 9000;
    int m_link = 9000;

    void exec(const QString &sql, const QzParams &p = QzParams()) { QzExecSql(qqoQzGlobConn(), sql, p); }

    // A registry subject with (optionally) a staff category row and a staff record.
    void person(int id, const QString &surname, const QString &name, bool staffCategory = true, int state = 1,
                int institution = kInstitution, const QVariant &quap = QVariant())
    {
        // The same id serves as key in all three tables, so the staff record finds its category
        // row, and that row its person, without any lookup.
        QzParams p;
        p.set(QStringLiteral("ID"), id);
        p.set(QStringLiteral("S"), surname);
        p.set(QStringLiteral("N"), name);
        exec(QStringLiteral("INSERT INTO TANA_ANAGRAFICHE (IANAID, SANACOGNOME, SANANOME) VALUES (:ID, :S, :N)"), p);
        QzParams c;
        c.set(QStringLiteral("ID"), id);
        // Category 3 marks staff; 2 gives a person who has a staff record and must still be left
        // out.
        c.set(QStringLiteral("CAG"), staffCategory ? 3 : 2);
        exec(QStringLiteral("INSERT INTO TANACAG (IANACAGID, IANAID, ICAGID) VALUES (:ID, :ID, :CAG)"), c);
        QzParams r;
        r.set(QStringLiteral("ID"), id);
        r.set(QStringLiteral("DWG"), institution);
        r.set(QStringLiteral("ST"), state);
        // A null is bound with its type, so an absent qualification still reaches the statement as
        // an integer parameter.
        r.set(QStringLiteral("Q"), quap.isValid() ? quap : QzTypedNull(QMetaType::Int));
        exec(QStringLiteral("INSERT INTO TANAPER_PERSONALE (IANAPERID, IANACAGID, IDWGID, ISTABTALMEROID, IQUAPID) "
                            "VALUES (:ID, :ID, :DWG, :ST, :Q)"), r);
    }
    // A badge with the code, assigned to the person over the range.
    void badge(int person, const QString &code, const QDate &start, const QDate &end = QDate(), bool archived = false)
    {
        // Every call makes a new badge row, even for a code already used: "100" given to two
        // people is two badges.
        const int b = ++m_badge;
        QzParams p;
        p.set(QStringLiteral("B"), b);
        p.set(QStringLiteral("C"), code);
        exec(QStringLiteral("INSERT INTO TBDG_BADGE (IBDGID, SBDGCOD) VALUES (:B, :C)"), p);
        QzParams l;
        l.set(QStringLiteral("L"), ++m_link);
        l.set(QStringLiteral("A"), person);
        l.set(QStringLiteral("B"), b);
        l.set(QStringLiteral("S"), start);
        // A null end means the assignment is still open.
        l.set(QStringLiteral("E"), end.isValid() ? QVariant(end) : QzTypedNull(QMetaType::QDate));
        // Archiving is a filled DDELETE. The assignment of 9104 would otherwise match the year, so
        // this mark alone keeps it out.
        l.set(QStringLiteral("D"), archived ? QVariant(QDateTime(QDate(2041, 10, 1), QTime(9, 0))) : QzTypedNull(QMetaType::QDateTime));
        exec(QStringLiteral("INSERT INTO TANABDG (IANABDGID, IANAID, IBDGID, DSTART, DEND, DDELETE) VALUES (:L, :A, :B, :S, :E, :D)"), l);
    }

private slots:
    void init()
    {
        m_conn = new TdmZETConn;
        QVERIFY2(TestDb::openConnection(*m_conn), qPrintable(m_conn->LastError()));
        exec(QStringLiteral("INSERT INTO TANS_ANNISCOLAST (IANSID, DANSINIZIO, DANSFINE) VALUES (2041, DATE '2041-09-01', DATE '2042-08-31')"));
        exec(QStringLiteral("INSERT INTO TQUAP_QUALPERS (IQUAPID, SQUAPSDESC) VALUES (9001, 'ATA')"));
        exec(QStringLiteral("INSERT INTO TQUAP_QUALPERS (IQUAPID, SQUAPSDESC) VALUES (9002, 'Docente')"));
        // Set again for every test, because otherYearOrInstitutionListsNothing() overwrites them.
        xgvmGlobalVar()->SetValue(QStringLiteral("QZUP_AnsId"), QString::number(kYear));
        xgvmGlobalVar()->SetValue(QStringLiteral("QZUP_DwgId"), QString::number(kInstitution));

        // A badge counts when its range touches the year, both end days included: it starts no
        // later than y1 and is open or ends no earlier than y0. Badge 300 ends on 2041-08-31 and
        // misses by a day, while 303 ends on 2041-09-01 and counts.
        const QDate y0(2041, 9, 1), y1(2042, 8, 31);
        person(9101, QStringLiteral("ROSSI"), QStringLiteral("MARIO"), true, 1, kInstitution, 9001);
        badge(9101, QStringLiteral("100"), QDate(2040, 1, 1));          // open, from before the year
        badge(9101, QStringLiteral("200"), QDate(2042, 1, 1), y1);      // a second badge inside the year
        person(9102, QStringLiteral("bianchi"), QStringLiteral("anna"));
        badge(9102, QStringLiteral("300"), QDate(2040, 1, 1), y0.addDays(-1));  // ends the day before: out
        badge(9102, QStringLiteral("301"), y1);                                 // starts on the last day: in
        person(9103, QStringLiteral("Amato"), QStringLiteral("Carla"), true, 1, kInstitution, 9002);
        // Valid for a single day, and with the same code as ROSSI's first badge, which gives the
        // badge sort a tie to settle by name.
        badge(9103, QStringLiteral("100"), y0, y0);
        person(9104, QStringLiteral("Verdi"), QStringLiteral("Luca"));
        badge(9104, QStringLiteral("400"), QDate(2040, 1, 1), QDate(), true);   // archived: out
        person(9105, QStringLiteral("Neri"), QStringLiteral("Paolo"), true, 2);  // not followed
        badge(9105, QStringLiteral("500"), y0);
        person(9106, QStringLiteral("Gialli"), QStringLiteral("Ugo"), true, 1, kInstitution + 1);  // other institution
        badge(9106, QStringLiteral("600"), y0);
        person(9107, QStringLiteral("Blu"), QStringLiteral("Eva"));  // no badge
        person(9108, QStringLiteral("Bruni"), QStringLiteral("Ada"), false);  // a parent, not staff
        badge(9108, QStringLiteral("700"), y0);
        // The same name as 9102 in other letter case, so sorting by name has two entries that
        // compare equal.
        person(9109, QStringLiteral("Bianchi"), QStringLiteral("Anna"));
        badge(9109, QStringLiteral("302"), QDate(2043, 1, 1));  // starts after the year: out
        badge(9109, QStringLiteral("303"), QDate(2041, 3, 1), y0);  // ends on the first day: in
    }
    void cleanup()
    {
        delete m_conn;
        m_conn = nullptr;
    }

    void listsOncePerLiveBadgeOfTheYear()
    {
        TfrZetDblSelectPer fr;
        QCOMPARE(fr.lvLeft->columnCount(), 3);
        QCOMPARE(fr.lvLeft->headerItem()->text(0), QStringLiteral("Cognome Nome"));
        QCOMPARE(fr.lvRight->headerItem()->text(1), QStringLiteral("Badge"));
        QCOMPARE(fr.lvRight->headerItem()->text(2), QStringLiteral("Qualifica"));
        QCOMPARE(fr.lvLeft->columnWidth(0), 200);
        QCOMPARE(fr.lvLeft->columnWidth(2), 120);
        QCOMPARE(fr.paFiltro->height(), 25);
        QCOMPARE(fr.lvRight->topLevelItemCount(), 0);
        QCOMPARE(fr.SortColumn(), 0);

        // Both sides are sorted before comparing, so the order in which the picker first lists
        // people is not part of this check.
        QList<Row> got = rowsOf(fr.lvLeft);
        // ROSSI appears twice with one id, once for each badge; the other eight people yield three
        // entries between them.
        QList<Row> want{
            {QStringLiteral("ROSSI MARIO"), QStringLiteral("100"), QStringLiteral("ATA"), 9101},
            {QStringLiteral("ROSSI MARIO"), QStringLiteral("200"), QStringLiteral("ATA"), 9101},
            {QStringLiteral("bianchi anna"), QStringLiteral("301"), QString(), 9102},
            {QStringLiteral("Amato Carla"), QStringLiteral("100"), QStringLiteral("Docente"), 9103},
            {QStringLiteral("Bianchi Anna"), QStringLiteral("303"), QString(), 9109},
        };
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        QCOMPARE(got, want);

        // The list read, no transaction of this connection stays open: one kept for the
        // window's life would keep every row version written meanwhile, for all stations.
        QzQuery open(qqoQzGlobConn(), QStringLiteral(
            "SELECT COUNT(*) FROM MON$TRANSACTIONS WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION "
            "AND MON$TRANSACTION_ID <> CURRENT_TRANSACTION AND MON$READ_ONLY = 0"));
        // The counting query's own transaction is excluded, and so are read-only ones. The picker
        // is still alive at this point, so anything it held open would be counted.
        QCOMPARE(open.scalar().toInt(), 0);
    }

    void otherYearOrInstitutionListsNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("unknown year") << "QZUP_AnsId" << QVariant(QStringLiteral("1999"));
        // A missing year must give an empty list, not lift the filter and list everybody.
        QTest::newRow("no year") << "QZUP_AnsId" << QVariant();
        QTest::newRow("other institution") << "QZUP_DwgId" << QVariant(QStringLiteral("5"));
    }
    void otherYearOrInstitutionListsNothing()
    {
        QFETCH(QString, name);
        QFETCH(QVariant, value);
        xgvmGlobalVar()->SetValue(name, value);
        TfrZetDblSelectPer fr;
        QCOMPARE(fr.lvLeft->topLevelItemCount(), 0);
    }

    void movesItemsBothWays()
    {
        TfrZetDblSelectPer fr;
        // Attached before the first move, since a spy records only what is emitted after its
        // creation.
        QSignalSpy rightChanged(&fr, &TfrQzDoubleListView::lvRightChange);
        const int total = fr.lvLeft->topLevelItemCount();
        QVERIFY(!fr.buMoveRight->isEnabled());  // nothing selected yet
        QVERIFY(!fr.buMoveLeft->isEnabled());
        QVERIFY(!fr.buMoveAllLeft->isEnabled());

        QTreeWidgetItem *first = fr.lvLeft->topLevelItem(0);
        QTreeWidgetItem *third = fr.lvLeft->topLevelItem(2);
        // Taken before the move, while indexes 0 and 2 still point at these entries.
        const Row a = rowsOf(fr.lvLeft).at(0), c = rowsOf(fr.lvLeft).at(2);
        first->setSelected(true);
        third->setSelected(true);
        QVERIFY(fr.buMoveRight->isEnabled());
        QTest::mouseClick(fr.buMoveRight, Qt::LeftButton);
        // The skipped entry in between stays behind, and the two moved ones keep their relative
        // order.
        QCOMPARE(rowsOf(fr.lvRight), (QList<Row>{a, c}));  // caption, sub-items and data travel along
        QCOMPARE(fr.lvLeft->topLevelItemCount(), total - 2);
        QVERIFY(!rowsOf(fr.lvLeft).contains(a));
        QVERIFY(rightChanged.count() > 0);
        QCOMPARE(TfrQzDoubleListView::ItemIndex(fr.lvRight), 0);  // the moved ones are selected there

        // back to the left: appended at its end
        fr.lvRight->clearSelection();
        fr.lvRight->topLevelItem(1)->setSelected(true);
        QTest::mouseClick(fr.buMoveLeft, Qt::LeftButton);
        QCOMPARE(rowsOf(fr.lvRight), QList<Row>{a});
        QCOMPARE(rowsOf(fr.lvLeft).last(), c);

        QTest::mouseClick(fr.buMoveAllRight, Qt::LeftButton);
        QCOMPARE(fr.lvRight->topLevelItemCount(), total);
        QCOMPARE(fr.lvLeft->topLevelItemCount(), 0);
        // Each move button depends on its source list: with the left list empty there is nothing
        // more to send right.
        QVERIFY(!fr.buMoveAllRight->isEnabled());
        QTest::mouseClick(fr.buMoveAllLeft, Qt::LeftButton);
        QCOMPARE(fr.lvLeft->topLevelItemCount(), total);
        QCOMPARE(fr.lvRight->topLevelItemCount(), 0);

        // a double click moves the item under the pointer
        QTreeWidgetItem *item = fr.lvLeft->topLevelItem(0);
        // Entries sent back by the previous button may be selected as well; clearing first leaves
        // one candidate, so the count of 1 is meaningful.
        fr.lvLeft->clearSelection();
        item->setSelected(true);
        emit fr.lvLeft->itemDoubleClicked(item, 0);
        QCOMPARE(fr.lvRight->topLevelItemCount(), 1);
    }

    void sortsByColumn_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QStringList>("badges");
        // letter case is ignored; the two Bianchi compare equal and keep their order
        QTest::newRow("name") << 0 << QStringList{"Amato Carla", "?", "?", "ROSSI MARIO", "ROSSI MARIO"} << QStringList();
        // Badge 100 occurs twice and the name breaks the tie, putting Amato before ROSSI.
        QTest::newRow("badge, then name")
            << 1 << QStringList{"Amato Carla", "ROSSI MARIO", "ROSSI MARIO", "bianchi anna", "Bianchi Anna"}
            << QStringList{"100", "100", "200", "301", "303"};
        // Both lists stay empty because sortsByColumn() checks this column directly.
        QTest::newRow("qualification") << 2 << QStringList() << QStringList();
    }
    void sortsByColumn()
    {
        QFETCH(int, col);
        QFETCH(QStringList, captions);
        QFETCH(QStringList, badges);
        TfrZetDblSelectPer fr;
        // Emitting the header's signal stands for a click on the column title.
        emit fr.lvLeft->header()->sectionClicked(col);
        QCOMPARE(fr.SortColumn(), col);
        const QStringList got = column(fr.lvLeft, 0);
        if (col == 0) {
            QCOMPARE(got.size(), captions.size());
            // "?" marks the two Bianchi places. They compare equal, so which one comes first
            // depends on the order the list was filled in; they are checked in lower case after
            // the loop.
            for (int i = 0; i < got.size(); ++i)
                if (captions.at(i) != QLatin1String("?"))
                    QCOMPARE(got.at(i), captions.at(i));
            QCOMPARE(got.at(1).toLower(), QStringLiteral("bianchi anna"));
            QCOMPARE(got.at(2).toLower(), QStringLiteral("bianchi anna"));
        } else if (col == 1) {
            QCOMPARE(got, captions);
            QCOMPARE(column(fr.lvLeft, 1), badges);
        } else {
            const QStringList q = column(fr.lvLeft, 2);
            // Empty texts sort first: the two Bianchi have no qualification. ATA then appears
            // twice because ROSSI has two badges.
            QCOMPARE(q.mid(0, 2), (QStringList{QString(), QString()}));
            QCOMPARE(q.mid(2), (QStringList{"ATA", "ATA", "Docente"}));
        }
    }

    void sortColumnIsSharedAndRightListSorts()
    {
        TfrZetDblSelectPer fr;
        QTest::mouseClick(fr.buMoveAllRight, Qt::LeftButton);
        // The title clicked belongs to the right list, yet SortColumn() changes for the whole
        // picker.
        emit fr.lvRight->header()->sectionClicked(1);
        QCOMPARE(fr.SortColumn(), 1);
        QCOMPARE(column(fr.lvRight, 1), (QStringList{"100", "100", "200", "301", "303"}));
        // the selection survives the sort
        QCOMPARE(fr.lvRight->selectedItems().size(), 5);
    }

    void comparisonIgnoresCase()
    {
        ProbePicker fr;
        // Built on the stack and never added to a list, so no tree takes ownership of them.
        QTreeWidgetItem a(QStringList{QStringLiteral("BIANCHI ANNA"), QStringLiteral("9"), QStringLiteral("ata")});
        QTreeWidgetItem b(QStringList{QStringLiteral("bianchi anna"), QStringLiteral("1"), QStringLiteral("ATA")});
        // Sorting by name has no second criterion: badges 9 and 1 differ, and the result is still
        // 0.
        QCOMPARE(fr.lvCompare(&a, &b), 0);
        emit fr.lvLeft->header()->sectionClicked(1);
        QVERIFY(fr.lvCompare(&a, &b) > 0);  // badge first
        emit fr.lvLeft->header()->sectionClicked(2);
        // By qualification "ata" equals "ATA", and the differing badges again play no part.
        QCOMPARE(fr.lvCompare(&a, &b), 0);
    }

    void fillErrorReachesTheHost()
    {
        // The picker's query needs this column, so filling fails. Tests that run later need it
        // too, and must therefore open a database in which it is present.
        exec(QStringLiteral("ALTER TABLE TQUAP_QUALPERS DROP SQUAPSDESC"));
        bool threw = false;
        try {
            // The error comes out of the constructor, so the host never gets a half-filled picker.
            TfrZetDblSelectPer fr;
        } catch (const QzError &) {
            threw = true;
        }
        QVERIFY(threw);
        // A null override cursor means that the wait cursor is also restored when filling ends in
        // an exception.
        QVERIFY(!QApplication::overrideCursor());  // the wait cursor is gone again
    }

    void wizardForwardCheckSeesSelection()
    {
        PickWizard wiz;
        TfrZetDblSelectPer *fr = wiz.frZetDblSelectPer1;
        QCOMPARE(wiz.CurrentPage(), 0);
        QVERIFY(!wiz.buNext->isEnabled());
        fr->lvLeft->topLevelItem(0)->setSelected(true);
        QVERIFY(!wiz.buNext->isEnabled());  // chosen in the left list only
        QTest::mouseClick(fr->buMoveRight, Qt::LeftButton);
        QVERIFY(wiz.buNext->isEnabled());
        // Clearing the selection changes no entries, yet it has to raise lvRightChange, or Next
        // would stay enabled.
        fr->lvRight->clearSelection();
        QVERIFY(!wiz.buNext->isEnabled());  // entries there, none selected
        fr->lvRight->topLevelItem(0)->setSelected(true);
        QVERIFY(wiz.buNext->isEnabled());
        // An empty right list has no selected index, so ItemIndex() is -1 and Next goes off again.
        QTest::mouseClick(fr->buMoveAllLeft, Qt::LeftButton);
        QVERIFY(!wiz.buNext->isEnabled());
    }
};

QTEST_MAIN(TestDblSelectPer)
#include "tst_dblselectper.moc"
