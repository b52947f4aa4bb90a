// tessivane-log --list: the serial ports present, with their stable names
// and, for USB adapters, vendor, product and serial number.
#pragma once

#include <ostream>

namespace tessivane {

// Returns the exit status: 0, or 1 when the ports cannot be listed.
int listPorts(std::ostream& out);

}  // namespace tessivane
