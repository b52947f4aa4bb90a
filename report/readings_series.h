// Each channel's readings over one time axis, as minimum, maximum and mean per
// equal slice of time, so that the page's size and the memory do not grow with
// the readings. A slice without a reading stays empty: a gap in the chart.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "readings_parser.h"

namespace report {

struct ValueStats {
    float min = 0;
    float max = 0;
    double sum = 0;
    std::uint64_t count = 0;

    void add(float value) {
        if (count == 0 || value < min) min = value;
        if (count == 0 || value > max) max = value;
        sum += value;
        ++count;
    }
    double mean() const { return sum / count; }
};

struct ChannelSeries {
    ValueStats all;
    std::vector<ValueStats> slices;
};

class ReadingsSeries {
public:
    // The axis from the first to the last reading's UTC time, both included.
    ReadingsSeries(long long firstUtcMilliseconds, long long lastUtcMilliseconds, int slices);

    void add(const Reading& reading);

    long long firstUtcMilliseconds() const { return first_; }
    long long lastUtcMilliseconds() const { return last_; }
    int slices() const { return slices_; }
    long long sliceStartUtcMilliseconds(int slice) const { return first_ + slice * sliceLength_; }
    const std::map<int, ChannelSeries>& channels() const { return channels_; }

private:
    long long first_;
    long long last_;
    long long sliceLength_;
    int slices_;
    std::map<int, ChannelSeries> channels_;
};

}  // namespace report
