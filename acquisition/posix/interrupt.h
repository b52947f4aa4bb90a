// Waking a thread that blocks in a read: the read fails with EINTR.
#pragma once

#include <pthread.h>

#include "acquisition/reader_environment.h"

namespace tessivane {

// Once, before a thread is interrupted: the signal's handler does nothing,
// and interrupted calls are not restarted.
void installInterruptHandler();

// Safe from any thread. Interrupts the thread again and again until it
// tells that it ended: a signal that came just before the thread blocked
// would leave it blocked.
void interruptUntilEnded(pthread_t thread, StopSignal& ended);

}  // namespace tessivane
