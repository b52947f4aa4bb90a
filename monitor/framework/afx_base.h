// The Windows headers in their 8-bit form, and the words every framework
// header shares.
#pragma once

#ifdef UNICODE
#error "The framework uses 8-bit text (the A functions); build without UNICODE."
#endif

#include <windows.h>

// Marks message handlers in class declarations; expands to nothing.
#define afx_msg

// The command F1 sends to a dialog; CWinApp::OnHelp answers it.
#define ID_HELP 0xE146
