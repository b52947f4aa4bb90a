#include "held_files.h"

#include <windows.h>

#include "command_error.h"

std::string holdFile(const Arguments& args) {
    // The handle is never closed: the system closes it when the driver ends.
    const HANDLE file = CreateFileA(args[1].c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw CommandError{"not opened " + decimal(GetLastError())};
    return "";
}
