// CWnd: a C++ object standing for one window, and the controls a dialog
// exchanges data with.
#pragma once

#include "monitor/framework/cmd_target.h"

class CWnd : public CCmdTarget {
public:
    HWND m_hWnd = NULL;

    HWND GetSafeHwnd() const { return m_hWnd; }

    // The object a window of ours was attached to, or NULL.
    static CWnd* FromHandlePermanent(HWND hWnd);

    // Windows' macros turn these names into their A forms, here and in callers.
    void SetWindowText(LPCSTR lpszString);
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    BOOL EnableWindow(BOOL bEnable = TRUE);
    BOOL IsIconic() const;
    void GetClientRect(LPRECT lpRect) const;
    // Returns the icon the window had before.
    HICON SetIcon(HICON hIcon, BOOL bBigIcon);

    // Gives the message being handled its default processing.
    LRESULT Default();

protected:
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg void OnPaint();
    afx_msg void OnDestroy();

    // Runs the message map's handler for a message; FALSE when there is none.
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);

    // The processing a message gets when no handler takes it over.
    virtual LRESULT DefaultProc(UINT message, WPARAM wParam, LPARAM lParam);

    // Maps the window to this object for FromHandlePermanent; detach before
    // the window is gone (at WM_NCDESTROY at the latest).
    void AttachPermanent(HWND hWnd);
    void DetachPermanent();

private:
    const MSG* m_pCurrentMsg = nullptr;
};

class CButton : public CWnd {};

class CEdit : public CWnd {};
