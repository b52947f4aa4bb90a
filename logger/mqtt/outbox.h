// What waits to be published, handed from the reader's thread to the
// publisher's: each channel's latest value text, the device's state, and
// the rises in order. The reader only ever takes a lock held for a copy:
// whatever the network does, it never waits for it.
#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "acquisition/reader_environment.h"
#include "formats/channels.h"

namespace tessivane {

struct Rise {
    unsigned long number;  // from 1, dropped rises counted too
    int channel;
    LocalTime time;  // its record's
};

struct ChannelValue {
    int channel;
    std::string text;
};

class Outbox : public ReadingSink {
public:
    // capacity: rises held at most, waiting or sent and not yet taken by
    // the broker; rises beyond it are counted and dropped.
    explicit Outbox(size_t capacity) : capacity_(capacity) {}

    // The reader's side: the value of a shown channel, and a rise.
    void take(const LiveReading& reading) override;
    void lineChanged(LineEvent event) override;

    // The publisher's side. Values changed since the last call, or all
    // values there are.
    std::vector<ChannelValue> changedValues();
    std::vector<ChannelValue> allValues();
    // The states the device went through since the last call, in order (the
    // latest few); or its state now, nothing before the reader first told
    // it, when it is not known yet.
    std::vector<bool> deviceChanges();
    std::optional<bool> deviceConnected();
    // The oldest rise not sent yet, counted as in flight until delivered()
    // or handed back with sendAgainFirst().
    std::optional<Rise> nextRise();
    void delivered();
    void sendAgainFirst(Rise rise);
    size_t inFlight();
    // Rises waiting or in flight.
    size_t held();
    // Rises dropped since the program started.
    unsigned long dropped();

    size_t capacity() const { return capacity_; }

private:
    void setDevice(bool connected);
    void takeRise(int channel, const LocalTime& time);

    const size_t capacity_;
    std::mutex mutex_;
    // As received: the reader copies seven bytes, the publisher makes text.
    Value values_[kLastChannel + 1];
    bool changed_[kLastChannel + 1] = {};
    bool seen_[kLastChannel + 1] = {};
    std::optional<bool> deviceConnected_;
    static constexpr size_t kDeviceChangesKept = 8;
    std::vector<bool> deviceChanges_;
    std::deque<Rise> waiting_;
    size_t inFlight_ = 0;
    unsigned long rises_ = 0;
    unsigned long dropped_ = 0;
};

}  // namespace tessivane
