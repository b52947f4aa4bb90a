#include "acquisition/posix/interrupt.h"

#include <signal.h>

#include <cstring>

namespace tessivane {

namespace {

constexpr int kInterruptSignal = SIGUSR1;

// How long a thread is given to end before it is interrupted again.
constexpr int kRepeatMilliseconds = 20;

void ignore(int) {}

}  // namespace

void installInterruptHandler() {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = ignore;  // no SA_RESTART
    sigemptyset(&action.sa_mask);
    sigaction(kInterruptSignal, &action, nullptr);
}

void interruptUntilEnded(pthread_t thread, StopSignal& ended) {
    do pthread_kill(thread, kInterruptSignal);
    while (!ended.waitFor(kRepeatMilliseconds));
}

}  // namespace tessivane
