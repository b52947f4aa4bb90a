#include "logger/metrics/figure_taps.h"

#include <chrono>

namespace tessivane {

void FiguresDisplay::takeReading(int channel, const Value& value) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    figures_.takeReading(channel, value,
                         std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
    next_.takeReading(channel, value);
}

bool FiguresLog::append(const LogLine& line) {
    const bool written = next_.append(line);
    if (written)
        figures_.logLineWritten();
    else
        figures_.writeFailed(TrackedFile::Log);
    return written;
}

}  // namespace tessivane
