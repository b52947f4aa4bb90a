#pragma once

#include <windows.h>

// Reads the control's text every intervalMs until stdin ends and prints
// each new text as "<seen ns> <unchanged ns> <text as hex>": the reply of
// the first read that had it, and the request of the last read before it
// that still had the old text, so that the change happened between them.
//
// Reading is used because Wine raises no WinEvent for a text change of
// another process's control (no EVENT_OBJECT_NAMECHANGE/VALUECHANGE).
int watchText(HWND control, DWORD intervalMs);
