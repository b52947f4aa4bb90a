#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/devsim/stream_sink.h"

namespace tessivane::devsim {

// One command of a script:
//   record <16 bytes of text with \\ and \xHH escapes>
//   bytes <hex> <hex> ...
//   sleep <milliseconds>
struct Step {
    enum class Kind { Record, Bytes, Sleep };
    Kind kind;
    std::string bytes;  // the record's 16 bytes, or the raw bytes
    std::uint32_t milliseconds = 0;

    bool operator==(const Step& other) const {
        return kind == other.kind && bytes == other.bytes && milliseconds == other.milliseconds;
    }
};

// Nothing for blank lines and '#' comments. Throws UsageError naming lineNumber.
std::optional<Step> parseScriptLine(std::string_view line, std::size_t lineNumber);

// The whole script, so that a mistake anywhere is reported before anything is sent.
std::vector<Step> parseScript(std::istream& in);

void deliver(const Step& step, StreamSink& sink);

}  // namespace tessivane::devsim
