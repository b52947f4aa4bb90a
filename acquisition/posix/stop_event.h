// A stop request that a blocked thread can wait for without spinning.
#pragma once

#include <atomic>

#include "acquisition/reader_environment.h"

namespace tessivane {

class StopEvent : public StopSignal {
public:
    StopEvent();
    ~StopEvent() override;
    StopEvent(const StopEvent&) = delete;
    StopEvent& operator=(const StopEvent&) = delete;

    // Safe from any thread; wakes every waiter.
    void request();
    bool requested() const override { return requested_; }
    bool waitFor(int milliseconds) override;
    void waitUntilRequested() override;
    // Readable from the request on, for a poll that waits on it beside
    // other descriptors.
    int descriptor() const { return eventFd_; }

private:
    // Tested before every read: a flag costs no system call.
    std::atomic<bool> requested_{false};
    int eventFd_;
};

}  // namespace tessivane
