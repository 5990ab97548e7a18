/*
 * Turns a termination signal into an ordinary event: the signal stays blocked, signalfd makes it
 * readable, and a socket notifier calls endNow(), which rolls back, closes the connection and
 * leaves the event loop. The number is kept in g_signal for later callers.
 */
#include "suite/QzTermination.h"
#include "suite/QzConnection.h"
#include "suite/QzTransaction.h"
#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {
int g_fd = -1;
int g_signal = 0;

sigset_t terminationSet()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    return set;
}

void endNow(QCoreApplication *app, int sig)
{
    g_signal = sig;
    // nothing more of the unit in hand may reach the database: what it wrote goes back
    QSqlDatabase db = qqoQzGlobConn();
    if (db.isValid() && db.isOpen()) {
        if (QzInTransaction(db)) {
            db.rollback();
            QzForgetTransaction(db);
        }
        db.close();
    }
    // SIGTERM, number 15, gives exit code 143.
    app->exit(128 + sig);
    // a loop started only after this one (the main loop, when the signal came during a
    // start-up dialog) ends too
    QMetaObject::invokeMethod(app, [app, sig]() { app->exit(128 + sig); }, Qt::QueuedConnection);
}
}

void QzBlockTerminationSignals()
{
    const sigset_t set = terminationSet();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void QzEndOnTermination(QCoreApplication &app)
{
    if (g_fd >= 0)
        return;
    // The signals must be blocked before the descriptor can receive them; unblocked, they would
    // take their usual action.
    QzBlockTerminationSignals();
    const sigset_t set = terminationSet();
    g_fd = signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
    if (g_fd < 0)
        return;
    auto *notifier = new QSocketNotifier(g_fd, QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app, notifier]() {
        signalfd_siginfo info;
        if (::read(g_fd, &info, sizeof info) != ssize_t(sizeof info))
            return;
        // One signal is enough: the shutdown must not start again.
        notifier->setEnabled(false);
        endNow(&app, int(info.ssi_signo));
    });
}

QzTerminationUnblocked::QzTerminationUnblocked()
{
    const sigset_t set = terminationSet();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

QzTerminationUnblocked::~QzTerminationUnblocked()
{
    // Without a descriptor nothing would read a blocked signal, so the mask is then left open.
    if (g_fd >= 0)
        QzBlockTerminationSignals();
}

int QzTerminationSignal()
{
    return g_signal;
}
