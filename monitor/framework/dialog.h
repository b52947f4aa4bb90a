// CDialog: a modal dialog box made from a template in the executable's
// resources, answering its messages through its message map.
#pragma once

#include "monitor/framework/data_exchange.h"
#include "monitor/framework/wnd.h"

class CDialog : public CWnd {
public:
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = NULL);

    // Runs the dialog until EndDialog; returns EndDialog's result, or -1 when
    // the dialog could not be created.
    virtual INT_PTR DoModal();

    // Ends the modal loop once the current message has been handled.
    void EndDialog(int nResult);

    // Moves data between controls and members through DoDataExchange.
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

    const UINT m_nIDTemplate;  // the template id; help topics are numbered after it

    // Posts the modal loop's wake-up again when its end was requested.
    void WakeIfEnded();

protected:
    virtual BOOL OnInitDialog();  // UpdateData(FALSE), then TRUE (focus to the first control)
    virtual void OnOK();          // UpdateData(TRUE), then EndDialog(IDOK)
    virtual void OnCancel();      // EndDialog(IDCANCEL)
    virtual void DoDataExchange(CDataExchange* pDX);

    // Commands this dialog does not handle go to the application.
    BOOL OnCmdMsg(UINT nID, UINT nCode) override;

    LRESULT DefaultProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    LRESULT OnHelpMessage(WPARAM, LPARAM);

    DECLARE_MESSAGE_MAP()

private:
    static INT_PTR CALLBACK DialogProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void RunModalLoop();

    CWnd* m_pParentWnd;
    bool m_bEndRequested = false;
    int m_nModalResult = -1;
    bool m_bDefaultPending = false;
};

// After a modal loop nested in a dialog's (another dialog, a message box)
// is over: wakes the dialog's loop when its end was requested meanwhile.
void AfxWakeEndedModalLoop();
