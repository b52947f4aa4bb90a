// Runs inside the process that owns the window (the driver's "sysmenu"):
// only there can its system menu be read. Started by the driver as a remote thread whose argument
// is the window handle; writes the driver's answer payload into the shared memory block named after
// this process.

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "../line_codec.h"
#include "../system_menu_probe.h"

namespace {

// "id|text|enabled|separator".
std::string describeItem(HMENU menu, int position) {
    char text[256] = "";
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STATE | MIIM_STRING;
    info.dwTypeData = text;
    info.cch = sizeof text;
    if (!GetMenuItemInfoA(menu, static_cast<UINT>(position), TRUE, &info)) return "?";
    if (info.fType & MFT_SEPARATOR) return "0||1|1";
    return decimal(info.wID) + '|' + escapeField(text) + '|' + flag(!(info.fState & MFS_DISABLED)) +
           "|0";
}

std::string describeMenu(HMENU menu) {
    std::vector<std::string> entries;
    const int count = GetMenuItemCount(menu);
    for (int position = 0; position < count; ++position) {
        entries.push_back(describeItem(menu, position));
    }
    return joinEntries(entries);
}

}  // namespace

extern "C" __declspec(dllexport) DWORD WINAPI WriteSystemMenu(LPVOID window) {
    const std::string name = systemMenuMappingName(GetCurrentProcessId());
    HANDLE mapping = OpenFileMappingA(FILE_MAP_WRITE, FALSE, name.c_str());
    if (mapping == nullptr) return kProbeNoMapping;
    DWORD status = kProbeNoMenu;
    char* view =
        static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, kSystemMenuMappingSize));
    HMENU menu = GetSystemMenu(static_cast<HWND>(window), FALSE);
    if (view != nullptr && menu != nullptr) {
        const std::string entries = describeMenu(menu);
        const size_t length =
            entries.size() < kSystemMenuMappingSize ? entries.size() : kSystemMenuMappingSize - 1;
        std::memcpy(view, entries.data(), length);
        view[length] = '\0';
        status = kProbeOk;
    }
    if (view != nullptr) UnmapViewOfFile(view);
    CloseHandle(mapping);
    return status;
}
