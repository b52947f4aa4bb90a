#include "report/run/command_line.h"

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include "report/win32/wide_text.h"

namespace tessivane::report {

// argv holds the names in the ANSI code page, which loses any other
// character; the wide command line has them all.
std::vector<std::string> commandLineArguments(int, char**) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i) arguments.push_back(utf8Text(wide[i]));
    LocalFree(wide);
    return arguments;
}

}  // namespace tessivane::report
