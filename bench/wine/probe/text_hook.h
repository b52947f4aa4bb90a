#pragma once

#include <windows.h>

// Hooks perfprobe_hook.dll (next to this program) into the control's UI
// thread, prints "hooked" once it watches the control, then one line per
// event until stdin ends: "<ns> text <text as hex>" when a WM_SETTEXT of
// the control returned, "<ns> painted" when a WM_PAINT did.
int logTextEvents(HWND control);
