/*
 * Connects the report module to the report engine: script values and functions are answered by
 * dmZETRpt, whose datasets open before a run and close when the report ends.
 */
#include "reports/ZetuReportHook.h"
#include "core/ZETfMain.h"
#include "core/ZETmAtt.h"
#include "reports/ZetMReport.h"
#include "suite/QzReportEngine.h"
#include "suite/QzReportRunner.h"

void HookZetReportModule(TfmZetMain &)
{
    // Without a report module or a runner of the expected type, nothing is hooked.
    auto *runner = dmZETAtt ? qobject_cast<TQzReportRunner *>(dmZETAtt->xarZet->GetRptTreeView()) : nullptr;
    if (!runner || !dmZETRpt)
        return;
    TQzReportEngine *engine = runner->Engine();
    engine->AddDataModule(dmZETRpt);
    engine->OnGetValue = [](const QString &name, QVariant &value) { dmZETRpt->ReportGetValue(name, value); };
    engine->OnUserFunction = [](const QString &name, const QString &p1, const QString &p2, const QString &p3,
                                QVariant &value) { dmZETRpt->ReportUserFunction(name, p1, p2, p3, value); };
    engine->OnEndReport = []() { dmZETRpt->CloseReportDataSets(); };
    runner->OnBeforeRun = [](QObject *sender) { dmZETRpt->OpenReportDataSets(sender); };
}
