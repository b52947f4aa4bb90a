#include "tools/devsim/generator.h"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "formats/record.h"
#include "tools/devsim/record.h"

namespace tessivane::devsim {
namespace {

constexpr int kMaxHundredths = 10000;    // 100.00 %
constexpr int kMaxStepHundredths = 150;  // a reading moves at most 1.50 between records
constexpr std::uint64_t kRandomChunk = 256;
// At record pace every record is a wakeup of its own, and a wakeup that first has to make
// its record runs the generator with cold caches: records are made a block at a time
// (about a second of them at the line's rate), before the first of them is due.
constexpr std::size_t kBlockRecords = 56;

struct Pending {
    std::string stray;
    std::string record;
};

// mt19937_64 and plain modulo (rather than std::uniform_int_distribution, whose
// algorithm each library chooses) keep a seed's stream the same everywhere.
using Random = std::mt19937_64;

int below(Random& random, std::uint64_t bound) { return static_cast<int>(random() % bound); }

void makeStrayBytes(Random& random, std::uint32_t strayMax, std::string& bytes) {
    bytes.assign(below(random, std::uint64_t{strayMax} + 1), '\0');
    for (char& byte : bytes) {
        int value = below(random, 255);  // 255 values: all but the frame byte
        if (value >= tessivane::kRecordStart) ++value;
        byte = static_cast<char>(value);
    }
}

int walk(Random& random, int hundredths) {
    // The 301 possible draws, 0 to 300, give steps from -150 to 150; 9950 + 120 is then held at
    // 10000.
    const int step = below(random, 2 * kMaxStepHundredths + 1) - kMaxStepHundredths;
    return std::clamp(hundredths + step, 0, kMaxHundredths);
}

}  // namespace

void generateRecords(const GeneratorSettings& settings, StreamSink& sink) {
    Random random(settings.seed);
    std::vector<int> values(settings.channels);
    for (int& value : values) value = below(random, kMaxHundredths + 1);
    std::vector<Pending> block(kBlockRecords);
    for (std::uint64_t i = 0; settings.records == 0 || i < settings.records;) {
        const std::uint64_t left = settings.records == 0 ? kBlockRecords : settings.records - i;
        const auto made = static_cast<std::size_t>(std::min<std::uint64_t>(kBlockRecords, left));
        for (std::size_t next = 0; next < made; ++next, ++i) {
            const auto channel = static_cast<std::size_t>(i % values.size());
            makeStrayBytes(random, settings.strayMax, block[next].stray);
            values[channel] = walk(random, values[channel]);
            block[next].record = formatRecord(static_cast<int>(channel) + 1, values[channel]);
        }
        for (std::size_t sent = 0; sent < made; ++sent) {
            if (!block[sent].stray.empty()) sink.raw(block[sent].stray);
            sink.record(block[sent].record);
        }
    }
}

void generateRandomBytes(std::uint64_t count, std::uint64_t seed, StreamSink& sink) {
    Random random(seed);
    for (std::uint64_t sent = 0; count == 0 || sent < count;) {
        // A count of 600 goes out as 256, 256 and 88 bytes.
        const std::uint64_t size = count == 0 ? kRandomChunk : std::min(kRandomChunk, count - sent);
        std::string bytes(size, '\0');
        for (char& byte : bytes) byte = static_cast<char>(below(random, 256));
        sink.raw(bytes);
        sent += size;
    }
}

}  // namespace tessivane::devsim
