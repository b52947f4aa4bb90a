/*
 * Feeds a RiseTally by hand and checks what it reports: per-channel summaries, counts by hour of
 * day, a timeline, main and outlier days, and the number of hours kept. A rise goes in as channel,
 * day number and second of day, so quiet stretches across midnight need both the day and the
 * second. The tests build their own tallies, and results are read after the adding is done, in
 * some tests again after further rises or a merge.
 */
#include "report/logs/rise_tally.h"

#include <gtest/gtest.h>

#include "formats/civil_date.h"

namespace tessivane::report {
namespace {

// The parse result is dereferenced unchecked, so iso must be a valid date. The result is a plain
// day number, which is why d + 1 means the next day.
int day(const char* iso) { return *parseIsoDay(iso); }
int at(int hour, int minute, int second) { return hour * 3600 + minute * 60 + second; }

TEST(RiseTally, SummarisesAChannel) {
    RiseTally tally;
    const int d = day("2026-05-01");
    tally.add({3, d, at(8, 0, 5)});
    tally.add({3, d, at(8, 40, 0)});
    tally.add({3, d, at(11, 0, 0)});      // quiet 2:20:00 since 08:40:00
    tally.add({3, d + 1, at(0, 30, 0)});  // quiet 13:30:00
    tally.add({4, d, at(9, 0, 0)});
    const ChannelSummary s = tally.summary(3);
    EXPECT_EQ(s.rises, 4u);
    EXPECT_EQ(isoDayTime(s.first->day, s.first->secondOfDay), "2026-05-01 08:00:05");
    EXPECT_EQ(isoDayTime(s.last->day, s.last->secondOfDay), "2026-05-02 00:30:00");
    ASSERT_TRUE(s.longestQuiet);
    // From 11:00:00 to 00:30:00 on the next day is 13 hours to midnight plus 30 minutes, 48600 s,
    // which beats the earlier stretch of 8400 s. Seconds of day alone would give a negative
    // difference here.
    EXPECT_EQ(s.longestQuiet->seconds, at(13, 30, 0));
    EXPECT_EQ(isoDayTime(s.longestQuiet->from.day, s.longestQuiet->from.secondOfDay),
              "2026-05-01 11:00:00");
    EXPECT_EQ(tally.summary(4).rises, 1u);
    // One rise has nothing to be measured against, so there is no stretch; a channel without rises
    // has a count of 0 and no first rise.
    EXPECT_FALSE(tally.summary(4).longestQuiet);
    EXPECT_EQ(tally.summary(5).rises, 0u);
    EXPECT_FALSE(tally.summary(5).first);
}

// The gaps are 50 and 20 minutes. Together they exceed an hour, but a rise in between ends a
// stretch.
TEST(RiseTally, QuietStretchesUnderAnHourAreNotClaimed) {
    RiseTally tally;
    const int d = day("2026-05-01");
    tally.add({1, d, at(8, 0, 0)});
    tally.add({1, d, at(8, 50, 0)});
    tally.add({1, d, at(9, 10, 0)});
    EXPECT_FALSE(tally.summary(1).longestQuiet);
}

// Lines arrive in file order, not time order: several logs, or a clock set back.
TEST(RiseTally, OrderOfLinesDoesNotMatter) {
    RiseTally tally;
    const int d = day("2026-05-01");
    tally.add({2, d + 2, at(5, 0, 0)});
    tally.add({2, d, at(5, 0, 0)});
    EXPECT_EQ(isoDay(tally.summary(2).first->day), "2026-05-01");
    EXPECT_EQ(tally.summary(2).longestQuiet->seconds, 2 * kSecondsPerDay);
}

// Autumn: the hour 02:00 to 03:00 is written twice and counted as one hour.
// Spring: the hour 02:00 to 03:00 is never written and stays empty.
TEST(RiseTally, ClockChangeDaysKeepTwentyFourHours) {
    RiseTally tally;
    const int autumn = day("2026-10-25");
    for (int second :
         {at(1, 59, 0), at(2, 10, 0), at(2, 50, 0), at(2, 5, 0), at(2, 40, 0), at(3, 0, 0)}) {
        tally.add({6, autumn, second});
    }
    const int spring = day("2026-03-29");
    tally.add({6, spring, at(1, 59, 59)});
    tally.add({6, spring, at(3, 0, 0)});
    const HourOfDayCounts hours = tally.byHourOfDay();
    // Hour 1 holds one autumn and one spring rise, hour 2 the four autumn rises from both passes,
    // and hour 3 one rise from each day.
    EXPECT_EQ(hours[6][1], 2u);
    EXPECT_EQ(hours[6][2], 4u);
    EXPECT_EQ(hours[6][3], 2u);
    const Timeline timeline = tally.timeline();
    // Days from the timeline's start become hours, then columns. Both spring rises must share the
    // column.
    const int springColumn = (spring - timeline.firstDay) * 24 / timeline.hoursPerColumn;
    EXPECT_EQ(timeline.rises[6][springColumn], 2u);
}

struct TimelineCase {
    int days;
    int hoursPerColumn;
    int columns;
};

class TimelineTest : public testing::TestWithParam<TimelineCase> {};

// The two rises stand at the first and last second of the span, so they must land in the first and
// last columns.
TEST_P(TimelineTest, ColumnsFitTheSpan) {
    const TimelineCase c = GetParam();
    RiseTally tally;
    const int first = day("2026-01-01");
    tally.add({0, first, at(0, 0, 0)});
    tally.add({30, first + c.days - 1, at(23, 59, 59)});
    const Timeline timeline = tally.timeline();
    EXPECT_EQ(timeline.hoursPerColumn, c.hoursPerColumn);
    EXPECT_EQ(timeline.columns, c.columns);
    EXPECT_EQ(timeline.rises[0][0], 1u);
    EXPECT_EQ(timeline.rises[30][c.columns - 1], 1u);
    // The sum over all cells shows that neither rise was counted again elsewhere.
    std::uint64_t total = 0;
    for (const auto& row : timeline.rises) {
        for (std::uint64_t count : row) total += count;
    }
    EXPECT_EQ(total, 2u);
}

// Hour columns last up to 14 days (14 * 24 = 336). Beyond that a column is a whole number of days,
// and no case here exceeds 400 columns: 401 days at 48 hours need 200.5, rounded up to 201.
INSTANTIATE_TEST_SUITE_P(Spans, TimelineTest,
                         testing::Values(TimelineCase{1, 1, 24}, TimelineCase{14, 1, 336},
                                         TimelineCase{15, 24, 15}, TimelineCase{366, 24, 366},
                                         TimelineCase{400, 24, 400}, TimelineCase{401, 48, 201},
                                         TimelineCase{800, 48, 400}, TimelineCase{801, 72, 267}));

TEST(RiseTally, AQuietStretchOfExactlyAnHourIsKnown) {
    RiseTally tally;
    const int d = day("2026-05-01");
    tally.add({2, d, at(8, 0, 0)});
    tally.add({2, d, at(9, 0, 0)});
    ASSERT_TRUE(tally.summary(2).longestQuiet);
    EXPECT_EQ(tally.summary(2).longestQuiet->seconds, 3600);
}

// A reset clock's stray line decades away is an outlier; the timeline keeps
// to where the lines are. Many lines far apart are a real span.
TEST(RiseTally, StrayDaysFarFromTheRestAreOutliers) {
    RiseTally tally;
    const int d = day("2026-05-01");
    // i % 20 spreads 200 rises evenly, ten on each day from d to d + 19.
    for (int i = 0; i < 200; ++i) tally.add({1, d + i % 20, at(10, 0, 0)});
    tally.add({1, day("2000-01-01"), at(0, 0, 0)});
    EXPECT_EQ(tally.mainDays().first, d);
    EXPECT_EQ(tally.mainDays().last, d + 19);
    ASSERT_EQ(tally.outlierDays().size(), 1u);
    EXPECT_EQ(isoDay(tally.outlierDays()[0].first), "2000-01-01");
    EXPECT_EQ(tally.timeline().firstDay, d);
    // An outlier is left out of the main days but still counted: 200 + 1.
    EXPECT_EQ(tally.summary(1).rises, 201u);
    // Now six rises lie on five days in 2000, the first day holding two, and the timeline has to
    // reach back to them.
    for (int i = 0; i < 5; ++i) tally.add({1, day("2000-01-01") + i, at(0, 0, 0)});
    EXPECT_TRUE(tally.outlierDays().empty());
    EXPECT_EQ(isoDay(tally.timeline().firstDay), "2000-01-01");
}

// Memory follows the hours that hold rises, not the span between them.
TEST(RiseTally, HoursKeptAreTheHoursWithRises) {
    RiseTally tally, other;
    tally.add({1, day("2000-01-01"), at(0, 0, 0)});
    tally.add({1, day("2099-12-31"), at(23, 0, 0)});
    tally.add({2, day("2099-12-31"), at(23, 30, 0)});
    other.add({3, day("2099-12-31"), at(23, 59, 0)});
    other.add({3, day("2050-06-01"), at(12, 0, 0)});
    // The rises at 23:00 and 23:30 are on different channels but share one hour. The merge adds
    // another to that hour and one in 2050, so the count grows from 2 to 3.
    EXPECT_EQ(tally.hours(), 2u);
    tally.merge(other);
    EXPECT_EQ(tally.hours(), 3u);
    EXPECT_EQ(tally.summary(3).rises, 2u);
}

}  // namespace
}  // namespace tessivane::report
