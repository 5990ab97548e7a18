#pragma once
#include "suite/QzConfig.h"

// The embedded engine keeps its lock table and sort files in FIREBIRD_LOCK and FIREBIRD_TMP,
// by default the machine-wide /tmp/firebird: another user's or another program's engine there
// can stall the start, and a user outside the firebird group cannot open the database at all.
// For an embedded location this gives the engine folders of the user's own (the lock folder
// under the runtime folder, the sort files under the cache), unless they are set already.
// Call it before the first database call of the process: the engine reads them once.
void QzUsePrivateEngineFolders(const QzDbConfig &config);
