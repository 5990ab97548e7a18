/*
 * Drives the mapping, lookup and parameter dialogs with simulated keys and clicks. Before each
 * test, init refills the shared map and lookup datasets; setUp hands both to a mapping dialog, so
 * what the dialog writes is read back straight from map. The lookup runs its own event loop inside
 * the key press that opens it, so pressInGrid queues its checks before sending the key.
 * STATUS__FLAG carries a letter and a run id, and the cell colours follow from it.
 */
#include <QtTest>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include "loader/gvoFLookup.h"
#include "loader/gvoFParams.h"
#include "loader/gvoRParamDate.h"
#include "loader/gvoRParamEdit.h"
#include "loader/gvoFMappTab.h"
#include "loader/gvoMLoader.h"
#include "suite/QzClientDataSet.h"
#include "suite/QzClientGrid.h"
#include "suite/QzColors.h"
#include "suite/QzMessageDlg.h"
#include <QLabel>
#include <QPlainTextEdit>

namespace {
// The dialog gets this as its run id. The flags in fillMap end in another id, which is how an old
// mark is told from one made in this run.
const QString kRun = QStringLiteral("20240901-080000-000");

// The rows stand for the three cases of opening the lookup: FER has no key, PES has key 99, which
// fillLookup does not contain, and MAL has key 21, which it does.
void fillMap(TQzClientDataSet &map, bool withStatus = true)
{
    QVector<QzFieldDef> defs{{QStringLiteral("IN_Cod"), QzFieldType::String, 50},
                             {QStringLiteral("IN_Des"), QzFieldType::String, 50},
                             {QStringLiteral("OUT_id"), QzFieldType::String, 10},
                             {QStringLiteral("OUT_des"), QzFieldType::String, 60}};
    QVector<QVector<QVariant>> rows{{QStringLiteral("FER"), QStringLiteral("Ferie estive"), QVariant(), QVariant()},
                                    {QStringLiteral("PES"), QStringLiteral("Esame"), QStringLiteral("99"), QStringLiteral("VECCHIO")},
                                    {QStringLiteral("MAL"), QStringLiteral("Malattia"), QStringLiteral("21"), QStringLiteral("MALATTIA")}};
    if (withStatus) {
        // The definition and one value per row are added together, so that each row keeps as many
        // values as there are fields.
        defs << QzFieldDef{QStringLiteral("STATUS__FLAG"), QzFieldType::String, 30};
        rows[0] << QVariant();
        rows[1] << QStringLiteral("M20230101-000000-000");
        rows[2] << QStringLiteral("A20230101-000000-000");
    }
    map.SetData(defs, rows);
}

// In the first row ITSAID is 1 but ITSACOD is 0, so the key and the visible code are not
// interchangeable. The last description holds an apostrophe for the search test.
void fillLookup(TQzClientDataSet &l)
{
    l.SetData({{QStringLiteral("ITSAID"), QzFieldType::Integer, 0},
               {QStringLiteral("ITSACOD"), QzFieldType::Integer, 0},
               {QStringLiteral("STSALDESC"), QzFieldType::String, 255}},
              {{1, 0, QStringLiteral("PRESENZA")}, {20, 20, QStringLiteral("FERIE")},
               {21, 21, QStringLiteral("MALATTIA")}, {22, 22, QStringLiteral("PERMESSO PER L'ESAME")}});
}

// focusWidget() gives the child that has the focus or would get it once the window is active, so
// the checks do not depend on window activation.
QWidget *focusOf(QWidget *window)
{
    return window->focusWidget();
}
}

class TestMappingDialogs : public QObject
{
    Q_OBJECT

    TQzClientDataSet map;
    // The dialogs work on these members by pointer. Each dialog is local to a test, so the
    // datasets outlive it.
    TQzClientDataSet lookup;
    int reloads = 0;

    // Each dataset is set before its column list, because the field names in the list are looked
    // up in the dataset.
    void setUp(TfmMappTab &f)
    {
        f.SetCode(QStringLiteral("MAPTAG"));
        f.SetCaption(QStringLiteral("Tipi di assenza"));
        f.SetRunId(kRun);
        // Only counts, so F5 can be observed while the lookup rows stay the same.
        f.SetLookupReload([this]() { ++reloads; });
        f.SetMapDataSet(&map);
        // Entries read title=field:width and are separated by semicolons. The double semicolon
        // makes an empty entry on purpose.
        f.SetColumns(QStringLiteral("Codice=IN_Cod:80;Descrizione=IN_Des:200;;Tipo=OUT_id:60;Descrizione Talmero=OUT_des:220"));
        // The map field stands on the left and the lookup field on the right: choosing the row
        // with ITSAID 22 puts 22 in OUT_id and its description in OUT_des.
        f.SetWriteFields(QStringLiteral("OUT_id=ITSAID;OUT_des=STSALDESC"));
        f.SetKeyField(QStringLiteral("OUT_id"));
        // Columns 0 and 1, the incoming code and description, are fixed; the mapped values start
        // at column 2.
        f.SetFixedCols(2);
        f.SetLookupDataSet(&lookup);
        f.SetLookupTitle(QStringLiteral("Tipi di servizio e assenza"));
        f.SetLookupColumns(QStringLiteral("Codice=ITSACOD:70;Descrizione=STSALDESC:300"));
        f.SetLookupKeyField(QStringLiteral("ITSAID"));
    }

    // Presses a key in the mapping grid; while the lookup list is open, act runs inside it.
    void pressInGrid(TfmMappTab &f, Qt::Key key, std::function<void(TfmLookup *)> act)
    {
        bool ran = false;
        // Must be queued before the key is sent: keyClick returns only after the lookup has
        // closed, so the timer fires inside the lookup's event loop.
        QTimer::singleShot(0, this, [&]() {
            TfmLookup *l = f.Lookup();
            QVERIFY(l->isVisible());
            act(l);
            ran = true;
            // A failed check inside act returns from act alone, and some callers leave the lookup
            // open. Without this reject the key press would not return.
            if (l->isVisible())
                l->reject();
        });
        QTest::keyClick(f.grX->FocusView(), key);
        // Stays false when the key opened no lookup, so the checks in act cannot be skipped
        // unnoticed.
        QVERIFY(ran);
    }

private slots:
    // Qt Test calls this before each test function; the tests edit map and filter lookup, so both
    // start afresh.
    void init()
    {
        fillMap(map);
        fillLookup(lookup);
        reloads = 0;
    }

    void mappingDialogDrivenByKeys()
    {
        TfmMappTab f;
        setUp(f);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QCOMPARE(f.windowTitle(), QStringLiteral("Tipi di assenza"));
        QCOMPARE(f.grX->ColumnCount(), 4);   // the empty entry is skipped
        QVERIFY(f.paHelp->isVisible());
        map.First();

        // an unmapped row: the lookup opens on its search field; the typed text finds the row
        pressInGrid(f, Qt::Key_Return, [&](TfmLookup *l) {
            QCOMPARE(l->windowTitle(), QStringLiteral("Tipi di servizio e assenza"));
            QCOMPARE(focusOf(l), static_cast<QWidget *>(l->edFind));
            QTest::keyClick(l->edFind, Qt::Key_Right);           // to the description column
            QCOMPARE(l->grX->SelectedIndex(), 1);
            // The selected column leads the sort order and ITSACOD follows it.
            QCOMPARE(lookup.IndexFieldNames(), QStringList({"STSALDESC", "ITSACOD"}));
            QTest::keyClick(l->grX->FocusView(), Qt::Key_P, Qt::ShiftModifier);   // typing in the grid goes to the search
            QCOMPARE(l->edFind->text(), QStringLiteral("P"));
            // The field now reads "Permesso per l'", yet the row is in capitals, so the search
            // ignores case.
            QTest::keyClicks(l->edFind, QStringLiteral("ermesso per l'"));
            QTest::keyClick(l->edFind, Qt::Key_Return);
            QCOMPARE(lookup.RecordCount(), 1);                    // an apostrophe searches like any letter
            QCOMPARE(focusOf(l), static_cast<QWidget *>(l->grX->FocusView()));
            // The first Enter filtered the list and moved the focus to the grid; this second one
            // accepts the row and closes the lookup.
            QTest::keyClick(l->grX->FocusView(), Qt::Key_Return);
            QVERIFY(!l->isVisible());
        });
        map.First();
        QCOMPARE(map.AsString(QStringLiteral("OUT_id")), QStringLiteral("22"));
        QCOMPARE(map.AsString(QStringLiteral("OUT_des")), QStringLiteral("PERMESSO PER L'ESAME"));
        // The chosen row is marked M plus the current run id, where the flag was null before.
        QCOMPARE(map.AsString(QStringLiteral("STATUS__FLAG")), QStringLiteral("M") + kRun);
        QCOMPARE(f.CellColor(0, 2), QzBgrColor(0xFFFF00));

        // a key no longer in the list: the search field again; Esc leaves the row as it was
        map.SetRecNo(1);
        pressInGrid(f, Qt::Key_Return, [&](TfmLookup *l) {
            QVERIFY(!lookup.Filtered());   // the earlier search is gone
            QCOMPARE(focusOf(l), static_cast<QWidget *>(l->edFind));
            QTest::keyClick(l->edFind, Qt::Key_Escape);
            QVERIFY(!l->isVisible());
        });
        // Record numbers start at 0, so 1 is the PES row.
        QCOMPARE(map.RecNo(), 1);
        QCOMPARE(map.AsString(QStringLiteral("OUT_id")), QStringLiteral("99"));
        QCOMPARE(map.AsString(QStringLiteral("STATUS__FLAG")), QStringLiteral("M20230101-000000-000"));

        // a key in the list: F8 opens the grid on that row; F5 reloads, F9 switches the search mode
        map.SetRecNo(2);
        pressInGrid(f, Qt::Key_F8, [&](TfmLookup *l) {
            // Key 21 is found, so the focus starts in the grid and not in the search field.
            QCOMPARE(focusOf(l), static_cast<QWidget *>(l->grX->FocusView()));
            QCOMPARE(lookup.AsString(QStringLiteral("ITSAID")), QStringLiteral("21"));
            QTest::keyClick(l->grX->FocusView(), Qt::Key_F5);
            QCOMPARE(reloads, 1);
            QTest::keyClick(l->grX->FocusView(), Qt::Key_F9);
            QVERIFY(l->rbContains->isChecked());
            QCOMPARE(focusOf(l), static_cast<QWidget *>(l->edFind));
            // ESAME stands at the end of "PERMESSO PER L'ESAME", so only the contains mode finds
            // it.
            QTest::keyClicks(l->edFind, QStringLiteral("ESAME"));
            QTest::keyClick(l->edFind, Qt::Key_Return);
            QCOMPARE(lookup.RecordCount(), 1);
            // The cursor is at the end of the text, where an ordinary Delete would remove nothing;
            // here the key empties the whole field.
            QTest::keyClick(l->edFind, Qt::Key_Delete);
            QVERIFY(l->edFind->text().isEmpty());
            QTest::keyClick(l->edFind, Qt::Key_Escape);
        });
        QCOMPARE(map.AsString(QStringLiteral("OUT_id")), QStringLiteral("21"));

        // Delete clears the mapping but keeps the row's mark (and so its colour)
        QTest::keyClick(f.grX->FocusView(), Qt::Key_Delete);
        QVERIFY(map.AsString(QStringLiteral("OUT_id")).isEmpty());
        QVERIFY(map.AsString(QStringLiteral("OUT_des")).isEmpty());
        QCOMPARE(map.AsString(QStringLiteral("STATUS__FLAG")), QStringLiteral("A20230101-000000-000"));
        // The kept flag is an A with an older run id, hence the same colour as "Avecchio" in
        // rowColours.
        QCOMPARE(f.CellColor(2, 3), QzBgrColor(0xD6D6D6));

        // a search on a numeric column only flashes the search field
        map.SetRecNo(0);
        pressInGrid(f, Qt::Key_Return, [&](TfmLookup *l) {
            // Column 0 shows ITSACOD, an integer field. It is selected explicitly, since the first
            // search above had moved to column 1.
            l->grX->SetSelectedIndex(0);
            l->edFind->setText(QStringLiteral("2"));
            QTest::keyClick(l->edFind, Qt::Key_Return);
            QVERIFY(!lookup.Filtered());
            QCOMPARE(l->edFind->palette().color(QPalette::Base), QzBgrColor(0x0000FF));
            // qWait keeps processing events, which lets the flash end before the colour is read
            // again.
            QTest::qWait(300);
            QVERIFY(l->edFind->palette().color(QPalette::Base) != QzBgrColor(0x0000FF));
        });

        QTest::mouseClick(f.buBreak, Qt::LeftButton);
        QVERIFY(f.BreakRequested());
        QVERIFY(!f.isVisible());
    }

    void rowColours()
    {
        TfmMappTab f;
        setUp(f);
        struct Case { QVariant flag; unsigned int bgr; };
        // The letter is read first, then the rest is compared with the run id: M gives 0xFFFF00
        // for this run and 0xFFFF80 for another, A gives 0xFFFFFF and 0xD6D6D6. A null flag and
        // the unknown letter X share 0x80FFFF, even though X carries the current run id.
        const Case cases[] = {
            {QVariant(), 0x80FFFF}, {QStringLiteral("M") + kRun, 0xFFFF00}, {QStringLiteral("Mvecchio"), 0xFFFF80},
            {QStringLiteral("A") + kRun, 0xFFFFFF}, {QStringLiteral("Avecchio"), 0xD6D6D6}, {QStringLiteral("X") + kRun, 0x80FFFF},
        };
        for (const Case &c : cases) {
            map.First();
            map.Edit();
            map.SetFieldByName(QStringLiteral("STATUS__FLAG"), c.flag);
            map.Post();
            QCOMPARE(f.CellColor(0, 3), QzBgrColor(c.bgr));
            QCOMPARE(f.CellColor(0, 1), QzBgrColor(0xFF8080));   // fixed columns: the incoming data
        }
        // The view paints from the model's background role, so the model has to agree with
        // CellColor.
        QCOMPARE(f.grX->Model()->data(f.grX->Model()->index(0, 1), Qt::BackgroundRole).value<QColor>(), QzBgrColor(0xFF8080));

        // without a status field: no hint, no legend, the grid's own colours
        TQzClientDataSet plain;
        // Declared before the dialog that points to it, so it is destroyed after it.
        fillMap(plain, false);
        TfmMappTab g;
        g.SetMapDataSet(&plain);
        g.SetColumns(QStringLiteral("Codice=IN_Cod:80"));
        // A child of a hidden window is not visible in any case, so the check on paHelp means
        // something only after show().
        g.show();
        QVERIFY(!g.paHelp->isVisible());
        // An invalid colour stands for no colour of its own.
        QVERIFY(!g.CellColor(0, 0).isValid());
    }

    void columnListsThatCannotBeArranged()
    {
        TfmMappTab f;
        f.SetMapDataSet(&map);
        try {
            f.SetColumns(QStringLiteral("Codice=IN_Cod:80;Manca=NON_C_E:40"));
            // QFAIL returns from the test and throws nothing, so the handlers below cannot swallow
            // it.
            QFAIL("a missing field was shown");
        } catch (const EGvoHardException &) {
            // This handler comes before the QzError one, so a wrapped error cannot pass for the
            // expected one even if it is a QzError too.
            QFAIL("the mapping grid passes the dataset's error unchanged");
        } catch (const QzError &e) {
            QCOMPARE(e.message(), QStringLiteral("Campo NON_C_E non trovato"));
        }
        TfmLookup l;
        l.SetDataSet(&lookup);
        // The first list has a width that is not a number, the second a field that does not exist.
        // The lookup reports both with the same prefix.
        for (const char *cols : {"Codice=ITSACOD:largo", "Codice=MANCA:70"}) {
            try {
                l.SetColumns(QLatin1String(cols));
                QFAIL("a wrong column list was arranged");
            } catch (const EGvoHardException &e) {
                QVERIFY(e.message().startsWith(QStringLiteral("ArrangeCols FAULT --> ")));
            }
        }
        // the lookup is at least 600 pixels wide, and as wide as its columns need
        l.SetColumns(QStringLiteral("Codice=ITSACOD:70;Descrizione=STSALDESC:300"));
        // The columns need only 70 + 1 + 300 + 1 + 50 = 422 pixels, so the minimum applies.
        QCOMPARE(l.width(), 600);
        l.SetColumns(QStringLiteral("Codice=ITSACOD:300;Descrizione=STSALDESC:400"));
        // Each column adds one pixel and the window another 50, giving 752, which is above the
        // minimum.
        QCOMPARE(l.width(), 300 + 1 + 400 + 1 + 50);
    }

    void parameterDialogHelpAndWrongDate()
    {
        // Collects the dialog's messages, which are read back through texts().
        QzScriptedPrompter prompter;
        QzPrompterScope scope(&prompter);
        TfmPar d;
        d.SetTitle(QStringLiteral("Parametri dell'importazione"));
        auto *text = new TfrParamEdit(&d, QStringLiteral("String"));
        text->SetName(QStringLiteral("Nota"));
        text->SetDescription(QStringLiteral("Testo libero"));
        auto *date = new TfrParamDate(&d, QStringLiteral("date"));
        date->SetName(QStringLiteral("Dal"));
        date->SetDescription(QStringLiteral("Primo giorno"));
        d.AddFrame(text);
        d.AddFrame(date);
        // The type was given as "String" and comes back in lower case.
        QCOMPARE(text->DataType(), QStringLiteral("string"));
        QCOMPARE(d.paTitle->text(), QStringLiteral("Parametri dell'importazione"));
        d.show();
        // Focus events reach only the active window, and the help text and label colour checked
        // below follow the focus.
        QVERIFY(QTest::qWaitForWindowActive(&d));
        date->edDate->setFocus();
        QCOMPARE(d.meDisplay->toPlainText(), QStringLiteral("Primo giorno"));
        QCOMPARE(date->laParam->palette().color(QPalette::WindowText), QzBgrColor(0xFF0000));
        text->edP->setFocus();
        QCOMPARE(d.meDisplay->toPlainText(), QStringLiteral("Testo libero"));
        QVERIFY(date->laParam->palette().color(QPalette::WindowText) != QzBgrColor(0xFF0000));

        // a date typed wrong keeps the dialog open; an empty one gives the zero date
        date->edDate->setText(QStringLiteral("31/02/2024"));
        // The text has the right form, but February has no 31st day, so OK leaves the dialog open.
        d.buOk->click();
        QVERIFY(d.isVisible());
        QCOMPARE(prompter.texts(), QStringList({QStringLiteral("\"Dal\": la data \"31/02/2024\" non è valida (gg/mm/aaaa)")}));
        date->edDate->clear();
        QCOMPARE(date->Value(), QStringLiteral("30/12/1899"));
        // The empty date is shown as empty text although Value() gives 30/12/1899.
        QCOMPARE(date->DisplayValue(), QString());
        date->edDate->setText(QStringLiteral("01/09/2024"));
        d.buOk->click();
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(date->Value(), QStringLiteral("01/09/2024"));
    }
};

QTEST_MAIN(TestMappingDialogs)
#include "tst_mappingdialogs.moc"
