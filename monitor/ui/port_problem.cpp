#include "monitor/ui/port_problem.h"

std::string DescribePortHeld(const std::string& portName) {
    return "The serial port " + portName +
           " is in use by another program, so nothing is being read.\n\n"
           "It is not tried again while this program runs: close the other program, then "
           "start this one again.";
}
