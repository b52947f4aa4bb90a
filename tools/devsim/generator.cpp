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

// mt19937_64 and plain modulo (rather than std::uniform_int_distribution, whose
// algorithm each library chooses) keep a seed's stream the same everywhere.
using Random = std::mt19937_64;

int below(Random& random, std::uint64_t bound) { return static_cast<int>(random() % bound); }

std::string strayBytes(Random& random, std::uint32_t strayMax) {
    std::string bytes(below(random, std::uint64_t{strayMax} + 1), '\0');
    for (char& byte : bytes) {
        int value = below(random, 255);  // 255 values: all but the frame byte
        if (value >= tessivane::kRecordStart) ++value;
        byte = static_cast<char>(value);
    }
    return bytes;
}

int walk(Random& random, int hundredths) {
    const int step = below(random, 2 * kMaxStepHundredths + 1) - kMaxStepHundredths;
    return std::clamp(hundredths + step, 0, kMaxHundredths);
}

}  // namespace

void generateRecords(const GeneratorSettings& settings, StreamSink& sink) {
    Random random(settings.seed);
    std::vector<int> values(settings.channels);
    for (int& value : values) value = below(random, kMaxHundredths + 1);
    for (std::uint64_t i = 0; settings.records == 0 || i < settings.records; ++i) {
        const auto channel = static_cast<std::size_t>(i % values.size());
        const std::string stray = strayBytes(random, settings.strayMax);
        if (!stray.empty()) sink.raw(stray);
        values[channel] = walk(random, values[channel]);
        sink.record(formatRecord(static_cast<int>(channel) + 1, values[channel]));
    }
}

void generateRandomBytes(std::uint64_t count, std::uint64_t seed, StreamSink& sink) {
    Random random(seed);
    for (std::uint64_t sent = 0; count == 0 || sent < count;) {
        const std::uint64_t size = count == 0 ? kRandomChunk : std::min(kRandomChunk, count - sent);
        std::string bytes(size, '\0');
        for (char& byte : bytes) byte = static_cast<char>(below(random, 256));
        sink.raw(bytes);
        sent += size;
    }
}

}  // namespace tessivane::devsim
