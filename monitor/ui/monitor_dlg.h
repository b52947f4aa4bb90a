// The main window: thirty channel boxes and the Incoming Data box that the
// reader fills, the logging switch, the Port button and the About box.
#pragma once

#include <memory>

#include "acquisition/reader_environment.h"
#include "formats/channels.h"
#include "monitor/framework/framework.h"
#include "monitor/res/resource.h"

namespace tessivane {
class ReaderSession;
}
class MonitorDisplay;

class CMonitorDlg : public CDialog {
public:
    explicit CMonitorDlg(CWnd* pParent = nullptr);
    ~CMonitorDlg() override;

    CButton m_btnQuit;
    CButton m_btnStopLogging;
    CButton m_btnStartLogging;
    CEdit m_editChannel[tessivane::kShownChannelCount];  // channel n at n - 1
    CEdit m_editIncoming;
    HICON m_hIcon;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    void OnSysCommand(UINT nID, LPARAM lParam);
    void OnPaint();
    HCURSOR OnQueryDragIcon();
    void OnPort();
    void OnStartLogging();
    void OnStopLogging();
    void OnDestroy();
    LRESULT OnLogFailed(WPARAM, LPARAM);
    LRESULT OnPortState(WPARAM event, LPARAM);
    LRESULT OnShowRecord(WPARAM, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

private:
    void startReader();
    void moveFocusOffDisabledButton(CButton& newFocus);
    void tellLogUnusable(DWORD failure);
    void tellPortBlocked();

    std::shared_ptr<tessivane::ReaderSession> session_;
    MonitorDisplay* display_ = nullptr;  // owned by session_
    // Held or Denied while nothing can be read from the port, as the reader
    // last told; Opened otherwise.
    tessivane::LineEvent portState_ = tessivane::LineEvent::Opened;
};
