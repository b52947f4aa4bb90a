/*
 * Polls the top-level windows until one qualifies, and reads a control's text as hex. The Search
 * passed through EnumWindows carries the criteria in and the found control out.
 */
#include "target_window.h"

namespace {

struct Search {
    const char* caption;
    int controlId;
    HWND control;
};

BOOL CALLBACK checkTopLevel(HWND window, LPARAM parameter) {
    auto& search = *reinterpret_cast<Search*>(parameter);
    char caption[256];
    if (!IsWindowVisible(window) || GetWindowTextA(window, caption, sizeof caption) <= 0 ||
        lstrcmpA(caption, search.caption) != 0)
        return TRUE;
    const HWND control = GetDlgItem(window, search.controlId);
    if (!control) return TRUE;
    search.control = control;
    // FALSE stops the enumeration, so the first match wins.
    return FALSE;
}

}  // namespace

HWND waitForVisibleControl(const char* caption, int controlId, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    Search search{caption, controlId, nullptr};
    for (;;) {
        EnumWindows(checkTopLevel, reinterpret_cast<LPARAM>(&search));
        // The search runs before this test, so even a timeout of 0 looks once. The unsigned
        // difference stays right when the tick count wraps.
        if (search.control || GetTickCount() - start > timeoutMs) return search.control;
        Sleep(1);
    }
}

std::string controlTextHex(HWND control) {
    char text[256];
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutA(control, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text),
                             SMTO_ABORTIFHUNG, 1000, &length))
        return "";
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (DWORD_PTR i = 0; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // High nibble first: the byte 0x4a becomes "4a".
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
    }
    return hex;
}
