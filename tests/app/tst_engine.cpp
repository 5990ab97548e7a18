#include <QtTest>
#include <QElapsedTimer>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <csignal>
#include <unistd.h>
#include "suite/QzConnection.h"
#include "suite/QzSql.h"
#include "tests/support/TestDb.h"

// The embedded engine between programs: a database another program holds is refused at once
// whatever lock folder each uses, the program runs with no access to the machine's shared
// lock folder, and a termination signal ends a program with its last unit whole or absent.
class TestEngine : public QObject
{
    Q_OBJECT

    static bool waitForLine(QProcess &p, const QByteArray &line, int ms)
    {
        QElapsedTimer t;
        t.start();
        QByteArray seen;
        while (t.elapsed() < ms) {
            if (p.waitForReadyRead(100))
                seen += p.readAll();
            if (seen.contains(line))
                return true;
            if (p.state() == QProcess::NotRunning)
                return false;
        }
        return false;
    }
    // The exit code after SIGTERM, -1 when it did not end within ms.
    static int terminate(QProcess &p, int ms)
    {
        ::kill(pid_t(p.processId()), SIGTERM);
        if (!p.waitForFinished(ms)) {
            p.kill();
            p.waitForFinished();
            return -1;
        }
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    static QProcessEnvironment envWithLock(const QString &lock)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        if (!lock.isEmpty()) {
            env.insert(QStringLiteral("FIREBIRD_LOCK"), lock);
            env.insert(QStringLiteral("FIREBIRD_TMP"), lock);
        }
        return env;
    }
    // Whether process pid has the file open (Linux: its descriptors under /proc).
    static bool hasFileOpen(qint64 pid, const QString &path)
    {
        const QString target = QFileInfo(path).canonicalFilePath();
        const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
        for (const QFileInfo &fd : fds.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
            if (fd.symLinkTarget() == target)
                return true;
        return false;
    }
    bool opens(const QzDbConfig &cfg, QString *error = nullptr)
    {
        TdmQzConnection conn(nullptr, QStringLiteral("probe"));
        const bool ok = TestDb::openConnection(conn, cfg);
        if (error)
            *error = conn.LastError();
        conn.Close();
        return ok;
    }

private slots:
    void initTestCase()
    {
        if (!TestDb::serverLocation().isEmpty())
            QSKIP("il motore incorporato: non su un server");
        TestDb::workDir();
    }

    // The engine locks the file itself: a second program is refused within seconds with a
    // plain message, also when it keeps its locks in another folder (two writers would
    // corrupt the file).
    void secondProgramRefused_data()
    {
        QTest::addColumn<bool>("sameLockFolder");
        QTest::newRow("same lock folder") << true;
        QTest::newRow("different lock folders") << false;
    }
    void secondProgramRefused()
    {
        QFETCH(bool, sameLockFolder);
        const QzDbConfig cfg = TestDb::freshCopy();
        QTemporaryDir other;
        QProcess holder;
        holder.setProcessEnvironment(envWithLock(sameLockFolder ? qEnvironmentVariable("FIREBIRD_LOCK") : other.path()));
        holder.start(QStringLiteral(TALMERO_DBHELPER), {QStringLiteral("hold"), cfg.location});
        QVERIFY(waitForLine(holder, "open", 30000));
        QElapsedTimer t;
        t.start();
        QString error;
        QVERIFY(!opens(cfg, &error));
        QVERIFY2(t.elapsed() < 10000, qPrintable(QString::number(t.elapsed())));
        QVERIFY2(error.startsWith(QStringLiteral("Il database è già aperto da un altro programma: ") + cfg.location),
                 qPrintable(error));
        QCOMPARE(terminate(holder, 10000), 128 + SIGTERM);
        QVERIFY2(opens(cfg, &error), qPrintable(error));
    }

    // With no lock folder given, the program takes one of the user's own: it starts even where
    // the machine's shared folder cannot be written.
    void startsWithoutSharedLockFolder()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString base = dir.path();
        auto run = [&](const QStringList &prefix, const QString &home) {
            QProcessEnvironment env = envWithLock(QString());
            env.remove(QStringLiteral("FIREBIRD_LOCK"));
            env.remove(QStringLiteral("FIREBIRD_TMP"));
            env.insert(QStringLiteral("HOME"), home);
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/run"));
            env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
            env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
            env.insert(QStringLiteral("TALMERO_MAINDIR"), home + QStringLiteral("/main"));
            QDir().mkpath(home + QStringLiteral("/run"));
            QFile::setPermissions(home + QStringLiteral("/run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                      | QFileDevice::ExeOwner);
            QProcess p;
            p.setProcessEnvironment(env);
            const QStringList cmd = prefix + QStringList{QStringLiteral(TALMERO_DBTOOL), QStringLiteral("ensure")};
            p.start(cmd.first(), cmd.mid(1));
            if (!p.waitForFinished(120000))
                p.kill();
            return qMakePair(p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError()));
        };
        const auto mine = run({}, base + QStringLiteral("/me"));
        QVERIFY2(mine.first == 0, qPrintable(mine.second));
        QVERIFY(mine.second.startsWith(QStringLiteral("created ")));
        QVERIFY(!QDir(base + QStringLiteral("/me/run/talmero-firebird")).entryList(QDir::Files).isEmpty());

        // a user outside the engine's group, as the shared folder lets in only that group
        const QFileInfo shared(QStringLiteral("/tmp/firebird"));
        if (::geteuid() != 0 || QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty()
            || (shared.exists() && (shared.permissions() & QFileDevice::WriteOther)))
            QSKIP("needs root and setpriv to run the tool as another user");
        const QString home = base + QStringLiteral("/nobody");
        QDir().mkpath(home);
        QFile::setPermissions(base, QFile::permissions(base) | QFileDevice::ExeOther | QFileDevice::ReadOther);
        QVERIFY(QProcess::execute(QStringLiteral("chown"), {QStringLiteral("65534:65534"), home}) == 0);
        const auto other = run({QStringLiteral("setpriv"), QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                QStringLiteral("--clear-groups")},
                               home);
        QVERIFY2(other.first == 0, qPrintable(other.second));
    }

    // SIGTERM while a unit of work is half done: the program ends at once and the unit is
    // absent; every unit before it is whole.
    void terminationKeepsUnitsWhole()
    {
        const QzDbConfig cfg = TestDb::freshCopy();
        QProcess worker;
        worker.setProcessEnvironment(envWithLock(qEnvironmentVariable("FIREBIRD_LOCK")));
        worker.start(QStringLiteral(TALMERO_DBHELPER), {QStringLiteral("work"), cfg.location});
        QVERIFY(waitForLine(worker, "working", 30000));
        QTest::qWait(300);
        QCOMPARE(terminate(worker, 10000), 128 + SIGTERM);
        QSqlDatabase db = TestDb::open(cfg, QStringLiteral("after"));
        const QStringList units = TestDb::rows(db, QStringLiteral(
            "SELECT SSEDDESC, COUNT(*) FROM TSED_SEDI WHERE ISEDID >= 10 GROUP BY SSEDDESC"));
        QVERIFY(!units.isEmpty());
        for (const QString &u : units)
            QVERIFY2(u.endsWith(QStringLiteral("|5")), qPrintable(u));
        db = QSqlDatabase();
        TestDb::close(QStringLiteral("after"));
    }

    // The program itself, with its main window and the start-up question open, ends on
    // SIGTERM and leaves the database free.
    void programEndsOnTermination()
    {
        const QzDbConfig cfg = TestDb::freshCopy();
        QTemporaryDir main;
        QzDbConfig childCfg = cfg;
        QVERIFY(childCfg.save(main.path() + QStringLiteral("/ETC/ZET/talmero.ini")));
        QProcessEnvironment env = envWithLock(qEnvironmentVariable("FIREBIRD_LOCK"));
        env.insert(QStringLiteral("TALMERO_MAINDIR"), main.path());
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(TALMERO_PROGRAM), {});
        QVERIFY(program.waitForStarted());
        // Wait until the program has the file open without opening it ourselves: a probe that
        // holds the file at the moment the program attaches would have the program refused.
        QElapsedTimer t;
        t.start();
        bool attached = false;
        while (!attached && t.elapsed() < 120000 && program.state() == QProcess::Running) {
            attached = hasFileOpen(program.processId(), cfg.databasePath());
            if (!attached)
                QTest::qWait(100);
        }
        QVERIFY2(attached, program.readAllStandardError().constData());
        QTest::qWait(500);
        QString error;
        QVERIFY(!opens(cfg, &error));
        QVERIFY2(error.startsWith(QStringLiteral("Il database è già aperto")), qPrintable(error));
        const QString layout = main.path() + QStringLiteral("/ETC/ZET/talmero-finestra.ini");
        QVERIFY(!QFileInfo::exists(layout));
        QCOMPARE(terminate(program, 10000), 128 + SIGTERM);
        QVERIFY2(opens(cfg, &error), qPrintable(error));
        // the window layout is kept as on an ordinary close
        QVERIFY(QFileInfo::exists(layout));
        QSettings kept(layout, QSettings::IniFormat);
        QVERIFY(!kept.value(QStringLiteral("fmZetMain/Geometry")).toByteArray().isEmpty());
    }
};

QTEST_MAIN(TestEngine)
#include "tst_engine.moc"
