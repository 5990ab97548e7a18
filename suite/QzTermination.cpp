#include "suite/QzTermination.h"
#include "suite/QzConnection.h"
#include "suite/QzTransaction.h"
#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int g_pipe[2] = {-1, -1};
bool g_installed = false;
volatile std::sig_atomic_t g_signal = 0;

// Only a write of one byte happens inside the handler; the work runs in the event loop.
void onSignal(int sig)
{
    if (g_signal == 0)
        g_signal = sig;
    const char b = char(sig);
    const ssize_t n = ::write(g_pipe[1], &b, 1);
    (void)n;
}

void setHandlers()
{
    struct sigaction sa = {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}

void endNow(QCoreApplication *app, int sig)
{
    // nothing more of the unit in hand may reach the database: what it wrote goes back
    QSqlDatabase db = qqoQzGlobConn();
    if (db.isValid() && db.isOpen()) {
        if (QzInTransaction(db)) {
            db.rollback();
            QzForgetTransaction(db);
        }
        db.close();
    }
    app->exit(128 + sig);
}
}

void QzEndOnTermination(QCoreApplication &app)
{
    if (!g_installed) {
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_pipe) != 0)
            return;
        auto *notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app, notifier]() {
            char b = 0;
            if (::read(g_pipe[0], &b, 1) != 1)
                return;
            notifier->setEnabled(false);
            endNow(&app, g_signal ? int(g_signal) : int(b));
        });
        g_installed = true;
    }
    setHandlers();
}

void QzReclaimTerminationSignals()
{
    if (g_installed)
        setHandlers();
}

int QzTerminationSignal()
{
    return int(g_signal);
}
