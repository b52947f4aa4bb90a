// Data exchange between a dialog's controls and its member variables.
#pragma once

#include "monitor/framework/wnd.h"

class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
        : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

    BOOL m_bSaveAndValidate;  // TRUE: controls to members; FALSE: members to controls
    CWnd* m_pDlgWnd;
};

// Attaches the dialog's control nIDC to rControl (the member keeps it until
// the dialog is created anew).
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);

// The radio buttons from control nIDC (which starts a group) to the next
// control that starts one: saving gives the index of the checked button, or
// -1 when none is; loading checks button `value` and unchecks the others.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
