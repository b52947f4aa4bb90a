#include "logger/recorder.h"

#include "formats/readings_row.h"
#include "logger/file_problem.h"

namespace tessivane {

void Recorder::logFailed(const FileResult& failure) {
    events_.problem(fileProblem("log", log_, failure) + "; logging is off");
    screen_.logFailed(failure);
}

// Told when the file fails, not for each line it refuses after: once for
// each time it was opened.
void Recorder::take(const LiveReading& reading) {
    screen_.take(reading);
    if (feed_ != nullptr) feed_->take(reading);
    if (readings_ == nullptr) return;
    const std::string row = readingRow(reading.time, reading.channel, reading.value);
    const bool wasUsable = readings_->usable();
    const FileResult written = readings_->append(row.data(), row.size());
    if (written) {
        tellIfReplaced("readings", *readings_);
    } else {
        figures_.writeFailed(TrackedFile::Readings);
        if (wasUsable) events_.problem(fileProblem("readings", *readings_, written));
    }
}

FileResult Recorder::append(const LogLine& line) {
    const FileResult written = log_.append(line.bytes, kLogLineLength);
    if (written) tellIfReplaced("log", log_);
    return written;
}

void Recorder::tellIfReplaced(const char* what, AppendFile& file) {
    if (file.takeReplaced())
        events_.warning(std::string(what) + " " + file.path() +
                        " was removed or replaced; taken up again by its name");
}

}  // namespace tessivane
