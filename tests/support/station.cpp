// A workstation's unit of work in a process of its own, for the tests that run two at once or
// kill one midway:
//   test_station import <location> <file>   the terminal file of terminal 1, taken away and
//                                            backed up as the acquisition window does
//   test_station prepare <location>          September 2025 of the demo person 1001, as the
//                                            reconciliation window prepares it
//   test_station save <location>             September 2025 of person 1001 computed and saved
// The location is the database's ("host/port:/path" on a server, whose password is in
// TALMERO_TEST_SERVER_PASSWORD). Prints "done" and ends with 0 when the unit is complete.
#include <QCoreApplication>
#include <cstdio>
#include "acquisition/ZETmOrg.h"
#include "acquisition/ZetuAcqTmb.h"
#include "core/ZETmConn.h"
#include "reconciliation/ZetmQuadra.h"
#include "reconciliation/ZetuPrepareMonthTr.h"
#include "reconciliation/ZetuQuadra.h"
#include "reconciliation/ZetuSaveQuadratura.h"
#include "suite/QzError.h"
#include "suite/QzGlobalValues.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzSql.h"
#include "tests/support/TestDb.h"

namespace {
const QDate kFirst(2025, 9, 1), kLast(2025, 9, 30);

int import(const QString &file)
{
    TdmZETOrg org;
    org.DataModuleCreate();
    TZetAcqTmbImport imp(&org);
    imp.DeleteFileAfterImport = true;
    imp.KeepLog = false;
    imp.BatchSize = 200;
    const TZetAcqResult r = imp.ImportFileTmb(1, file);
    std::printf("%s %d\n", r.Completed ? "done" : "stopped", r.Inserted);
    if (!r.Completed)
        std::printf("%s\n", qPrintable(r.Error));
    return r.Completed ? 0 : 3;
}

int prepare()
{
    PrepareMonthInTransaction(1001, kFirst, kLast);
    std::printf("done\n");
    return 0;
}

int save()
{
    // the database comes with the school year of September 2025 already chosen
    if (GetQzuParamValue(QStringLiteral("QZUP_AnsId")).toString() != QLatin1String("2025"))
        return 6;
    TdmZetQuadra dm;
    dm.DataModuleCreate();
    QzQueryCollection &days = *dm.xqcQuadra;
    days.SetParam(QStringLiteral("IANAID"), 1001);
    days.SetParam(QStringLiteral("DDATEIN"), kFirst);
    days.SetParam(QStringLiteral("DDATEOUT"), kLast);
    days.Open();
    // The empty days recalculated as the window does on opening the person. A day the other
    // workstation is recalculating at the same moment is refused; the window's guard shows
    // the error and the period is not saved here.
    try {
        for (int r = 0; r < days.RecordCount(); ++r) {
            days.SetRecNo(r);
            if (days.FieldByName(QStringLiteral("IQUGORELAVORATE")).isNull())
                dm.RicalcolaGiorno(&days);
        }
    } catch (const QzError &e) {
        QzMessageDlg(e.message(), mtError, mbOK);
        std::printf("notsaved\n");
        return 4;
    }
    TZetQuadTotals t;
    for (int r = 0; r < days.RecordCount(); ++r) {
        auto v = [&](const char *f) { return days.Value(r, QLatin1String(f)).toInt(); };
        t.TotOreOrario += v("IQUGOREORARIO");
        t.TotOreLavorate += v("IQUGORELAVORATE");
        t.TotOreUtili += v("IQUGOREUTILI");
        t.TotPlus += v("IQUGPLUS");
        t.TotSaldo += v("IQUGSALDO");
        t.TotOrePresenza += v("IQUGPRESENZA");
    }
    {
        QzQuery q(qqoQzGlobConn(), QStringLiteral("SELECT ITGSID, NUMREC FROM PZET_QUADRATSA(5, 1001, :F, :L)"));
        q.bind(QStringLiteral("F"), kFirst).bind(QStringLiteral("L"), kLast);
        q.open();
        if (q.next())
            t.TsaTotals << TsaTotalRec{5, q.value(0).toInt(), q.value(1).toInt()};
    }
    static_cast<TZetQuadTotals &>(dm) = t;
    const TZetSaveResult r = dm.SaveQuadratura();
    std::printf("%s\n", r == TZetSaveResult::Saved ? "done" : "notsaved");
    return r == TZetSaveResult::Saved ? 0 : 4;
}
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QString mode = QString::fromLocal8Bit(argv[1]);
    QzDbConfig cfg;
    cfg.location = QString::fromLocal8Bit(argv[2]);
    cfg.user = QStringLiteral("SYSDBA");
    if (!cfg.isEmbedded())
        cfg.password = qEnvironmentVariable("TALMERO_TEST_SERVER_PASSWORD");
    // a question or message would wait for a user: the scripted prompter answers and records
    QzScriptedPrompter prompter;
    QzPrompterScope scope(&prompter);
    TdmZETConn conn;
    if (!TestDb::openConnection(conn, cfg)) {
        std::printf("error %s\n", qPrintable(conn.LastError()));
        return 1;
    }
    int rc = 2;
    try {
        if (mode == QLatin1String("import") && argc > 3)
            rc = import(QString::fromLocal8Bit(argv[3]));
        else if (mode == QLatin1String("prepare"))
            rc = prepare();
        else if (mode == QLatin1String("save"))
            rc = save();
    } catch (const QzError &e) {
        std::printf("error %s\n", qPrintable(e.message()));
        rc = 5;
    }
    for (const QString &t : prompter.texts())
        std::printf("message %s\n", qPrintable(QString(t).replace(QLatin1Char('\n'), QLatin1Char(' '))));
    std::fflush(stdout);
    return rc;
}
