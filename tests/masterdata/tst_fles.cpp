/*
 * Drives the flexibility window through its actions and edit fields, then reads the tables to see
 * what was really stored. The flexibility list is the master and the band list its detail, both on
 * data sets of dmZETOrari, so the current flexibility decides which bands are seen and where a new
 * one goes. init() opens the window on tables without any flexibility; tests that need rows call
 * flexibilities() first. Refused saves are recognised by the recorded message, by the data set
 * staying out of browse state and by the unchanged table.
 */
#include <QtTest>
#include <QAction>
#include <QToolButton>
#include "core/ZETmConn.h"
#include "masterdata/ZEtfFles.h"
#include "masterdata/ZETmOrari.h"
#include "masterdata/ZETmTab.h"
#include "masterdata/ZETrFasceFless.h"
#include "masterdata/ZetrFles.h"
#include "masterdata/ZEtrTfl.h"
#include "masterdata/zetfTfl.h"
#include "suite/QzClassRegistry.h"
#include "suite/QzConnection.h"
#include "suite/QzDBEdits.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzSql.h"
#include "tests/support/TestDb.h"
#include "tests/support/TestFixtures.h"

// The flexibility window with its bands, and the read-only band kinds.
class TestFles : public QObject, TMasterDataFixture
{
    Q_OBJECT
    TfrZETFles *ff = nullptr;
    // Both frames belong to the window, so these pointers are valid only between init() and the
    // reset in cleanup().
    TfrZETFasceFless *fb = nullptr;

    // Read afresh on each call, since init() builds the data modules anew for every test.
    QzQueryCollection *bands() const { return dmZETOrari->xqcFasceFless; }
    // Flexibility 10 with a "before" band of 10 and an "after" band of 15; flexibility 11 without bands.
    void flexibilities()
    {
        exec("INSERT INTO TFLES_FLESS (IFLESID, SFLESCOD, SFLESLDESC) VALUES (10, 'F1', 'Prima e dopo')");
        exec("INSERT INTO TFLES_FLESS (IFLESID, SFLESCOD, SFLESLDESC) VALUES (11, 'F2', 'Senza fasce')");
        exec("INSERT INTO TFTA_FASCEFLESS (IFTAID, IFLESID, ITFLID, ITFFID, IFTADURATA) VALUES (100, 10, 4, 1, 10)");
        exec("INSERT INTO TFTA_FASCEFLESS (IFTAID, IFLESID, ITFLID, ITFFID, IFTADURATA) VALUES (101, 10, 4, 2, 15)");
        // The rows were written by SQL behind the open data set, which sees them only after a
        // refresh. The Locate() then makes 10 the current flexibility. A failed QVERIFY leaves
        // only this helper, and the calling test goes on.
        dmZETOrari->xqcFles->Refresh();
        QVERIFY(dmZETOrari->xqcFles->Locate("IFLESID", 10));
    }

private slots:
    void init()
    {
        QString error;
        QVERIFY2(openConnection(&error), qPrintable(error));
        // The data modules come before the window, whose data sets are already open once it is
        // shown.
        createOrari();
        dmZetTab = new TdmZetTab(nullptr);
        dmZetTab->DataModuleCreate();
        scriptPrompts();
        QVERIFY(qobject_cast<TfmZETFles *>(openWindow(QStringLiteral("TfmZetFles"))));
        // openWindow() has filled m_window, and the frames are looked up by object name. A renamed
        // frame gives null and stops the test here.
        ff = m_window->findChild<TfrZETFles *>("frZETFles1");
        fb = m_window->findChild<TfrZETFasceFless *>("frZETFasceFless1");
        QVERIFY(ff && fb);
    }
    void cleanup()
    {
        // The window goes first, while the modules its frames work with still exist; then
        // dmZetTab, then whatever the fixture made.
        m_window.reset();
        delete dmZetTab;
        dmZetTab = nullptr;
        tearDown();
    }

    void window()
    {
        auto *fm = qobject_cast<TfmZETFles *>(m_window.get());
        QCOMPARE(fm->windowTitle(), QStringLiteral("Flessibilità"));
        QCOMPARE(fm->HelpContext(), 100090);
        QVERIFY(dmZETOrari->xqcFles->Active());
        QVERIFY(bands()->Active());
        // Three characters at most, which is why the typed code in upperCase() is "fl1".
        QCOMPARE(ff->xdeSCod->maxLength(), 3);
        // no flexibility: no band can be added
        QVERIFY(!fb->xacInsert->isEnabled());
        // Closing the window closes the master and the detail data set alike.
        m_window->close();
        QVERIFY(!dmZETOrari->xqcFles->Active());
        QVERIFY(!bands()->Active());
    }

    // The band list follows the current flexibility.
    void bandsFollow()
    {
        flexibilities();
        QCOMPARE(bands()->RecordCount(), 2);
        // The band of side 1 comes first, ahead of band 101 on side 2.
        QCOMPARE(bands()->Value(0, "STFFLDESC").toString(), QStringLiteral("Prima dell'orario"));
        QVERIFY(fb->xacInsert->isEnabled());
        // Moving the master is enough: the bands are not refreshed by hand, and flexibility 11
        // must show none.
        QVERIFY(dmZETOrari->xqcFles->Locate("IFLESID", 11));
        QCOMPARE(bands()->RecordCount(), 0);
    }

    // Typed codes and descriptions are upper case.
    void upperCase()
    {
        // Only a to z are raised. Digits, the space and the accented letter pass unchanged, so
        // "àb" becomes "àB".
        QCOMPARE(TfrZETFles::xdeSCodKeyPress(QStringLiteral("fl1 àb")), QStringLiteral("FL1 àB"));
        ff->xacInsert->trigger();
        // Key events are sent instead of setText(), because the conversion works on typed keys.
        QTest::keyClicks(ff->xdeSCod, "fl1");
        QTest::keyClicks(ff->xdeSDesc, "mattina");
        QCOMPARE(ff->xdeSCod->text(), QStringLiteral("FL1"));
        ff->xacPost->trigger();
        // No flexibilities() here, so the saved row is the only one and the query yields a single
        // value.
        QCOMPARE(QzQuery(db(), "SELECT SFLESCOD || '|' || SFLESLDESC FROM TFLES_FLESS").scalar().toString(),
                 QStringLiteral("FL1|MATTINA"));
    }

    void oneBandPerSide_data()
    {
        QTest::addColumn<bool>("insert");
        QTest::addColumn<int>("side");
        QTest::addColumn<bool>("refused");
        // Flexibility 10 already has sides 1 and 2, and 3 is free. Editing always starts from band
        // 100 on side 1, so going to side 2 meets band 101.
        QTest::newRow("second before band") << true << 1 << true;
        QTest::newRow("second after band") << true << 2 << true;
        QTest::newRow("a further before band") << true << 3 << false;
        QTest::newRow("before band keeps its side") << false << 1 << false;
        QTest::newRow("before band onto the after side") << false << 2 << true;
    }
    // A flexibility has one live band per application side; a band does not count itself.
    void oneBandPerSide()
    {
        QFETCH(bool, insert);
        QFETCH(int, side);
        QFETCH(bool, refused);
        flexibilities();
        if (insert) {
            fb->xacInsert->trigger();
            // A new band has no kind yet and gets 4, like the stored ones; the edited band already
            // has it.
            fb->xdblFles->SetKeyValue(4);
        } else {
            QVERIFY(bands()->Locate("IFTAID", 100));
            fb->xacEdit->trigger();
        }
        fb->xdliTff->SetKeyValue(side);
        // The stored bands have widths 10 and 15, so a width of 20 marks the row this test tried
        // to write.
        fb->xdeDurata->setText("20");
        // Cleared right before the save, so the texts compared below come from the save alone.
        m_prompter.clear();
        fb->xacPost->trigger();
        if (refused) {
            QCOMPARE(m_prompter.texts(), QStringList{"Fascia di Applicazione gia' assegnata"});
            // The user's input is kept after a refusal: the data set is still inserting or
            // editing, and no row has width 20.
            QVERIFY(bands()->state() != QzQueryCollection::dsBrowse);
            QCOMPARE(count("SELECT COUNT(*) FROM TFTA_FASCEFLESS WHERE IFTADURATA = 20"), 0);
        } else {
            QCOMPARE(m_prompter.texts(), QStringList());
            // Also checks that the new band took the key of the current flexibility, which the
            // test does not set itself.
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM TFTA_FASCEFLESS WHERE IFLESID = 10 AND IFTADURATA = 20 "
                                          "AND ITFFID = %1").arg(side)), 1);
            QCOMPARE(count("SELECT COUNT(*) FROM TFTA_FASCEFLESS"), insert ? 3 : 2);
        }
        // Whatever the case did, band 100 is still the one band on side 1 of flexibility 10. It is
        // counted at first, then left out when its own key is passed, and flexibility 11 has none.
        QCOMPARE(IsBandTaken(1, 10), 1);
        QCOMPARE(IsBandTaken(1, 10, 1, 100), 0);
        QCOMPARE(IsBandTaken(1, 11), 0);
    }

    void typedWidth_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("refused");
        QTest::newRow("zero") << "0" << true;
        // Letters after the zero must not get it past the lower limit.
        QTest::newRow("zero with letters") << "0abc" << true;
        QTest::newRow("one") << "1" << false;
        QTest::newRow("largest") << "9999" << false;
    }
    // A typed width stays within the arrows' 1..9999.
    void typedWidth()
    {
        QFETCH(QString, typed);
        QFETCH(bool, refused);
        flexibilities();
        fb->xacInsert->trigger();
        fb->xdblFles->SetKeyValue(4);
        // Side 3 is free in flexibility 10, so a refusal can come only from the width.
        fb->xdliTff->SetKeyValue(3);
        fb->xdeDurata->clear();
        QTest::keyClicks(fb->xdeDurata, typed);
        m_prompter.clear();
        fb->xacPost->trigger();
        const int stored = count("SELECT COUNT(*) FROM TFTA_FASCEFLESS WHERE ITFFID = 3");
        if (refused) {
            QCOMPARE(m_prompter.texts(), QStringList{"La durata della fascia deve essere compresa tra 1 e 9999 minuti"});
            QVERIFY(bands()->state() != QzQueryCollection::dsBrowse);
            QCOMPARE(stored, 0);
        } else {
            QCOMPARE(m_prompter.texts(), QStringList());
            // count() returns the single number a query yields, so here it reads the stored width
            // itself.
            QCOMPARE(count("SELECT IFTADURATA FROM TFTA_FASCEFLESS WHERE ITFFID = 3"), typed.toInt());
        }
    }

    void arrows_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<bool>("up");
        QTest::addColumn<int>("after");
        QTest::newRow("down from 2") << 2 << false << 1;
        // The two limit rows have the same start and result: a step beyond 1 or 9999 leaves the
        // value alone.
        QTest::newRow("down stops at 1") << 1 << false << 1;
        QTest::newRow("up from 15") << 15 << true << 16;
        QTest::newRow("up stops at 9999") << 9999 << true << 9999;
    }
    // The arrows edit the current band's width within 1..9999, never wrapping.
    void arrows()
    {
        QFETCH(int, start);
        QFETCH(bool, up);
        QFETCH(int, after);
        flexibilities();
        // The width is set by SQL so that values at the limits need no typing; the refresh brings
        // it into the data set before the band is made current.
        exec(QStringLiteral("UPDATE TFTA_FASCEFLESS SET IFTADURATA = %1 WHERE IFTAID = 101").arg(start));
        bands()->Refresh();
        QVERIFY(bands()->Locate("IFTAID", 101));
        QCOMPARE(fb->UpDown2->Position(), start);
        up ? fb->UpDown2->StepUp() : fb->UpDown2->StepDown();
        QCOMPARE(fb->UpDown2->Position(), after);
        // A real step, such as 15 to 16, puts the data set in edit state and reaches the table
        // only with the save. At a limit there is nothing to save, and the last check proves the
        // stored width is still the start.
        if (after != start) {
            QCOMPARE(bands()->state(), QzQueryCollection::dsEdit);
            QCOMPARE(fb->xdeDurata->text(), QString::number(after));
            fb->xacPost->trigger();
        }
        QCOMPARE(count("SELECT IFTADURATA FROM TFTA_FASCEFLESS WHERE IFTAID = 101"), after);
    }

    // The band kinds window shows the kinds and allows no editing.
    void bandKinds()
    {
        // This window is held by the test itself, apart from m_window, and fm is only a typed view
        // of the same object.
        std::unique_ptr<QWidget> w(QzClassRegistry::instance().Create(QStringLiteral("tfmzettfl"), nullptr));
        auto *fm = qobject_cast<TfmZetTfl *>(w.get());
        QVERIFY(fm);
        w->show();
        QCOMPARE(fm->windowTitle(), QStringLiteral("Fasce di Flessibilita'"));
        QCOMPARE(fm->HelpContext(), 100200);
        QVERIFY(dmZetTab->xqcTfl->Active());
        QCOMPARE(dmZetTab->xqcTfl->RecordCount(), 5);
        // The actions must be absent altogether, not just disabled, so the lookup by name has to
        // give null.
        QVERIFY(!fm->frZeTTfl1->findChild<QAction *>("xacInsert"));
        QVERIFY(!fm->frZeTTfl1->findChild<QAction *>("xacEdit"));
        QVERIFY(fm->frZeTTfl1->xdeTflLDesc->ReadOnlyAlways());
        QCOMPARE(fm->frZeTTfl1->Model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Fascia di flessibilita'"));
        w->close();
        QVERIFY(!dmZetTab->xqcTfl->Active());
    }
};

QTEST_MAIN(TestFles)
#include "tst_fles.moc"
