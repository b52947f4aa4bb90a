#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessivane::devsim {

// Decodes "\\" and "\xHH"; every other byte stands for itself.
// Throws std::invalid_argument on any other escape.
std::string decodeEscapes(std::string_view text);

// Exactly two hex digits ("0c", "FF"). Throws std::invalid_argument.
char parseHexByte(std::string_view text);

// Lower-case hex, two digits a byte, no separators.
std::string toHex(std::string_view bytes);

// Plain decimal digits that fit in 64 bits, or nothing.
std::optional<std::uint64_t> parseDecimal(std::string_view text);

}  // namespace tessivane::devsim
