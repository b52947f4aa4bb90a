// perfprobe: the Windows side of bench/wine/measure.py. Timestamps, with
// QueryPerformanceCounter in nanoseconds, when a window shows and when its
// control's text changes.
//
//   perfprobe clock                 one "<ns>" line per stdin line
//   perfprobe watch CAPTION ID INTERVAL_MS TIMEOUT_MS
//                                   "ready", "<ns> shown" once a visible window
//                                   CAPTION holds control ID, then the control's
//                                   texts read every INTERVAL_MS (text_watch.h)
//   perfprobe hook CAPTION ID TIMEOUT_MS
//                                   "ready", "<ns> shown", then the control's
//                                   WM_SETTEXT and WM_PAINT (see text_hook.h)
//   perfprobe window CAPTION ID     shows a plain window until closed

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "monotonic_clock.h"
#include "plain_window.h"
#include "target_window.h"
#include "text_hook.h"
#include "text_watch.h"

namespace {

int usage() {
    std::fputs(
        "usage: perfprobe clock | watch CAPTION ID INTERVAL_MS TIMEOUT_MS | "
        "hook CAPTION ID TIMEOUT_MS | window CAPTION ID\n",
        stderr);
    return 2;
}

DWORD milliseconds(const char* text) { return static_cast<DWORD>(std::strtoul(text, nullptr, 10)); }

// "ready" once looking, "<ns> shown" once the control's window is visible.
HWND announceShown(const char* caption, int controlId, DWORD timeoutMs) {
    std::puts("ready");
    std::fflush(stdout);
    const HWND control = waitForVisibleControl(caption, controlId, timeoutMs);
    if (!control) {
        std::fprintf(stderr, "perfprobe: no window \"%s\" with control %d\n", caption, controlId);
        return nullptr;
    }
    std::printf("%lld shown\n", static_cast<long long>(monotonicNs()));
    std::fflush(stdout);
    return control;
}

}  // namespace

int main(int argc, char* argv[]) {
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    if (argc == 2 && std::strcmp(argv[1], "clock") == 0) return answerClockReadings();
    if (argc == 6 && std::strcmp(argv[1], "watch") == 0) {
        const HWND control = announceShown(argv[2], std::atoi(argv[3]), milliseconds(argv[5]));
        return control ? watchText(control, milliseconds(argv[4])) : 1;
    }
    if (argc == 5 && std::strcmp(argv[1], "hook") == 0) {
        const HWND control = announceShown(argv[2], std::atoi(argv[3]), milliseconds(argv[4]));
        return control ? logTextEvents(control) : 1;
    }
    if (argc == 4 && std::strcmp(argv[1], "window") == 0)
        return showPlainWindow(argv[2], std::atoi(argv[3]));
    return usage();
}
