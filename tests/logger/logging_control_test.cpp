/*
 * Checks LoggingControl, which keeps apart three things: the user's wish, the reader's switch and
 * whether the log file takes lines. The tests start it, make the file fail or vanish, and then
 * call reopen(), retry() or toggle(). After a failure, reopening sets the reader's switch, but
 * on() stays false until a line has been written whole.
 */
#include "logger/logging_control.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "recording_events.h"
#include "tests/support/temp_folder.h"

namespace tessivane {
namespace {

using Lines = std::vector<std::string>;

class LoggingControlTest : public testing::Test {
protected:
    // The log refuses a line, as on a full disk: the reader switches off.
    static void failWrite(AppendFile& file, LoggingControl& logging) {
        // The refused line leaves its error in the file; clearing the switch is what the reader
        // would do next, and failed() then reports a log still wanted.
        EXPECT_FALSE(file.append("x\r\n", 3));
        logging.reader().set(false);
    }

    // The order matters: path comes from folder, log from path, and loggingControl refers to log
    // and events, so each is built before its user and destroyed after it.
    const TempFolder folder;
    const std::string path = folder.file("Tessivane.log");
    AppendFile log{path};
    RecordingEvents events;
    LoggingControl loggingControl{log, events};
};

TEST_F(LoggingControlTest, RotationKeepsLoggingAsTheUserSetIt) {
    ASSERT_TRUE(loggingControl.start(true));
    loggingControl.reopen();
    EXPECT_TRUE(loggingControl.on());
    loggingControl.toggle();
    // The wish is now off, so reopening must not bring logging back.
    loggingControl.reopen();
    EXPECT_FALSE(loggingControl.on()) << "switched off by the user, off after SIGHUP";
    EXPECT_TRUE(events.lines.empty());
}

TEST_F(LoggingControlTest, WithoutLoggingRotationOpensNoLog) {
    ASSERT_TRUE(loggingControl.start(false));
    loggingControl.reopen();
    loggingControl.retry();
    EXPECT_FALSE(loggingControl.on());
    EXPECT_NE(access(path.c_str(), F_OK), 0) << "no log created";
}

TEST_F(LoggingControlTest, KeyOnAnUnusableLogLeavesLoggingOffAndSaysWhy) {
    AppendFile missing(folder.file("no-such-folder/x.log"));
    LoggingControl unusable(missing, events);
    ASSERT_TRUE(unusable.start(false));
    unusable.toggle();
    EXPECT_FALSE(unusable.on());
    EXPECT_FALSE(unusable.failed()) << "the user's try ends the wish: nothing to retry";
    EXPECT_EQ(events.lines,
              (Lines{"log " + missing.path() + " unusable: No such file or directory"}));
}

// Opened is not usable: a full disk opens and takes nothing. The reader's
// next rise tries it; logging is on once a line is written whole.
TEST_F(LoggingControlTest, LogThatFailedIsTriedAgainByItselfOrByRotation) {
    AppendFile full("/dev/full");
    LoggingControl logging(full, events);
    for (const bool rotated : {false, true}) {
        // Starts the second round from the same state as the first, with the wish on and the
        // reader's switch set.
        ASSERT_TRUE(logging.start(true));
        failWrite(full, logging);
        EXPECT_TRUE(logging.failed());
        if (rotated)
            logging.reopen();
        else
            logging.retry();
        EXPECT_TRUE(logging.reader().isOn()) << rotated << ": the next rise tries it";
        EXPECT_FALSE(logging.on()) << rotated;
        EXPECT_TRUE(logging.failed()) << rotated;
    }
    EXPECT_TRUE(events.lines.empty()) << "the failure is told where a line failed";
}

// Said once until it changes: a folder gone stays gone over 21 SIGHUPs.
TEST_F(LoggingControlTest, RotationThatMeetsTheSameProblemTellsItOnce) {
    const std::string inside = folder.file("logs");
    AppendFile inFolder(inside + "/x.log");
    LoggingControl logging(inFolder, events);
    ASSERT_EQ(mkdir(inside.c_str(), 0700), 0);
    ASSERT_TRUE(logging.start(true));
    // rmdir() takes only an empty folder. The log stays open through its descriptor, so nothing is
    // noticed until reopen() looks for the name.
    ASSERT_EQ(std::remove(inFolder.path().c_str()), 0);
    ASSERT_EQ(rmdir(inside.c_str()), 0);
    for (int i = 0; i < 21; ++i) logging.reopen();
    EXPECT_EQ(events.lines, (Lines{"log " + inFolder.path() +
                                   " unusable: No such file or directory; logging is off"}));
    EXPECT_FALSE(logging.reader().isOn());
    ASSERT_EQ(mkdir(inside.c_str(), 0700), 0);
    // The folder is back, so the file opens and the reader may try again; nothing is told yet,
    // because no line has been written.
    logging.reopen();
    EXPECT_TRUE(logging.reader().isOn());
    EXPECT_EQ(events.lines.size(), 1u) << "usable again once a line is written";
    EXPECT_FALSE(logging.on());
    EXPECT_EQ(inFolder.append("x\r\n", 3).turn, FileTurn::UsableAgain);
    // Nothing was called on logging since the last check, so on() must look at the file's state
    // each time it is asked.
    EXPECT_TRUE(logging.on());
    EXPECT_FALSE(logging.failed());
}

}  // namespace
}  // namespace tessivane
