// AfxMessageBox: a message box titled with the application's name, modal to
// the application's active window.
#pragma once

#include "monitor/framework/afx_base.h"

// What AfxMessageBox hands to MessageBoxA.
struct AfxMessageBoxCall {
    HWND hWndOwner;
    LPCSTR lpText;
    LPCSTR lpCaption;
    UINT uType;
};

// The call for a box of type nType: owner the active top-level window,
// caption the application name, and an exclamation icon for an MB_OK box
// that names no icon.
AfxMessageBoxCall AfxPrepareMessageBox(LPCSTR lpszText, UINT nType);

// nIDHelp is accepted for callers written against the classic signature;
// the boxes have no help button.
int AfxMessageBox(LPCSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
