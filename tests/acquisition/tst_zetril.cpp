/*
 * Fills the clock model table with a current, an ended and an archived row, opens the window
 * registered as TFMZETRIL and checks what it shows. The rows come from the dataset in the global
 * dmZetTab, which the test creates before the window and deletes after it. Selecting a grid row
 * moves that dataset's current record, and the detail fields follow it.
 */
#include <QtTest>
#include <QAction>
#include <QTabWidget>
#include <QTableView>
#include "acquisition/ZetfRil.h"
#include "acquisition/ZetrRil.h"
#include "core/ZETmConn.h"
#include "masterdata/ZETmTab.h"
#include "suite/QzClassRegistry.h"
#include "suite/QzConnection.h"
#include "suite/QzDBEdits.h"
#include "suite/QzSql.h"
#include "tests/support/TestDb.h"

// The read-only list of clock models.
class TestZetRil : public QObject
{
    Q_OBJECT
private slots:
    void listsEveryModelReadOnly()
    {
        TdmZETConn conn;
        QVERIFY2(TestDb::openConnection(conn), qPrintable(conn.LastError()));
        QSqlDatabase db = qqoQzGlobConn();
        QzExecSql(db, QStringLiteral("DELETE FROM TTRM_TERMINALI"));
        QzExecSql(db, QStringLiteral("DELETE FROM TORG_OROLOGI"));
        QzExecSql(db, QStringLiteral("INSERT INTO TORG_OROLOGI (IORGID, SORGMOD, SORGMARCA) VALUES (1, 'Gong 300', 'Gong')"));
        QzExecSql(db, QStringLiteral("INSERT INTO TORG_OROLOGI (IORGID, SORGMOD, SORGMARCA, DEND) VALUES (2, 'Vecchio', 'Trexom', DATE '2010-01-01')"));
        QzExecSql(db, QStringLiteral("INSERT INTO TORG_OROLOGI (IORGID, SORGMOD, SORGMARCA, DDELETE) VALUES (3, 'Archiviato', 'Trexom', CURRENT_TIMESTAMP)"));
        // dmZetTab is built without a parent, so the test deletes it itself and resets the global
        // pointer.
        dmZetTab = new TdmZetTab(nullptr);
        dmZetTab->DataModuleCreate();
        {
            // The inner block destroys the window at its end, while dmZetTab still exists.
            std::unique_ptr<QWidget> w(QzClassRegistry::instance().Create(QStringLiteral("TFMZETRIL"), nullptr));
            QVERIFY(qobject_cast<TfmZetRil *>(w.get()));
            QCOMPARE(w->windowTitle(), QStringLiteral("Rilevatori"));
            w->show();
            auto *fr = w->findChild<TfrZetRil *>(QStringLiteral("frZetRil1"));
            QVERIFY(fr);
            QCOMPARE(fr->toolTip(), QStringLiteral("Rilevatori"));
            QCOMPARE(fr->pcMain->currentWidget(), fr->tsGrid);
            QCOMPARE(dmZetTab->xqcOrologi->RecordCount(), 3);   // ended and archived ones too
            // The frame must not even contain these editing actions: a hidden or disabled one
            // would still be found. On failure the message is the action's name.
            for (const char *n : {"xacInsert", "xacEdit", "xacDelete", "xacPost"})
                QVERIFY2(!fr->findChild<QAction *>(QString::fromLatin1(n)), n);
            auto *model = fr->grFrame->model();
            QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Modello"));
            QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Marca"));
            QVERIFY(fr->grFrame->isColumnHidden(0) && fr->grFrame->isColumnHidden(3));
            int archived = -1;   // rows come in no set order
            for (int r = 0; r < dmZetTab->xqcOrologi->RecordCount(); ++r)
                if (dmZetTab->xqcOrologi->Value(r, QStringLiteral("IORGID")).toInt() == 3)
                    archived = r;
            QVERIFY(archived >= 0);
            // GridRow turns the dataset's row number into the grid's row. Column 1 is used because
            // column 0 is hidden.
            fr->grFrame->setCurrentIndex(model->index(fr->GridRow(archived), 1));
            QCOMPARE(dmZetTab->xqcOrologi->FieldByName(QStringLiteral("IORGID")).toInt(), 3);
            QCOMPARE(fr->xdeModello->text(), QStringLiteral("Archiviato"));
            QCOMPARE(fr->xdeMarca->text(), QStringLiteral("Trexom"));
            QVERIFY(!fr->xdeModello->isEnabled());
            w->close();
            // Closing the window must also close the dataset, although the data module lives on.
            QVERIFY(!dmZetTab->xqcOrologi->Active());
        }
        delete dmZetTab;
        dmZetTab = nullptr;
    }
};

QTEST_MAIN(TestZetRil)
#include "tst_zetril.moc"
