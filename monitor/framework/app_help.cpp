// F1: the help topic of the dialog that holds the focus.
#include "monitor/framework/dialog.h"
#include "monitor/framework/message_box.h"
#include "monitor/framework/win_app.h"

// Help topics of dialogs are numbered from here, plus the template id.
static const DWORD kDialogTopicBase = 0x20000;

static CDialog* DialogOf(HWND hWnd) {
    HWND topLevel = hWnd != NULL ? ::GetAncestor(hWnd, GA_ROOT) : NULL;
    return dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(topLevel));
}

void CWinApp::OnHelp() {
    HWND mainWnd = m_pMainWnd != nullptr ? m_pMainWnd->GetSafeHwnd() : NULL;
    CDialog* dialog = DialogOf(::GetFocus());
    if (dialog == nullptr) dialog = DialogOf(mainWnd);
    if (dialog == nullptr) return;  // none of our dialogs is up: no topic to show
    HWND caller = mainWnd != NULL ? mainWnd : dialog->GetSafeHwnd();
    if (!::WinHelpA(caller, m_helpFilePath.c_str(), HELP_CONTEXT,
                    kDialogTopicBase + dialog->m_nIDTemplate)) {
        AfxMessageBox("Failed to launch help.");
    }
}
