#include "text_hook.h"

#include <windows.h>

#include <vector>

#include "command_arguments.h"
#include "command_error.h"
#include "probe_dll.h"
#include "text_hook_log.h"

namespace {

const UINT kHookTimeoutMs = 5000;
const DWORD kPollIntervalMs = 10;

HookLog* g_log = nullptr;
LONG g_taken = 0;  // entries answered so far

HookLog* createLog() {
    const HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                              sizeof(HookLog), kHookLogName);
    if (!mapping) return nullptr;
    return static_cast<HookLog*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0));
}

// The hook stays until the driver ends, which removes it.
bool hookThreadOf(HWND control) {
    const HMODULE module = LoadLibraryA(probeDllPath().c_str());
    // Through void*: FARPROC and HOOKPROC differ in their parameters.
    const auto proc = reinterpret_cast<HOOKPROC>(
        reinterpret_cast<void*>(module ? GetProcAddress(module, kHookExport) : nullptr));
    return proc && SetWindowsHookExA(WH_CALLWNDPROCRET, proc, module,
                                     GetWindowThreadProcessId(control, nullptr));
}

std::string describe(const HookEntry& entry) {
    const std::string ns = std::to_string(entry.ns);
    if (entry.kind == HookEventKind::Painted) return ns + "|painted|";
    return ns + "|text|" + escapeField(entry.text);
}

}  // namespace

std::string hookControl(const Arguments& args) {
    if (g_log) throw CommandError{"hooked already"};
    HWND window = windowArgument(args, 1);
    HWND control = controlArgument(window, args, 2);
    HookLog* log = createLog();
    if (!log) throw CommandError{"cannot create shared memory"};
    log->control = control;
    if (!hookThreadOf(control)) throw CommandError{"cannot hook " + decimal(GetLastError())};
    // Any message the thread handles brings the hook, and with it the DLL, in.
    DWORD_PTR ignored;
    SendMessageTimeoutA(control, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, kHookTimeoutMs, &ignored);
    const DWORD start = GetTickCount();
    while (!log->subclassed) {
        if (GetTickCount() - start > kHookTimeoutMs) throw CommandError{"hook not taken"};
        Sleep(kPollIntervalMs);
    }
    g_log = log;
    return "";
}

std::string takeHookEvents(const Arguments&) {
    if (!g_log) throw CommandError{"not hooked"};
    std::vector<std::string> entries;
    while (g_taken < kHookLogCapacity && g_log->entries[g_taken].ready) {
        entries.push_back(describe(g_log->entries[g_taken++]));
    }
    return joinEntries(entries);
}
