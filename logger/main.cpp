// tessivane-log: shows and logs the utilization device's channels from a
// serial line on Linux, with the monitor's framing, rise rules and log.
#include <iostream>

#include "logger/options.h"
#include "logger/port_list.h"
#include "logger/session.h"
#include "logger/standard_descriptors.h"

int main(int argc, char* argv[]) {
    tessivane::fillClosedStandardDescriptors();
    const tessivane::Parsed parsed = tessivane::parseOptions(argc, argv);
    if (!parsed.options) return parsed.exitStatus;
    if (parsed.options->list) return tessivane::listPorts(std::cout);
    return tessivane::runSession(*parsed.options);
}
