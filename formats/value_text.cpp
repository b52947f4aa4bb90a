/*
 * Turns received bytes into UTF-8 and back without loss. Both directions share kNulSymbol, so a
 * change to it makes texts already written unreadable.
 */
#include "formats/value_text.h"

namespace tessivane {

const char kNulSymbol[] = "\xe2\x90\x80";

std::string valueTextUtf8(const Value& value) {
    std::string text;
    for (const char c : value.received) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == 0) {
            text += kNulSymbol;
        } else if (byte < 0x80) {
            text += c;
        } else {
            // Byte 0xE9 becomes 0xC3 0xA9: its top two bits go into the first byte, the lower six
            // into the second.
            text += static_cast<char>(0xC0 | byte >> 6);
            text += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return text;
}

std::optional<std::string> valueBytesOf(std::string_view text) {
    const std::string_view nul(kNulSymbol);
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (text.substr(i, nul.size()) == nul) {
            bytes += '\0';
            // The loop's own ++i takes the symbol's last byte.
            i += nul.size() - 1;
        } else if (byte < 0x80) {
            bytes += static_cast<char>(byte);
        } else if ((byte == 0xC2 || byte == 0xC3) && i + 1 < text.size() &&
                   (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) {
            // Only 0xC2 and 0xC3 lead to 0x80 to 0xFF: 0xC3 0xA9 gives 0xC0 | 0x29, which is 0xE9
            // again.
            bytes += static_cast<char>((byte & 0x03) << 6 | (text[++i] & 0x3F));
        } else {
            return std::nullopt;
        }
    }
    return bytes;
}

}  // namespace tessivane
