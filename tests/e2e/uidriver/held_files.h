#pragma once

#include <string>

#include "line_codec.h"

// "hold <path>": opens the file (creating it when missing) for writing,
// shared with nobody, and keeps it open until the driver ends, as another
// program that has the monitor's file open would.
std::string holdFile(const Arguments& args);
