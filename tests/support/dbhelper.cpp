// A second program for the engine tests:
//   test_dbhelper hold <file.fdb>   opens the database, prints "open", keeps it until stopped
//   test_dbhelper work <file.fdb>   writes units of five rows (one transaction each, the
//                                   event loop turning between rows as under a progress
//                                   window), prints "working" after the first, until stopped
// Both end on SIGTERM/SIGINT as the program does.
#include <QCoreApplication>
#include <QTimer>
#include <cstdio>
#include "suite/QzConnection.h"
#include "suite/QzError.h"
#include "suite/QzSql.h"
#include "suite/QzTermination.h"
#include "suite/QzTransaction.h"

int main(int argc, char *argv[])
{
    QzBlockTerminationSignals();
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QString mode = QString::fromLocal8Bit(argv[1]);
    QzDbConfig cfg;
    cfg.location = QString::fromLocal8Bit(argv[2]);
    cfg.user = QStringLiteral("SYSDBA");
    QzEndOnTermination(app);
    TdmQzConnection conn;
    conn.SetConfig(cfg);
    conn.SetSilent(true);
    if (!conn.OpenConnection()) {
        std::printf("error %s\n", qPrintable(conn.LastError()));
        return 1;
    }
    if (mode == QLatin1String("hold")) {
        std::printf("open\n");
        std::fflush(stdout);
        return app.exec();
    }
    int unit = 0;
    QTimer::singleShot(0, &app, [&]() {
        while (QzTerminationSignal() == 0) {
            ++unit;
            try {
                TQzTransaction tr(conn.xqoMain());
                tr.BeginOrThrow();
                for (int row = 0; row < 5; ++row) {
                    QzQuery q(conn.xqoMain(), QStringLiteral("INSERT INTO TSED_SEDI (ISEDID, SSEDDESC) VALUES (:ID, :U)"));
                    q.bind(QStringLiteral("ID"), unit * 10 + row).bind(QStringLiteral("U"), QString::number(unit));
                    q.exec();
                    QCoreApplication::processEvents();
                }
                if (!tr.Commit())
                    break;
            } catch (const QzError &) {
                break;
            }
            if (unit == 1) {
                std::printf("working\n");
                std::fflush(stdout);
            }
        }
    });
    return app.exec();
}
