// Three-dimensional controls for systems before Windows 4.0, from
// CTL3D32.DLL, loaded at run time: there is no import library for it.
#include "monitor/framework/win_app.h"

typedef BOOL(WINAPI* Ctl3dFunction)(HINSTANCE);

static Ctl3dFunction Ctl3dEntry(HMODULE library, LPCSTR name) {
    // Through void(*)(), the pointer type GCC lets stand for any function.
    return reinterpret_cast<Ctl3dFunction>(
        reinterpret_cast<void (*)()>(::GetProcAddress(library, name)));
}

static bool IsBeforeVersion4() { return LOBYTE(LOWORD(::GetVersion())) < 4; }

BOOL CWinApp::Enable3dControlsStatic() {
    if (!IsBeforeVersion4()) return FALSE;
    // Stays loaded: the DLL draws the controls for as long as the program runs.
    HMODULE library = ::LoadLibraryA("CTL3D32.DLL");
    if (library == NULL) return FALSE;
    Ctl3dFunction registerApp = Ctl3dEntry(library, "Ctl3dRegister");
    Ctl3dFunction autoSubclass = Ctl3dEntry(library, "Ctl3dAutoSubclass");
    return registerApp != nullptr && autoSubclass != nullptr && registerApp(m_hInstance) &&
           autoSubclass(m_hInstance);
}
