// Shows the reader's texts in the monitor window's boxes, from the
// reader's thread, until the window goes away.
#pragma once

#include <windows.h>

#include "acquisition/reader_environment.h"
#include "framework/framework.h"

class MonitorDisplay : public tessivane::Display {
public:
    // Posted to the window when the log refused a line.
    static constexpr UINT kLogFailedMessage = WM_APP + 1;

    // The window that hears of log failures, its Incoming Data box, and the
    // boxes of channels 1 to 30 in order.
    MonitorDisplay(CWnd& window, CEdit& incoming, CEdit (&channels)[kLastChannelWithBox]);
    ~MonitorDisplay() override;
    MonitorDisplay(const MonitorDisplay&) = delete;
    MonitorDisplay& operator=(const MonitorDisplay&) = delete;

    void showIncoming(const char* recordText) override;
    void showChannel(int channel, const char* valueText) override;
    void reportLogFailure() override;

    // UI thread, while the window's controls still exist. Returns once the
    // reader is out of the window and will not come back. A text the reader
    // is handing over meanwhile waits for this thread, so the wait delivers
    // sent messages rather than blocking them.
    void detach();

private:
    bool enter();
    void leave();
    void waitForReaderToLeave();

    CWnd& window_;
    CEdit& incoming_;
    CEdit (&channels_)[kLastChannelWithBox];
    CRITICAL_SECTION lock_;
    bool attached_ = true;
    bool inside_ = false;
    HANDLE left_;
};
