// What the user is told when nothing can be read from the serial port.
#pragma once

#include <string>

// Another instance of this program reads the port.
std::string DescribePortHeld(const std::string& portName);
// The system refuses access to the port.
std::string DescribePortDenied(const std::string& portName);
