// A dialog of the test's own template whose handlers record what reaches
// them; tests script it through posted messages.
#pragma once

#include <functional>

#include "monitor/framework/framework.h"

const UINT WM_ANSWER = WM_APP + 1;  // answered with wParam + 1
const UINT WM_FINISH = WM_APP + 2;  // ends the dialog with wParam
const int kFinished = 42;
const int kTimedOut = 99;

HCURSOR DragCursor();  // what the dialog answers WM_QUERYDRAGICON with

class ProbeDialogBase : public CDialog {
public:
    using CDialog::CDialog;

protected:
    afx_msg void OnBaseCommand();
    DECLARE_MESSAGE_MAP()
};

// Runs `script` at the end of OnInitDialog and `onFinish` when WM_FINISH
// arrives; ends by itself with kTimedOut when nothing else ends it.
class ProbeDialog : public ProbeDialogBase {
public:
    ProbeDialog(UINT nIDTemplate, CWnd* pParentWnd) : ProbeDialogBase(nIDTemplate, pParentWnd) {}

    std::function<void(HWND)> script;
    std::function<void(HWND)> onFinish;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

protected:
    afx_msg void OnProbe();
    afx_msg void OnHelpCommand();
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg HCURSOR OnQueryDragIcon();
    afx_msg LRESULT OnAnswer(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnFinish(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    static void CALLBACK EndOnTimeout(HWND hDlg, UINT, UINT_PTR, DWORD);
};

void PostFinish(HWND hDlg);
