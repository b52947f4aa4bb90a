/*
 * Converts between raw bytes and their written forms: escaped text, hex digits and decimal
 * numbers. Both hex readers test each digit with hexValue before they combine a pair, so no
 * partial byte is produced. A bad escape or hex byte throws, while a bad decimal returns nothing
 * and leaves the wording of the error to the caller.
 */
#include "tools/devsim/byte_text.h"

#include <charconv>
#include <stdexcept>

namespace tessivane::devsim {
namespace {

// Returns -1 for a non-digit, because 0 is a valid digit value.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string decodeEscapes(std::string_view text) {
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            bytes += text[i];
            continue;
        }
        const std::string_view rest = text.substr(i + 1);
        if (!rest.empty() && rest[0] == '\\') {
            bytes += '\\';
            i += 1;
        } else if (rest.size() >= 3 && rest[0] == 'x' && hexValue(rest[1]) >= 0 &&
                   hexValue(rest[2]) >= 0) {
            bytes += static_cast<char>(hexValue(rest[1]) * 16 + hexValue(rest[2]));
            // Skips x and both digits; the loop's own increment skips the backslash. For \x0c at
            // offset 0, i becomes 3 and then 4.
            i += 3;
        } else {
            throw std::invalid_argument("bad escape at offset " + std::to_string(i) +
                                        " (use \\\\ or \\xHH)");
        }
    }
    return bytes;
}

char parseHexByte(std::string_view text) {
    if (text.size() != 2 || hexValue(text[0]) < 0 || hexValue(text[1]) < 0) {
        throw std::invalid_argument("'" + std::string(text) + "' is not a two-digit hex byte");
    }
    return static_cast<char>(hexValue(text[0]) * 16 + hexValue(text[1]));
}

std::string toHex(std::string_view bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (const char byte : bytes) {
        // Without the unsigned type, bytes from 0x80 up could be negative and index before the
        // table.
        const auto value = static_cast<unsigned char>(byte);
        hex += digits[value >> 4];
        hex += digits[value & 0x0f];
    }
    return hex;
}

std::optional<std::uint64_t> parseDecimal(std::string_view text) {
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    if (text.empty() || text[0] < '0' || text[0] > '9') return std::nullopt;
    const auto result = std::from_chars(text.data(), end, value);
    // from_chars stops at the first non-digit, so "12x" is caught by the pointer check; a number
    // too big for 64 bits is caught by ec.
    if (result.ec != std::errc() || result.ptr != end) return std::nullopt;
    return value;
}

}  // namespace tessivane::devsim
