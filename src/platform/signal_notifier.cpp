/*
 * Turns POSIX signals into Qt signals. The handler writes each signal's number as one byte into a
 * process-wide pipe, and a socket notifier on the pipe's read end runs drain, which emits raised
 * for each byte from the event loop. Only an object that opens the pipe installs handlers; any
 * later one finds it open and stays inactive.
 */
#include "platform/signal_notifier.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace tarnel {
namespace {

int g_pipe[2] = {-1, -1};

extern "C" void onSignal(int number) {
    // write may change errno, which the interrupted code could be reading.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    // A full pipe loses the signal, which is what a flood of the same signal deserves.
    [[maybe_unused]] ssize_t n = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

SignalNotifier::SignalNotifier(std::initializer_list<int> numbers, QObject* parent)
    : QObject(parent), m_signals(numbers) {
    // Both ends are non-blocking, so the handler never blocks and drain stops once the pipe is
    // empty.
    if (g_pipe[0] >= 0 || ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    m_notifier = std::make_unique<QSocketNotifier>(g_pipe[0], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &SignalNotifier::drain);
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : m_signals) sigaction(number, &action, nullptr);
}

SignalNotifier::~SignalNotifier() {
    if (!m_notifier) return;
    for (int number : m_signals) ::signal(number, SIG_DFL);
    m_notifier.reset();
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

void SignalNotifier::drain() {
    unsigned char bytes[64];
    ssize_t n;
    while ((n = ::read(g_pipe[0], bytes, sizeof bytes)) > 0)
        for (ssize_t i = 0; i < n; ++i) emit raised(bytes[i]);
}

}  // namespace tarnel
