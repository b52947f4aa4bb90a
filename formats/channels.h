// The channel numbers the device reports: the channel table keeps every
// one from 0 to 30, and 1 to 30 are shown each in a box of its own.
#pragma once

namespace tessivane {

constexpr int kFirstChannel = 0;
constexpr int kFirstShownChannel = 1;
constexpr int kLastChannel = 30;
constexpr int kShownChannelCount = kLastChannel - kFirstShownChannel + 1;
// For tables indexed by the number of a tracked channel.
constexpr int kTrackedChannelCount = kLastChannel + 1;
static_assert(kFirstChannel == 0, "a tracked channel's number is its index");

constexpr bool isTrackedChannel(int channel) {
    return channel >= kFirstChannel && channel <= kLastChannel;
}
constexpr bool isShownChannel(int channel) {
    return channel >= kFirstShownChannel && channel <= kLastChannel;
}

}  // namespace tessivane
