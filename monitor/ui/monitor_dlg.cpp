#include "monitor/ui/monitor_dlg.h"

#include "acquisition/win32/reader_session.h"
#include "monitor/state/globals.h"
#include "monitor/state/stored_port.h"
#include "monitor/ui/about_dlg.h"
#include "monitor/ui/log_problem.h"
#include "monitor/ui/monitor_display.h"
#include "monitor/ui/port_choice.h"
#include "monitor/ui/port_problem.h"

namespace {

// Channel boxes in the order they are bound.
const int kBindingOrder[] = {21, 30, 29, 28, 27, 26, 25, 24, 23, 22, 20, 19, 18, 17, 16,
                             15, 14, 13, 12, 11, 10, 9,  8,  7,  6,  5,  4,  3,  2,  1};

// The reader thread. The parameter is a new std::shared_ptr to the session,
// which the thread deletes when it ends.
UINT ReaderThreadProc(LPVOID parameter) {
    const std::unique_ptr<std::shared_ptr<tessivane::ReaderSession>> handed(
        static_cast<std::shared_ptr<tessivane::ReaderSession>*>(parameter));
    return static_cast<UINT>((*handed)->run());
}

}  // namespace

BEGIN_MESSAGE_MAP(CMonitorDlg, CDialog)
ON_WM_SYSCOMMAND()
ON_WM_PAINT()
ON_WM_QUERYDRAGICON()
ON_BN_CLICKED(IDC_PORT, OnPort)
ON_BN_CLICKED(IDC_START_LOGGING, OnStartLogging)
ON_BN_CLICKED(IDC_STOP_LOGGING, OnStopLogging)
ON_WM_DESTROY()
ON_MESSAGE(MonitorDisplay::kLogFailedMessage, OnLogFailed)
ON_MESSAGE(MonitorDisplay::kPortStateMessage, OnPortState)
ON_MESSAGE(MonitorDisplay::kShowRecordMessage, OnShowRecord)
END_MESSAGE_MAP()

CMonitorDlg::CMonitorDlg(CWnd* pParent) : CDialog(IDD_MONITOR_DIALOG, pParent) {
    g_nPort = ReadStoredPort();
    if (g_nPort == kNoPortStored) AskForFirstPort();
    m_hIcon = LoadIconA(AfxGetApp()->m_hInstance, MAKEINTRESOURCEA(IDR_MAINFRAME));
}

CMonitorDlg::~CMonitorDlg() = default;

void CMonitorDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_btnQuit);
    DDX_Control(pDX, IDC_STOP_LOGGING, m_btnStopLogging);
    DDX_Control(pDX, IDC_START_LOGGING, m_btnStartLogging);
    for (int channel : kBindingOrder)
        DDX_Control(pDX, IDC_INCOMING + channel,
                    m_editChannel[channel - tessivane::kFirstShownChannel]);
    DDX_Control(pDX, IDC_INCOMING, m_editIncoming);
}

BOOL CMonitorDlg::OnInitDialog() {
    CDialog::OnInitDialog();

    HMENU systemMenu = ::GetSystemMenu(m_hWnd, FALSE);
    char aboutItem[64];
    if (systemMenu &&
        LoadStringA(AfxGetApp()->m_hInstance, IDS_ABOUTBOX, aboutItem, sizeof aboutItem) > 0) {
        AppendMenuA(systemMenu, MF_SEPARATOR, 0, nullptr);
        AppendMenuA(systemMenu, MF_STRING, IDM_ABOUTBOX, aboutItem);
    }

    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);

    startReader();
    return TRUE;
}

void CMonitorDlg::startReader() {
    auto display = std::make_unique<MonitorDisplay>(*this);
    display_ = display.get();
    session_ = std::make_shared<tessivane::ReaderSession>(g_nPort, g_bLogging, std::move(display));
    auto* handed = new std::shared_ptr<tessivane::ReaderSession>(session_);
    if (!AfxBeginThread(ReaderThreadProc, handed, THREAD_PRIORITY_NORMAL, 0, 0, nullptr))
        delete handed;
}

void CMonitorDlg::OnSysCommand(UINT nID, LPARAM lParam) {
    if ((nID & 0xFFF0) == IDM_ABOUTBOX) {
        CAboutDlg dlgAbout;
        dlgAbout.DoModal();
    } else {
        CDialog::OnSysCommand(nID, lParam);
    }
}

// Minimized, the window shows the application icon in the middle.
void CMonitorDlg::OnPaint() {
    if (!IsIconic()) {
        CDialog::OnPaint();
        return;
    }
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(m_hWnd, &paint);
    SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    const int iconWidth = GetSystemMetrics(SM_CXICON);
    const int iconHeight = GetSystemMetrics(SM_CYICON);
    RECT client;
    GetClientRect(&client);
    const int x = (client.right - client.left - iconWidth + 1) / 2;
    const int y = (client.bottom - client.top - iconHeight + 1) / 2;
    DrawIcon(dc, x, y, m_hIcon);
    EndPaint(m_hWnd, &paint);
}

HCURSOR CMonitorDlg::OnQueryDragIcon() { return static_cast<HCURSOR>(m_hIcon); }

void CMonitorDlg::OnPort() { AskForNextPort(); }

void CMonitorDlg::OnStartLogging() {
    // Logging on while nothing is read would only look like logging.
    if (portState_ != tessivane::LineEvent::Opened) {
        tellPortBlocked();
        return;
    }
    // The user may have freed space or ended the program holding the log.
    const DWORD failure = session_->retryLog();
    if (failure != 0) {
        tellLogUnusable(failure);
        return;
    }
    g_bLogging.set(true);
    m_btnStopLogging.EnableWindow(TRUE);
    moveFocusOffDisabledButton(m_btnStopLogging);
    m_btnQuit.EnableWindow(FALSE);
    m_btnStartLogging.EnableWindow(FALSE);
}

void CMonitorDlg::OnStopLogging() {
    g_bLogging.set(false);
    m_btnStartLogging.EnableWindow(TRUE);
    m_btnQuit.EnableWindow(TRUE);
    moveFocusOffDisabledButton(m_btnStartLogging);
    m_btnStopLogging.EnableWindow(FALSE);
}

// A disabled button that keeps the focus leaves the keyboard with nowhere
// to go (Esc and Tab would stop working), so the focus moves first.
void CMonitorDlg::moveFocusOffDisabledButton(CButton& newFocus) {
    const HWND focus = ::GetFocus();
    if (focus == m_btnStartLogging.m_hWnd || focus == m_btnStopLogging.m_hWnd ||
        focus == m_btnQuit.m_hWnd)
        SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(newFocus.m_hWnd), TRUE);
}

// The reader's texts, set here on the window's own thread.
LRESULT CMonitorDlg::OnShowRecord(WPARAM, LPARAM lParam) {
    const auto& shown = *reinterpret_cast<const MonitorDisplay::ShownRecord*>(lParam);
    m_editIncoming.SetWindowText(shown.recordText);
    if (shown.valueText != nullptr)
        m_editChannel[shown.channel - tessivane::kFirstShownChannel].SetWindowText(shown.valueText);
    return 0;
}

LRESULT CMonitorDlg::OnLogFailed(WPARAM failure, LPARAM) {
    if (::IsWindowEnabled(m_btnStopLogging.m_hWnd)) OnStopLogging();
    tellLogUnusable(static_cast<DWORD>(failure));
    return 0;
}

LRESULT CMonitorDlg::OnPortState(WPARAM event, LPARAM) {
    portState_ = static_cast<tessivane::LineEvent>(event);
    if (portState_ == tessivane::LineEvent::Opened) return 0;
    if (::IsWindowEnabled(m_btnStopLogging.m_hWnd)) OnStopLogging();
    tellPortBlocked();
    return 0;
}

void CMonitorDlg::tellPortBlocked() {
    const std::string port = session_->portName();
    const bool held = portState_ == tessivane::LineEvent::Held;
    AfxMessageBox((held ? DescribePortHeld(port) : DescribePortDenied(port)).c_str());
}

void CMonitorDlg::tellLogUnusable(DWORD failure) {
    AfxMessageBox(DescribeLogProblem(session_->logPath(), failure).c_str());
}

void CMonitorDlg::OnOK() {
    session_->closePort();
    CDialog::OnOK();
}

// The reader must not touch the window once it is gone.
void CMonitorDlg::OnDestroy() {
    session_->requestStop();
    display_->detach();
    CDialog::OnDestroy();
}
