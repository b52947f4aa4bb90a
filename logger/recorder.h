// Between the reader and the screen: hands every record to the readings
// file and to the feed of what is published, and tells the user when the
// log or the readings file fails.
#pragma once

#include "acquisition/posix/append_file.h"
#include "acquisition/reader_environment.h"
#include "logger/events.h"

namespace tessivane {

class Recorder : public Display {
public:
    // readings, feed: nullptr when no readings file, nothing published.
    Recorder(Display& screen, Events& events, AppendFile& log, AppendFile* readings,
             Display* feed = nullptr)
        : screen_(screen), events_(events), log_(log), readings_(readings), feed_(feed) {}

    void showRecord(const char* recordText, int channel, const char* valueText) override {
        screen_.showRecord(recordText, channel, valueText);
    }
    void reportLogFailure() override;
    void takeReading(int channel, const Value& value) override;
    void takeRise(int channel, const ClockTexts& clock) override {
        if (feed_ != nullptr) feed_->takeRise(channel, clock);
    }
    void lineOpened() override {
        if (feed_ != nullptr) feed_->lineOpened();
    }
    void lineGone() override {
        if (feed_ != nullptr) feed_->lineGone();
    }

private:
    Display& screen_;
    Events& events_;
    AppendFile& log_;
    AppendFile* const readings_;
    Display* const feed_;
    bool toldReadingsFailure_ = false;
};

// "log Tessivane.log unusable: No space left on device", for any such file.
std::string fileProblem(const char* what, const AppendFile& file);
// "log Tessivane.log usable again".
std::string fileUsableAgain(const char* what, const AppendFile& file);

}  // namespace tessivane
