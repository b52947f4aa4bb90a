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
#ifndef _WIN32
    // Readable from the request on, for a poll that waits on it beside
    // other descriptors.
    int descriptor() const { return native_; }
#endif

private:
#ifdef _WIN32
    using Native = void*;  // a manual-reset event's HANDLE
#else
    using Native = int;  // an eventfd
#endif

    // Tested before every read: a flag costs nothing, where asking the
    // system about the event costs a call each time.
    std::atomic<bool> requested_{false};
    Native native_;
};

}  // namespace tessivane
