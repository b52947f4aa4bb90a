#pragma once

// QueryPerformanceCounter in nanoseconds: a monotonic clock that Python
// compares with the host's clocks through `perfprobe clock`.

#include <cstdint>

std::int64_t monotonicNs();

// Answers every line on stdin with "<ns>" until stdin ends, so a host
// program can bracket one reading between two of its own.
int answerClockReadings();
