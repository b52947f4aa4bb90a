// CWinApp's settings in the registry:
// HKEY_CURRENT_USER\Software\<registry key>\<application name>\<section>.
#include "monitor/framework/win_app.h"

// The section's path below HKEY_CURRENT_USER; empty without a registry key.
static std::string SectionPath(const std::string& registryKey, const std::string& appName,
                               LPCSTR section) {
    if (registryKey.empty()) return std::string();
    return std::string("Software\\") + registryKey + "\\" + appName + "\\" + section;
}

// The section's key with only the access asked for, so that a key the user
// may read but not change still reads. Missing levels are made on the way,
// where the user may make them. NULL (with the registry's reason as the
// last error) when the registry refuses.
static HKEY OpenSectionKey(const std::string& path, REGSAM access) {
    if (path.empty()) {
        ::SetLastError(ERROR_INVALID_FUNCTION);
        return NULL;
    }
    HKEY key = NULL;
    LONG status = ::RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, access, &key);
    if (status == ERROR_FILE_NOT_FOUND) {
        status = ::RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, NULL,
                                   REG_OPTION_NON_VOLATILE, access, NULL, &key, NULL);
    }
    if (status == ERROR_SUCCESS) return key;
    ::SetLastError(static_cast<DWORD>(status));
    return NULL;
}

UINT CWinApp::GetProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault) {
    HKEY key = OpenSectionKey(SectionPath(m_registryKey, m_appName, lpszSection), KEY_READ);
    if (key == NULL) return static_cast<UINT>(nDefault);
    DWORD type = REG_NONE;
    DWORD value = 0;
    DWORD size = sizeof value;
    const LONG status =
        ::RegQueryValueExA(key, lpszEntry, NULL, &type, reinterpret_cast<BYTE*>(&value), &size);
    ::RegCloseKey(key);
    if (status == ERROR_FILE_NOT_FOUND) return static_cast<UINT>(nDefault);
    // A value that is there but holds no 32-bit number was not written by
    // WriteProfileInt: it is neither missing nor any number, and reads as -1.
    if (status != ERROR_SUCCESS || type != REG_DWORD || size != sizeof value)
        return static_cast<UINT>(-1);
    return value;
}

BOOL CWinApp::WriteProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nValue) {
    HKEY key = OpenSectionKey(SectionPath(m_registryKey, m_appName, lpszSection), KEY_SET_VALUE);
    if (key == NULL) return FALSE;
    DWORD value = static_cast<DWORD>(nValue);
    const LONG status = ::RegSetValueExA(key, lpszEntry, 0, REG_DWORD,
                                         reinterpret_cast<const BYTE*>(&value), sizeof value);
    ::RegCloseKey(key);
    if (status == ERROR_SUCCESS) return TRUE;
    ::SetLastError(static_cast<DWORD>(status));
    return FALSE;
}
