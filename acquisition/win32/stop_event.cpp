/*
 * Pairs a polled flag with a manual-reset event; neither is ever reset, so later waits return at
 * once.
 */
#include "acquisition/stop_event.h"

#include <windows.h>

namespace tessivane {

StopEvent::StopEvent() : native_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}

StopEvent::~StopEvent() { CloseHandle(native_); }

void StopEvent::request() {
    // Flag first, so a waiter the event wakes finds requested() true.
    requested_ = true;
    SetEvent(native_);
}

bool StopEvent::waitFor(int milliseconds) {
    return WaitForSingleObject(native_, static_cast<DWORD>(milliseconds)) == WAIT_OBJECT_0;
}

void StopEvent::waitUntilRequested() { WaitForSingleObject(native_, INFINITE); }

}  // namespace tessivane
