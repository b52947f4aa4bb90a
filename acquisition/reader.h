// The reader loop: finds each record on the line, shows it, and logs the
// rises while logging is on, until a stop is requested.
#pragma once

#include "acquisition/reader_ports.h"

namespace tessivane {

constexpr int kReaderStopped = 1;

// Returns kReaderStopped once a stop was requested; from then on it touches
// neither the line nor the display. A failed line makes it wait for that
// request instead of retrying.
int runReader(const ReaderPorts& ports);

}  // namespace tessivane
