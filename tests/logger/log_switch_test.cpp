/*
 * Checks how LogSwitch combines the user's wish to log with the state of the log file. The tests
 * start it, then use the key's toggle(), rotation's reopen() or the timed retry(), and look at
 * on(), failed() and the lines told to RecordingEvents.
 */
#include "logger/log_switch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "recording_events.h"

namespace tessivane {
namespace {

using Lines = std::vector<std::string>;

class LogSwitchTest : public testing::Test {
protected:
    // The name is the same in each test, and a file left behind would spoil the check that no log
    // is created.
    void SetUp() override { std::remove(path.c_str()); }
    void TearDown() override { std::remove(path.c_str()); }

    // The log refuses a line, as on a full disk: the reader switches off.
    static void failWrite(AppendFile& file, LogSwitch& logging) {
        // The refused line marks the file as failed; clearing the switch then plays the reader's
        // part.
        EXPECT_FALSE(file.append("x\r\n", 3));
        logging.reader().set(false);
    }

    // Members are built in this order: log needs path, and logSwitch needs log and events.
    const std::string path = testing::TempDir() + "log_switch_test.log";
    AppendFile log{path};
    RecordingEvents events;
    LogSwitch logSwitch{log, events};
};

TEST_F(LogSwitchTest, RotationKeepsLoggingAsTheUserSetIt) {
    ASSERT_TRUE(logSwitch.start(true));
    logSwitch.reopen();
    EXPECT_TRUE(logSwitch.on());
    logSwitch.toggle();
    logSwitch.reopen();
    EXPECT_FALSE(logSwitch.on()) << "switched off by the user, off after SIGHUP";
    EXPECT_TRUE(events.lines.empty());
}

TEST_F(LogSwitchTest, WithoutLoggingRotationOpensNoLog) {
    ASSERT_TRUE(logSwitch.start(false));
    logSwitch.reopen();
    logSwitch.retry();
    EXPECT_FALSE(logSwitch.on());
    EXPECT_NE(access(path.c_str(), F_OK), 0) << "no log created";
}

TEST_F(LogSwitchTest, KeyOnAnUnusableLogLeavesLoggingOffAndSaysWhy) {
    AppendFile missing(testing::TempDir() + "no-such-folder/x.log");
    LogSwitch unusable(missing, events);
    ASSERT_TRUE(unusable.start(false));
    unusable.toggle();
    EXPECT_FALSE(unusable.on());
    EXPECT_FALSE(unusable.failed()) << "the user's try ends the wish: nothing to retry";
    EXPECT_EQ(events.lines,
              (Lines{"log " + missing.path() + " unusable: No such file or directory"}));
}

TEST_F(LogSwitchTest, LogThatFailedIsTakenUpAgainByItselfOrByRotation) {
    AppendFile full("/dev/full");
    LogSwitch logging(full, events);
    for (const bool rotated : {false, true}) {
        events.lines.clear();
        // Starting again resets the wish and the file, so the second round fails afresh.
        ASSERT_TRUE(logging.start(true));
        failWrite(full, logging);
        EXPECT_TRUE(logging.failed());
        if (rotated)
            logging.reopen();
        else
            logging.retry();
        EXPECT_TRUE(logging.on()) << rotated;
        // Opening the file is enough here to turn logging on and tell it, though no line has been
        // written yet.
        EXPECT_EQ(events.lines, (Lines{"log /dev/full usable again; logging is on"})) << rotated;
    }
}

}  // namespace
}  // namespace tessivane
