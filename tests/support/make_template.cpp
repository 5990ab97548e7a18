// Builds the test run's template database from the schema scripts (the CTest set-up step).
#include <QCoreApplication>
#include <cstdio>
#include "tests/support/TestDb.h"

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "uso: test_template <file.fdb>\n");
        return 2;
    }
    const QString error = TestDb::buildTemplate(QString::fromLocal8Bit(argv[1]));
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
