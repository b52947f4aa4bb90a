#pragma once

// Access to windows of other processes. Everything that sends a message
// is bounded, so a busy or hung window costs a time-out, never the driver.

#include <windows.h>

#include <string>

// Sends a message without pointer parameters (wParam and lParam are 0);
// throws when no answer came within the driver's time-out.
LRESULT sendBounded(HWND window, UINT message);

// A control's text through WM_GETTEXT (works across processes).
std::string controlText(HWND control);

// A top-level window's caption as stored by the system; sends nothing.
std::string windowCaption(HWND window);

std::string className(HWND window);

// Throws unless a user could act on the window: it must be visible and
// enabled, and so must the top-level window that holds it (a modal box
// disables its owner).
void requireUsable(HWND window);

// Makes the window's top-level window the foreground window, so that
// keyboard input and button clicks reach it as they would a user's.
void bringToForeground(HWND window);
