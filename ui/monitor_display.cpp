#include "ui/monitor_display.h"

#include "ui/monitor_dlg.h"

MonitorDisplay::MonitorDisplay(CMonitorDlg& dialog)
    : dialog_(&dialog), left_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
    InitializeCriticalSection(&lock_);
}

MonitorDisplay::~MonitorDisplay() {
    CloseHandle(left_);
    DeleteCriticalSection(&lock_);
}

void MonitorDisplay::showRecord(const char* recordText, int channel, const char* valueText) {
    if (CMonitorDlg* dialog = enter()) {
        ShownRecord shown = {recordText, channel, valueText};
        dialog->SendMessage(kShowRecordMessage, 0, reinterpret_cast<LPARAM>(&shown));
        leave();
    }
}

void MonitorDisplay::reportLogFailure() {
    if (CMonitorDlg* dialog = enter()) {
        dialog->PostMessage(kLogFailedMessage, 0, 0);
        leave();
    }
}

void MonitorDisplay::detach() {
    EnterCriticalSection(&lock_);
    dialog_ = nullptr;
    const bool readerInside = inside_;
    LeaveCriticalSection(&lock_);
    if (readerInside) waitForReaderToLeave();
}

CMonitorDlg* MonitorDisplay::enter() {
    EnterCriticalSection(&lock_);
    CMonitorDlg* dialog = dialog_;
    inside_ = dialog != nullptr;
    LeaveCriticalSection(&lock_);
    return dialog;
}

void MonitorDisplay::leave() {
    EnterCriticalSection(&lock_);
    inside_ = false;
    if (dialog_ == nullptr) SetEvent(left_);
    LeaveCriticalSection(&lock_);
}

void MonitorDisplay::waitForReaderToLeave() {
    for (;;) {
        // Any PeekMessage delivers the messages other threads sent us.
        MSG msg;
        PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        const DWORD woke =
            MsgWaitForMultipleObjectsEx(1, &left_, INFINITE, QS_SENDMESSAGE, MWMO_INPUTAVAILABLE);
        // The second result means a sent message is waiting. The loop must deliver it, because the
        // reader may be blocked in SendMessage and could not leave otherwise.
        if (woke != WAIT_OBJECT_0 + 1) return;  // left, or the wait itself failed
    }
}
