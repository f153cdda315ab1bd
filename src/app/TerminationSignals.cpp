/*
 * Signals reach the event loop through a pipe: the handler writes a byte, and the notifier on the
 * read end quits the application. Handlers are installed last and removed first, so they find the
 * pipe open.
 */
#include "TerminationSignals.h"

#include <QCoreApplication>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace lupix::app {

namespace {

int g_writeEnd = -1;

void OnSignal(int)
{
    // A handler may call only async-signal-safe functions; write is one, Qt's quit is not.
    const char byte = 1;
    [[maybe_unused]] auto written = write(g_writeEnd, &byte, 1);
}

} // namespace

TerminationSignals::TerminationSignals()
{
    if (pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    g_writeEnd = pipe_[1];
    notifier_ = std::make_unique<QSocketNotifier>(pipe_[0], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] {
        char bytes[16];
        // Empties the pipe; being non-blocking, it ends the loop with an error once drained.
        while (read(pipe_[0], bytes, sizeof bytes) > 0) { }
        QCoreApplication::quit();
    });
    struct sigaction action { };
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : { SIGTERM, SIGINT, SIGHUP })
        sigaction(signal, &action, nullptr);
}

TerminationSignals::~TerminationSignals()
{
    struct sigaction action { };
    action.sa_handler = SIG_DFL;
    for (int signal : { SIGTERM, SIGINT, SIGHUP })
        sigaction(signal, &action, nullptr);
    notifier_.reset();
    g_writeEnd = -1;
    for (int end : pipe_)
        if (end >= 0)
            close(end);
}

} // namespace lupix::app
