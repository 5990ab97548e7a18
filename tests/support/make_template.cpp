// Builds the test run's template database from the schema scripts (the CTest set-up step).
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include "suite/QzError.h"
#include "suite/QzSchema.h"

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "uso: test_template <file.fdb>\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::remove(path);
    QzDbConfig cfg;
    cfg.location = path;
    cfg.user = QStringLiteral("SYSDBA");
    try {
        QzSchema::CreateDatabase(cfg);
    } catch (const QzError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    std::printf("%s\n", qPrintable(path));
    return 0;
}
