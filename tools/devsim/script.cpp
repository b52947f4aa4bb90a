/*
 * Turns script text into steps and hands steps to a sink. A line loses its trailing CR, is skipped
 * if blank or a comment, and is otherwise split at its first space into command and argument. The
 * command parsers report bad input as std::invalid_argument, to which parseScriptLine adds the
 * line number as a UsageError.
 */
#include "tools/devsim/script.h"

#include <limits>
#include <algorithm>
#include <stdexcept>

#include "tools/devsim/byte_text.h"
#include "tools/devsim/record.h"
#include "tools/devsim/usage_error.h"

namespace tessivane::devsim {
namespace {

std::vector<std::string_view> splitWords(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t start = 0;
    while ((start = text.find_first_not_of(" \t", start)) != std::string_view::npos) {
        // The last word has no separator after it, so the search gives npos and min cuts that to
        // the text's end: in "0c ff" the second word runs from 3 to 5.
        const std::size_t end = std::min(text.find_first_of(" \t", start), text.size());
        words.push_back(text.substr(start, end - start));
        start = end;
    }
    return words;
}

Step parseBytes(std::string_view argument) {
    const auto words = splitWords(argument);
    if (words.empty()) throw std::invalid_argument("bytes needs at least one hex byte");
    Step step{Step::Kind::Bytes, {}, 0};
    for (const auto word : words) step.bytes += parseHexByte(word);
    return step;
}

Step parseSleep(std::string_view argument) {
    const auto words = splitWords(argument);
    const auto value = words.size() == 1 ? parseDecimal(words[0]) : std::nullopt;
    // Must come before the cast below, which would turn 4294967296 into a sleep of 0.
    if (!value || *value > std::numeric_limits<std::uint32_t>::max()) {
        throw std::invalid_argument("sleep needs one whole number of milliseconds");
    }
    return Step{Step::Kind::Sleep, {}, static_cast<std::uint32_t>(*value)};
}

Step parseCommand(std::string_view line) {
    // Only the first space separates, so a record's text keeps its own run of spaces. A line that
    // starts with a space has an empty command word and is refused as unknown.
    const std::size_t space = line.find(' ');
    const std::string_view word = line.substr(0, space);
    const std::string_view argument =
        space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
    if (word == "record") {
        if (space == std::string_view::npos) throw std::invalid_argument("record needs its text");
        return Step{Step::Kind::Record, decodeRecordText(argument), 0};
    }
    if (word == "bytes") return parseBytes(argument);
    if (word == "sleep") return parseSleep(argument);
    throw std::invalid_argument("unknown command '" + std::string(word) +
                                "' (record, bytes, sleep)");
}

}  // namespace

std::optional<Step> parseScriptLine(std::string_view line, std::size_t lineNumber) {
    // Scripts edited on Windows end their lines with CR LF.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The blank test comes first, so line[0] is not read from an empty line. A '#' marks a comment
    // only in the first column.
    if (line.find_first_not_of(" \t") == std::string_view::npos || line[0] == '#') {
        return std::nullopt;
    }
    try {
        return parseCommand(line);
    } catch (const std::invalid_argument& error) {
        throw UsageError("script line " + std::to_string(lineNumber) + ": " + error.what());
    }
}

std::vector<Step> parseScript(std::istream& in) {
    std::vector<Step> steps;
    std::string line;
    // Skipped lines are counted too, so the number in an error matches the file. An error throws
    // away the steps read so far.
    for (std::size_t lineNumber = 1; std::getline(in, line); ++lineNumber) {
        if (auto step = parseScriptLine(line, lineNumber)) steps.push_back(std::move(*step));
    }
    return steps;
}

void deliver(const Step& step, StreamSink& sink) {
    switch (step.kind) {
        case Step::Kind::Record:
            sink.record(step.bytes);
            break;
        case Step::Kind::Bytes:
            sink.raw(step.bytes);
            break;
        case Step::Kind::Sleep:
            sink.pause(step.milliseconds);
            break;
    }
}

}  // namespace tessivane::devsim
