#include "monitor/framework/win_app.h"

static CWinApp* g_app = nullptr;

CWinApp* AfxGetApp() { return g_app; }

// The executable's path, split where its file name and extension start.
struct ModulePath {
    std::string path;
    size_t nameStart;
    size_t extensionStart;  // the path's end when the name has no extension
};

// The name as long as it is: a name that fills the buffer may be cut, and
// is then not even terminated on some systems, so the buffer grows until
// the name leaves room to spare.
static std::string ModuleFileName() {
    std::string buffer(MAX_PATH, '\0');
    for (;;) {
        const DWORD length =
            ::GetModuleFileNameA(NULL, &buffer[0], static_cast<DWORD>(buffer.size()));
        if (length == 0) return std::string();
        if (length < buffer.size()) return buffer.substr(0, length);
        buffer.assign(buffer.size() * 2, '\0');
    }
}

static ModulePath GetModulePath() {
    std::string path = ModuleFileName();
    size_t nameStart = path.find_last_of("\\/:") + 1;
    size_t dot = path.rfind('.');
    return {path, nameStart, dot != std::string::npos && dot >= nameStart ? dot : path.size()};
}

CWinApp::CWinApp() : m_hInstance(::GetModuleHandleA(NULL)) {
    ModulePath module = GetModulePath();
    m_appName = module.path.substr(module.nameStart, module.extensionStart - module.nameStart);
    m_helpFilePath = module.path.substr(0, module.extensionStart) + ".HLP";
    g_app = this;
}

CWinApp::~CWinApp() {
    if (g_app == this) g_app = nullptr;
}

BOOL CWinApp::InitInstance() { return FALSE; }

int CWinApp::ExitInstance() { return 0; }

void CWinApp::SetRegistryKey(LPCSTR lpszRegistryKey) { m_registryKey = lpszRegistryKey; }
