// Clock-in import throughput: the real import engine against a bare prepared INSERT
// committing each row, on fresh embedded databases.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>
#include "acquisition/ZETmOrg.h"
#include "acquisition/ZetuAcqTmb.h"
#include "core/ZETmConn.h"
#include "suite/QzConnection.h"
#include "suite/QzError.h"
#include "suite/QzSchema.h"
#include "suite/QzSql.h"
#include "bench/common/BenchUtil.h"

namespace
{
using BenchUtil::newDatabase;

constexpr int kRecords = 100000;
constexpr int kBadges = 500;

struct Rec
{
    int badge;
    QDate day;
    int minute;
    bool exit;
};

void seedBadges(const QSqlDatabase &db)
{
    for (int b = 1; b <= kBadges; ++b) {
        QzExecSql(db, QStringLiteral("INSERT INTO TBDG_BADGE (IBDGID, SBDGCOD, LBDGENABLE) VALUES (:I, :C, 1)"),
                  [&] { QzParams p; p.set("I", b); p.set("C", QString::number(1000 + b)); return p; }());
        QzExecSql(db, QStringLiteral("INSERT INTO TANABDG (IANABDGID, IANAID, IBDGID, DSTART) VALUES (:I, :A, :I, DATE '2020-01-01')"),
                  [&] { QzParams p; p.set("I", b); p.set("A", 5000 + b); return p; }());
    }
}

long peakRssMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir tmp;
    if (!tmp.isValid())
        return 1;

    // 100,000 distinct clock-ins: 500 badges, four a day over 50 days.
    QList<Rec> recs;
    recs.reserve(kRecords);
    const int perBadge = kRecords / kBadges;
    for (int b = 1; b <= kBadges; ++b)
        for (int i = 0; i < perBadge; ++i)
            recs.append(Rec{b, QDate(2023, 1, 2).addDays(i / 4), 420 + (i % 4) * 150 + (b % 30), (i % 2) == 1});
    QByteArray file;
    file.reserve(kRecords * 34);
    for (const Rec &r : recs) {
        const QString line = QStringLiteral("0001") + QString::number(1000 + r.badge).rightJustified(10, QLatin1Char('0')) +
                             (r.exit ? QStringLiteral("U") : QStringLiteral("E")) + QStringLiteral("00000") +
                             r.day.toString(QStringLiteral("ddMMyy")) +
                             QStringLiteral("%1%2").arg(r.minute / 60, 2, 10, QLatin1Char('0')).arg(r.minute % 60, 2, 10, QLatin1Char('0')) +
                             QStringLiteral("00\r\n");
        file += line.toLatin1();
    }
    const QString path = tmp.filePath(QStringLiteral("bench.dat"));
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(file);
    }

    try {
        // The engine, through the clocks data module, on the shared connection.
        TdmZETConn conn;
        conn.SetConfig(newDatabase(tmp.path(), QStringLiteral("engine.fdb")));
        conn.SetSilent(true);
        if (!conn.OpenConnection()) {
            std::fprintf(stderr, "cannot open the engine database\n");
            return 1;
        }
        TdmZETOrg org;
        org.DataModuleCreate();
        const QSqlDatabase db = qqoQzGlobConn();
        seedBadges(db);
        QzExecSql(db, QStringLiteral("INSERT INTO TTRM_TERMINALI (ITRMID, IORGID, ITRMCOD, STRMDESC, BTRMTRC) "
                                     "SELECT 1, 5, 1, 'Bench', BORGTRC FROM TORG_OROLOGI WHERE IORGID = 5"));
        TZetAcqTmbImport imp(&org);
        imp.KeepLog = true;
        QElapsedTimer t;
        t.start();
        const TZetAcqResult r = imp.ImportFileTmb(1, path);
        const double engineSec = t.nsecsElapsed() / 1e9;
        if (!r.Completed || r.Inserted != kRecords) {
            std::fprintf(stderr, "import stopped: %s (%d of %d)\n", qPrintable(r.Error), r.Inserted, r.Expected);
            return 1;
        }
        const long engineRss = peakRssMb();
        org.ResetStatements();
        conn.Close();

        // The same rows with a bare prepared INSERT, each committed on its own.
        const QzDbConfig bareCfg = newDatabase(tmp.path(), QStringLiteral("bare.fdb"));
        {
            QSqlDatabase bare = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("bare"));
            bare.setDatabaseName(bareCfg.location);
            bare.setUserName(bareCfg.user);
            bare.setPassword(bareCfg.password);
            if (!bare.open()) {
                std::fprintf(stderr, "cannot open the bare database: %s\n", qPrintable(bare.lastError().text()));
                return 1;
            }
            seedBadges(bare);
            QSqlQuery q(bare);
            q.prepare(QStringLiteral(
                "INSERT INTO TTMB_TIMBRATURE (ITMBID, ITRMID, IANABDGID, STMBQORG, STMBQBADGECODE, STMBQVERSO, "
                "STMBQCASUALCODE, DTMBQDATA, ITMBQORA, DINSERT) VALUES ((SELECT L_ICNTID FROM "
                "PYSETGETID('TTMB_TIMBRATURE', 0)), ?, ?, ?, ?, ?, ?, ?, ?, CURRENT_TIMESTAMP)"));
            t.restart();
            for (const Rec &rc : recs) {
                q.bindValue(0, 1);
                q.bindValue(1, rc.badge);
                q.bindValue(2, QStringLiteral("1"));
                q.bindValue(3, QString::number(1000 + rc.badge));
                q.bindValue(4, rc.exit ? QStringLiteral("1") : QStringLiteral("0"));
                q.bindValue(5, QStringLiteral(""));
                q.bindValue(6, rc.day);
                q.bindValue(7, rc.minute);
                if (!q.exec()) {
                    std::fprintf(stderr, "bare insert failed: %s\n", qPrintable(q.lastError().text()));
                    return 1;
                }
            }
            const double bareSec = t.nsecsElapsed() / 1e9;
            const double engineRate = kRecords / engineSec;
            const double bareRate = kRecords / bareSec;
            std::printf("records: %d, badges: %d\n", kRecords, kBadges);
            std::printf("engine import: %.1f s, %.0f records/s (peak RSS after import %ld MB)\n", engineSec, engineRate,
                        engineRss);
            std::printf("bare insert:   %.1f s, %.0f records/s\n", bareSec, bareRate);
            std::printf("ratio engine/bare: %.2f (target >= 0.50)\n", engineRate / bareRate);
            std::printf("peak RSS: %ld MB (target < 200 MB)\n", peakRssMb());
            q.finish();
            bare.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("bare"));
    } catch (const QzError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
