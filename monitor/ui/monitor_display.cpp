#include "monitor/ui/monitor_display.h"

#include "formats/channels.h"

MonitorDisplay::MonitorDisplay(CWnd& window)
    : window_(window), left_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
    InitializeCriticalSection(&lock_);
}

MonitorDisplay::~MonitorDisplay() {
    CloseHandle(left_);
    DeleteCriticalSection(&lock_);
}

void MonitorDisplay::take(const tessivane::LiveReading& reading) {
    if (enter()) {
        const int channel = reading.channel;
        ShownRecord shown = {reading.recordText, channel,
                             tessivane::isShownChannel(channel) ? reading.value.text : nullptr};
        window_.SendMessage(kShowRecordMessage, 0, reinterpret_cast<LPARAM>(&shown));
        leave();
    }
}

void MonitorDisplay::logFailed(const tessivane::FileResult& failure) {
    if (enter()) {
        window_.PostMessage(kLogFailedMessage, failure.error, 0);
        leave();
    }
}

void MonitorDisplay::lineChanged(tessivane::LineEvent event) {
    const bool blocked =
        event == tessivane::LineEvent::Held || event == tessivane::LineEvent::Denied;
    const bool openedAfterBlock = event == tessivane::LineEvent::Opened && portBlockedTold_;
    if ((blocked || openedAfterBlock) && enter()) {
        window_.PostMessage(kPortStateMessage, static_cast<WPARAM>(event), 0);
        portBlockedTold_ = blocked;
        leave();
    }
}

void MonitorDisplay::detach() {
    EnterCriticalSection(&lock_);
    attached_ = false;
    const bool readerInside = inside_;
    LeaveCriticalSection(&lock_);
    if (readerInside) waitForReaderToLeave();
}

bool MonitorDisplay::enter() {
    EnterCriticalSection(&lock_);
    const bool attached = attached_;
    inside_ = attached;
    LeaveCriticalSection(&lock_);
    return attached;
}

void MonitorDisplay::leave() {
    EnterCriticalSection(&lock_);
    inside_ = false;
    if (!attached_) SetEvent(left_);
    LeaveCriticalSection(&lock_);
}

void MonitorDisplay::waitForReaderToLeave() {
    for (;;) {
        // Any PeekMessage delivers the messages other threads sent us.
        MSG msg;
        PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        const DWORD woke =
            MsgWaitForMultipleObjectsEx(1, &left_, INFINITE, QS_SENDMESSAGE, MWMO_INPUTAVAILABLE);
        if (woke != WAIT_OBJECT_0 + 1) return;  // left, or the wait itself failed
    }
}
