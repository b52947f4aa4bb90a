// Escape decoding, record formatting and script parsing of the device simulator.

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>

#include "tools/devsim/byte_text.h"
#include "tools/devsim/record.h"
#include "tools/devsim/script.h"
#include "tools/devsim/usage_error.h"

namespace tessivane::devsim {
namespace {

using namespace std::string_literals;

TEST(DevsimText, DecodesEscapesAndRejectsUnknownOnes) {
    struct Case {
        const char* text;
        std::optional<std::string> bytes;  // nothing: rejected
    };
    // Raw strings show the escapes as the decoder receives them. In the fourth case the doubled
    // backslash yields one, and the x41 after it stays text: output is not decoded again. The
    // rejected cases include a backslash at the end, a missing or wrong hex digit, and \n, which
    // C++ knows but this format does not.
    const Case cases[] = {
        {"plain text", "plain text"},
        {R"(a\\b)", "a\\b"},
        {R"(\x0c\xFF\x00\x41)", "\x0c\xff\0A"s},
        {R"(\\x41)", "\\x41"},
        {R"(\)", std::nullopt},
        {R"(a\)", std::nullopt},
        {R"(\x4)", std::nullopt},
        {R"(\xg1)", std::nullopt},
        {R"(\n)", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        if (c.bytes) {
            EXPECT_EQ(decodeEscapes(c.text), *c.bytes);
        } else {
            EXPECT_THROW(decodeEscapes(c.text), std::invalid_argument);
        }
    }
}

TEST(DevsimText, FormatsRecordsAsTheMonitorReadsThem) {
    struct Case {
        int channel;
        int hundredths;
        const char* record;
    };
    // Every record is 16 characters: the channel padded to two digits, then the value
    // right-aligned in nine columns. 1250 hundredths become 12.50, and 5 becomes 0.05, which keeps
    // the zero after the point.
    const Case cases[] = {
        {7, 1250, "UTIL 07    12.50"}, {30, 10000, "UTIL 30   100.00"},
        {1, 5, "UTIL 01     0.05"},    {12, 0, "UTIL 12     0.00"},
        {9, 100, "UTIL 09     1.00"},  {5, 99999, "UTIL 05   999.99"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatRecord(c.channel, c.hundredths), c.record);
    }
}

TEST(DevsimScript, ParsesCommandsIgnoresCommentsAndRejectsMistakes) {
    using Kind = Step::Kind;
    struct Case {
        const char* line;
        std::optional<Step> step;  // nothing: ignored, or rejected when rejected is set
        bool rejected = false;
    };
    // After "record" one space is the separator and a second one belongs to the record, as its
    // fixed width demands. "bytes" accepts runs of spaces and tabs. 99999999999 would fit in 64
    // bits, so its rejection shows that sleep has a lower limit of its own.
    const Case cases[] = {
        {"record UTIL 07    12.50", Step{Kind::Record, "UTIL 07    12.50"}},
        {"record  UTIL 07   12.50", Step{Kind::Record, " UTIL 07   12.50"}},
        {R"(record \x0c\x0d\x11\x13\xff\x00\x03\x04\x7f\\ 01234)",
         Step{Kind::Record, "\x0c\x0d\x11\x13\xff\x00\x03\x04\x7f\\ 01234"s}},
        {"bytes 0c ff 00 41", Step{Kind::Bytes, "\x0c\xff\0A"s}},
        {"bytes  0C\tfF", Step{Kind::Bytes, "\x0c\xff"}},
        {"sleep 250", Step{Kind::Sleep, "", 250}},
        {"sleep 5\r", Step{Kind::Sleep, "", 5}},
        {"", std::nullopt},
        {"  \t", std::nullopt},
        {"# record nothing", std::nullopt},
        {"record UTIL 07 12.50", std::nullopt, true},
        {R"(record UTIL 07   \q2.50)", std::nullopt, true},
        {"record", std::nullopt, true},
        {"bytes", std::nullopt, true},
        {"bytes 0c zz", std::nullopt, true},
        {"bytes 123", std::nullopt, true},
        {"sleep", std::nullopt, true},
        {"sleep -1", std::nullopt, true},
        {"sleep 1.5", std::nullopt, true},
        {"sleep 1 2", std::nullopt, true},
        {"sleep 99999999999", std::nullopt, true},
        {"send 0c", std::nullopt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        if (!c.rejected) {
            // An ignored line returns an empty optional, which must equal the case's empty step.
            EXPECT_EQ(parseScriptLine(c.line, 7), c.step);
            continue;
        }
        // The message is checked as well as the type, so the error is caught by hand. It must
        // begin with the line number passed in, here 7.
        try {
            parseScriptLine(c.line, 7);
            ADD_FAILURE() << "accepted";
        } catch (const UsageError& error) {
            EXPECT_EQ(std::string(error.what()).rfind("script line 7: ", 0), 0u) << error.what();
        }
    }
}

TEST(DevsimScript, NamesTheLineOfTheFirstMistake) {
    std::istringstream script("# header\n\nsleep 1\nrecord too short\nbogus\n");
    try {
        parseScript(script);
        ADD_FAILURE() << "accepted";
    } catch (const UsageError& error) {
        EXPECT_EQ(std::string(error.what()).rfind("script line 4: ", 0), 0u) << error.what();
    }
}

}  // namespace
}  // namespace tessivane::devsim
