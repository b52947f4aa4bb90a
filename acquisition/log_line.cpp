/*
 * Builds the line by advancing a pointer through its 22 bytes; channel 7 becomes "07", and the
 * clock texts' NULs are not copied.
 */
#include "acquisition/log_line.h"

#include <cstring>

namespace tessivane {

LogLine composeLogLine(int channel, const ClockTexts& clock) {
    LogLine line;
    char* out = line.bytes;
    *out++ = static_cast<char>('0' + channel / 10);
    *out++ = static_cast<char>('0' + channel % 10);
    *out++ = ' ';
    std::memcpy(out, clock.time, 8);
    out += 8;
    *out++ = ' ';
    std::memcpy(out, clock.date, 8);
    out += 8;
    *out++ = '\r';
    *out = '\n';
    return line;
}

}  // namespace tessivane
