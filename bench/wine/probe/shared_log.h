#pragma once

// What perfprobe_hook.dll, loaded into the watched program, hands to
// perfprobe.exe: a named shared memory block with the watched control and
// one entry per event, filled in order.

#include <windows.h>

namespace perfprobe {

constexpr char kSharedLogName[] = "Local\\TessivanePerfProbeLog";
constexpr LONG kLogCapacity = 1 << 16;
constexpr int kTextBytes = 24;

enum class EventKind : LONG { TextSet = 1, Painted = 2 };

struct LogEntry {
    volatile LONG ready;  // set last, once the rest is written
    EventKind kind;
    LONGLONG ns;            // monotonicNs() as the control's WM_SETTEXT or WM_PAINT returned
    char text[kTextBytes];  // TextSet: the text, cut to fit, NUL-terminated
};

struct SharedLog {
    HWND control;              // written by perfprobe.exe before it hooks
    volatile LONG subclassed;  // set by the DLL once it watches the control
    volatile LONG next;        // entries claimed so far
    LogEntry entries[kLogCapacity];
};

}  // namespace perfprobe
