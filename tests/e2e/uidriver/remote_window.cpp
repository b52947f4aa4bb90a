#include "remote_window.h"

#include <cstring>
#include <vector>

#include "command_error.h"

namespace {

const UINT kMessageTimeoutMs = 3000;
const DWORD kWorkerGraceMs = 200;
const DWORD kActivationTimeoutMs = 2000;
const DWORD kPollIntervalMs = 10;

// A message sent from a worker thread, so that the driver can stop waiting
// for it: under Wine, SendMessageTimeout to a busy thread of another process
// returns only once that thread gets to the message, whatever the time-out.
// The worker and the driver both own it; the last one to let go deletes it,
// so a reply that comes after the driver gave up still has its buffer.
struct SentMessage {
    HWND window;
    UINT message;
    std::vector<char> text;  // WM_GETTEXT's buffer; empty for other messages
    DWORD_PTR result;
    bool delivered;
    LONG owners;
};

void release(SentMessage* sent) {
    if (InterlockedDecrement(&sent->owners) == 0) delete sent;
}

DWORD WINAPI deliver(LPVOID parameter) {
    SentMessage* sent = static_cast<SentMessage*>(parameter);
    const WPARAM wParam = sent->text.size();
    const LPARAM lParam = sent->text.empty() ? 0 : reinterpret_cast<LPARAM>(sent->text.data());
    sent->delivered = SendMessageTimeoutA(sent->window, sent->message, wParam, lParam,
                                          SMTO_ABORTIFHUNG, kMessageTimeoutMs, &sent->result) != 0;
    release(sent);
    return 0;
}

// Sends the message with wParam = textCapacity and, if textCapacity is not
// 0, lParam = a buffer of that size whose text is stored in *text.
LRESULT sendFromWorker(HWND window, UINT message, size_t textCapacity, std::string* text) {
    SentMessage* sent =
        new SentMessage{window, message, std::vector<char>(textCapacity, '\0'), 0, false, 2};
    HANDLE worker = CreateThread(nullptr, 0, deliver, sent, 0, nullptr);
    if (worker == nullptr) {
        delete sent;
        throw CommandError{"no thread"};
    }
    const bool finished =
        WaitForSingleObject(worker, kMessageTimeoutMs + kWorkerGraceMs) == WAIT_OBJECT_0;
    CloseHandle(worker);
    if (!finished) {
        release(sent);
        throw CommandError{"timeout"};
    }
    const bool delivered = sent->delivered;
    const LRESULT result = static_cast<LRESULT>(sent->result);
    if (text != nullptr && delivered) {
        *text = std::string(sent->text.data(), strnlen(sent->text.data(), textCapacity));
    }
    release(sent);
    if (!delivered) throw CommandError{IsWindow(window) ? "timeout" : "window gone"};
    return result;
}

// The window's thread has handled its activation: the system's foreground
// window changes at once, the thread's active window only once the thread
// has got to the activation.
bool activationHandled(HWND root) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return GetForegroundWindow() == root &&
           GetGUIThreadInfo(GetWindowThreadProcessId(root, nullptr), &info) &&
           info.hwndActive == root;
}

}  // namespace

LRESULT sendBounded(HWND window, UINT message) {
    return sendFromWorker(window, message, 0, nullptr);
}

std::string controlText(HWND control) {
    // The text may grow between the two messages (a reader thread updates
    // it): ask again with a bigger buffer until it fits.
    size_t capacity = static_cast<size_t>(sendBounded(control, WM_GETTEXTLENGTH)) + 64;
    while (true) {
        std::string text;
        sendFromWorker(control, WM_GETTEXT, capacity, &text);
        if (text.size() + 1 < capacity) return text;
        capacity *= 2;
    }
}

std::string windowCaption(HWND window) {
    std::vector<char> buffer(static_cast<size_t>(GetWindowTextLengthA(window)) + 64, '\0');
    const int length = GetWindowTextA(window, buffer.data(), static_cast<int>(buffer.size()));
    return std::string(buffer.data(), static_cast<size_t>(length > 0 ? length : 0));
}

std::string className(HWND window) {
    char name[256] = "";
    GetClassNameA(window, name, sizeof name);
    return name;
}

void requireUsable(HWND window) {
    HWND root = GetAncestor(window, GA_ROOT);
    if (!IsWindowVisible(window)) throw CommandError{"hidden"};
    if (!IsWindowEnabled(window) || !IsWindowEnabled(root)) throw CommandError{"disabled"};
}

void bringToForeground(HWND window) {
    HWND root = GetAncestor(window, GA_ROOT);
    if (activationHandled(root)) return;
    SetForegroundWindow(root);
    const DWORD start = GetTickCount();
    while (!activationHandled(root)) {
        if (GetTickCount() - start > kActivationTimeoutMs) throw CommandError{"cannot activate"};
        Sleep(kPollIntervalMs);
    }
}
