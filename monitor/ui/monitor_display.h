// Hands the reader's texts, from the reader's thread, to the monitor window,
// which shows them in its boxes, until the window goes away.
#pragma once

#include <windows.h>

#include "acquisition/reader_environment.h"
#include "monitor/framework/framework.h"

class MonitorDisplay : public tessivane::ReadingSink {
public:
    // Posted to the window when the log refused a line, with the system's
    // error code as its WPARAM.
    static constexpr UINT kLogFailedMessage = WM_APP + 1;
    // Sent to the window with a record's texts (lParam: a ShownRecord*),
    // which the window's handler sets in its boxes: the reader waits once
    // for both, and setting a text in the box's own thread costs the window
    // server nothing.
    static constexpr UINT kShowRecordMessage = WM_APP + 2;
    struct ShownRecord {
        const char* recordText;  // for the Incoming Data box
        int channel;
        const char* valueText;  // for the channel's box; null: the channel has no box
    };
    // Posted to the window when nothing can be read from the port (another
    // instance reads it, or access is denied), and when it opens after that;
    // WPARAM: the tessivane::LineEvent.
    static constexpr UINT kPortStateMessage = WM_APP + 3;

    // The window that is handed the records and hears of log failures.
    explicit MonitorDisplay(CWnd& window);
    ~MonitorDisplay() override;
    MonitorDisplay(const MonitorDisplay&) = delete;
    MonitorDisplay& operator=(const MonitorDisplay&) = delete;

    // The record's text in Incoming Data and its value in its channel's box
    // (isShownChannel); the other channels show in Incoming Data only.
    void take(const tessivane::LiveReading& reading) override;
    // Tells the window when nothing can be read from the port, and when it
    // opens after that.
    void lineChanged(tessivane::LineEvent event) override;
    void logFailed(const tessivane::FileResult& failure) override;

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
    CRITICAL_SECTION lock_;
    bool attached_ = true;
    bool inside_ = false;
    bool portBlockedTold_ = false;  // the reader's alone
    HANDLE left_;
};
