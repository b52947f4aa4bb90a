#include "logger/recorder.h"

#include "formats/readings_row.h"
#include "logger/file_problem.h"

namespace tessivane {

// Told by append: this is called only after it refused the line.
void Recorder::logFailed(const FileResult& failure) { screen_.logFailed(failure); }

// A failure is told when it is new, not for each row refused after nor
// for each try that meets it again; the end of it with the first row
// written whole.
void Recorder::take(const LiveReading& reading) {
    screen_.take(reading);
    if (feed_ != nullptr) feed_->take(reading);
    if (readings_ == nullptr) return;
    const std::string row = readingRow(reading.time, reading.channel, reading.value);
    const FileOutcome written = readings_->append(row.data(), row.size());
    if (written)
        tellIfReplaced("readings", *readings_);
    else
        figures_.writeFailed(TrackedFile::Readings);
    tellFileTurn(events_, "readings", *readings_, written);
}

// Only rises the user has logged come here: a failure switches logging
// off, and a line written after one switches it on again.
FileResult Recorder::append(const LogLine& line) {
    const FileOutcome written = log_.append(line.bytes, kLogLineLength);
    if (written) tellIfReplaced("log", log_);
    tellFileTurn(events_, "log", log_, written, true);
    return written.result;
}

void Recorder::tellIfReplaced(const char* what, AppendFile& file) {
    if (file.takeReplaced())
        events_.warning(std::string(what) + " " + file.path() +
                        " was removed or replaced; taken up again by its name");
}

}  // namespace tessivane
