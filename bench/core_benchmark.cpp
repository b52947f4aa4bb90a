// Framing, parsing and the channel table over a large seeded stream, with
// displays and log that do nothing, so the figure is the core's own cost.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <random>
#include <string>

#include "acquisition/reader.h"
#include "tests/fakes/fake_ports.h"

namespace {

std::atomic<long long> allocations{0};

constexpr double kLineRecordsPerSecond = 56.5;  // 960 bytes/s, 17 bytes a record
constexpr int kRecords = 1000000;

class NullDisplay : public tessivane::ReadingSink {
public:
    void take(const tessivane::LiveReading& reading) override { benchmark::DoNotOptimize(reading); }
};

class CountingLog : public tessivane::EventLog {
public:
    tessivane::FileResult append(const tessivane::LogLine&) override {
        ++lines;
        return {};
    }
    long long lines = 0;
};

// Random walks per channel, values as the device writes them, and now and
// then a few stray bytes between records.
std::string seededStream(unsigned seed) {
    std::mt19937 random(seed);
    double level[31] = {};
    std::string stream;
    stream.reserve(kRecords * 20);
    char record[32];
    for (int i = 0; i < kRecords; ++i) {
        const int channel = 1 + static_cast<int>(random() % 30);
        level[channel] += (static_cast<int>(random() % 201) - 100) / 100.0;
        if (level[channel] < 0) level[channel] = 0;
        if (random() % 8 == 0) stream += "\r\n";
        std::snprintf(record, sizeof record, "\fUTIL %02d  %7.2f", channel, level[channel]);
        stream += record;
    }
    return stream;
}

void BM_Reader(benchmark::State& state) {
    const std::string stream = seededStream(1);
    NullDisplay display;
    CountingLog log;
    tessivane::FixedClock clock;
    tessivane::FlagStop stop;
    tessivane::LoggingSwitch logging;
    long long perRunAllocations = 0;
    for (auto _ : state) {
        tessivane::MemoryLine line(stream);
        const long long before = allocations;
        tessivane::runReader({line, display, log, clock, logging, stop});
        perRunAllocations = allocations - before;
    }
    const double records = static_cast<double>(state.iterations()) * kRecords;
    state.counters["records/s"] = benchmark::Counter(records, benchmark::Counter::kIsRate);
    state.counters["x line rate"] =
        benchmark::Counter(records / kLineRecordsPerSecond, benchmark::Counter::kIsRate);
    state.counters["allocs/record"] = static_cast<double>(perRunAllocations) / kRecords;
}
BENCHMARK(BM_Reader)->Unit(benchmark::kMillisecond);

// Baseline in the same run: only touching every byte of the same stream.
void BM_ScanBytesBaseline(benchmark::State& state) {
    const std::string stream = seededStream(1);
    for (auto _ : state) {
        long long formFeeds = 0;
        for (char c : stream) formFeeds += c == '\f';
        benchmark::DoNotOptimize(formFeeds);
    }
    const double records = static_cast<double>(state.iterations()) * kRecords;
    state.counters["records/s"] = benchmark::Counter(records, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ScanBytesBaseline)->Unit(benchmark::kMillisecond);

}  // namespace

void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }  // NOLINT: pairs with the counting new
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

BENCHMARK_MAIN();
