/*
 * Checks how a ScreenModel gathers readings, port states and problems until the drawing side
 * fetches them. The take, portState and problem calls change the model; takeChanges copies its
 * contents out and returns whether there was anything new since the last fetch.
 */
#include "logger/screen_model.h"

#include <gtest/gtest.h>

#include "tests/fakes/fake_ports.h"

namespace tessivane {
namespace {

TEST(ScreenModelTest, ChangesAreHandedOutOnceAndKeepTheLatest) {
    ScreenModel model;
    ScreenContents contents;
    EXPECT_TRUE(model.takeChanges(contents)) << "the first drawing";
    EXPECT_FALSE(model.takeChanges(contents));
    const LocalTime time = {2004, 11, 5, 14, 3, 9, 250, 60};
    model.take(readingOf(7, "   1.00", 1, time, false, "UTIL 07    1.00"));
    model.take(readingOf(30, "1234567", 1234567, time, false, "UTIL 30  1234567"));
    // Channels 0 and 99 lie outside the channel places but still replace the incoming text, so the
    // last reading, 99, is the one shown there.
    model.take(readingOf(0, "   4.00", 4, time, false, "UTIL 00    4.00"));
    model.take(readingOf(99, "   5.00", 5, time, false, "UTIL 99    5.00"));
    model.portState("/dev/ttyUSB0", "open", true);
    model.problem("log x unusable");
    ASSERT_TRUE(model.takeChanges(contents));
    EXPECT_STREQ(contents.incoming, "UTIL 99    5.00");
    EXPECT_STREQ(contents.channels[7], "   1.00");
    EXPECT_STREQ(contents.channels[30], "1234567");
    EXPECT_STREQ(contents.channels[1], "");
    EXPECT_STREQ(contents.channels[0], "") << "channel 0 has no place of its own";
    EXPECT_EQ(contents.portState, "open");
    EXPECT_EQ(contents.problem, "log x unusable");
    EXPECT_FALSE(model.takeChanges(contents));
}

// The end of a problem is shown as text in the same field; it does not blank the field.
TEST(ScreenModelTest, AProblemThatIsOverTakesItsPlace) {
    ScreenModel model;
    ScreenContents contents;
    model.problem("log x unusable: No space left on device; logging is off");
    model.problemOver("log x usable again; logging is on");
    ASSERT_TRUE(model.takeChanges(contents));
    EXPECT_EQ(contents.problem, "log x usable again; logging is on");
}

}  // namespace
}  // namespace tessivane
