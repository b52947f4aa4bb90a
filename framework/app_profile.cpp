// CWinApp's settings in the registry:
// HKEY_CURRENT_USER\Software\<registry key>\<profile name>\<section>.
#include "framework/win_app.h"

// Opens the next level of the key path, creating it when missing.
static HKEY CreateSubKey(HKEY parent, LPCSTR name) {
    HKEY key = NULL;
    if (::RegCreateKeyExA(parent, name, 0, NULL, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE,
                          NULL, &key, NULL) != ERROR_SUCCESS) {
        return NULL;
    }
    return key;
}

// The section's key, created with the levels above it when missing; NULL
// without a registry key or when the registry refuses.
static HKEY OpenSectionKey(LPCSTR registryKey, LPCSTR profileName, LPCSTR section) {
    if (registryKey == NULL) return NULL;
    const LPCSTR levels[] = {"Software", registryKey, profileName, section};
    HKEY key = HKEY_CURRENT_USER;
    for (LPCSTR level : levels) {
        HKEY next = CreateSubKey(key, level);
        if (key != HKEY_CURRENT_USER) ::RegCloseKey(key);
        if (next == NULL) return NULL;
        key = next;
    }
    return key;
}

UINT CWinApp::GetProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault) {
    HKEY key = OpenSectionKey(m_pszRegistryKey, m_pszProfileName, lpszSection);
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
    HKEY key = OpenSectionKey(m_pszRegistryKey, m_pszProfileName, lpszSection);
    if (key == NULL) return FALSE;
    DWORD value = static_cast<DWORD>(nValue);
    LONG status = ::RegSetValueExA(key, lpszEntry, 0, REG_DWORD,
                                   reinterpret_cast<const BYTE*>(&value), sizeof value);
    ::RegCloseKey(key);
    return status == ERROR_SUCCESS;
}
