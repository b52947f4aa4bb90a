#include "logger/events.h"

#include <unistd.h>

#include <cstdio>

namespace tessivane {

namespace {

// A path may hold any byte but NUL: control characters are written as
// \xHH, so that one event stays one line.
std::string escapeControls(const std::string& text) {
    std::string escaped;
    for (const unsigned char c : text) {
        if (c >= 0x20 && c != 0x7F) {
            escaped += static_cast<char>(c);
            continue;
        }
        char code[5];
        std::snprintf(code, sizeof code, "\\x%02x", c);
        escaped += code;
    }
    return escaped;
}

void writeLine(const std::string& text) {
    const std::string line = "tessivane-log: " + escapeControls(text) + "\n";
    (void)!write(STDERR_FILENO, line.data(), line.size());
}

}  // namespace

void StderrEvents::portState(const std::string& port, const std::string& state) {
    if (!problemsOnly_) writeLine(port + ": " + state);
}

void StderrEvents::problem(const std::string& text) { writeLine(text); }

void StderrEvents::problemOver(const std::string& text) {
    if (!problemsOnly_) writeLine(text);
}

}  // namespace tessivane
