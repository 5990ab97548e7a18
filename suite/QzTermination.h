#pragma once

class QCoreApplication;

// SIGTERM and SIGINT (a session logout, kill, Ctrl+C) end the program cleanly: the open
// transaction of the program's connection is rolled back, the connection closed, and the
// event loops left with 128 + the signal's number, so the caller closes its windows and exits.
// The embedded engine puts its own handlers on these signals when it starts (they would shut
// the engine down and leave the program running with every attachment dead), so the
// connection module takes them back after each opening (QzReclaimTerminationSignals).
void QzEndOnTermination(QCoreApplication &app);
// Sets the handlers again when QzEndOnTermination was called; else does nothing.
void QzReclaimTerminationSignals();
// The signal that ended the program, 0 while none arrived.
int QzTerminationSignal();
