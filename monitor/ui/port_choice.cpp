/*
 * Runs the port dialog modally and reads the outcome from m_storeError, which is still there after
 * the window closes because the dialog object is a local.
 */
#include "monitor/ui/port_choice.h"

#include "monitor/ui/port_dlg.h"
#include "monitor/ui/system_reason.h"

namespace {

const char kPortChangeNotice[] =
    "Port Changes do Not Become Effective\nUntil the Next Time the Program is Run.";

void tellNotStored(DWORD error) {
    const std::string text =
        "The port choice could not be saved.\n\nReason: " + DescribeSystemError(error);
    AfxMessageBox(text.c_str());
}

}  // namespace

void AskForFirstPort() {
    CPortDlg dlg;
    dlg.DoModal();
    // Cancel leaves ERROR_SUCCESS as well, so it passes silently here.
    if (dlg.m_storeError != ERROR_SUCCESS) tellNotStored(dlg.m_storeError);
}

void AskForNextPort() {
    CPortDlg dlg;
    dlg.DoModal();
    if (dlg.m_storeError != ERROR_SUCCESS) {
        tellNotStored(dlg.m_storeError);
    } else {
        AfxMessageBox(kPortChangeNotice, 0, 0);
    }
}
