// Lets the user pick COM1 to COM8; OK stores the choice for the next start.
#pragma once

#include "monitor/framework/framework.h"
#include "monitor/res/resource.h"

class CPortDlg : public CDialog {
public:
    explicit CPortDlg(CWnd* pParent = nullptr);

    // Index of the marked button, 0 to 7, or -1 for none. Starts at -1, so
    // the dialog opens with nothing marked whatever is stored.
    int m_nPort;

    // Why OK could not store the choice; ERROR_SUCCESS when it did, or when
    // the dialog was cancelled.
    DWORD m_storeError = ERROR_SUCCESS;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
};
