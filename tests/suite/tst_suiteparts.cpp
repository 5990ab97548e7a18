/*
 * Checks the shared building blocks that forms and data code rest on: transactions, the class
 * registry, message prompting, paths, configuration files, lookup combos and the dataset with its
 * source and item model. The database cases work on a fresh copy under a named connection, which
 * the dataset finds again by that name. The registry and the main directory override are shared by
 * the whole process, so the cases that change them also restore them before they end.
 */
#include <QtTest>
#include <QComboBox>
#include <QLabel>
#include "suite/QzClassRegistry.h"
#include "suite/QzConfig.h"
#include "suite/QzDataSource.h"
#include "suite/QzEnum.h"
#include "suite/QzItemModel.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzPaths.h"
#include "suite/QzSql.h"
#include "suite/QzTransaction.h"
#include "tests/support/TestDb.h"

class TestSuiteParts : public QObject
{
    Q_OBJECT
private slots:
    void transactionRollsBackWithoutCommit()
    {
        const QzDbConfig cfg = TestDb::freshCopy();
        QSqlDatabase db = TestDb::open(cfg, QStringLiteral("tx"));
        {
            TQzTransaction tr(db);
            QVERIFY(tr.StartTransaction());
            QVERIFY(QzInTransaction(db));
            // Declared after tr, so it is destroyed first. Since it started nothing, the rollback
            // at the end of the block belongs to tr.
            TQzTransaction nested(db);
            QVERIFY(!nested.StartTransaction());  // one at a time on a connection
            QzExecSql(db, QStringLiteral("INSERT INTO TSED_SEDI (ISEDID, SSEDDESC) VALUES (100, 'lost')"));
        }
        QVERIFY(!QzInTransaction(db));
        QCOMPARE(QzQuery(db, QStringLiteral("SELECT COUNT(*) FROM TSED_SEDI WHERE ISEDID = 100")).scalar().toInt(), 0);
        {
            TQzTransaction tr(db);
            QVERIFY(tr.StartTransaction());
            QzExecSql(db, QStringLiteral("INSERT INTO TSED_SEDI (ISEDID, SSEDDESC) VALUES (101, 'kept')"));
            QVERIFY(tr.Commit());
        }
        QCOMPARE(QzQuery(db, QStringLiteral("SELECT COUNT(*) FROM TSED_SEDI WHERE ISEDID = 101")).scalar().toInt(), 1);
        db = QSqlDatabase();
        TestDb::close(QStringLiteral("tx"));
    }

    void classRegistryIgnoresCase()
    {
        auto &r = QzClassRegistry::instance();
        r.RegisterClass(QStringLiteral("TfmZetProva"), [](QWidget *p) { return new QLabel(QStringLiteral("x"), p); });
        QVERIFY(r.IsRegistered(QStringLiteral("TFMZETPROVA")));
        // Lookups ignore case, but the name comes back spelled as it was registered.
        QCOMPARE(r.RegisteredName(QStringLiteral("tfmzetprova")), QStringLiteral("TfmZetProva"));
        QWidget *w = r.Create(QStringLiteral("tfmZETprova"), nullptr);
        QVERIFY(qobject_cast<QLabel *>(w));
        // Created without a parent, so the caller owns the widget and has to delete it.
        delete w;
        QVERIFY(!r.Create(QStringLiteral("TfmMissing"), nullptr));
        r.UnRegisterClass(QStringLiteral("TFMZETPROVA"));
        QVERIFY(!r.IsRegistered(QStringLiteral("TfmZetProva")));
    }

    void scriptedPrompter()
    {
        QzScriptedPrompter p;
        QzPrompterScope scope(&p);
        // no scripted answer: the default button, here the safe No
        QCOMPARE(QzMessageDlg(QStringLiteral("Eliminare?"), mtConfirmation, mbYesNo, 0, mbNo), int(mrNo));
        // The queued answer serves the next question, which has no default button of its own.
        p.answer(mrYes);
        QCOMPARE(QzMessageDlg(QStringLiteral("Confermi?"), mtConfirmation, mbYesNo), int(mrYes));
        QzShowMessage(QStringLiteral("Fatto"));
        QCOMPARE(p.texts(), (QStringList{QStringLiteral("Eliminare?"), QStringLiteral("Confermi?"), QStringLiteral("Fatto")}));
        QCOMPARE(p.prompts.at(0).type, mtConfirmation);
        QCOMPARE(p.prompts.at(2).buttons, int(mbOK));
    }

    void pathsResolveWithoutCase()
    {
        QTemporaryDir dir;
        // Created with mixed case on purpose: the paths asked for below differ from it in case,
        // and the names on disk must win.
        QDir(dir.path()).mkpath(QStringLiteral("etc/Zet"));
        QzPaths::SetMainDirOverride(dir.path());
        QCOMPARE(QzPaths::GetMainDir(), dir.path() + QLatin1Char('/'));
        QCOMPARE(QzPaths::ConfigDir(), dir.path() + QStringLiteral("/etc/Zet/"));
        // Backslashes become slashes, ETC and ZET take the spelling found on disk, and the missing
        // file name stays as given.
        QCOMPARE(QzPaths::Resolve(QStringLiteral("ETC\\ZET\\TimbGong.ini")), dir.path() + QStringLiteral("/etc/Zet/TimbGong.ini"));
        // No such directories exist here, so the built-in upper-case spelling is kept.
        QCOMPARE(QzPaths::LogDir(), dir.path() + QStringLiteral("/VAR/LOG/ZET/"));
        // The temporary directory is deleted at the end of this case, so the override must not
        // outlive it.
        QzPaths::SetMainDirOverride(QString());
    }

    void configLocations()
    {
        QzDbConfig c;
        c.location = QStringLiteral("/home/u/talmero.fdb");
        QVERIFY(c.isEmbedded());
        QCOMPARE(c.databasePath(), c.location);
        c.location = QStringLiteral("server1:/srv/db/talmero.fdb");
        QVERIFY(!c.isEmbedded());
        QCOMPARE(c.host(), QStringLiteral("server1"));
        QCOMPARE(c.databasePath(), QStringLiteral("/srv/db/talmero.fdb"));
        // -1 means that the location names no port.
        QCOMPARE(c.port(), -1);
        // The port stands between the slash and the colon; the slash that begins the path comes
        // after the colon.
        c.location = QStringLiteral("server1/3051:/srv/db/talmero.fdb");
        QCOMPARE(c.host(), QStringLiteral("server1"));
        QCOMPARE(c.port(), 3051);

        QTemporaryDir dir;
        const QString file = dir.path() + QStringLiteral("/ETC/ZET/talmero.ini");
        c.user = QStringLiteral("OFFICE");
        c.password = QStringLiteral("pw");
        // The directories ETC/ZET do not exist yet in the temporary directory, so save has to
        // create them.
        QVERIFY(c.save(file));
        // The file holds the password, so neither the group nor others may read it.
        QCOMPARE(QFile::permissions(file) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
        const QzDbConfig back = QzDbConfig::load(file);
        QCOMPARE(back.location, c.location);
        QCOMPARE(back.user, QStringLiteral("OFFICE"));
        QCOMPARE(back.password, QStringLiteral("pw"));
        // A missing file is no error: load returns an embedded configuration with the default
        // user.
        const QzDbConfig def = QzDbConfig::load(dir.path() + QStringLiteral("/missing.ini"));
        QVERIFY(def.isEmbedded());
        QCOMPARE(def.user, QStringLiteral("SYSDBA"));
    }

    void enumValuesAndModel()
    {
        const QzDbConfig cfg = TestDb::freshCopy();
        QSqlDatabase db = TestDb::open(cfg, QStringLiteral("en"));
        QComboBox cb;
        LoadEnumValues(&cb, db, QStringLiteral("SELECT Mes.iMesId,  Mes.SMESLDESC FROM TMES_MESE mes order by iMesid"));
        QCOMPARE(cb.count(), 12);
        // Loading selects nothing, so EnumSelectedId returns the fallback it was given.
        QCOMPARE(cb.currentIndex(), -1);
        QCOMPARE(EnumSelectedId(&cb, 0), 0);
        QVERIFY(EnumSelectId(&cb, 9));
        QCOMPARE(EnumSelectedId(&cb), 9);
        // An unknown id clears the selection instead of leaving 9 chosen, so no stale value can be
        // read.
        QVERIFY(!EnumSelectId(&cb, 13));
        QCOMPARE(cb.currentIndex(), -1);

        QzQueryCollection ds;
        ds.SetConnection(QStringLiteral("en"));
        ds.SelectSQL = QStringLiteral("SELECT IGIOID, SGIOLDESC FROM TGIO_GIORNI ORDER BY IGIOSEQ");
        TQzDataSource src(&ds);
        QList<int> states;
        connect(&src, &TQzDataSource::StateChange, this, [&](int s) { states << s; });
        // The model is attached while the dataset is still closed, and its rows must appear once
        // Open has run.
        QzItemModel model(&ds);
        model.SetColumns({QStringLiteral("SGIOLDESC")}, {QStringLiteral("Giorno")});
        ds.Open();
        QCOMPARE(model.rowCount(), 7);
        QCOMPARE(model.columnCount(), 1);
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Giorno"));
        // The order follows IGIOSEQ, which starts the week on Monday.
        QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("LUNEDI"));
        ds.Edit();
        QCOMPARE(src.State(), 2);
        ds.Cancel();
        ds.Append();
        QCOMPARE(src.State(), 1);
        ds.Cancel();
        // Edit gives 2, Append gives 1, and each Cancel returns to 0. Opening the dataset adds no
        // entry, although the slot was connected before it.
        QCOMPARE(states, (QList<int>{2, 0, 1, 0}));
        ds.Close();
        TestDb::close(QStringLiteral("en"));
    }
};

// With the widgets module in use, this main creates a QApplication, which QLabel and QComboBox
// need before they are constructed.
QTEST_MAIN(TestSuiteParts)
#include "tst_suiteparts.moc"
