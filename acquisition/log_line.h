// One line of the event log: "cc hh:mm:ss mm/dd/yy" and CR LF, 22 bytes.
#pragma once

namespace tessivane {

// Local time and date as the log shows them, each 8 characters and a NUL.
struct ClockTexts {
    char time[9];  // hh:mm:ss, 24-hour
    char date[9];  // mm/dd/yy
};

constexpr int kLogLineLength = 22;

struct LogLine {
    char bytes[kLogLineLength];
};

// channel: 0 to 99, written with two digits.
LogLine composeLogLine(int channel, const ClockTexts& clock);

}  // namespace tessivane
