#include "text_watch.h"

#include <windows.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "command_arguments.h"
#include "command_error.h"
#include "monotonic_clock.h"

namespace {

const UINT kReadTimeoutMs = 1000;

struct Watch {
    HWND control;
    DWORD intervalMs;
    CRITICAL_SECTION lock;  // over changes
    std::vector<std::pair<std::int64_t, std::string>> changes;
};

Watch* g_watch = nullptr;

// A direct WM_GETTEXT: this thread may wait for it. Empty when the control
// did not answer.
std::string readText(HWND control) {
    char text[256];
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutA(control, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text),
                             SMTO_ABORTIFHUNG, kReadTimeoutMs, &length)) {
        return "";
    }
    return std::string(text, length);
}

DWORD WINAPI watchUntilTheEnd(LPVOID parameter) {
    Watch& watch = *static_cast<Watch*>(parameter);
    std::string shown;
    while (true) {
        const std::string text = readText(watch.control);
        const std::int64_t seenAt = monotonicNs();
        if (!text.empty() && text != shown) {
            shown = text;
            EnterCriticalSection(&watch.lock);
            watch.changes.emplace_back(seenAt, text);
            LeaveCriticalSection(&watch.lock);
        }
        Sleep(watch.intervalMs);
    }
}

}  // namespace

std::string watchText(const Arguments& args) {
    if (g_watch) throw CommandError{"watching already"};
    HWND window = windowArgument(args, 1);
    Watch* watch = new Watch{controlArgument(window, args, 2), parseNumber(args[3]), {}, {}};
    InitializeCriticalSection(&watch->lock);
    const HANDLE thread = CreateThread(nullptr, 0, watchUntilTheEnd, watch, 0, nullptr);
    if (!thread) {
        DeleteCriticalSection(&watch->lock);
        delete watch;
        throw CommandError{"no thread"};
    }
    CloseHandle(thread);
    g_watch = watch;
    return "";
}

std::string takeTextChanges(const Arguments&) {
    if (!g_watch) throw CommandError{"not watching"};
    std::vector<std::pair<std::int64_t, std::string>> changes;
    EnterCriticalSection(&g_watch->lock);
    changes.swap(g_watch->changes);
    LeaveCriticalSection(&g_watch->lock);
    std::vector<std::string> entries;
    for (const auto& change : changes) {
        entries.push_back(std::to_string(change.first) + '|' + escapeField(change.second));
    }
    return joinEntries(entries);
}
