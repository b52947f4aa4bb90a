#include "monitor/state/stored_port.h"

#include "monitor/framework/framework.h"

namespace {
const char kSection[] = "Tessivane";
const char kEntry[] = "port";
}  // namespace

int ReadStoredPort() {
    return static_cast<int>(AfxGetApp()->GetProfileInt(kSection, kEntry, kNoPortStored));
}

DWORD StorePort(int portIndex) {
    if (AfxGetApp()->WriteProfileInt(kSection, kEntry, portIndex)) return ERROR_SUCCESS;
    return GetLastError();
}
