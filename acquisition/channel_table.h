// Per-channel state that decides which readings are rises worth logging.
#pragma once

#include "formats/channels.h"

namespace tessivane {

class ChannelTable {
public:
    // Takes one reading of a tracked channel (isTrackedChannel) and returns whether it
    // is a rise to log: strictly above the previous reading, and the channel
    // past its first two readings.
    bool takeReading(int channel, float value);

private:
    struct Entry {
        float lastValue = 0.0f;
        bool holdoff = true;
        bool awaitingFirst = true;
    };

    Entry entries_[kTrackedChannelCount];
};

}  // namespace tessivane
