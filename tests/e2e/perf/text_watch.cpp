/*
 * Polls a control's text on the calling thread while a second thread drains stdin and raises a
 * shared flag at its end, which stops the polling. Empty reads are neither printed nor remembered.
 */
#include "text_watch.h"

#include <cstdio>
#include <string>

#include "monotonic_clock.h"
#include "target_window.h"

namespace {

volatile LONG g_inputEnded = 0;

DWORD WINAPI noteEndOfInput(LPVOID) {
    char line[64];
    while (std::fgets(line, sizeof line, stdin)) {}
    InterlockedExchange(&g_inputEnded, 1);
    return 0;
}

}  // namespace

int watchText(HWND control, DWORD intervalMs) {
    const HANDLE reader = CreateThread(nullptr, 0, noteEndOfInput, nullptr, 0, nullptr);
    if (!reader) return 1;
    std::string shown;
    std::int64_t unchangedAt = monotonicNs();
    while (!g_inputEnded) {
        const std::int64_t askedAt = monotonicNs();
        const std::string text = controlTextHex(control);
        const std::int64_t seenAt = monotonicNs();
        if (!text.empty() && text != shown) {
            shown = text;
            std::printf("%lld %lld %s\n", static_cast<long long>(seenAt),
                        static_cast<long long>(unchangedAt), text.c_str());
            std::fflush(stdout);
        }
        // If reads run from 100 to 103 and from 200 to 204 and the second finds new text, the line
        // printed starts with "204 100".
        unchangedAt = askedAt;
        Sleep(intervalMs);
    }
    CloseHandle(reader);
    return 0;
}
