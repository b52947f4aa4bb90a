// The live screen on a terminal, laid out like the monitor's window: the
// thirty channels in three columns, the incoming record, logging, the port.
#pragma once

#include <memory>
#include <string>

#include "logger/screen_model.h"

struct screen;

namespace tessivane {

class Screen {
public:
    enum class Key { None, Other, ToggleLogging, Quit, Resized };

    // Whether TERM names a terminal type that the screen can be drawn on:
    // one that places its cursor anywhere.
    static bool knowsTerminal();
    // Takes over the terminal; nullptr when it cannot.
    static std::unique_ptr<Screen> open(const std::string& port, const std::string& logPath);
    ~Screen();
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    void draw(const ScreenContents& contents, bool logging);
    // The next key waiting on the terminal; None when there is none,
    // Resized once the terminal changed its size.
    Key nextKey();

private:
    Screen(struct ::screen* terminal, std::string port, std::string logPath)
        : terminal_(terminal), port_(std::move(port)), logPath_(std::move(logPath)) {}

    struct ::screen* const terminal_;
    const std::string port_;
    const std::string logPath_;
};

}  // namespace tessivane
