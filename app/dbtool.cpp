// talmero-db: creates the configured database when it is absent and brings its schema up to date.
//   talmero-db ensure [--demo]   create if absent (with the demo rows when asked), else upgrade
#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>
#include "core/ZETmConn.h"
#include "suite/QzConfig.h"
#include "suite/QzEngineFolders.h"
#include "suite/QzError.h"
#include "suite/QzSchema.h"
#include "acquisition/ZetuAcqTmb.h"

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout), err(stderr);
    const QStringList args = app.arguments().mid(1);
    const QString cmd = args.value(0, QStringLiteral("ensure"));
    const bool demo = args.contains(QStringLiteral("--demo"));
    if (cmd != QLatin1String("ensure")) {
        err << "uso: talmero-db ensure [--demo]\n";
        return 2;
    }
    const QzDbConfig cfg = QzDbConfig::load();
    QzUsePrivateEngineFolders(cfg);
    bool created = false;
    try {
        if (cfg.isEmbedded() && !QFileInfo::exists(cfg.location)) {
            QzSchema::CreateDatabase(cfg);
            created = true;
        }
        TdmZETConn conn;
        conn.SetConfig(cfg);
        conn.SetSilent(true);
        if (!conn.OpenConnection()) {
            err << conn.LastError() << "\n";
            return 1;
        }
        if (created && demo) {
            QzSchema::LoadDemoData(conn.xqoMain());
            // a week of clock-ins of the demo terminal, ready to be acquired
            WriteDemoClockInFile();
        }
        conn.Close();
    } catch (const QzError &e) {
        err << e.message() << "\n";
        return 1;
    }
    out << (created ? "created " : "ok ") << cfg.location << "\n";
    return 0;
}
