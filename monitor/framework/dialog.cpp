#include "monitor/framework/dialog.h"

#include "monitor/framework/active_owner.h"
#include "monitor/framework/win_app.h"
#include "monitor/framework/window_placement.h"

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
ON_MESSAGE(WM_HELP, OnHelpMessage)
END_MESSAGE_MAP()

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    UpdateData(TRUE);
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate) {
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    return TRUE;
}

BOOL CDialog::OnCmdMsg(UINT nID, UINT nCode) {
    if (CWnd::OnCmdMsg(nID, nCode)) return TRUE;
    CWinApp* app = AfxGetApp();
    return app != nullptr && app->OnCmdMsg(nID, nCode);
}

void CDialog::EndDialog(int nResult) {
    m_nModalResult = nResult;
    m_bEndRequested = true;
    // Wakes the modal loop when this runs in a sent message, which GetMessage
    // handles without returning.
    WakeIfEnded();
}

// The modal dialog whose loop runs innermost on this thread.
static thread_local CDialog* t_innermostModal = nullptr;

void AfxWakeEndedModalLoop() {
    if (t_innermostModal != nullptr) t_innermostModal->WakeIfEnded();
}

// EndDialog's wake-up is lost when it comes while an inner modal loop runs
// (a dialog or message box opened from a sent message, which this loop's
// GetMessage runs without returning): the inner loop takes it. So the wake
// is posted again once each inner loop is over.
void CDialog::WakeIfEnded() {
    if (m_bEndRequested && m_hWnd != NULL) ::PostMessageA(m_hWnd, WM_NULL, 0, 0);
}

INT_PTR CDialog::DoModal() {
    HWND owner = m_pParentWnd != nullptr ? m_pParentWnd->GetSafeHwnd() : AfxGetActiveOwner();
    bool disableOwner = owner != NULL && ::IsWindowEnabled(owner);
    if (disableOwner) ::EnableWindow(owner, FALSE);

    m_bEndRequested = false;
    m_nModalResult = -1;
    HWND hDlg = ::CreateDialogParamA(::GetModuleHandleA(NULL), MAKEINTRESOURCEA(m_nIDTemplate),
                                     owner, DialogProc, reinterpret_cast<LPARAM>(this));
    if (hDlg != NULL && !m_bEndRequested) {
        if (!::IsWindowVisible(hDlg)) {
            AfxCentreWindow(hDlg, owner);
            ::ShowWindow(hDlg, SW_SHOW);
        }
        CDialog* enclosing = t_innermostModal;
        t_innermostModal = this;
        RunModalLoop();
        t_innermostModal = enclosing;
    }

    // The owner is enabled while the dialog still exists, so that activation
    // goes back to it when the dialog is destroyed.
    if (disableOwner) ::EnableWindow(owner, TRUE);
    if (hDlg == NULL) return -1;
    ::DestroyWindow(hDlg);
    m_hWnd = NULL;
    AfxWakeEndedModalLoop();
    return m_nModalResult;
}

static bool IsKeyDown(int virtualKey) { return ::GetKeyState(virtualKey) < 0; }

static bool NoModifierDown() {
    return !IsKeyDown(VK_SHIFT) && !IsKeyDown(VK_CONTROL) && !IsKeyDown(VK_MENU);
}

static bool IsHelpKey(const MSG& msg) {
    return msg.message == WM_KEYDOWN && msg.wParam == VK_F1 && NoModifierDown();
}

// One help command per F1 press, however many ways the press reaches a
// window: this loop, WM_HELP from a message box (which Wine's box passes on
// twice), from an open menu, and again from the key's own WM_KEYF1. The
// key's toggle bit in the thread's keyboard state flips with every press.
static bool IsNewHelpPress() {
    static SHORT answeredToggle = -1;
    const SHORT toggle = ::GetKeyState(VK_F1) & 1;
    if (toggle == answeredToggle) return false;
    answeredToggle = toggle;
    return true;
}

// F1 where no modal loop of ours sees the key (a message box owned by this
// dialog, its open system menu) comes as WM_HELP: the same help command.
LRESULT CDialog::OnHelpMessage(WPARAM, LPARAM) {
    if (NoModifierDown() && IsNewHelpPress()) ::SendMessageA(m_hWnd, WM_COMMAND, ID_HELP, 0);
    return TRUE;
}

void CDialog::RunModalLoop() {
    MSG msg;
    while (!m_bEndRequested) {
        // GetMessage also delivers messages other threads send (a worker's
        // SetWindowText on a control) while it waits.
        if (::GetMessageA(&msg, NULL, 0, 0) <= 0) {
            // WM_QUIT ends this loop; posted again for the loop outside.
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        if (IsHelpKey(msg)) {
            if (IsNewHelpPress()) ::SendMessageA(m_hWnd, WM_COMMAND, ID_HELP, 0);
        } else if (!::IsDialogMessageA(m_hWnd, &msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
    }
}

LRESULT CDialog::DefaultProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // DefDlgProc first offers the message to the dialog procedure; that nested
    // call declines, so that the dialog manager's own processing runs.
    m_bDefaultPending = true;
    LRESULT result = ::DefDlgProcA(m_hWnd, message, wParam, lParam);
    m_bDefaultPending = false;
    return result;
}

// The messages whose dialog-procedure result is the message's result; all
// others return theirs in DWLP_MSGRESULT.
static bool ReturnsResultDirectly(UINT message) {
    switch (message) {
        case WM_CHARTOITEM:
        case WM_COMPAREITEM:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC:
        case WM_INITDIALOG:
        case WM_QUERYDRAGICON:
        case WM_VKEYTOITEM:
            return true;
        default:
            return false;
    }
}

INT_PTR CDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_bDefaultPending) {
        m_bDefaultPending = false;
        return FALSE;
    }
    if (message == WM_INITDIALOG) return OnInitDialog();

    HWND hDlg = m_hWnd;
    LRESULT result;
    BOOL handled = OnWndMsg(message, wParam, lParam, &result);
    if (message == WM_NCDESTROY) DetachPermanent();
    if (!handled) return FALSE;
    if (ReturnsResultDirectly(message)) return result;
    ::SetWindowLongPtrA(hDlg, DWLP_MSGRESULT, result);
    return TRUE;
}

INT_PTR CALLBACK CDialog::DialogProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) reinterpret_cast<CDialog*>(lParam)->AttachPermanent(hDlg);
    // Messages before WM_INITDIALOG (WM_SETFONT) find no object yet.
    CDialog* dialog = dynamic_cast<CDialog*>(FromHandlePermanent(hDlg));
    return dialog != nullptr ? dialog->HandleMessage(message, wParam, lParam) : FALSE;
}
