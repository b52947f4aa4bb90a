#include "acquisition/win32/stop_event.h"

namespace tessivane {

StopEvent::StopEvent() : event_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}

StopEvent::~StopEvent() { CloseHandle(event_); }

void StopEvent::request() { SetEvent(event_); }

bool StopEvent::requested() const { return WaitForSingleObject(event_, 0) == WAIT_OBJECT_0; }

void StopEvent::waitUntilRequested() { WaitForSingleObject(event_, INFINITE); }

}  // namespace tessivane
