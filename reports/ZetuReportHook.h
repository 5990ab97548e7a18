#pragma once

class TfmZetMain;

// Binds the report module's variables, functions and datasets to the report engine of the
// catalogue's report entry; installed by the program block as the main window's report hook.
void HookZetReportModule(TfmZetMain &main);
