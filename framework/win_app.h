// CWinApp: the one application object, its names, profile settings and
// help; the framework's WinMain runs it.
#pragma once

#include <string>

#include "framework/cmd_target.h"
#include "framework/wnd.h"

class CWinApp : public CCmdTarget {
public:
    // Registers this object for AfxGetApp(). Without a name the application
    // is called after its executable file.
    explicit CWinApp(LPCSTR lpszAppName = NULL);
    ~CWinApp() override;

    virtual BOOL InitInstance();  // TRUE: go on to Run
    virtual int ExitInstance();   // returns the process exit code (0)
    virtual int Run();            // message loop until WM_QUIT, then ExitInstance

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

    LPCSTR m_pszAppName;
    LPCSTR m_pszExeName;       // the executable's file name without extension
    LPCSTR m_pszHelpFilePath;  // the executable's path with extension .HLP
    LPCSTR m_pszRegistryKey = NULL;
    LPCSTR m_pszProfileName = NULL;
    HINSTANCE m_hInstance;
    CWnd* m_pMainWnd = nullptr;

private:
    std::string m_appName;
    std::string m_exeName;
    std::string m_helpFilePath;
    std::string m_registryKey;
    std::string m_profileName;
};

CWinApp* AfxGetApp();

// The framework's entry point, which WinMain calls: InitInstance, then Run,
// or ExitInstance when InitInstance fails.
int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);
