#include "monitor/framework/active_owner.h"

#include "monitor/framework/win_app.h"

HWND AfxGetActiveOwner() {
    HWND active = ::GetActiveWindow();
    if (active != NULL) return active;  // always a top-level window
    // A thread whose application is in the background has no active window.
    CWinApp* app = AfxGetApp();
    HWND main =
        app != nullptr && app->m_pMainWnd != nullptr ? app->m_pMainWnd->GetSafeHwnd() : NULL;
    return main != NULL ? ::GetLastActivePopup(main) : NULL;
}
