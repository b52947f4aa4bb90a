/*
 * Builds the message texts for a port that cannot be read, putting in the port name; showing them
 * is left to the caller.
 */
#include "monitor/ui/port_problem.h"

std::string DescribePortHeld(const std::string& portName) {
    return "The serial port " + portName +
           " is being read by another Tessivane, so nothing is read here and logging is off.\n\n"
           "This window reads the port as soon as the other one ends.";
}

// Offers both causes, since the refusal alone does not tell them apart.
std::string DescribePortDenied(const std::string& portName) {
    return "Access to " + portName +
           " is denied, so nothing is being read and logging is off. Another program may have "
           "the port open, or this user may not open it.\n\n"
           "The port is tried again every second and read as soon as it opens.";
}
