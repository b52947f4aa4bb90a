/*
 * Checks the conversion between calendar dates and day numbers counted from 1970-01-01, with ISO
 * parsing and formatting on top. Fixed days anchor the count, and a walk over 400 years checks
 * both directions against it. Parsing has to refuse impossible dates as well as misshapen text.
 */
#include "formats/civil_date.h"

#include <gtest/gtest.h>

namespace tessivane {
namespace {

TEST(CivilDate, KnownDayNumbers) {
    EXPECT_EQ(dayNumber({1970, 1, 1}), 0);
    EXPECT_EQ(dayNumber({1969, 12, 31}), -1);
    EXPECT_EQ(dayNumber({2000, 3, 1}), 11017);
    EXPECT_EQ(dayNumber({2026, 12, 22}), 20809);
}

TEST(CivilDate, EveryDayOfFourCenturiesRoundTrips) {
    // Only this start comes from dayNumber; the count then goes up by one a day, so a skipped or
    // repeated day fails.
    int expected = dayNumber({1900, 1, 1});
    for (int year = 1900; year < 2300; ++year) {
        for (int month = 1; month <= 12; ++month) {
            // The first day isValidDate refuses ends the month, such as 29 February 1900.
            for (int day = 1; isValidDate({year, month, day}); ++day, ++expected) {
                ASSERT_EQ(dayNumber({year, month, day}), expected);
                const CivilDate back = civilDate(expected);
                ASSERT_EQ(back.year * 10000 + back.month * 100 + back.day,
                          year * 10000 + month * 100 + day);
            }
        }
    }
}

TEST(CivilDate, ParsesIsoDays) {
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"1970-01-01", 0},
        {"2000-02-29", 11016},
        {"1900-02-29", std::nullopt},
        {"2026-13-01", std::nullopt},
        {"2026-1-01", std::nullopt},
        {"2026-01-01x", std::nullopt},
        {"2026/01/01", std::nullopt},
        {"", std::nullopt},
        {"abcd-ef-gh", std::nullopt},
    };
    for (const auto& [text, day] : cases) EXPECT_EQ(parseIsoDay(text), day) << text;
}

TEST(CivilDate, FormatsDayAndTime) {
    EXPECT_EQ(isoDay(20809), "2026-12-22");
    EXPECT_EQ(isoDayTime(20809, 14 * 3600 + 3 * 60 + 9), "2026-12-22 14:03:09");
}

}  // namespace
}  // namespace tessivane
