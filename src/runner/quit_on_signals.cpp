#include "quit_on_signals.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>

namespace vornex {
namespace {

// The handler's only way out: a byte on a socket the event loop watches.
int signalled = -1;

void onSignal(int) {
    const int saved = errno;
    const char byte = 1;
    (void)!::write(signalled, &byte, 1);
    errno = saved;
}

// Non-blocking, so that a burst of signals never blocks the handler on a full
// socket; closed on exec, so that no child program holds it.
bool makeQuiet(int socket) {
    return ::fcntl(socket, F_SETFD, FD_CLOEXEC) == 0 &&
           ::fcntl(socket, F_SETFL, ::fcntl(socket, F_GETFL) | O_NONBLOCK) == 0;
}

}  // namespace

void quitOnSignals() {
    if (signalled >= 0) return;
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) return;
    if (!makeQuiet(ends[0]) || !makeQuiet(ends[1])) {
        ::close(ends[0]);
        ::close(ends[1]);
        return;
    }
    signalled = ends[0];
    auto* notifier =
        new QSocketNotifier(ends[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [socket = ends[1]] {
        char bytes[64];
        while (::read(socket, bytes, sizeof bytes) > 0) {
        }
        QCoreApplication::quit();
    });

    struct sigaction action {};
    action.sa_handler = onSignal;
    ::sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction inherited {};
        if (::sigaction(signal, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN)
            continue;
        ::sigaction(signal, &action, nullptr);
    }
}

}  // namespace vornex
