// Between the reader and its files: hands every record to the readings
// file and every log line to the log, passes the rest to the screen and,
// when something is published, to its feed, and tells the user when the
// log or the readings file fails or was taken up again under its name.
#pragma once

#include "acquisition/reader_environment.h"
#include "logger/append_file.h"
#include "logger/events.h"
#include "logger/metrics/device_figures.h"

namespace tessivane {

class Recorder : public ReadingSink, public EventLog {
public:
    // readings, feed: nullptr when no readings file, nothing published.
    Recorder(ReadingSink& screen, Events& events, AppendFile& log, AppendFile* readings,
             DeviceFigures& figures, ReadingSink* feed = nullptr)
        : screen_(screen),
          events_(events),
          log_(log),
          readings_(readings),
          figures_(figures),
          feed_(feed) {}

    void take(const LiveReading& reading) override;
    void lineChanged(LineEvent event) override {
        if (feed_ != nullptr) feed_->lineChanged(event);
    }
    void logFailed(const FileResult& failure) override;
    FileResult append(const LogLine& line) override;

private:
    void tellIfReplaced(const char* what, AppendFile& file);

    ReadingSink& screen_;
    Events& events_;
    AppendFile& log_;
    AppendFile* const readings_;
    DeviceFigures& figures_;
    ReadingSink* const feed_;
};

}  // namespace tessivane
