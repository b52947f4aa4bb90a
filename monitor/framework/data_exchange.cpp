#include "monitor/framework/data_exchange.h"

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
    HWND hControl = ::GetDlgItem(pDX->m_pDlgWnd->m_hWnd, nIDC);
    // Written only when it changes: other threads may be using the member.
    if (rControl.m_hWnd != hControl) rControl.m_hWnd = hControl;
}

static bool IsRadioButton(HWND hWnd) {
    return (::SendMessageA(hWnd, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) != 0;
}

static bool StartsGroup(HWND hWnd) { return (::GetWindowLongA(hWnd, GWL_STYLE) & WS_GROUP) != 0; }

void DDX_Radio(CDataExchange* pDX, int nIDC, int& value) {
    HWND first = ::GetDlgItem(pDX->m_pDlgWnd->m_hWnd, nIDC);
    if (pDX->m_bSaveAndValidate) value = -1;
    int index = 0;
    for (HWND button = first; button != NULL; button = ::GetWindow(button, GW_HWNDNEXT)) {
        if (button != first && StartsGroup(button)) break;
        if (!IsRadioButton(button)) continue;
        if (pDX->m_bSaveAndValidate) {
            if (::SendMessageA(button, BM_GETCHECK, 0, 0) == BST_CHECKED) value = index;
        } else {
            ::SendMessageA(button, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
        }
        ++index;
    }
}
