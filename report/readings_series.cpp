/*
 * Sorts readings into equal time slices per channel and keeps running statistics for each.
 */
#include "readings_series.h"

namespace report {

// slices must be above zero. The extra millisecond keeps the last reading inside: 0 to 1000 ms in
// 10 slices gives a length of 101, and 1000 / 101 is slice 9. It also keeps the length from being
// 0 when all times are equal.
ReadingsSeries::ReadingsSeries(long long firstUtcMilliseconds, long long lastUtcMilliseconds,
                               int slices)
    : first_(firstUtcMilliseconds),
      last_(lastUtcMilliseconds),
      sliceLength_((lastUtcMilliseconds - firstUtcMilliseconds) / slices + 1),
      slices_(slices) {}

void ReadingsSeries::add(const Reading& reading) {
    // A file still being written may have grown since the axis was found.
    if (!reading.value || reading.utcMilliseconds < first_) return;
    const long long slice = (reading.utcMilliseconds - first_) / sliceLength_;
    if (slice >= slices_) return;
    // Creates the channel's entry on its first value, so a channel without values gets none.
    ChannelSeries& series = channels_[reading.channel];
    if (series.slices.empty()) series.slices.resize(slices_);
    series.slices[slice].add(*reading.value);
    series.all.add(*reading.value);
}

}  // namespace report
