/*
 * Creates the shared log, hooks the control's thread so that the DLL gets loaded there, and prints
 * what the DLL records. The control's handle must be in the log before the hook is set, because
 * the DLL reads it when its hook first runs. Once `subclassed` is set, the DLL claims and fills
 * entries while this side polls their ready flags until stdin ends.
 */
#include "text_hook.h"

#include <cstdio>
#include <string>

#include "input_end.h"
#include "shared_log.h"

namespace {

constexpr DWORD kDrainIntervalMs = 5;

perfprobe::SharedLog* createLog() {
    // Backed by the paging file, so a newly created block starts zeroed: no entry is claimed or
    // ready.
    const HANDLE mapping =
        CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                           sizeof(perfprobe::SharedLog), perfprobe::kSharedLogName);
    if (!mapping) return nullptr;
    return static_cast<perfprobe::SharedLog*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0));
}

HHOOK hookThreadOf(HWND control) {
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string dll(path, length);
    dll = dll.substr(0, dll.find_last_of("\\/") + 1) + "perfprobe_hook.dll";
    const HMODULE module = LoadLibraryA(dll.c_str());
    // Through void*: FARPROC and HOOKPROC differ in their parameters.
    const auto proc = reinterpret_cast<HOOKPROC>(
        reinterpret_cast<void*>(module ? GetProcAddress(module, "AfterWindowProc") : nullptr));
    if (!proc) return nullptr;
    // A hook on another process's thread must live in a DLL, which the system loads into that
    // process.
    return SetWindowsHookExA(WH_CALLWNDPROCRET, proc, module,
                             GetWindowThreadProcessId(control, nullptr));
}

void printEntry(const perfprobe::LogEntry& entry) {
    if (entry.kind == perfprobe::EventKind::Painted) {
        std::printf("%lld painted\n", static_cast<long long>(entry.ns));
        return;
    }
    std::printf("%lld text ", static_cast<long long>(entry.ns));
    for (const char* c = entry.text; *c; ++c) std::printf("%02x", static_cast<unsigned char>(*c));
    std::printf("\n");
}

// Prints the entries that are ready, from `printed` on; returns the new count.
LONG printReady(const perfprobe::SharedLog& log, LONG printed) {
    // Stops at the first entry that is not ready, even if later ones are, so lines come out in the
    // order the entries were claimed.
    while (printed < perfprobe::kLogCapacity && log.entries[printed].ready)
        printEntry(log.entries[printed++]);
    std::fflush(stdout);
    return printed;
}

}  // namespace

int logTextEvents(HWND control) {
    perfprobe::SharedLog* log = createLog();
    if (!log) return 1;
    log->control = control;
    const HHOOK hook = hookThreadOf(control);
    if (!hook) {
        std::fprintf(stderr, "perfprobe: cannot hook the control's thread (%lu)\n", GetLastError());
        return 1;
    }
    // Any message the thread handles brings the hook, and with it the DLL, in.
    DWORD_PTR ignored;
    SendMessageTimeoutA(control, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &ignored);
    for (int waited = 0; !log->subclassed && waited < 5000; waited += 10) Sleep(10);
    if (!log->subclassed) {
        std::fprintf(stderr, "perfprobe: the hook did not take the control over\n");
        return 1;
    }
    std::puts("hooked");
    std::fflush(stdout);
    if (!watchForEndOfInput()) return 1;
    LONG printed = 0;
    while (!inputEnded()) {
        Sleep(kDrainIntervalMs);
        // The count carries over between rounds, so no entry is printed twice.
        printed = printReady(*log, printed);
    }
    UnhookWindowsHookEx(hook);
    return 0;
}
