/*
 * Implements the dialog the framework tests run modally. OnInitDialog starts a timeout and calls
 * the test's script; messages then go through the two message maps to handlers that log their
 * names or return known values. WM_FINISH ends the run: onFinish looks at the live window, then
 * the dialog closes with the posted result.
 */
#include "probe_dialog.h"

#include "call_log.h"
#include "test_resources.h"

static const UINT kTimeoutMs = 10000;

HCURSOR DragCursor() { return ::LoadCursorA(NULL, IDC_ARROW); }

void PostFinish(HWND hDlg) { ::PostMessageA(hDlg, WM_FINISH, kFinished, 0); }

BEGIN_MESSAGE_MAP(ProbeDialogBase, CDialog)
ON_COMMAND(IDC_DIALOG_BASE_COMMAND, OnBaseCommand)
END_MESSAGE_MAP()

void ProbeDialogBase::OnBaseCommand() { CallLog().push_back("dialog base command"); }

// Commands without an entry here go on to ProbeDialogBase, which is how IDC_DIALOG_BASE_COMMAND
// gets handled.
BEGIN_MESSAGE_MAP(ProbeDialog, ProbeDialogBase)
ON_BN_CLICKED(IDC_PROBE, OnProbe)
ON_COMMAND(ID_HELP, OnHelpCommand)
ON_WM_SYSCOMMAND()
ON_WM_QUERYDRAGICON()
ON_MESSAGE(WM_ANSWER, OnAnswer)
ON_MESSAGE(WM_FINISH, OnFinish)
END_MESSAGE_MAP()

BOOL ProbeDialog::OnInitDialog() {
    // Comes first so that the dialog is set up before the script uses it.
    ProbeDialogBase::OnInitDialog();
    ::SetTimer(m_hWnd, 1, kTimeoutMs, &EndOnTimeout);
    if (script) script(m_hWnd);
    return TRUE;
}

void ProbeDialog::OnOK() {
    CallLog().push_back("OnOK");
    ProbeDialogBase::OnOK();
}

void ProbeDialog::OnCancel() {
    CallLog().push_back("OnCancel");
    ProbeDialogBase::OnCancel();
}

void ProbeDialog::OnProbe() { CallLog().push_back("probe clicked"); }

void ProbeDialog::OnHelpCommand() { CallLog().push_back("ID_HELP"); }

void ProbeDialog::OnSysCommand(UINT nID, LPARAM lParam) {
    CallLog().push_back("OnSysCommand");
    ProbeDialogBase::OnSysCommand(nID, lParam);
}

HCURSOR ProbeDialog::OnQueryDragIcon() { return DragCursor(); }

LRESULT ProbeDialog::OnAnswer(WPARAM wParam, LPARAM) { return wParam + 1; }

LRESULT ProbeDialog::OnFinish(WPARAM wParam, LPARAM) {
    // Must run before EndDialog, while the window and its controls can still be queried.
    if (onFinish) onFinish(m_hWnd);
    EndDialog(static_cast<int>(wParam));
    return 0;
}

void CALLBACK ProbeDialog::EndOnTimeout(HWND hDlg, UINT, UINT_PTR, DWORD) {
    // A timer callback has no this pointer, so the dialog is looked up by its handle. Ending with
    // kTimedOut makes a stuck test fail on the DoModal result instead of hanging.
    static_cast<CDialog*>(CWnd::FromHandlePermanent(hDlg))->EndDialog(kTimedOut);
}
