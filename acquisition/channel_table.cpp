/*
 * Compares each reading with the channel's previous one; holdoff outlasts the first reading, so
 * the third can be reported.
 */
#include "acquisition/channel_table.h"

namespace tessivane {

bool ChannelTable::takeReading(int channel, float value) {
    Entry& entry = entries_[channel];
    const bool loggableRise = value > entry.lastValue && !entry.holdoff;
    entry.lastValue = value;
    if (!entry.awaitingFirst) entry.holdoff = false;
    entry.awaitingFirst = false;
    return loggableRise;
}

}  // namespace tessivane
