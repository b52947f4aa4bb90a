#include "monitor/framework/window_placement.h"

static RECT AreaToCentreOver(HWND hOver) {
    RECT area = {0, 0, 0, 0};
    if (hOver != NULL && !::IsIconic(hOver) && ::GetWindowRect(hOver, &area)) return area;
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    return area;
}

void AfxCentreWindow(HWND hWnd, HWND hOver) {
    RECT window;
    if (!::GetWindowRect(hWnd, &window)) return;
    RECT area = AreaToCentreOver(hOver);
    int width = window.right - window.left;
    int height = window.bottom - window.top;
    int left = area.left + (area.right - area.left - width) / 2;
    int top = area.top + (area.bottom - area.top - height) / 2;
    ::SetWindowPos(hWnd, NULL, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
