/*
 * Keeps two kinds of data under one mutex: a value or device state where the latest counts, and
 * rises, of which each one counts. A rise goes from waiting_ to a mere count in flight, and leaves
 * that count when delivered or handed back.
 */
#include "logger/mqtt/outbox.h"

#include <utility>

#include "formats/value_text.h"

namespace tessivane {

void Outbox::take(const LiveReading& reading) {
    // Before the lock below, because takeRise locks the same mutex, which is not recursive. A rise
    // counts even on a channel that is not shown.
    if (reading.rise) takeRise(reading.channel, reading.time);
    const int channel = reading.channel;
    if (!isShownChannel(channel)) return;
    std::lock_guard<std::mutex> lock(mutex_);
    values_[channel] = reading.value;
    changed_[channel] = seen_[channel] = true;
}

void Outbox::lineChanged(LineEvent event) {
    if (event != LineEvent::Held) setDevice(event == LineEvent::Opened);
}

void Outbox::takeRise(int channel, const LocalTime& time) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Numbered before the capacity test, so dropped rises leave a gap: with room for two, 3 is
    // dropped and the next one taken may be 4.
    const Rise rise{++rises_, channel, time};
    if (waiting_.size() + inFlight_ >= capacity_) {
        ++dropped_;
        return;
    }
    waiting_.push_back(rise);
}

void Outbox::setDevice(bool connected) {
    std::lock_guard<std::mutex> lock(mutex_);
    deviceConnected_ = connected;
    // A device that comes and goes faster than the publisher's turns keeps
    // its latest few changes.
    if (deviceChanges_.size() == kDeviceChangesKept) deviceChanges_.erase(deviceChanges_.begin());
    deviceChanges_.push_back(connected);
}

std::vector<ChannelValue> Outbox::changedValues() {
    std::vector<ChannelValue> values;
    std::lock_guard<std::mutex> lock(mutex_);
    for (int channel = kFirstShownChannel; channel <= kLastChannel; ++channel) {
        if (!changed_[channel]) continue;
        changed_[channel] = false;
        values.push_back({channel, valueTextUtf8(values_[channel])});
    }
    return values;
}

std::vector<ChannelValue> Outbox::allValues() {
    std::vector<ChannelValue> values;
    std::lock_guard<std::mutex> lock(mutex_);
    for (int channel = kFirstShownChannel; channel <= kLastChannel; ++channel) {
        // Cleared here too, or the next changedValues would repeat what was just returned.
        changed_[channel] = false;
        if (seen_[channel]) values.push_back({channel, valueTextUtf8(values_[channel])});
    }
    return values;
}

std::vector<bool> Outbox::deviceChanges() {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::exchange(deviceChanges_, {});
}

std::optional<bool> Outbox::deviceConnected() {
    std::lock_guard<std::mutex> lock(mutex_);
    // The state returned already includes these changes; sent later, they would replay older
    // states after it.
    deviceChanges_.clear();
    return deviceConnected_;
}

std::optional<Rise> Outbox::nextRise() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (waiting_.empty()) return std::nullopt;
    Rise rise = std::move(waiting_.front());
    waiting_.pop_front();
    ++inFlight_;
    return rise;
}

void Outbox::delivered() {
    std::lock_guard<std::mutex> lock(mutex_);
    // The count is unsigned: below zero it would wrap and make the queue look full.
    if (inFlight_ > 0) --inFlight_;
}

void Outbox::sendAgainFirst(Rise rise) {
    std::lock_guard<std::mutex> lock(mutex_);
    // To the front, so that rises stay in order. No capacity test is needed, as the rise was
    // already counted in flight.
    waiting_.push_front(std::move(rise));
    if (inFlight_ > 0) --inFlight_;
}

size_t Outbox::inFlight() {
    std::lock_guard<std::mutex> lock(mutex_);
    return inFlight_;
}

size_t Outbox::held() {
    std::lock_guard<std::mutex> lock(mutex_);
    return waiting_.size() + inFlight_;
}

// A running total, not reset by reading; the caller subtracts what it has already told.
unsigned long Outbox::dropped() {
    std::lock_guard<std::mutex> lock(mutex_);
    return dropped_;
}

}  // namespace tessivane
