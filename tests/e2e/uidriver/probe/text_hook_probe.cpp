// Loaded into the watched program's UI thread by a WH_CALLWNDPROCRET hook
// (the driver's "hook"), it subclasses the watched control and logs when
// each WM_SETTEXT and WM_PAINT of it returns. It pins itself, so that its
// window procedure stays valid after the hook is gone.

#include <windows.h>

#include "../monotonic_clock.h"
#include "../text_hook_log.h"

namespace {

HookLog* g_log = nullptr;
WNDPROC g_original = nullptr;

void logEvent(HookEventKind kind, const char* text) {
    const LONG index = InterlockedIncrement(&g_log->next) - 1;
    if (index >= kHookLogCapacity) return;
    HookEntry& entry = g_log->entries[index];
    entry.ns = monotonicNs();
    entry.kind = kind;
    if (text) lstrcpynA(entry.text, text, kHookTextBytes);
    MemoryBarrier();
    entry.ready = 1;
}

LRESULT CALLBACK watchedControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = CallWindowProcA(g_original, window, message, wParam, lParam);
    if (message == WM_SETTEXT)
        logEvent(HookEventKind::TextSet, reinterpret_cast<const char*>(lParam));
    if (message == WM_PAINT) logEvent(HookEventKind::Painted, nullptr);
    return result;
}

void startWatching() {
    const HANDLE mapping = OpenFileMappingA(FILE_MAP_WRITE, FALSE, kHookLogName);
    if (!mapping) return;
    g_log = static_cast<HookLog*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0));
    if (!g_log) return;
    DWORD processId = 0;
    GetWindowThreadProcessId(g_log->control, &processId);
    if (processId != GetCurrentProcessId()) return;
    HMODULE self;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                       reinterpret_cast<LPCSTR>(&watchedControlProc), &self);
    g_original = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
        g_log->control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&watchedControlProc)));
    InterlockedExchange(&g_log->subclassed, 1);
}

}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK
    AfterWindowProc(int code, WPARAM wParam, LPARAM lParam) {
    static bool started = false;
    if (!started) {
        started = true;
        startWatching();
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}
