// CWinApp: the one application object, its names, profile settings and
// help; the framework's WinMain runs it.
#pragma once

#include <string>

#include "monitor/framework/cmd_target.h"
#include "monitor/framework/wnd.h"

class CWinApp : public CCmdTarget {
public:
    // Registers this object for AfxGetApp(). The application is called
    // after its executable file.
    CWinApp();
    ~CWinApp() override;

    // Runs the program (its main window is a modal dialog) and returns
    // FALSE when it has ended; nothing here goes on to a message loop.
    virtual BOOL InitInstance();
    virtual int ExitInstance();  // returns the process exit code (0)

    // Settings go to HKEY_CURRENT_USER\Software\<lpszRegistryKey>\<application name>.
    void SetRegistryKey(LPCSTR lpszRegistryKey);
    // Reading needs read access only. A failed write returns FALSE with the
    // registry's reason as the last error.
    UINT GetProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault);
    BOOL WriteProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nValue);

    // Before Windows 4.0, gives every dialog's controls the 3-D look
    // (CTL3D32.DLL); later versions have it already and this does nothing.
    BOOL Enable3dControlsStatic();

    // Opens the help topic of the dialog holding the focus (ID_HELP).
    afx_msg void OnHelp();

    std::string m_appName;       // the executable's file name without extension
    std::string m_helpFilePath;  // the executable's path with extension .HLP
    std::string m_registryKey;   // empty until SetRegistryKey
    HINSTANCE m_hInstance;
    CWnd* m_pMainWnd = nullptr;
};

CWinApp* AfxGetApp();
