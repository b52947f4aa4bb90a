#include "window_queries.h"

#include <windows.h>

#include <vector>

#include "command_arguments.h"
#include "command_error.h"
#include "monotonic_clock.h"
#include "remote_window.h"

namespace {

const unsigned long kDefaultFindTimeoutMs = 5000;
const DWORD kFindPollMs = 20;
// "shown" times a window's start: it looks every millisecond.
const DWORD kShownPollMs = 1;
// The id Windows gives a message box's text.
const int kMessageBoxTextId = 0xFFFF;

BOOL CALLBACK collectWindow(HWND window, LPARAM list) {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
}

std::vector<HWND> topLevelWindows() {
    std::vector<HWND> windows;
    EnumWindows(collectWindow, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

std::vector<HWND> childWindows(HWND parent) {
    std::vector<HWND> children;
    EnumChildWindows(parent, collectWindow, reinterpret_cast<LPARAM>(&children));
    return children;
}

std::string handleText(HWND window) {
    return decimal(static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(window)));
}

// The window itself, or its control when args holds an id at index.
HWND windowOrControl(const Arguments& args, size_t index) {
    HWND window = windowArgument(args, 1);
    return args.size() > index ? controlArgument(window, args, index) : window;
}

// A visible top-level window with this caption that holds the control
// (absent: does not hold it; controlId 0: any), looked for every pollMs
// until timeoutMs passed; nullptr then.
HWND waitForWindow(const std::string& caption, int controlId, bool absent, unsigned long timeoutMs,
                   DWORD pollMs) {
    const DWORD start = GetTickCount();
    while (true) {
        for (HWND window : topLevelWindows()) {
            if (IsWindowVisible(window) && windowCaption(window) == caption &&
                (controlId == 0 || (GetDlgItem(window, controlId) == nullptr) == absent)) {
                return window;
            }
        }
        if (GetTickCount() - start >= timeoutMs) return nullptr;
        Sleep(pollMs);
    }
}

bool isTextStatic(HWND window) {
    const LONG style = GetWindowLongA(window, GWL_STYLE);
    const LONG kind = style & SS_TYPEMASK;
    return className(window) == "Static" && kind != SS_ICON && kind != SS_BITMAP &&
           kind != SS_ENHMETAFILE;
}

}  // namespace

std::string listWindows(const Arguments&) {
    std::vector<std::string> entries;
    for (HWND window : topLevelWindows()) {
        if (!IsWindowVisible(window)) continue;
        DWORD pid = 0;
        GetWindowThreadProcessId(window, &pid);
        entries.push_back(handleText(window) + '|' + decimal(pid) + '|' +
                          escapeField(className(window)) + '|' +
                          escapeField(windowCaption(window)) + '|' + flag(IsWindowEnabled(window)));
    }
    return joinEntries(entries);
}

std::string listChildren(const Arguments& args) {
    std::vector<std::string> entries;
    for (HWND child : childWindows(windowArgument(args, 1))) {
        entries.push_back(handleText(child) + '|' + std::to_string(GetDlgCtrlID(child)) + '|' +
                          escapeField(className(child)) + '|' + escapeField(controlText(child)) +
                          '|' + flag(IsWindowEnabled(child)) + '|' + flag(IsWindowVisible(child)));
    }
    return joinEntries(entries);
}

std::string findWindow(const Arguments& args) {
    // "<id>": the window must hold that control; "!<id>": it must not; "-": any.
    const std::string control = args.size() > 2 ? args[2] : "-";
    const bool absent = !control.empty() && control[0] == '!';
    const int controlId =
        control == "-" ? 0 : static_cast<int>(parseNumber(control.substr(absent ? 1 : 0)));
    const unsigned long timeoutMs = args.size() > 3 ? parseNumber(args[3]) : kDefaultFindTimeoutMs;
    HWND window = waitForWindow(args[1], controlId, absent, timeoutMs, kFindPollMs);
    if (window == nullptr) throw CommandError{"not found"};
    return handleText(window);
}

std::string stampShownWindow(const Arguments& args) {
    HWND window = waitForWindow(args[1], static_cast<int>(parseNumber(args[2])), false,
                                parseNumber(args[3]), kShownPollMs);
    if (window == nullptr) throw CommandError{"not shown"};
    return handleText(window) + ' ' + std::to_string(monotonicNs());
}

std::string readControlText(const Arguments& args) {
    HWND window = windowArgument(args, 1);
    return escapeText(controlText(controlArgument(window, args, 2)));
}

std::string readMessageText(const Arguments& args) {
    HWND box = windowArgument(args, 1);
    HWND text = GetDlgItem(box, kMessageBoxTextId);
    if (text != nullptr && isTextStatic(text)) return escapeText(controlText(text));
    for (HWND child : childWindows(box)) {
        if (!isTextStatic(child)) continue;
        const std::string message = controlText(child);
        if (!message.empty()) return escapeText(message);
    }
    throw CommandError{"no message text"};
}

std::string isEnabled(const Arguments& args) {
    return flag(IsWindowEnabled(windowOrControl(args, 2)));
}

std::string isChecked(const Arguments& args) {
    HWND window = windowArgument(args, 1);
    return decimal(
        static_cast<unsigned long>(sendBounded(controlArgument(window, args, 2), BM_GETCHECK)));
}

std::string exists(const Arguments& args) {
    return flag(IsWindow(reinterpret_cast<HWND>(static_cast<ULONG_PTR>(parseNumber(args[1])))));
}

std::string readRect(const Arguments& args) {
    RECT rect{};
    if (!GetWindowRect(windowOrControl(args, 2), &rect)) throw CommandError{"no rectangle"};
    return std::to_string(rect.left) + ' ' + std::to_string(rect.top) + ' ' +
           std::to_string(rect.right) + ' ' + std::to_string(rect.bottom);
}
