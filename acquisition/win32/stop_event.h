// A stop request that a blocked thread can wait for without spinning.
#pragma once

#include <windows.h>

#include "acquisition/reader_ports.h"

namespace tessivane {

class StopEvent : public StopSignal {
public:
    StopEvent();
    ~StopEvent() override;
    StopEvent(const StopEvent&) = delete;
    StopEvent& operator=(const StopEvent&) = delete;

    void request();
    bool requested() const override;
    void waitUntilRequested() override;

private:
    HANDLE event_;
};

}  // namespace tessivane
