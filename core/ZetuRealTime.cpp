#include "core/ZetuRealTime.h"

void RebuildRealTimeTable()
{
    // The real-time table and its server procedure arrive with the timetables work.
}
