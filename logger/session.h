// One run of tessivane-log: the files, the line, the reader's thread, and
// the screen or the standard error lines, until SIGINT, SIGTERM or q.
#pragma once

#include "logger/options.h"

namespace tessivane {

// The exit status: 0 after a stop, 1 when the log, the readings file or the
// port cannot be used at the start.
int runSession(const Options& options);

}  // namespace tessivane
