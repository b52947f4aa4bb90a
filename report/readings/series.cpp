/*
 * Sums up readings per channel in slices of time whose length adapts as they arrive. add widens
 * the span of times seen, has halveSlices double the slice length until the span fits in
 * mostSlices_, and then files the value. Slices are numbered from 1970 for all channels alike, so
 * they line up although each channel stores only its own stretch; slice() maps an axis position to
 * that stretch.
 */
#include "report/readings/series.h"

#include <algorithm>

namespace tessivane::report {
namespace {

// Rounds down for a positive b, where plain division rounds towards zero: floorDiv(-1, 2) is -1,
// so times before 1970 do not share slice 0 with those after.
long long floorDiv(long long a, long long b) { return a / b - (a % b < 0 ? 1 : 0); }

}  // namespace

void ValueStats::add(const ValueStats& other) {
    // An empty slice's min and max are 0 and no reading, so they must not be merged.
    if (other.count == 0) return;
    if (count == 0 || other.min < min) min = other.min;
    if (count == 0 || other.max > max) max = other.max;
    sum += other.sum;
    count += other.count;
}

void ReadingsSeries::add(const Reading& reading) {
    const long long time = reading.utcMilliseconds;
    if (channels_.empty()) {
        first_ = last_ = time;
        low_ = high_ = floorDiv(time, sliceLength_);
    }
    first_ = std::min(first_, time);
    last_ = std::max(last_, time);
    // With mostSlices_ 4, times 1000 and 1009 need 10 slices of 1 ms, 5 of 2 ms and 3 of 4 ms, so
    // the length stops at 4. The slice number is taken afterwards, as it depends on the length.
    while (floorDiv(last_, sliceLength_) - floorDiv(first_, sliceLength_) + 1 > mostSlices_)
        halveSlices();
    const long long slice = floorDiv(time, sliceLength_);
    low_ = std::min(low_, slice);
    high_ = std::max(high_, slice);
    ChannelSeries& series = channels_[reading.channel];
    if (series.slices.empty()) series.firstSlice = slice;
    while (slice < series.firstSlice) {
        series.slices.emplace_front();
        --series.firstSlice;
    }
    // Fills a gap with empty slices, and gives a new channel its first one.
    while (slice >= series.firstSlice + static_cast<long long>(series.slices.size()))
        series.slices.emplace_back();
    series.slices[slice - series.firstSlice].add(*reading.value);
    series.all.add(*reading.value);
}

// Slices twice as long: each new one holds two old ones.
void ReadingsSeries::halveSlices() {
    sliceLength_ *= 2;
    low_ = floorDiv(low_, 2);
    high_ = floorDiv(high_, 2);
    for (auto& [channel, series] : channels_) {
        std::deque<ValueStats> joined;
        const long long firstSlice = floorDiv(series.firstSlice, 2);
        for (std::size_t i = 0; i < series.slices.size(); ++i) {
            // Slices 5, 6 and 7 become 2, 3 and 3, so at runs 0, 1, 1. It grows by at most one a
            // step, so one new slice is enough.
            const long long at =
                floorDiv(series.firstSlice + static_cast<long long>(i), 2) - firstSlice;
            if (at >= static_cast<long long>(joined.size())) joined.emplace_back();
            joined[at].add(series.slices[i]);
        }
        series.firstSlice = firstSlice;
        series.slices.swap(joined);
    }
}

const ValueStats& ReadingsSeries::slice(const ChannelSeries& series, int slice) const {
    // Static, because the caller gets a reference.
    static const ValueStats kEmpty;
    const long long at = low_ + slice - series.firstSlice;
    if (at < 0 || at >= static_cast<long long>(series.slices.size())) return kEmpty;
    return series.slices[at];
}

}  // namespace tessivane::report
