// Whether rises are logged: switched by the thread that takes the user's
// commands, read by the reader at each rise, and switched off by the reader
// when the log refuses a line. A change applies from the next rise the
// reader tests.
#pragma once

#include <atomic>

namespace tessivane {

class LoggingSwitch {
public:
    void set(bool on) { state_ = on ? 1 : 0; }
    bool isOn() const { return state_ == 1; }

private:
    std::atomic<int> state_{0};  // 0 or 1, as a plain 32-bit switch would hold
};

}  // namespace tessivane
