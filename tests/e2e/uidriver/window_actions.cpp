#include "window_actions.h"

#include <windows.h>

#include <vector>

#include "command_arguments.h"
#include "command_error.h"
#include "remote_window.h"

namespace {

const DWORD kClickWaitMs = 2000;
const DWORD kPollIntervalMs = 10;

// Clicks are numbered; the callback of SendMessageCallback records the
// number of the last click whose handler has returned. A number rather
// than a flag on the stack, because a late callback may arrive during a
// later command.
ULONG_PTR g_clicksSent = 0;
ULONG_PTR g_lastClickDone = 0;

void CALLBACK clickHandled(HWND, UINT, ULONG_PTR click, LRESULT) { g_lastClickDone = click; }

void pumpMessages() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
}

// Sends the message without waiting inside SendMessage: its handler (a
// button's) may open a modal box and run its loop for as long as the box is
// shown. Answers "done" once the handler has returned, "modal" once the
// dialog has been disabled by a modal box, and "pending" when neither
// happened within kClickWaitMs.
std::string sendAndWait(HWND dialog, HWND target, UINT message, WPARAM wParam) {
    requireUsable(target);
    bringToForeground(dialog);
    const ULONG_PTR click = ++g_clicksSent;
    if (!SendMessageCallbackA(target, message, wParam, 0, clickHandled, click)) {
        throw CommandError{"message not sent"};
    }
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < kClickWaitMs) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, kPollIntervalMs, QS_ALLINPUT);
        pumpMessages();
        if (g_lastClickDone == click || !IsWindow(target)) return "done";
        if (!IsWindowEnabled(dialog)) return "modal";
    }
    return "pending";
}

std::string clickAndWait(HWND dialog, HWND button) {
    return sendAndWait(dialog, button, BM_CLICK, 0);
}

INPUT keyInput(WORD virtualKey, bool release) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = release ? KEYEVENTF_KEYUP : 0;
    return input;
}

WORD modifierKey(const std::string& name) {
    if (name == "shift") return VK_SHIFT;
    if (name == "ctrl") return VK_CONTROL;
    if (name == "alt") return VK_MENU;
    throw CommandError{"bad modifier " + escapeText(name)};
}

// Posts a system command to a top-level window a user could reach.
std::string postToUsableWindow(const Arguments& args, WPARAM command) {
    HWND window = windowArgument(args, 1);
    requireUsable(window);
    if (!PostMessageA(window, WM_SYSCOMMAND, command, 0)) throw CommandError{"not posted"};
    return "";
}

}  // namespace

std::string clickButton(const Arguments& args) {
    HWND dialog = windowArgument(args, 1);
    return clickAndWait(dialog, controlArgument(dialog, args, 2));
}

std::string checkButton(const Arguments& args) {
    HWND dialog = windowArgument(args, 1);
    HWND button = controlArgument(dialog, args, 2);
    const std::string outcome = clickAndWait(dialog, button);
    if (sendBounded(button, BM_GETCHECK) != BST_CHECKED) throw CommandError{"not checked"};
    return outcome;
}

// Real key strokes through SendInput, so that the window's own message
// loop (IsDialogMessage, message filters) and the keyboard state
// (GetKeyState of the modifiers) see what a user's key press would give.
std::string pressKey(const Arguments& args) {
    HWND window = windowArgument(args, 1);
    const WORD virtualKey = static_cast<WORD>(parseNumber(args[2]));
    requireUsable(window);
    bringToForeground(window);
    std::vector<INPUT> inputs;
    if (args.size() > 3) inputs.push_back(keyInput(modifierKey(args[3]), false));
    inputs.push_back(keyInput(virtualKey, false));
    inputs.push_back(keyInput(virtualKey, true));
    if (args.size() > 3) inputs.push_back(keyInput(modifierKey(args[3]), true));
    const UINT sent = SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    if (sent != inputs.size()) throw CommandError{"input blocked"};
    return "";
}

std::string closeWindow(const Arguments& args) { return postToUsableWindow(args, SC_CLOSE); }

// What a program outside asks of a window it wants gone (a task list's End
// Task, say): WM_CLOSE, posted whatever state the window is in.
std::string postClose(const Arguments& args) {
    if (!PostMessageA(windowArgument(args, 1), WM_CLOSE, 0, 0)) throw CommandError{"not posted"};
    return "";
}

// As automation tools ask for a menu command: sent, so that its handler
// runs inside the window's wait for messages. Answers as clickButton.
std::string sendSysCommand(const Arguments& args) {
    HWND window = windowArgument(args, 1);
    return sendAndWait(window, window, WM_SYSCOMMAND, parseNumber(args[2]));
}

std::string postSysCommand(const Arguments& args) {
    return postToUsableWindow(args, parseNumber(args[2]));
}
