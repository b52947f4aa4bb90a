// Per-channel state that decides which readings are rises worth logging.
#pragma once

namespace tessivane {

class ChannelTable {
public:
    static constexpr int kFirstEntry = 0;
    static constexpr int kLastEntry = 30;

    static bool hasEntry(int channel) { return channel >= kFirstEntry && channel <= kLastEntry; }

    // Takes one reading of a channel that has an entry and returns whether it
    // is a rise to log: strictly above the previous reading, and the channel
    // past its first two readings.
    bool takeReading(int channel, float value);

private:
    struct Entry {
        float lastValue = 0.0f;
        bool holdoff = true;
        bool awaitingFirst = true;
    };

    Entry entries_[kLastEntry + 1];
};

}  // namespace tessivane
