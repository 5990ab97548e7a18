#include "app/ZetProgram.h"
#include "suite/QzApplication.h"
#include "suite/QzConfig.h"
#include "suite/QzEngineFolders.h"
#include "suite/QzStyle.h"
#include "suite/QzTermination.h"

int main(int argc, char *argv[])
{
    // before any thread starts, so every thread inherits it
    QzBlockTerminationSignals();
    TQzApplication app(argc, argv);
    QzUseProgramStyle(app);
    // before the first database call: the engine reads its folders once
    QzUsePrivateEngineFolders(QzDbConfig::load());
    QzEndOnTermination(app);
    ZetProgram::Initialize(app);
    const int rc = ZetProgram::Run(app);
    // a termination signal leaves the loop with the unit in hand rolled back: the windows
    // close here, asking nothing
    ZetProgram::Finalize();
    return rc;
}
