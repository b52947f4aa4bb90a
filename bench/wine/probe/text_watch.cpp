/*
 * Samples the control's text at intervals and prints it when it differs from the last text
 * printed.
 */
#include "text_watch.h"

#include <cstdio>
#include <string>

#include "input_end.h"
#include "monotonic_clock.h"
#include "target_window.h"

int watchText(HWND control, DWORD intervalMs) {
    if (!watchForEndOfInput()) return 1;
    std::string shown;
    while (!inputEnded()) {
        const std::string text = controlTextHex(control);
        const std::int64_t seenAt = monotonicNs();
        // An empty string may also mean no answer, so it is neither printed nor remembered.
        if (!text.empty() && text != shown) {
            shown = text;
            std::printf("%lld %s\n", static_cast<long long>(seenAt), text.c_str());
            std::fflush(stdout);
        }
        Sleep(intervalMs);
    }
    return 0;
}
