// A stop request that a blocked thread can wait for without spinning.
#pragma once

#include <windows.h>

#include <atomic>

#include "acquisition/reader_environment.h"

namespace tessivane {

class StopEvent : public StopSignal {
public:
    StopEvent();
    ~StopEvent() override;
    StopEvent(const StopEvent&) = delete;
    StopEvent& operator=(const StopEvent&) = delete;

    void request();
    bool requested() const override;
    bool waitFor(int milliseconds) override;
    void waitUntilRequested() override;

private:
    // Tested before every read: a flag costs nothing, where asking the
    // system about the event costs a call each time.
    std::atomic<bool> requested_{false};
    HANDLE event_;
};

}  // namespace tessivane
