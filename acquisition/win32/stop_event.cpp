#include "acquisition/win32/stop_event.h"

namespace tessivane {

StopEvent::StopEvent() : event_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}

StopEvent::~StopEvent() { CloseHandle(event_); }

void StopEvent::request() {
    requested_ = true;
    SetEvent(event_);
}

bool StopEvent::requested() const { return requested_; }

void StopEvent::waitUntilRequested() { WaitForSingleObject(event_, INFINITE); }

}  // namespace tessivane
