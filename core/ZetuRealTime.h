#pragma once

// Empties the real-time table of today's planned shifts and fills it again for the server's date.
void RebuildRealTimeTable();
