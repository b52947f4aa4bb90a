#include "remote_window.h"

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "command_error.h"

namespace {

const UINT kMessageTimeoutMs = 3000;
const DWORD kActivationTimeoutMs = 2000;
const DWORD kPollIntervalMs = 10;

} // namespace

unsigned long parseNumber(const std::string& text)
{
    char* end = nullptr;
    errno = 0;
    const unsigned long value = std::strtoul(text.c_str(), &end, 0);
    if (text.empty() || *end != '\0' || errno != 0 || text[0] == '-') {
        throw CommandError{"bad number " + escapeText(text)};
    }
    return value;
}

HWND windowArgument(const Arguments& args, size_t index)
{
    if (index >= args.size()) throw CommandError{"missing window"};
    HWND window = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(parseNumber(args[index])));
    if (!IsWindow(window)) throw CommandError{"no window " + args[index]};
    return window;
}

HWND controlArgument(HWND parent, const Arguments& args, size_t index)
{
    if (index >= args.size()) throw CommandError{"missing control id"};
    HWND control = GetDlgItem(parent, static_cast<int>(parseNumber(args[index])));
    if (control == nullptr) throw CommandError{"no control " + args[index]};
    return control;
}

LRESULT sendBounded(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutA(window, message, wParam, lParam, SMTO_ABORTIFHUNG,
                             kMessageTimeoutMs, &result)) {
        throw CommandError{IsWindow(window) ? "timeout" : "window gone"};
    }
    return static_cast<LRESULT>(result);
}

std::string controlText(HWND control)
{
    // The text may grow between the two messages (a reader thread updates
    // it): ask again with a bigger buffer until it fits.
    size_t capacity = static_cast<size_t>(sendBounded(control, WM_GETTEXTLENGTH, 0, 0)) + 64;
    while (true) {
        std::vector<char> buffer(capacity, '\0');
        const size_t length = static_cast<size_t>(sendBounded(
            control, WM_GETTEXT, capacity, reinterpret_cast<LPARAM>(buffer.data())));
        if (length + 1 < capacity) return std::string(buffer.data(), length);
        capacity *= 2;
    }
}

std::string windowCaption(HWND window)
{
    std::vector<char> buffer(static_cast<size_t>(GetWindowTextLengthA(window)) + 64, '\0');
    const int length = GetWindowTextA(window, buffer.data(), static_cast<int>(buffer.size()));
    return std::string(buffer.data(), static_cast<size_t>(length > 0 ? length : 0));
}

std::string className(HWND window)
{
    char name[256] = "";
    GetClassNameA(window, name, sizeof name);
    return name;
}

void requireUsable(HWND window)
{
    HWND root = GetAncestor(window, GA_ROOT);
    if (!IsWindowVisible(window)) throw CommandError{"hidden"};
    if (!IsWindowEnabled(window) || !IsWindowEnabled(root)) throw CommandError{"disabled"};
}

void bringToForeground(HWND window)
{
    HWND root = GetAncestor(window, GA_ROOT);
    if (GetForegroundWindow() == root) return;
    SetForegroundWindow(root);
    const DWORD start = GetTickCount();
    while (GetForegroundWindow() != root) {
        if (GetTickCount() - start > kActivationTimeoutMs) throw CommandError{"cannot activate"};
        Sleep(kPollIntervalMs);
    }
}

std::string decimal(unsigned long value)
{
    return std::to_string(value);
}

std::string flag(bool value)
{
    return value ? "1" : "0";
}
