// Shows the reader's texts in the monitor window's boxes, from the
// reader's thread, until the window goes away.
#pragma once

#include <windows.h>

#include "acquisition/reader_environment.h"

class CMonitorDlg;

class MonitorDisplay : public tessivane::Display {
public:
    // Posted to the window when the log refused a line.
    static constexpr UINT kLogFailedMessage = WM_APP + 1;
    // Sent to the window with a ShownRecord: one wait hands over both texts.
    static constexpr UINT kShowRecordMessage = WM_APP + 2;
    struct ShownRecord {
        const char* recordText;
        int channel;
        const char* valueText;  // null: the channel has no box
    };

    explicit MonitorDisplay(CMonitorDlg& dialog);
    ~MonitorDisplay() override;
    MonitorDisplay(const MonitorDisplay&) = delete;
    MonitorDisplay& operator=(const MonitorDisplay&) = delete;

    void showRecord(const char* recordText, int channel, const char* valueText) override;
    void reportLogFailure() override;

    // UI thread, while the window's controls still exist. Returns once the
    // reader is out of the window and will not come back. A text the reader
    // is handing over meanwhile waits for this thread, so the wait delivers
    // sent messages rather than blocking them.
    void detach();

private:
    CMonitorDlg* enter();
    void leave();
    void waitForReaderToLeave();

    CRITICAL_SECTION lock_;
    CMonitorDlg* dialog_;
    bool inside_ = false;
    HANDLE left_;
};
