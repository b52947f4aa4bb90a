#pragma once

// What the probe DLL, hooked into the watched program's UI thread, hands to
// the driver: a named shared memory block with the watched control and one
// entry per event, filled in order.

#include <windows.h>

const char kHookLogName[] = "Local\\TessivaneUiDriverHookLog";
const char kHookExport[] = "AfterWindowProc";
const LONG kHookLogCapacity = 1 << 16;
const int kHookTextBytes = 24;

enum class HookEventKind : LONG { TextSet = 1, Painted = 2 };

struct HookEntry {
    volatile LONG ready;  // set last, once the rest is written
    HookEventKind kind;
    LONGLONG ns;                // monotonicNs() as the control's WM_SETTEXT or WM_PAINT returned
    char text[kHookTextBytes];  // TextSet: the text, cut to fit, NUL-terminated
};

struct HookLog {
    HWND control;              // written by the driver before it hooks
    volatile LONG subclassed;  // set by the DLL once it watches the control
    volatile LONG next;        // entries claimed so far
    HookEntry entries[kHookLogCapacity];
};
