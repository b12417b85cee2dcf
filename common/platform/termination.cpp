/*
 * Turns SIGTERM, SIGINT and SIGHUP into a call on the UI thread. The signal handler writes the
 * signal number into one end of a socket pair. A QSocketNotifier on the other end reads that byte
 * in the event loop and runs the handler, so the handler can do work that is not allowed inside a
 * signal handler.
 */
#include "common/platform/termination.h"

#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace tamsel::platform {
namespace {

int g_signalPipe[2] = {-1, -1};

extern "C" void forwardSignal(int signal)
{
    // Only async-signal-safe work here: one byte into the pipe.
    const char byte = char(signal);
    [[maybe_unused]] const auto written = ::write(g_signalPipe[0], &byte, 1);
}

} // namespace

void onTerminationRequest(QObject* context, std::function<void()> handler)
{
    // The pair is created once and shared by later calls. If socketpair fails, nothing is
    // installed and the signals keep their previous handling.
    if (g_signalPipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(g_signalPipe[1], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [notifier, handler = std::move(handler)] {
        char byte = 0;
        [[maybe_unused]] const auto got = ::read(g_signalPipe[1], &byte, 1);
        notifier->setEnabled(false); // one request is enough; the handler ends the program
        handler();
    });
    struct sigaction action {};
    action.sa_handler = forwardSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(sig, &action, nullptr);
}

} // namespace tamsel::platform
