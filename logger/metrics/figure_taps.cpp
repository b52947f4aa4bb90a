#include "logger/metrics/figure_taps.h"

namespace tessivane {

bool FiguresLog::append(const LogLine& line) {
    const bool written = next_.append(line);
    if (written)
        figures_.logLineWritten();
    else
        figures_.writeFailed(TrackedFile::Log);
    return written;
}

}  // namespace tessivane
