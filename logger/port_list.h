// tessivane-log --list: the serial ports present, with their stable names
// and, for USB adapters, vendor, product and serial number.
#pragma once

#include <ostream>

namespace tessivane {

// Returns the exit status: 0 (also when there is none, which it says), or
// 1 when the ports cannot be listed, after a line on standard error.
int listPorts(std::ostream& out);

}  // namespace tessivane
