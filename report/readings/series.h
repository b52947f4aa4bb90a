// Each channel's readings over one time axis, as minimum, maximum and mean per
// equal slice of time, so that the page's size and the memory do not grow with
// the readings. The axis is found as the readings come, in one pass: slices
// start at a millisecond and double in length whenever the readings would
// need more of them than asked for.
#pragma once

#include <cstdint>
#include <deque>
#include <map>

#include "formats/readings_row.h"

namespace tessivane::report {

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
    void add(const ValueStats& other);
    double mean() const { return sum / count; }
};

struct ChannelSeries {
    ValueStats all;
    long long firstSlice = 0;  // of the axis, as a slice number since 1970
    std::deque<ValueStats> slices;
};

class ReadingsSeries {
public:
    explicit ReadingsSeries(int mostSlices) : mostSlices_(mostSlices) {}

    // A reading with a value, of a channel from kLowestParsedChannel to
    // kHighestParsedChannel.
    void add(const Reading& reading);

    bool empty() const { return channels_.empty(); }
    long long firstUtcMilliseconds() const { return first_; }
    long long lastUtcMilliseconds() const { return last_; }
    long long sliceMilliseconds() const { return sliceLength_; }
    // The axis: slices firstSlice() to firstSlice() + slices() - 1.
    long long firstSlice() const { return low_; }
    int slices() const { return static_cast<int>(high_ - low_ + 1); }
    // The channel's slice on the axis; empty where it has no reading.
    const ValueStats& slice(const ChannelSeries& series, int slice) const;
    const std::map<int, ChannelSeries>& channels() const { return channels_; }

private:
    void halveSlices();

    int mostSlices_;
    long long sliceLength_ = 1;
    long long low_ = 0, high_ = 0;  // slice numbers, valid with a channel
    long long first_ = 0, last_ = 0;
    std::map<int, ChannelSeries> channels_;
};

}  // namespace tessivane::report
