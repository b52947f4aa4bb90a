// What the screen shows, kept up to date by the reader's thread and drawn
// by the main thread: the latest record, each channel's latest value text,
// the port's state and the last problem.
#pragma once

#include <mutex>
#include <string>

#include "acquisition/reader_environment.h"
#include "formats/channels.h"
#include "formats/record.h"
#include "logger/events.h"

namespace tessivane {

struct ScreenContents {
    char incoming[kRecordLength + 1] = "";
    char channels[kLastChannel + 1][kValueLength + 1] = {};  // by channel number
    std::string portState;  // without the port's path, which the screen shows anyway
    std::string problem;
};

// Failures of the log are told as problems.
class ScreenModel : public ReadingSink, public Events {
public:
    void take(const LiveReading& reading) override;
    void portState(const std::string& port, const std::string& state, bool open) override;
    void problem(const std::string& text) override;
    // Shown as a problem is.
    void warning(const std::string& text) override;
    // Each takes the problem's place on the screen.
    void problemOver(const std::string& text) override;
    void information(const std::string& text) override;

    // A copy of the contents if they changed since the last call.
    bool takeChanges(ScreenContents& contents);

private:
    std::mutex mutex_;
    ScreenContents contents_;
    bool changed_ = true;
};

}  // namespace tessivane
