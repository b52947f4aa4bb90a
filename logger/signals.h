// SIGINT, SIGTERM and SIGHUP as readable events for the main thread.
#pragma once

namespace tessivane {

// Blocks the three in this thread and in every thread started after, and
// returns a descriptor that becomes readable when one arrives. Writes to
// a closed pipe or beyond a size limit then fail instead of ending us.
int takeOverSignals();

// The signal that arrived, or 0 if none is waiting.
int nextSignal(int signalFd);

}  // namespace tessivane
