#include "monitor/framework/message_box.h"

#include "monitor/framework/active_owner.h"
#include "monitor/framework/dialog.h"
#include "monitor/framework/win_app.h"

AfxMessageBoxCall AfxPrepareMessageBox(LPCSTR lpszText, UINT nType) {
    if ((nType & MB_TYPEMASK) == MB_OK && (nType & MB_ICONMASK) == 0) nType |= MB_ICONEXCLAMATION;
    CWinApp* app = AfxGetApp();
    return {AfxGetActiveOwner(), lpszText, app != nullptr ? app->m_appName.c_str() : NULL, nType};
}

int AfxMessageBox(LPCSTR lpszText, UINT nType, UINT) {
    AfxMessageBoxCall call = AfxPrepareMessageBox(lpszText, nType);
    const int result = ::MessageBoxA(call.hWndOwner, call.lpText, call.lpCaption, call.uType);
    AfxWakeEndedModalLoop();
    return result;
}
