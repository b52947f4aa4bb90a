// The text that tells the user another program holds the serial port.
#pragma once

#include <string>

std::string DescribePortHeld(const std::string& portName);
