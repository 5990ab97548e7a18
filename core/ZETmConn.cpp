/*
 * Defines the shared connection pointer, null until other code assigns it.
 */
#include "core/ZETmConn.h"

TdmZETConn *dmZETConn = nullptr;
