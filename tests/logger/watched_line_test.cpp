/*
 * Checks that a WatchedLine passes open and read through to its SerialLine and reports a change of
 * state once, however often the call is repeated. Pseudo-terminals stand for the device, and a
 * symlink that is made and removed plays plugging in and unplugging. The last two tests cover the
 * wording of open failures, including the name of the process holding the line.
 */
#include "logger/watched_line.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <vector>

#include "tests/fakes/fake_ports.h"
#include "recording_events.h"
#include "tests/support/temp_folder.h"
#include "../acquisition/posix/pty_pair.h"

namespace tessivane {
namespace {

// The device's name is a link, as a by-id name is: gone while unplugged,
// pointing at a new terminal when plugged in again.
TEST(WatchedLineTest, TellsEachChangeOfTheLineOnce) {
    const TempFolder folder;
    const std::string link = folder.file("device");
    StopEvent stop;
    SerialLine serial(link, stop);
    RecordingEvents events;
    FixedClock clock;
    WatchedLine line(serial, events, clock);
    char buffer[8];

    EXPECT_EQ(line.open(), LineSource::Opened::NotNow);
    EXPECT_EQ(line.open(), LineSource::Opened::NotNow);
    auto first = std::make_unique<PtyPair>();
    ASSERT_EQ(symlink(first->path().c_str(), link.c_str()), 0);
    EXPECT_EQ(line.open(), LineSource::Opened::Yes);
    EXPECT_EQ(line.open(), LineSource::Opened::Yes);
    // Closing the master hangs up the terminal, which makes the reads fail; removing the link as
    // well makes the next open fail with ENOENT.
    first->closeMaster();
    std::remove(link.c_str());
    EXPECT_EQ(line.read(buffer, 8), LineSource::kGone);
    EXPECT_EQ(line.read(buffer, 8), LineSource::kGone);
    EXPECT_EQ(line.open(), LineSource::Opened::NotNow);
    PtyPair second;
    ASSERT_EQ(symlink(second.path().c_str(), link.c_str()), 0);
    EXPECT_EQ(line.open(), LineSource::Opened::Yes);
    std::remove(link.c_str());

    const std::string at = link + ": ";
    // Nine calls give five events. The first success says "open", a later one "reconnected at"
    // with the time of the FixedClock.
    EXPECT_EQ(events.lines,
              (std::vector<std::string>{at + "waiting for the device (No such file or directory)",
                                        at + "open", at + "device gone",
                                        at + "waiting for the device (No such file or directory)",
                                        at + "reconnected at 14:03:09"}));
    // The flag is true just for the two states in which the line is usable, "open" and
    // "reconnected".
    EXPECT_EQ(events.lineOpen, (std::vector<bool>{false, true, false, false, true}));
}

TEST(WatchedLineTest, OpenFailuresInWords) {
    EXPECT_EQ(describeOpenError(ENOTTY, "/dev/null"), "not a terminal");
    EXPECT_EQ(describeOpenError(EACCES, "/dev/ttyS0"),
              "permission denied; is the user in the dialout group?");
    EXPECT_EQ(describeOpenError(ENOENT, "/dev/ttyUSB9"), "No such file or directory");
}

TEST(WatchedLineTest, LineInUseNamesTheProgramThatHoldsIt) {
    PtyPair pty;
    std::string name;
    // The holder is opened by this same process, so the expected program name is the test's own,
    // read from /proc.
    std::getline(std::ifstream("/proc/self/comm"), name);
    // Nobody holds the terminal yet, so there is no name to give and the general wording is used.
    EXPECT_EQ(describeOpenError(EBUSY, pty.path()), "in use by another program");
    StopEvent stop;
    SerialLine holder(pty.path(), stop);
    ASSERT_EQ(holder.open(), LineSource::Opened::Yes);
    SerialLine second(pty.path(), stop);
    RecordingEvents events;
    FixedClock clock;
    WatchedLine line(second, events, clock);
    EXPECT_EQ(line.open(), LineSource::Opened::NotNow);
    const std::string holderText = name + ", pid " + std::to_string(getpid());
    EXPECT_EQ(events.lines,
              (std::vector<std::string>{pty.path() + ": waiting for the device (in use by " +
                                        holderText + ")"}));
}

}  // namespace
}  // namespace tessivane
