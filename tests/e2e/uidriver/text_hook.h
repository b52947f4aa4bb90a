#pragma once

// Watching a control from inside its program: the probe DLL, hooked into
// the control's UI thread, stamps each WM_SETTEXT and WM_PAINT of it as it
// returns (text_hook_log.h). One control a driver.

#include <string>

#include "line_codec.h"

// "hook <hwnd> <id>": answers once the DLL watches the control.
std::string hookControl(const Arguments& args);

// "events": what the control did since the last "events", in order:
// "<ns>|text|<text>" for a WM_SETTEXT, "<ns>|painted|" for a WM_PAINT.
std::string takeHookEvents(const Arguments& args);
