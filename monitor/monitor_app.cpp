#include "monitor/monitor_app.h"

#include "monitor/ui/monitor_dlg.h"

BEGIN_MESSAGE_MAP(CMonitorApp, CWinApp)
ON_COMMAND(ID_HELP, CWinApp::OnHelp)
END_MESSAGE_MAP()

CMonitorApp theApp;

CMonitorApp::~CMonitorApp() = default;

BOOL CMonitorApp::InitInstance() {
    Enable3dControlsStatic();
    SetRegistryKey("Tessivane");

    CMonitorDlg dlg;
    m_pMainWnd = &dlg;
    dlg.DoModal();
    m_pMainWnd = nullptr;

    // No message loop of our own: the program ends with its window.
    return FALSE;
}
