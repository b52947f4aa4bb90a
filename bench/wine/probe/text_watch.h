#pragma once

#include <windows.h>

// Reads the control's text every intervalMs until stdin ends and prints
// each new text as "<ns> <text as hex>", stamped when the first read that
// had it returned.
int watchText(HWND control, DWORD intervalMs);
