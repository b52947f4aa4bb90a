#pragma once

// Finding the window to measure: a visible top-level window with this
// caption that holds a control with this id.

#include <windows.h>

#include <string>

// The control, polled for every millisecond or so; nullptr after timeoutMs.
HWND waitForVisibleControl(const char* caption, int controlId, DWORD timeoutMs);

// The control's text as hex digits of its bytes (the form of the
// simulator's --sent log), or "" if it did not answer within a second.
std::string controlTextHex(HWND control);
