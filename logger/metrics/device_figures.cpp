#include "logger/metrics/device_figures.h"

#include <cstring>

#include "formats/readings_row.h"

namespace tessivane {

void DeviceFigures::lineOpened() {
    const std::uint32_t opening = opening_.load(kOrder) + 1;
    if (opening > 1) bump(reconnects_);
    opening_.store(opening, kOrder);
    open_.store(true, kOrder);
}

void DeviceFigures::lineGone() { open_.store(false, kOrder); }

void DeviceFigures::takeReading(int channel, const Value& value, const LocalTime& time) {
    bump(records_);
    lastRecord_.store(unixMilliseconds(time), kOrder);
    if (!isTrackedChannel(channel)) return bump(unusableChannels_);
    if (!holdsNumber(value.text)) return bump(unusableValues_);
    std::uint32_t bits;
    std::memcpy(&bits, &value.number, sizeof bits);
    latest_[channel].store(std::uint64_t{opening_.load(kOrder)} << 32 | bits, kOrder);
}

bool DeviceFigures::latestValue(int channel, float& value) const {
    const std::uint64_t latest = latest_[channel].load(kOrder);
    if (!open_.load(kOrder) || latest >> 32 != opening_.load(kOrder)) return false;
    const auto bits = static_cast<std::uint32_t>(latest);
    std::memcpy(&value, &bits, sizeof value);
    return true;
}

}  // namespace tessivane
