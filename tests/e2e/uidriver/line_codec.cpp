#include "line_codec.h"

#include <cstdio>
#include <cstring>

#include "command_error.h"

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    throw CommandError{"bad escape"};
}

// Decodes the escape starting at line[pos] (a backslash) into out and
// returns the position after it.
size_t decodeEscape(const std::string& line, size_t pos, std::string& out) {
    if (pos + 1 >= line.size()) throw CommandError{"bad escape"};
    const char kind = line[pos + 1];
    if (kind == '\\' || kind == '"') {
        out += kind;
        return pos + 2;
    }
    if (kind != 'x' || pos + 3 >= line.size()) throw CommandError{"bad escape"};
    out += static_cast<char>(hexDigit(line[pos + 2]) * 16 + hexDigit(line[pos + 3]));
    return pos + 4;
}

}  // namespace

Arguments splitArguments(const std::string& line) {
    Arguments arguments;
    size_t pos = 0;
    while (true) {
        while (pos < line.size() && line[pos] == ' ') ++pos;
        if (pos == line.size()) return arguments;
        const bool quoted = line[pos] == '"';
        if (quoted) ++pos;
        std::string argument;
        while (pos < line.size() && line[pos] != (quoted ? '"' : ' ')) {
            if (line[pos] == '\\') {
                pos = decodeEscape(line, pos, argument);
            } else {
                argument += line[pos++];
            }
        }
        if (quoted) {
            if (pos == line.size()) throw CommandError{"unterminated quote"};
            ++pos;
        }
        arguments.push_back(argument);
    }
}

std::string escapeText(const std::string& text, const char* alsoEscaped) {
    std::string escaped;
    for (const char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (c == '\\') {
            escaped += "\\\\";
        } else if (byte < 0x20 || byte > 0x7E || std::strchr(alsoEscaped, c) != nullptr) {
            char code[5];
            std::snprintf(code, sizeof code, "\\x%02X", byte);
            escaped += code;
        } else {
            escaped += c;
        }
    }
    return escaped;
}

std::string escapeField(const std::string& text) { return escapeText(text, "|;"); }

std::string joinEntries(const std::vector<std::string>& entries) {
    std::string joined;
    for (const std::string& entry : entries) {
        if (!joined.empty()) joined += ';';
        joined += entry;
    }
    return joined;
}

std::string decimal(unsigned long value) { return std::to_string(value); }

std::string flag(bool value) { return value ? "1" : "0"; }
