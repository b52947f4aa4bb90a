#include "logger/screen_model.h"

#include <gtest/gtest.h>

namespace tessivane {
namespace {

TEST(ScreenModelTest, ChangesAreHandedOutOnceAndKeepTheLatest) {
    ScreenModel model;
    ScreenContents contents;
    EXPECT_TRUE(model.takeChanges(contents)) << "the first drawing";
    EXPECT_FALSE(model.takeChanges(contents));
    model.showRecord("UTIL 07    1.00", 7, "   1.00");
    model.showRecord("UTIL 30  1234567", 30, "1234567");
    model.showRecord("UTIL 99    5.00", 99, nullptr);
    model.portState("/dev/ttyUSB0", "open", true);
    model.problem("log x unusable");
    ASSERT_TRUE(model.takeChanges(contents));
    EXPECT_STREQ(contents.incoming, "UTIL 99    5.00");
    EXPECT_STREQ(contents.channels[7], "   1.00");
    EXPECT_STREQ(contents.channels[30], "1234567");
    EXPECT_STREQ(contents.channels[1], "");
    EXPECT_EQ(contents.portState, "open");
    EXPECT_EQ(contents.problem, "log x unusable");
    EXPECT_FALSE(model.takeChanges(contents));
}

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
