#include <QApplication>
#include "core/ZetProgram.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    ZetProgram::Initialize(app);
    const int rc = ZetProgram::Run(app);
    ZetProgram::Finalize();
    return rc;
}
