// The channels with a place of their own on the screen and among what is
// published: those of the channel table but 0.
#pragma once

#include "acquisition/channel_table.h"

namespace tessivane {

constexpr int kFirstShownChannel = 1;
constexpr int kLastShownChannel = ChannelTable::kLastEntry;

constexpr bool isShownChannel(int channel) {
    return channel >= kFirstShownChannel && channel <= kLastShownChannel;
}

}  // namespace tessivane
