// The simulator's generated streams: repeatable for a seed, well formed, and
// stray bytes that can never be taken for the start of a record.

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "formats/record.h"
#include "tools/devsim/generator.h"
#include "tools/devsim/record.h"
#include "tools/devsim/script.h"

namespace tessivane::devsim {
namespace {

// Keeps what the generator sends as a list of steps in order of arrival, so whole streams can be
// compared with ==.
class CapturingSink : public StreamSink {
public:
    void record(const std::string& bytes) override { steps.push_back({Step::Kind::Record, bytes}); }
    void raw(const std::string& bytes) override { steps.push_back({Step::Kind::Bytes, bytes}); }
    // A pause has no bytes, so it adds nothing when the bytes of the steps are joined.
    void pause(std::uint32_t ms) override { steps.push_back({Step::Kind::Sleep, "", ms}); }

    std::vector<Step> steps;
};

std::vector<Step> generated(const GeneratorSettings& settings) {
    CapturingSink sink;
    generateRecords(settings, sink);
    return sink.steps;
}

// Joins the bytes of all steps, so the result doesn't depend on how the generator divides them
// into calls.
std::string randomBytes(std::uint64_t count, std::uint64_t seed) {
    CapturingSink sink;
    generateRandomBytes(count, seed, sink);
    std::string bytes;
    for (const auto& step : sink.steps) bytes += step.bytes;
    return bytes;
}

TEST(DevsimGenerator, SameSeedRepeatsTheStream) {
    // The values are the number of records, the seed, the number of channels and the most stray
    // bytes in one step.
    const GeneratorSettings settings{200, 5, 30, 4};
    GeneratorSettings otherSeed = settings;
    otherSeed.seed = 6;
    EXPECT_EQ(generated(settings), generated(settings));
    EXPECT_NE(generated(settings), generated(otherSeed));
    EXPECT_EQ(randomBytes(1000, 5), randomBytes(1000, 5));
    EXPECT_NE(randomBytes(1000, 5), randomBytes(1000, 6));
}

TEST(DevsimGenerator, AShorterRunIsTheStartOfALongerOne) {
    // Records are made a block at a time: a count that ends inside a block, or just
    // past one, must still give the longer stream's first records and nothing else.
    const GeneratorSettings longer{300, 4, 30, 3};
    const std::vector<Step> all = generated(longer);
    // The counts lie on and around 56 and its double 112, where an error at a block's end would
    // show.
    for (const std::uint64_t count : {1, 55, 56, 57, 112, 113}) {
        SCOPED_TRACE("count " + std::to_string(count));
        GeneratorSettings shorter = longer;
        shorter.records = count;
        const std::vector<Step> start = generated(shorter);
        // Must hold before the next line, which steps start.size() elements into all.
        ASSERT_LE(start.size(), all.size());
        EXPECT_EQ(start, std::vector<Step>(all.begin(), all.begin() + start.size()));
        // A stream ends with its last record: no stray bytes may follow it.
        EXPECT_EQ(start.back().kind, Step::Kind::Record);
        EXPECT_EQ(std::count_if(start.begin(), start.end(),
                                [](const Step& step) { return step.kind == Step::Kind::Record; }),
                  static_cast<std::ptrdiff_t>(count));
    }
}

TEST(DevsimGenerator, RecordsAreWellFormedAndStrayBytesAvoidTheFrameByte) {
    struct Case {
        int channels;
        std::uint32_t strayMax;
    };
    const std::regex recordShape(R"(UTIL \d\d  [ \d]{4}\.\d\d)");
    for (const Case c : {Case{1, 0}, Case{7, 3}, Case{30, 8}}) {
        SCOPED_TRACE("channels " + std::to_string(c.channels) + ", stray " +
                     std::to_string(c.strayMax));
        const int records = 600;
        int seen = 0;
        std::size_t strayTotal = 0;
        for (const auto& step : generated({records, 3, c.channels, c.strayMax})) {
            if (step.kind == Step::Kind::Bytes) {
                EXPECT_LE(step.bytes.size(), c.strayMax);
                // A stray byte equal to the start byte would make a reader take what follows for a
                // record.
                EXPECT_EQ(step.bytes.find(tessivane::kRecordStart), std::string::npos);
                strayTotal += step.bytes.size();
                continue;
            }
            ASSERT_EQ(step.kind, Step::Kind::Record);
            ASSERT_TRUE(std::regex_match(step.bytes, recordShape)) << step.bytes;
            // Characters 5 and 6 hold the channel. With 7 channels, records 0 to 6 carry 1 to 7
            // and record 7 starts again at 1.
            EXPECT_EQ(std::stoi(step.bytes.substr(5, 2)), seen % c.channels + 1)
                << "channels in turn";
            // The value starts at character 9, behind the channel and two blanks; stod skips the
            // blanks that pad it.
            const double value = std::stod(step.bytes.substr(9));
            EXPECT_TRUE(value >= 0 && value <= 100) << step.bytes;
            ++seen;
        }
        EXPECT_EQ(seen, records);
        // Checks both directions: no stray bytes when the limit is 0, and at least some when it
        // isn't.
        EXPECT_EQ(strayTotal > 0, c.strayMax > 0);
    }
}

TEST(DevsimGenerator, RandomBytesTakeEveryValue) {
    const std::string bytes = randomBytes(20000, 9);
    ASSERT_EQ(bytes.size(), 20000u);
    // With 20000 bytes each of the 256 values is expected about 78 times, so a missing one points
    // to the generator, not to chance. The fixed seed keeps the outcome the same on every run.
    EXPECT_EQ(std::set<char>(bytes.begin(), bytes.end()).size(), 256u);
}

}  // namespace
}  // namespace tessivane::devsim
