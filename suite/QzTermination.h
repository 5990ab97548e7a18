#pragma once

class QCoreApplication;

// SIGTERM and SIGINT (a session logout, kill, Ctrl+C) end the program cleanly: the open
// transaction of the program's connection is rolled back, the connection closed, and the
// event loops left with 128 + the signal's number, so the caller closes its windows and exits.
// The signals are blocked in every thread and read from a descriptor in the event loop: the
// embedded engine puts handlers of its own on them (which shut the engine down and leave the
// program running with every attachment dead), and a signal delivered to any thread of the
// process leaves the engine unable to detach.
void QzEndOnTermination(QCoreApplication &app);
// The blocking alone; call it first in main, before any thread starts (threads inherit it).
void QzBlockTerminationSignals();
// The signal that ended the program, 0 while none arrived.
int QzTerminationSignal();

// While it lives the calling thread takes the signals again: a program started meanwhile
// inherits the signal mask and must be able to be stopped as usual.
class QzTerminationUnblocked
{
public:
    QzTerminationUnblocked();
    ~QzTerminationUnblocked();
};
