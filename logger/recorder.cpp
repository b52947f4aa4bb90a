#include "logger/recorder.h"

#include "acquisition/posix/local_clock.h"
#include "logger/csv_row.h"

namespace tessivane {

std::string fileProblem(const char* what, const AppendFile& file) {
    return std::string(what) + " " + file.path() + " unusable: " + describeFileError(file.error());
}

std::string fileUsableAgain(const char* what, const AppendFile& file) {
    return std::string(what) + " " + file.path() + " usable again";
}

void Recorder::reportLogFailure() {
    events_.problem(fileProblem("log", log_) + "; logging is off");
    screen_.reportLogFailure();
}

void Recorder::takeReading(int channel, const Value& value) {
    if (feed_ != nullptr) feed_->takeReading(channel, value);
    if (readings_ == nullptr) return;
    const std::string row = readingRow(isoLocalTimeNow(), channel, value);
    if (readings_->append(row.data(), row.size())) {
        toldReadingsFailure_ = false;
    } else if (!toldReadingsFailure_) {
        toldReadingsFailure_ = true;
        events_.problem(fileProblem("readings", *readings_));
    }
}

}  // namespace tessivane
