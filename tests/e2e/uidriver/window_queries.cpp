/*
 * Answers questions about windows and controls as text payloads. Lists are gathered by enumeration
 * callbacks, with entries joined by ';' and fields by '|', and class names and texts go through
 * escapeField. Captions of top-level windows are read without sending a message, whereas control
 * texts and check states need bounded messages and can therefore end in a time-out error.
 * findWindow polls until a deadline, because the window it wants may not be open yet.
 */
#include "window_queries.h"

#include <windows.h>

#include <vector>

#include "command_arguments.h"
#include "command_error.h"
#include "remote_window.h"

namespace {

const unsigned long kDefaultFindTimeoutMs = 5000;
const DWORD kFindPollMs = 20;
// The id Windows gives a message box's text.
const int kMessageBoxTextId = 0xFFFF;

// Serves both enumerations below. The list parameter carries the address of the caller's vector,
// which stays valid because the enumeration ends before the caller returns. TRUE asks for the next
// window.
BOOL CALLBACK collectWindow(HWND window, LPARAM list)
{
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
}

std::vector<HWND> topLevelWindows()
{
    std::vector<HWND> windows;
    EnumWindows(collectWindow, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

// EnumChildWindows also descends into children of children, so nested controls are in the result
// too.
std::vector<HWND> childWindows(HWND parent)
{
    std::vector<HWND> children;
    EnumChildWindows(parent, collectWindow, reinterpret_cast<LPARAM>(&children));
    return children;
}

// Puts the separator between entries only: "a" and "b" give "a;b", and an empty list gives an
// empty string.
std::string joinEntries(const std::vector<std::string>& entries)
{
    std::string joined;
    for (const std::string& entry : entries) {
        if (!joined.empty()) joined += ';';
        joined += entry;
    }
    return joined;
}

std::string handleText(HWND window)
{
    // Window handles have 32 significant bits even in 64-bit processes, so the narrowing loses
    // nothing.
    return decimal(static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(window)));
}

// The window itself, or its control when args holds an id at index.
HWND windowOrControl(const Arguments& args, size_t index)
{
    HWND window = windowArgument(args, 1);
    return args.size() > index ? controlArgument(window, args, index) : window;
}

bool isTextStatic(HWND window)
{
    const LONG style = GetWindowLongA(window, GWL_STYLE);
    // The kinds are numbers within the mask, not single flags: SS_ENHMETAFILE (15) contains the
    // bits of SS_ICON (3). Hence the comparisons for equality after masking.
    const LONG kind = style & SS_TYPEMASK;
    return className(window) == "Static" && kind != SS_ICON && kind != SS_BITMAP &&
           kind != SS_ENHMETAFILE;
}

} // namespace

std::string listWindows(const Arguments&)
{
    std::vector<std::string> entries;
    for (HWND window : topLevelWindows()) {
        if (!IsWindowVisible(window)) continue;
        DWORD pid = 0;
        GetWindowThreadProcessId(window, &pid);
        entries.push_back(handleText(window) + '|' + decimal(pid) + '|' +
                          escapeField(className(window)) + '|' +
                          escapeField(windowCaption(window)) + '|' +
                          flag(IsWindowEnabled(window)));
    }
    return joinEntries(entries);
}

std::string listChildren(const Arguments& args)
{
    std::vector<std::string> entries;
    for (HWND child : childWindows(windowArgument(args, 1))) {
        // Hidden children are listed as well, with visibility as the last field. controlText sends
        // messages to each child, so one that does not answer ends the whole command with an
        // error.
        entries.push_back(handleText(child) + '|' + std::to_string(GetDlgCtrlID(child)) + '|' +
                          escapeField(className(child)) + '|' +
                          escapeField(controlText(child)) + '|' +
                          flag(IsWindowEnabled(child)) + '|' + flag(IsWindowVisible(child)));
    }
    return joinEntries(entries);
}

std::string findWindow(const Arguments& args)
{
    if (args.size() < 2) throw CommandError{"missing caption"};
    // "<id>": the window must hold that control; "!<id>": it must not.
    const std::string control = args.size() > 2 ? args[2] : "-";
    // For "!1001" this is true and the number is parsed from "1001"; a plain "1001" is parsed
    // whole. "-", also the default, switches the control check off.
    const bool wantsAbsent = !control.empty() && control[0] == '!';
    const bool checksControl = control != "-";
    const int controlId =
        checksControl ? static_cast<int>(parseNumber(control.substr(wantsAbsent ? 1 : 0))) : 0;
    const unsigned long timeoutMs = args.size() > 3 ? parseNumber(args[3]) : kDefaultFindTimeoutMs;
    const DWORD start = GetTickCount();
    while (true) {
        for (HWND window : topLevelWindows()) {
            // The caption must match exactly. A missing control makes the inner comparison true,
            // which passes only if absence was wanted.
            if (IsWindowVisible(window) && windowCaption(window) == args[1] &&
                (!checksControl || (GetDlgItem(window, controlId) == nullptr) == wantsAbsent)) {
                return handleText(window);
            }
        }
        // The deadline is tested after a full look, so a time-out of 0 still looks once. Unsigned
        // subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32 ms.
        if (GetTickCount() - start >= timeoutMs) throw CommandError{"not found"};
        Sleep(kFindPollMs);
    }
}

std::string readControlText(const Arguments& args)
{
    HWND window = windowArgument(args, 1);
    return escapeText(controlText(controlArgument(window, args, 2)));
}

// Tries the message box id first, then falls back to the first child static with a non-empty text.
// isTextStatic keeps the box's icon from being taken for the message.
std::string readMessageText(const Arguments& args)
{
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

std::string isEnabled(const Arguments& args)
{
    // Looks at the window's own state only: a control in a disabled dialog still counts as enabled
    // unless it is disabled itself.
    return flag(IsWindowEnabled(windowOrControl(args, 2)));
}

std::string isChecked(const Arguments& args)
{
    HWND window = windowArgument(args, 1);
    // A number rather than a flag, because a three-state button can also answer 2 (indeterminate)
    // besides 0 and 1.
    return decimal(static_cast<unsigned long>(
        sendBounded(controlArgument(window, args, 2), BM_GETCHECK)));
}

std::string exists(const Arguments& args)
{
    if (args.size() < 2) throw CommandError{"missing window"};
    // A handle that no longer names a window is an ordinary answer here, not an error.
    return flag(IsWindow(reinterpret_cast<HWND>(static_cast<ULONG_PTR>(parseNumber(args[1])))));
}

std::string readRect(const Arguments& args)
{
    RECT rect{};
    if (!GetWindowRect(windowOrControl(args, 2), &rect)) throw CommandError{"no rectangle"};
    // Screen coordinates, with right and bottom just outside the window: "100 50 300 80" is 200
    // wide and 30 high.
    return std::to_string(rect.left) + ' ' + std::to_string(rect.top) + ' ' +
           std::to_string(rect.right) + ' ' + std::to_string(rect.bottom);
}
