/*
 * Pairs an atomic flag for polling with an event for blocking waits; a request sets both, and
 * nothing resets them.
 */
#include "acquisition/win32/stop_event.h"

namespace tessivane {

// Manual reset: a wait begun after the request still returns at once.
StopEvent::StopEvent() : event_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}

StopEvent::~StopEvent() { CloseHandle(event_); }

void StopEvent::request() {
    requested_ = true;
    SetEvent(event_);
}

bool StopEvent::requested() const { return requested_; }

bool StopEvent::waitFor(int milliseconds) {
    return WaitForSingleObject(event_, static_cast<DWORD>(milliseconds)) == WAIT_OBJECT_0;
}

void StopEvent::waitUntilRequested() { WaitForSingleObject(event_, INFINITE); }

}  // namespace tessivane
