/*
 * Carries the marked button's index into g_nPort and into the stored setting when OK is pressed.
 */
#include "monitor/ui/port_dlg.h"

#include "monitor/state/globals.h"
#include "monitor/state/stored_port.h"

CPortDlg::CPortDlg(CWnd* pParent) : CDialog(IDD_PORT_DIALOG, pParent), m_nPort(-1) {}

void CPortDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_COM1, m_nPort);
}

void CPortDlg::OnOK() {
    // Must come first: it runs DoDataExchange, which fills m_nPort.
    UpdateData(TRUE);
    g_nPort = m_nPort;
    m_storeError = StorePort(m_nPort);
    CDialog::OnOK();
}
