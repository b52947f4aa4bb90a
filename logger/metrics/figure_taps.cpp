/*
 * Passes each line to the next log first, then counts it as written or failed by the result, which
 * the caller gets back unchanged.
 */
#include "logger/metrics/figure_taps.h"

namespace tessivane {

FileResult FiguresLog::append(const LogLine& line) {
    const FileResult written = next_.append(line);
    if (written)
        figures_.logLineWritten();
    else
        figures_.writeFailed(TrackedFile::Log);
    return written;
}

}  // namespace tessivane
