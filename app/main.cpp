#include "core/ZetProgram.h"
#include "suite/QzApplication.h"

int main(int argc, char *argv[])
{
    TQzApplication app(argc, argv);
    ZetProgram::Initialize(app);
    const int rc = ZetProgram::Run(app);
    ZetProgram::Finalize();
    return rc;
}
