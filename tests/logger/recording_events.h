// Events kept as lines, for tests: "PORT: STATE" and the problems as told.
#pragma once

#include <string>
#include <vector>

#include "logger/events.h"

namespace tessivane {

class RecordingEvents : public Events {
public:
    void portState(const std::string& port, const std::string& state, bool open) override {
        lines.push_back(port + ": " + state);
        lineOpen.push_back(open);
    }
    void problem(const std::string& text) override { lines.push_back(text); }
    void warning(const std::string& text) override { lines.push_back(text); }
    void problemOver(const std::string& text) override { lines.push_back(text); }
    void information(const std::string& text) override { lines.push_back(text); }

    std::vector<std::string> lines;
    std::vector<bool> lineOpen;  // with each port state
};

}  // namespace tessivane
