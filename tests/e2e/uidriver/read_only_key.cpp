#include "read_only_key.h"

#include <windows.h>

#include <sddl.h>

#include "command_error.h"

std::string makeKeyReadOnly(const Arguments& args) {
    HKEY key = nullptr;
    LONG status = RegCreateKeyExA(HKEY_CURRENT_USER, args[1].c_str(), 0, nullptr, 0,
                                  KEY_READ | WRITE_DAC, nullptr, &key, nullptr);
    if (status != ERROR_SUCCESS) throw CommandError{"not opened " + decimal(status)};
    // Protected (no inherited entries), read for everyone, nothing else.
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorA("D:P(A;;KR;;;WD)", SDDL_REVISION_1,
                                                              &descriptor, nullptr)) {
        RegCloseKey(key);
        throw CommandError{"no descriptor " + decimal(GetLastError())};
    }
    status = RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, descriptor);
    LocalFree(descriptor);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS) throw CommandError{"not set " + decimal(status)};
    return "";
}
