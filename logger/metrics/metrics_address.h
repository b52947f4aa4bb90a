// The address the metrics endpoint listens on, as --metrics takes it.
#pragma once

#include <string>

namespace tessivane {

// What is wrong with an ADDR:PORT ("" if nothing): an IPv4 address or an
// IPv6 one in brackets, and a port from 1 to 65535.
std::string metricsAddressProblem(const std::string& address);

}  // namespace tessivane
