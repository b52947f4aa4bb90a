#include "command_arguments.h"

#include <cerrno>
#include <cstdlib>

#include "command_error.h"

unsigned long parseNumber(const std::string& text) {
    char* end = nullptr;
    errno = 0;
    const unsigned long value = std::strtoul(text.c_str(), &end, 0);
    if (text.empty() || *end != '\0' || errno != 0 || text[0] == '-') {
        throw CommandError{"bad number " + escapeText(text)};
    }
    return value;
}

HWND windowArgument(const Arguments& args, size_t index) {
    if (index >= args.size()) throw CommandError{"missing window"};
    HWND window = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(parseNumber(args[index])));
    if (!IsWindow(window)) throw CommandError{"no window " + args[index]};
    return window;
}

HWND controlArgument(HWND parent, const Arguments& args, size_t index) {
    if (index >= args.size()) throw CommandError{"missing control id"};
    HWND control = GetDlgItem(parent, static_cast<int>(parseNumber(args[index])));
    if (control == nullptr) throw CommandError{"no control " + args[index]};
    return control;
}
