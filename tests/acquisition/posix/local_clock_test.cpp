#include "acquisition/local_clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace tessivane {
namespace {

// Sets TZ for one test and puts the old one back.
class TimeZone {
public:
    explicit TimeZone(const std::string& zone) {
        const char* old = std::getenv("TZ");
        if (old) old_ = old;
        hadOld_ = old != nullptr;
        setenv("TZ", zone.c_str(), 1);
        tzset();
    }
    ~TimeZone() {
        if (hadOld_)
            setenv("TZ", old_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::string old_;
    bool hadOld_ = false;
};

// A POSIX zone (west of Greenwich positive) at least five hours away from
// UTC where it is afternoon now: a local hour past noon and not UTC's. A
// span of 15 such offsets always reaches an hour from 13 to 23.
std::string zoneWhereItIsAfternoon() {
    const time_t now = time(nullptr);
    tm utc;
    gmtime_r(&now, &utc);
    int east = 5;
    while ((utc.tm_hour + east + 24) % 24 < 13) east = east == 14 ? -12 : east + 1;
    return "TST" + std::to_string(-east);
}

// The clock read between two readings of time() that fell in one second.
struct Reading {
    LocalTime time;
    time_t second;
};

Reading readWithinOneSecond() {
    for (;;) {
        const time_t before = time(nullptr);
        const LocalTime reading = LocalClock().now();
        if (time(nullptr) == before) return {reading, before};
    }
}

TEST(LocalClockTest, GivesTheLocalFieldsAndOffsetOfTheSameSecond) {
    for (const std::string& zone : {zoneWhereItIsAfternoon(), std::string("NPT-5:45"),
                                    std::string("NST+3:30"), std::string("UTC0")}) {
        const TimeZone set(zone);
        const Reading reading = readWithinOneSecond();
        tm local;
        localtime_r(&reading.second, &local);
        const LocalTime& t = reading.time;
        EXPECT_EQ(t.year, local.tm_year + 1900) << zone;
        EXPECT_EQ(t.month, local.tm_mon + 1) << zone;
        EXPECT_EQ(t.day, local.tm_mday) << zone;
        EXPECT_EQ(t.hour, local.tm_hour) << zone;
        EXPECT_EQ(t.minute, local.tm_min) << zone;
        EXPECT_EQ(t.second, local.tm_sec) << zone;
        EXPECT_EQ(t.utcOffsetMinutes, local.tm_gmtoff / 60) << zone;
        EXPECT_GE(t.millisecond, 0);
        EXPECT_LT(t.millisecond, 1000);
    }
}

TEST(LocalClockTest, AfternoonZoneIsFarFromUtc) {
    const TimeZone set(zoneWhereItIsAfternoon());
    const Reading reading = readWithinOneSecond();
    EXPECT_GE(reading.time.hour, 13);
    EXPECT_GE(std::abs(reading.time.utcOffsetMinutes), 4 * 60 + 30);
}

}  // namespace
}  // namespace tessivane
