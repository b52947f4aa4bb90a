#pragma once

// What the driver and the probe DLL it loads into another process agree on.
// A process cannot read another process's system menu (under Wine
// GetSystemMenu fails for a window of another process), so the driver
// loads the probe into the window's process, which writes the menu into a
// named shared memory block that the driver has created.

#include <windows.h>

#include <string>

const DWORD kSystemMenuMappingSize = 64 * 1024;
const char kSystemMenuProbeExport[] = "WriteSystemMenu";

enum ProbeStatus : DWORD { kProbeOk = 0, kProbeNoMapping = 1, kProbeNoMenu = 2 };

inline std::string systemMenuMappingName(DWORD processId) {
    return "uidriver-sysmenu-" + std::to_string(processId);
}
