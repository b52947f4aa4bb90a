#pragma once

// QueryPerformanceCounter in nanoseconds: the clock the driver and the
// probe DLL stamp what they see with, which the harness maps onto the
// host's clocks by reading it between two readings of its own.

#include <cstdint>
#include <string>

#include "line_codec.h"

std::int64_t monotonicNs();

// "clock": "<ns> <counter frequency in Hz>".
std::string readClock(const Arguments& args);
