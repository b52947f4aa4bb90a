/*
 * Checks the clock texts in time zones the tests choose themselves. A TimeZone object must be
 * alive while the time is read, since it changes TZ for the whole process; isoLocalTimeNow is
 * matched against a pattern and its offset, LocalClock against the UTC date.
 */
#include "acquisition/posix/local_clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <regex>
#include <string>

namespace tessivane {
namespace {

// Sets TZ for one test and puts the old one back.
class TimeZone {
public:
    explicit TimeZone(const char* zone) {
        const char* old = std::getenv("TZ");
        // The text is copied because setenv may invalidate the pointer getenv returned.
        if (old) old_ = old;
        // An unset TZ and an empty one mean different things, so the destructor has to know which
        // it was.
        hadOld_ = old != nullptr;
        setenv("TZ", zone, 1);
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

TEST(LocalClockTest, IsoTimeCarriesMillisecondsAndTheOffsetOfTheZone) {
    // POSIX zone strings count west of Greenwich as positive.
    const struct {
        const char* zone;
        const char* offset;
    } cases[] = {
        {"UTC0", "+00:00"}, {"CET-1", "+01:00"}, {"NST+3:30", "-03:30"}, {"NPT-5:45", "+05:45"}};
    for (const auto& c : cases) {
        TimeZone zone(c.zone);
        const std::string text = isoLocalTimeNow();
        EXPECT_TRUE(std::regex_match(
            text, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}[+-]\d\d:\d\d)")))
            << text;
        // Date, T, time and milliseconds take 10 + 1 + 8 + 4 = 23 characters, so the offset starts
        // at index 23.
        EXPECT_EQ(text.substr(23), c.offset) << c.zone;
    }
}

TEST(LocalClockTest, LogTextsAreTimeAndTwoDigitYearDate) {
    TimeZone zone("UTC0");
    const time_t before = time(nullptr);
    const ClockTexts texts = LocalClock().now();
    tm local;
    gmtime_r(&before, &local);
    char date[9];
    std::strftime(date, sizeof date, "%m/%d/%y", &local);
    EXPECT_TRUE(std::regex_match(texts.time, std::regex(R"(\d\d:\d\d:\d\d)"))) << texts.time;
    EXPECT_STREQ(texts.date, date);
}

}  // namespace
}  // namespace tessivane
