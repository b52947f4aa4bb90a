/*
 * Routes signals into a descriptor that nextSignal empties one signal per call.
 */
#include "logger/signals.h"

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace tessivane {

int takeOverSignals() {
    signal(SIGPIPE, SIG_IGN);
    signal(SIGXFSZ, SIG_IGN);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    // An unblocked signal would take its usual action instead of waiting in the descriptor.
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    return signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
}

int nextSignal(int signalFd) {
    signalfd_siginfo info;
    // With SFD_NONBLOCK, read fails at once when nothing waits.
    if (read(signalFd, &info, sizeof info) != sizeof info) return 0;
    return static_cast<int>(info.ssi_signo);
}

}  // namespace tessivane
