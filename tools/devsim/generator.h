#pragma once

#include <cstdint>

#include "formats/channels.h"
#include "tools/devsim/stream_sink.h"

namespace tessivane::devsim {

struct GeneratorSettings {
    std::uint64_t records = 0;  // 0: until stopped
    std::uint64_t seed = 1;
    int channels = tessivane::kLastChannel;  // channels 1..channels, in turn
    std::uint32_t strayMax = 0;              // 0..strayMax stray bytes before each record
};

// Records of per-channel random walks between 0.00 and 100.00; the same
// settings give the same stream.
void generateRecords(const GeneratorSettings& settings, StreamSink& sink);

// Uniformly random bytes of every value (0x00, 0x0c, 0xff included); count 0: until stopped.
void generateRandomBytes(std::uint64_t count, std::uint64_t seed, StreamSink& sink);

}  // namespace tessivane::devsim
