/*
 * Decides which of a device's readings still count as live. takeReading stores a channel's value
 * together with the current stretch number, and latestValue returns it only while the device is up
 * and that number is still current. Raising the number thus retires all older readings at once.
 */
#include "logger/metrics/device_figures.h"

#include <chrono>
#include <cstring>

#include "formats/readings_row.h"

namespace tessivane {

std::int64_t steadyMilliseconds() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
}

void DeviceFigures::lineOpened() {
    if (opened_) bump(reconnects_);
    opened_ = true;
    // Makes the next record begin a new stretch; until it comes, up() stays false.
    lastRecordSteady_.store(0, kOrder);
    open_.store(true, kOrder);
}

void DeviceFigures::lineGone() { open_.store(false, kOrder); }

void DeviceFigures::takeReading(int channel, const Value& value, const LocalTime& time,
                                std::int64_t steady) {
    bump(records_);
    lastRecord_.store(unixMilliseconds(time), kOrder);
    const std::int64_t previous = lastRecordSteady_.load(kOrder);
    // After a record at 10000, one at 15000 continues the stretch and one at 15001 begins a new
    // one.
    if (previous == 0 || steady - previous > kUpWithinMilliseconds)
        stretch_.store(stretch_.load(kOrder) + 1, kOrder);
    // Stored before the checks below, so a record with an unusable channel or value also keeps the
    // device up.
    lastRecordSteady_.store(steady, kOrder);
    if (!isTrackedChannel(channel)) return bump(unusableChannels_);
    if (!holdsNumber(value.text)) return bump(unusableValues_);
    std::uint32_t bits;
    std::memcpy(&bits, &value.number, sizeof bits);
    // One 64-bit store keeps stretch and value together for a concurrent scrape: 1.0 in stretch 2
    // is 0x000000023F800000.
    latest_[channel].store(std::uint64_t{stretch_.load(kOrder)} << 32 | bits, kOrder);
}

bool DeviceFigures::up(std::int64_t now) const {
    const std::int64_t last = lastRecordSteady_.load(kOrder);
    return open_.load(kOrder) && last != 0 && now - last <= kUpWithinMilliseconds;
}

bool DeviceFigures::latestValue(int channel, float& value, std::int64_t now) const {
    const std::uint64_t latest = latest_[channel].load(kOrder);
    if (!up(now) || latest >> 32 != stretch_.load(kOrder)) return false;
    const auto bits = static_cast<std::uint32_t>(latest);
    std::memcpy(&value, &bits, sizeof value);
    return true;
}

}  // namespace tessivane
