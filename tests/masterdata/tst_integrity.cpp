/*
 * Checks the rules that guard the master data by driving its datasets and windows against a test
 * database. Before a test runs, init opens the connection, sets up the data modules and inserts
 * rows that refer to one another; cleanup takes them down again. Tests reach a dataset or frame by
 * object name, act on it through its own actions, then compare the prompts raised with the
 * expected text and count rows by SQL. Prompts go to a scripted prompter: clear its record before
 * the step under test, and give it an answer before the action that asks.
 */
#include <QtTest>
#include <QAction>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include "masterdata/ZETmOrari.h"
#include "masterdata/ZETmTab.h"
#include "suite/QzDBEdits.h"
#include "suite/QzDBGrid.h"
#include "suite/QzError.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzMessageBatch.h"
#include "suite/QzSql.h"
#include "tests/support/TestDb.h"
#include "tests/support/TestFixtures.h"

// What keeps the master data whole: no record in use deleted, live codes unique, required
// fields, and the question about a row still being inserted or edited.
class TestIntegrity : public QObject, TMasterDataFixture
{
    Q_OBJECT

    QzQueryCollection *dataset(const QString &name) const
    {
        // This dataset is a member of dmZetTab; any other name is looked up among the children of
        // dmZETOrari. An unknown name gives null, which deleteInUse checks before going on.
        if (name == QLatin1String("xqcTsa"))
            return dmZetTab->xqcTsa;
        return dmZETOrari->findChild<QzQueryCollection *>(name);
    }

    // The message of a refused delete (raised, or shown by a silent refusal); empty when deleted.
    QString tryDelete(QzQueryCollection *ds)
    {
        // Drops the prompts of earlier steps, so that the first text recorded belongs to this
        // deletion.
        m_prompter.clear();
        try {
            // A deletion can be refused in two ways, by returning false after a prompt or by
            // throwing QzError, and both end up as one message here. With no prompt recorded,
            // value(0) is an empty string, so deleteInUse also counts the rows to prove what
            // happened.
            if (!ds->Delete())
                return m_prompter.texts().value(0);
        } catch (const QzError &e) {
            return e.message();
        }
        return QString();
    }

    QzDBControl *control(QWidget *frame, const QString &field) const
    {
        // The first control bound to the field wins, whatever the letter case of the name; a frame
        // without such a control gives null.
        for (QzDBControl *c : QzDBControls(frame))
            if (c->DataField().compare(field, Qt::CaseInsensitive) == 0)
                return c;
        return nullptr;
    }
    void setValue(QWidget *frame, const QString &field, const QVariant &v)
    {
        // A failed check in a helper marks the test as failed but returns from the helper alone,
        // so the calling test still runs its next lines.
        QzDBControl *c = control(frame, field);
        QVERIFY2(c, qPrintable(field));
        // A line edit takes the value as typed text, while a lookup takes the key of the record
        // and must find it. Other kinds of control are left as they are.
        if (auto *e = qobject_cast<QLineEdit *>(c->Widget()))
            e->setText(v.toString());
        else if (auto *l = dynamic_cast<TQzDBLookupEdit *>(c))
            QVERIFY(l->SetKeyValue(v));
    }
    TfrQzDBRWGrid *frame(const QString &name) const
    {
        // The search is limited to the window opened by the test; the result is null when there is
        // no window or it has no frame of that name.
        return m_window ? m_window->findChild<TfrQzDBRWGrid *>(name) : nullptr;
    }

private slots:
    void init()
    {
        QString error;
        QVERIFY2(openConnection(&error), qPrintable(error));
        createOrari();
        // Created without a parent, so nothing else deletes it: cleanup has to.
        dmZetTab = new TdmZetTab(nullptr);
        dmZetTab->DataModuleCreate();
        scriptPrompts();
        // a timetable with two staff assigned and a week that places a shift
        exec("INSERT INTO TORO_ORARIO (IOROID, SOROCOD, SORODESC) VALUES (900, 'T9', 'Orario in uso')");
        // Two assignments give the plural "2 dipendenti" in the expected message. Profile 930 gets
        // a single one below and so tests the singular wording "a un dipendente".
        exec("INSERT INTO TANAORO (IANAOROID, IANAID, IOROID) VALUES (901, 1, 900)");
        exec("INSERT INTO TANAORO (IANAOROID, IANAID, IOROID) VALUES (902, 2, 900)");
        // Types 950 and 951 are used in different ways, one by shifts and the other by a
        // justification, because the refusal is worded differently for the two.
        exec("INSERT INTO TTSA_TIPOSERASS (ITSAID, ITSACOD, STSALDESC, STSASDESC, ITGSID, IPREASSID) "
             "VALUES (950, 95, 'Servizio in uso', 'Servizio in uso', 1, 1)");
        exec("INSERT INTO TTSA_TIPOSERASS (ITSAID, ITSACOD, STSALDESC, STSASDESC, ITGSID, IPREASSID) "
             "VALUES (951, 96, 'Assenza in uso', 'Assenza in uso', 1, 2)");
        exec("INSERT INTO TFLES_FLESS (IFLESID, SFLESCOD, SFLESLDESC) VALUES (970, 'F97', 'Flessibilità in uso')");
        // Shifts 960 and 961 both carry type 950, which makes the count in "usata da 2 turni".
        // Only 961 has a flexibility, so 970 is in use through one shift.
        exec("INSERT INTO TTUR_TURNI (ITURID, STURCOD, STURSDESC, STURLDESC, ITSAID) VALUES (960, 'T96', 'Turno in uso', 'Turno in uso', 950)");
        exec("INSERT INTO TTUR_TURNI (ITURID, STURCOD, STURSDESC, STURLDESC, ITSAID, IFLESIN) "
             "VALUES (961, 'T97', 'Turno flessibile', 'Turno flessibile', 950, 970)");
        // These three rows form a chain and go in from parent to child: week 980 of timetable 900,
        // its day row 981, and placement 982, which puts shift 960 on that day.
        exec("INSERT INTO TSETORO_SETTIMORA (ISETOROID, IOROID, SSETORODESC, ISETOROSEQ) VALUES (980, 900, 'Settimana', 1)");
        exec("INSERT INTO TSETGIO (ISETGIOID, ISETOROID, IGIOID) VALUES (981, 980, 2)");
        exec("INSERT INTO TTURSETGIO (ITURSETGIOID, ISETGIOID, ITURID) VALUES (982, 981, 960)");
        exec("INSERT INTO TGIU_GIUSTIFIC (IGIUID, ITSAID) VALUES (990, 951)");
        exec("INSERT INTO TPRFQUA (IPRFQUAID, SPRFCOD, SPRFQUADESC) VALUES (930, 'P93', 'Profilo in uso')");
        exec("INSERT INTO TANAPRFQUA (IANAPRFQUAID, IANAID, IPRFQUAID) VALUES (931, 1, 930)");
    }
    void cleanup()
    {
        // The fixture is torn down while dmZetTab still exists; the pointer is then reset so that
        // it does not dangle until the next init.
        tearDown();
        delete dmZetTab;
        dmZetTab = nullptr;
    }

    // Each kind of record in use: refused with its message, nothing deleted, and the
    // database refuses it too; once its uses are gone the same record is deleted.
    void deleteInUse_data()
    {
        // The release column holds the SQL that ends the uses of the record, one or more
        // statements parted by semicolons and run in that order. The backedByKey column turns on
        // the attempt to delete by plain SQL.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("release");
        QTest::addColumn<bool>("backedByKey");
        // The release removes the assignments alone. Week 980 with its day and placement still
        // hangs from timetable 900, so the second deletion also proves that a timetable's own
        // weeks do not block it.
        QTest::newRow("timetable assigned") << "xqcOrari" << "IOROID" << 900
            << "Orario assegnato a 2 dipendenti: impossibile eliminarlo." << "DELETE FROM TANAORO" << true;
        QTest::newRow("shift placed in a week") << "xqcTurni" << "ITURID" << 960
            << "Turno presente in un giorno di un orario: impossibile eliminarlo." << "DELETE FROM TTURSETGIO" << true;
        // The placements go first, because row 982 still refers to shift 960 when the shifts are
        // deleted.
        QTest::newRow("type of shifts") << "xqcTsa" << "ITSAID" << 950
            << "Tipologia usata da 2 turni: impossibile eliminarla." << "DELETE FROM TTURSETGIO; DELETE FROM TTUR_TURNI"
            << true;
        QTest::newRow("type of a justification") << "xqcTsa" << "ITSAID" << 951
            << "Tipologia usata da un giustificativo: impossibile eliminarla." << "DELETE FROM TGIU_GIUSTIFIC" << true;
        // The text is compared exactly, so its leading blank counts. The shift is kept here and
        // only its reference to the flexibility is emptied.
        QTest::newRow("flexibility of a shift") << "xqcFles" << "IFLESID" << 970
            << " Non e' possibile effettuare tale operazione perchè esistono dei record collegati"
            << "UPDATE TTUR_TURNI SET IFLESIN = NULL" << true;
        QTest::newRow("profile assigned") << "xqcPrfQua" << "IPRFQUAID" << 930
            << "Profilo assegnato a un dipendente: impossibile eliminarlo." << "DELETE FROM TANAPRFQUA" << true;
    }
    void deleteInUse()
    {
        QFETCH(QString, name);
        QFETCH(QString, key);
        QFETCH(int, id);
        QFETCH(QString, message);
        QFETCH(QString, release);
        QFETCH(bool, backedByKey);
        QzQueryCollection *ds = dataset(name);
        QVERIFY(ds);
        ds->Open();
        QVERIFY(ds->Locate(key, id));
        const QString table = ds->TableName();
        // The first arg call fills table and key in one pass and the second fills the id, giving
        // for the first case a condition of "IOROID = 900".
        const QString countSql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = %3").arg(table, key).arg(id);
        QCOMPARE(tryDelete(ds), message);
        QCOMPARE(count(countSql), 1);
        // The dataset must still stand on the refused record, not on a neighbour.
        QCOMPARE(ds->FieldByName(key).toInt(), id);
        if (backedByKey) {
            // The same deletion is sent straight to the database, past the checks of the dataset.
            // It has to throw, which shows that the rule holds for other writers too.
            bool refused = false;
            try {
                exec(QStringLiteral("DELETE FROM %1 WHERE %2 = %3").arg(table, key).arg(id));
            } catch (const QzError &) {
                refused = true;
            }
            QVERIFY(refused);
        }
        // Splitting at the semicolon leaves a blank before the second statement, which trimmed
        // removes.
        for (const QString &sql : release.split(QLatin1Char(';')))
            exec(sql.trimmed());
        // The uses were removed by SQL that the dataset knows nothing of, so it is reloaded and
        // placed on the record again before the second attempt.
        ds->Refresh();
        QVERIFY(ds->Locate(key, id));
        QCOMPARE(tryDelete(ds), QString());
        QCOMPARE(count(countSql), 0);
    }

    // A code already carried by a live row is refused when posting, in every window that
    // picks records by code; letter case and blanks do not make it another code.
    void duplicateCode_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("frameName");
        QTest::addColumn<QString>("codeField");
        QTest::addColumn<QString>("descField");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        // The stored code is "T9" and the typed one "t9 ": they count as equal, and the message
        // quotes the typed code without its blank but in its own letter case.
        QTest::newRow("timetables") << "TfmZetOrari" << "frOrari1" << "SOROCOD" << "SORODESC" << "t9 "
            << "Esiste già un orario con il codice \"t9\": scegliere un altro codice.";
        QTest::newRow("shifts") << "TfmZetTurni" << "frZETTurni1" << "STURCOD" << "STURSDESC" << "T96"
            << "Esiste già un turno con il codice \"T96\": scegliere un altro codice.";
        QTest::newRow("flexibilities") << "TfmZETFles" << "frZETFles1" << "SFLESCOD" << "SFLESLDESC" << "F97"
            << "Esiste già una flessibilità con il codice \"F97\": scegliere un altro codice.";
        QTest::newRow("profiles") << "TfmZETPrfQua" << "frZETPrfQua1" << "SPRFCOD" << "SPRFQUADESC" << "P93"
            << "Esiste già un profilo con il codice \"P93\": scegliere un altro codice.";
    }
    void duplicateCode()
    {
        QFETCH(QString, window);
        QFETCH(QString, frameName);
        QFETCH(QString, codeField);
        QFETCH(QString, descField);
        QFETCH(QString, code);
        QFETCH(QString, message);
        QVERIFY(openWindow(window));
        TfrQzDBRWGrid *fr = frame(frameName);
        QVERIFY(fr);
        QzQueryCollection *ds = fr->DataSet();
        const QString countSql = QStringLiteral("SELECT COUNT(*) FROM %1").arg(ds->TableName());
        // The whole table is counted, so the checks below hold whatever rows the fixture has put
        // there.
        const int before = count(countSql);
        fr->xacInsert->trigger();
        setValue(fr, codeField, code);
        setValue(fr, descField, QStringLiteral("Doppione"));
        // The shift gets a type as well, the one with key 950 inserted by init; the other windows
        // need just code and description here.
        if (codeField == QLatin1String("STURCOD"))
            setValue(fr, QStringLiteral("ITSAID"), 950);
        m_prompter.clear();
        fr->xacPost->trigger();
        // Comparing the whole list also proves that the refusal is told once. The row must stay in
        // insertion afterwards, because the next step corrects its code and posts it again.
        QCOMPARE(m_prompter.texts(), QStringList{message});
        QCOMPARE(ds->state(), QzQueryCollection::dsInsert);
        QCOMPARE(count(countSql), before);
        // another code is saved
        setValue(fr, codeField, QStringLiteral("NEW"));
        m_prompter.clear();
        fr->xacPost->trigger();
        QCOMPARE(m_prompter.texts(), QStringList());
        // The corrected row adds exactly one record; the refused attempt left none behind.
        QCOMPARE(count(countSql), before + 1);
        // a record keeps its own code when edited
        fr->xacEdit->trigger();
        setValue(fr, descField, QStringLiteral("Cambiato"));
        fr->xacPost->trigger();
        // The prompter has not been cleared since the row was saved, so this covers a prompt from
        // opening the edit as well as from posting it.
        QCOMPARE(m_prompter.texts(), QStringList());
        QCOMPARE(ds->state(), QzQueryCollection::dsBrowse);
    }

    // A record with its required fields empty is not saved, and the message names the field.
    void requiredFields_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("frameName");
        QTest::addColumn<QString>("message");
        // Nothing at all is filled in, yet a single message is expected, naming one field.
        QTest::newRow("timetable") << "TfmZetOrari" << "frOrari1"
            << "Il campo \"Codice\" è obbligatorio: inserirlo prima di salvare.";
        QTest::newRow("flexibility") << "TfmZETFles" << "frZETFles1"
            << "Il campo \"Codice\" è obbligatorio: inserirlo prima di salvare.";
        QTest::newRow("band") << "TfmZETFles" << "frZETFasceFless1"
            << "Il campo \"Tipo\" è obbligatorio: inserirlo prima di salvare.";
    }
    void requiredFields()
    {
        QFETCH(QString, window);
        QFETCH(QString, frameName);
        QFETCH(QString, message);
        QVERIFY(openWindow(window));
        TfrQzDBRWGrid *fr = frame(frameName);
        QVERIFY(fr);
        QzQueryCollection *ds = fr->DataSet();
        // Bands follow the flexibility selected in the other frame, so a known one is made current
        // before the band is inserted.
        if (frameName == QLatin1String("frZETFasceFless1")) {
            auto *flex = frame(QStringLiteral("frZETFles1"));
            QVERIFY(flex->DataSet()->Locate(QStringLiteral("IFLESID"), 970));
        }
        const QString countSql = QStringLiteral("SELECT COUNT(*) FROM %1").arg(ds->TableName());
        const int before = count(countSql);
        fr->xacInsert->trigger();
        // Cleared after the insertion has begun, so that only what posting says is compared.
        m_prompter.clear();
        fr->xacPost->trigger();
        QCOMPARE(m_prompter.texts(), QStringList{message});
        QCOMPARE(ds->state(), QzQueryCollection::dsInsert);
        QCOMPARE(count(countSql), before);
    }

    // Closing the window or moving to another row while a row is being inserted asks
    // "Salvare le modifiche?": Yes saves, No drops the row, Cancel keeps it being edited.
    void unsavedChanges_data()
    {
        // The saved column tells whether the new row reaches the table, and goesOn whether the
        // close or the row change goes through. Answering No therefore has saved false and goesOn
        // true.
        QTest::addColumn<bool>("byRowChange");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<bool>("goesOn");
        QTest::newRow("close, yes") << false << int(mrYes) << true << true;
        QTest::newRow("close, no") << false << int(mrNo) << false << true;
        QTest::newRow("close, cancel") << false << int(mrCancel) << false << false;
        QTest::newRow("row change, yes") << true << int(mrYes) << true << true;
        QTest::newRow("row change, no") << true << int(mrNo) << false << true;
        QTest::newRow("row change, cancel") << true << int(mrCancel) << false << false;
    }
    void unsavedChanges()
    {
        QFETCH(bool, byRowChange);
        QFETCH(int, answer);
        QFETCH(bool, saved);
        QFETCH(bool, goesOn);
        // Adds a second flexibility next to 970, so that a row change has another row to go to.
        exec("INSERT INTO TFLES_FLESS (IFLESID, SFLESCOD, SFLESLDESC) VALUES (971, 'F98', 'Altra')");
        QVERIFY(openWindow(QStringLiteral("TfmZETFles")));
        TfrQzDBRWGrid *fr = frame(QStringLiteral("frZETFles1"));
        QVERIFY(fr);
        QzQueryCollection *ds = fr->DataSet();
        fr->xacInsert->trigger();
        setValue(fr, QStringLiteral("SFLESCOD"), QStringLiteral("NUO"));
        setValue(fr, QStringLiteral("SFLESLDESC"), QStringLiteral("Nuova"));
        m_prompter.clear();
        m_prompter.answer(answer);
        bool left = false;
        int target = -1;
        if (byRowChange) {
            fr->ShowGridPage();
            const int current = fr->grFrame->currentIndex().row();
            // Picks a row that differs from the current one: from row 0 it goes to 1, from row 3
            // to 0. With no current row the index is -1 and the target is 0.
            target = current == 0 ? 1 : 0;
            const QModelIndex other = fr->grFrame->model()->index(target, 1);
            fr->grFrame->selectionModel()->setCurrentIndex(other, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            // A dataset back in browse state means that the pending row was settled, by saving or
            // dropping it; after Cancel it is still inserting.
            left = ds->state() == QzQueryCollection::dsBrowse;
        } else {
            // QWidget::close returns false when the window ignores the close event, which is what
            // Cancel should lead to.
            left = m_window->close();
        }
        QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("Salvare le modifiche?")});
        QCOMPARE(m_prompter.prompts.first().buttons, mbYesNoCancel);
        QCOMPARE(left, goesOn);
        QCOMPARE(count("SELECT COUNT(*) FROM TFLES_FLESS WHERE SFLESCOD = 'NUO'"), saved ? 1 : 0);
        if (!goesOn) {
            QCOMPARE(ds->state(), QzQueryCollection::dsInsert);
            QVERIFY(m_window->isVisible());
        }
        // Grid rows and dataset records are numbered separately, so DatasetRow translates the
        // target before it is compared. This is checked only after No.
        if (byRowChange && goesOn && !saved)
            QCOMPARE(ds->RecNo(), fr->DatasetRow(target));
        // nothing pending: no question
        if (!goesOn)
            ds->Cancel();
        m_prompter.clear();
        // A window already closed by the step above is no longer visible and is not closed twice.
        if (m_window->isVisible())
            QVERIFY(m_window->close());
        QCOMPARE(m_prompter.texts(), QStringList());
    }

    // A row pending in a frame that follows another frame's row is asked about before that row changes.
    void dependentFramePending()
    {
        exec("INSERT INTO TFLES_FLESS (IFLESID, SFLESCOD, SFLESLDESC) VALUES (971, 'F98', 'Altra')");
        QVERIFY(openWindow(QStringLiteral("TfmZETFles")));
        TfrQzDBRWGrid *flex = frame(QStringLiteral("frZETFles1"));
        TfrQzDBRWGrid *bands = frame(QStringLiteral("frZETFasceFless1"));
        QVERIFY(flex && bands);
        const QVariant before = flex->DataSet()->FieldByName(QStringLiteral("IFLESID"));
        bands->xacInsert->trigger();
        QCOMPARE(bands->DataSet()->state(), QzQueryCollection::dsInsert);
        m_prompter.clear();
        // Cancel must hold back both sides: the flexibility stays current and the band stays in
        // insertion.
        m_prompter.answer(mrCancel);
        const int current = flex->grFrame->currentIndex().row();
        const QModelIndex other = flex->grFrame->model()->index(current == 0 ? 1 : 0, 1);
        flex->grFrame->selectionModel()->setCurrentIndex(other, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("Salvare le modifiche?")});
        QCOMPARE(flex->DataSet()->FieldByName(QStringLiteral("IFLESID")), before);
        QCOMPARE(bands->DataSet()->state(), QzQueryCollection::dsInsert);
        // dropping the band lets the flexibility change
        m_prompter.clear();
        m_prompter.answer(mrNo);
        // Qt reports a change only when the index differs from the current one, so this second try
        // also relies on the grid having gone back to its former row after Cancel.
        flex->grFrame->selectionModel()->setCurrentIndex(other, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        QVERIFY(flex->DataSet()->FieldByName(QStringLiteral("IFLESID")) != before);
        QCOMPARE(bands->DataSet()->state(), QzQueryCollection::dsBrowse);
    }

    // A failure repeated in a loop is told once, with its count.
    void messageOnce()
    {
        QzMessageBatch batch;
        for (int i = 0; i < 4; ++i)
            batch.Add(QStringLiteral("Errore"));
        batch.Add(QStringLiteral("Altro"), mtWarning);
        // Equal texts are counted together, so five calls to Add give two messages. The one met
        // four times is shown with "(4 volte)", the one met once without a count, in the order
        // they were first added; Show then empties the batch.
        QCOMPARE(batch.Count(QStringLiteral("Errore")), 4);
        m_prompter.clear();
        batch.Show();
        QCOMPARE(m_prompter.texts(), (QStringList{QStringLiteral("Errore\n(4 volte)"), QStringLiteral("Altro")}));
        QVERIFY(batch.IsEmpty());
    }
};

// Supplies the main function of this test program. The .moc file has to be included below because
// the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TestIntegrity)
#include "tst_integrity.moc"
