// The value's seven characters as text for other programs (the readings
// file, MQTT): UTF-8, each byte as its Latin-1 character, so that line
// noise still makes valid text, and a NUL as U+2400 (the symbol for null),
// so that none of the seven is lost and the text holds no NUL of its own.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "formats/record.h"

namespace tessivane {

extern const char kNulSymbol[];  // U+2400 in UTF-8

std::string valueTextUtf8(const Value& value);

// The bytes such a text was written from; nothing for any other text.
std::optional<std::string> valueBytesOf(std::string_view text);

}  // namespace tessivane
