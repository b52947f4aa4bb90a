// Who holds a serial line that this program was refused: the process that
// holds the lock on it, as /proc/locks tells.
#pragma once

#include <string>

namespace tessivane {

// "tessivane-log, pid 1234", or "another program" when no lock names one
// (a program that only set the terminal's exclusive mode).
std::string lineHolder(const std::string& path);

}  // namespace tessivane
