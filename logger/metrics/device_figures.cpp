#include "logger/metrics/device_figures.h"

#include <cstring>

#include "logger/csv_row.h"

namespace tessivane {

void DeviceFigures::lineOpened() {
    const std::uint32_t opening = opening_.load(kOrder) + 1;
    if (opening > 1) bump(reconnects_);
    opening_.store(opening, kOrder);
    open_.store(true, kOrder);
}

void DeviceFigures::lineGone() { open_.store(false, kOrder); }

void DeviceFigures::takeReading(int channel, const Value& value, std::int64_t unixMilliseconds) {
    bump(records_);
    lastRecord_.store(unixMilliseconds, kOrder);
    if (!ChannelTable::hasEntry(channel)) return bump(unusableChannels_);
    if (!holdsNumber(value.text)) return bump(unusableValues_);
    std::uint32_t bits;
    std::memcpy(&bits, &value.number, sizeof bits);
    latest_[channel].store(std::uint64_t{opening_.load(kOrder)} << 32 | bits, kOrder);
}

void DeviceFigures::writeFailed(TrackedFile file) {
    bump(writeFailures_[static_cast<int>(file)]);
    setFileState(file, FileState::Unusable);
}

void DeviceFigures::setFileState(TrackedFile file, FileState state) {
    fileStates_[static_cast<int>(file)].store(static_cast<int>(state), kOrder);
}

bool DeviceFigures::latestValue(int channel, float& value) const {
    const std::uint64_t latest = latest_[channel].load(kOrder);
    if (!open_.load(kOrder) || latest >> 32 != opening_.load(kOrder)) return false;
    const auto bits = static_cast<std::uint32_t>(latest);
    std::memcpy(&value, &bits, sizeof value);
    return true;
}

std::uint64_t DeviceFigures::writeFailures(TrackedFile file) const {
    return writeFailures_[static_cast<int>(file)].load(kOrder);
}

FileState DeviceFigures::fileState(TrackedFile file) const {
    return static_cast<FileState>(fileStates_[static_cast<int>(file)].load(kOrder));
}

}  // namespace tessivane
