/*
 * Compares LocalClock with what Windows itself reports for the local time and the zone's offset
 * from UTC.
 */
#include "acquisition/local_clock.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace tessivane {
namespace {

bool sameSecond(const SYSTEMTIME& a, const SYSTEMTIME& b) {
    return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay && a.wHour == b.wHour &&
           a.wMinute == b.wMinute && a.wSecond == b.wSecond;
}

TEST(LocalClock, GivesTheFieldsOfGetLocalTimeAndTheZonesOffset) {
    SYSTEMTIME before, after;
    LocalTime time;
    // A second may end between the calls; only when the readings on both sides agree must the one
    // between them show the same second.
    do {
        GetLocalTime(&before);
        time = LocalClock().now();
        GetLocalTime(&after);
    } while (!sameSecond(before, after));
    EXPECT_EQ(time.year, before.wYear);
    EXPECT_EQ(time.month, before.wMonth);
    EXPECT_EQ(time.day, before.wDay);
    EXPECT_EQ(time.hour, before.wHour);
    EXPECT_EQ(time.minute, before.wMinute);
    EXPECT_EQ(time.second, before.wSecond);
    EXPECT_LT(time.millisecond, 1000);
    TIME_ZONE_INFORMATION zone;
    const DWORD which = GetTimeZoneInformation(&zone);
    // Windows counts the bias from local time to UTC, hence the minus below: -60 with a daylight
    // bias of -60 makes -120, an offset of +120 minutes.
    const LONG bias =
        zone.Bias + (which == TIME_ZONE_ID_DAYLIGHT ? zone.DaylightBias : zone.StandardBias);
    EXPECT_EQ(time.utcOffsetMinutes, -bias);
}

}  // namespace
}  // namespace tessivane
