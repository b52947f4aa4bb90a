/*
 * Registers a window class, builds the window with its edit control, then pumps messages on the
 * calling thread until the window is destroyed.
 */
#include "plain_window.h"

#include <windows.h>

namespace {

LRESULT CALLBACK plainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Ends the loop in showPlainWindow: the posted WM_QUIT makes GetMessageA return 0.
    if (message == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

int showPlainWindow(const char* caption, int controlId) {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = plainWindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = "PerfProbePlainWindow";
    if (!RegisterClassA(&windowClass)) return 1;
    const HWND window =
        CreateWindowExA(0, windowClass.lpszClassName, caption, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                        CW_USEDEFAULT, 400, 200, nullptr, nullptr, windowClass.hInstance, nullptr);
    if (!window) return 1;
    // For a child window the menu argument carries the control id, by which GetDlgItem finds it.
    CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "", WS_CHILD | WS_VISIBLE, 10, 10, 200, 24, window,
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(controlId)),
                    windowClass.hInstance, nullptr);
    ShowWindow(window, SW_SHOW);
    MSG msg;
    // GetMessageA returns -1 on failure, so a plain nonzero test would keep looping.
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}
