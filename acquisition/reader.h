// The reader loop: finds each record on the line, shows it, and logs the
// rises while logging is on, until a stop is requested.
#pragma once

#include "acquisition/reader_environment.h"

namespace tessivane {

constexpr int kReaderStopped = 1;

// While the device is away the line is opened again this often.
constexpr int kReopenIntervalMilliseconds = 1000;

// Opens the line and reads it; when the device goes away it opens the line
// again until it is back. Returns kReaderStopped once a stop was requested;
// from then on it touches neither the line nor the sink. A line that
// can never open makes it wait for that request. The logging switch is the
// caller's to set before the reader starts.
int runReader(const ReaderEnvironment& env);

}  // namespace tessivane
