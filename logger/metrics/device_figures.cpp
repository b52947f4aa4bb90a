#include "logger/metrics/device_figures.h"

#include <cstring>

#include "logger/csv_row.h"

namespace tessivane {

std::int64_t unixMilliseconds(const LocalTime& time) {
    // Days from 1970-01-01 to the civil date, in the proleptic Gregorian
    // calendar, counted in eras of 400 years from March (after H. Hinnant).
    const int year = time.month <= 2 ? time.year - 1 : time.year;
    const int era = (year >= 0 ? year : year - 399) / 400;
    const int yearOfEra = year - era * 400;
    const int dayOfYear = (153 * (time.month + (time.month > 2 ? -3 : 9)) + 2) / 5 + time.day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    const std::int64_t days = std::int64_t{era} * 146097 + dayOfEra - 719468;
    const std::int64_t seconds = days * 86400 + time.hour * 3600 + time.minute * 60 +
                                 time.second - time.utcOffsetMinutes * 60;
    return seconds * 1000 + time.millisecond;
}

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
    if (!ChannelTable::hasEntry(channel)) return bump(unusableChannels_);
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
