/*
 * Reads the clock once and checks the shape of both texts, then compares year and month with a
 * system time taken just before.
 */
#include "acquisition/win32/local_clock.h"

#include <windows.h>

#include <cstdio>

#include <gtest/gtest.h>

namespace tessivane {
namespace {

// The log's columns depend on these being exactly two digits each.
TEST(LocalClock, GivesTwoDigitFieldsOfTheLocalTime) {
    SYSTEMTIME before;
    GetLocalTime(&before);
    const ClockTexts texts = LocalClock().now();
    unsigned hour, minute, second, month, day, year;
    char end;
    // The trailing %c would raise the count to 4 if anything followed the seconds, so 3 means the
    // text ends there.
    ASSERT_EQ(std::sscanf(texts.time, "%2u:%2u:%2u%c", &hour, &minute, &second, &end), 3);
    ASSERT_EQ(std::sscanf(texts.date, "%2u/%2u/%2u%c", &month, &day, &year, &end), 3);
    EXPECT_EQ(texts.time[8], '\0');
    EXPECT_EQ(texts.date[8], '\0');
    EXPECT_EQ(year, before.wYear % 100u);
    EXPECT_EQ(month, before.wMonth);
    EXPECT_LT(hour, 24u);
}

}  // namespace
}  // namespace tessivane
