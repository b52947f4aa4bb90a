#include "acquisition/posix/serial_line.h"

#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <termios.h>

#include <cerrno>
#include <fstream>
#include <thread>

#include "acquisition/stop_event.h"
#include "milliseconds_since.h"
#include "pty_pair.h"
#include "tests/support/temp_folder.h"

namespace tessivane {
namespace {

using Clock = SteadyClock;

// Bounds the reads of a test: once the time is up, the line's stop is
// requested, so that every read returns.
class ReadDeadline {
public:
    ReadDeadline(StopEvent& stop, int milliseconds)
        : watchdog_([this, &stop, milliseconds] {
              if (!over_.waitFor(milliseconds)) stop.request();
          }) {}
    ~ReadDeadline() {
        over_.request();
        watchdog_.join();
    }

private:
    StopEvent over_;
    std::thread watchdog_;
};

// A line opened on a pseudo-terminal of the test's own; no read of the
// test waits longer than five seconds.
class OpenSerialLineTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(line.open(), LineSource::Opened::Yes); }

    PtyPair pty;
    StopEvent stop;
    SerialLine line{pty.path(), stop};
    const ReadDeadline deadline{stop, 5000};
};

std::string readAll(SerialLine& line, int count) {
    std::string got;
    char buffer[64];
    // A read may return 0 or fail, so the tries are limited to 20. Each read asks for no more than
    // is still missing, which leaves later bytes for the next call.
    for (int tries = 0; static_cast<int>(got.size()) < count && tries < 20; ++tries) {
        const int n = line.read(buffer, std::min<int>(count - static_cast<int>(got.size()), 64));
        if (n > 0) got.append(buffer, static_cast<size_t>(n));
    }
    return got;
}

TEST_F(OpenSerialLineTest, SetsTheLineTo9600EightNoParityOneStopRawWithoutFlowControl) {
    termios settings;
    ASSERT_EQ(tcgetattr(pty.slave(), &settings), 0);
    EXPECT_EQ(cfgetispeed(&settings), B9600);
    EXPECT_EQ(cfgetospeed(&settings), B9600);
    EXPECT_EQ(settings.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(settings.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    // Without CLOCAL a line whose modem signals are down holds every read.
    EXPECT_EQ(settings.c_cflag & (CLOCAL | CREAD), static_cast<tcflag_t>(CLOCAL | CREAD));
    EXPECT_EQ(settings.c_iflag & (IXON | IXOFF | ICRNL | ISTRIP), 0u);
    EXPECT_EQ(settings.c_lflag & (ECHO | ICANON | ISIG), 0u);
}

TEST_F(OpenSerialLineTest, HandsOutEveryByteAsSentWhateverTheReadSizes) {
    // The nine bytes before UTIL include CR, XON, XOFF, Ctrl-C and NUL, which a terminal not in
    // raw mode could translate, swallow or act on.
    const char sent[] = "\f\r\n\x11\x13\x03\x7f\xff\0UTIL 07  12.50";
    // The size comes from the array, as a length found by searching for NUL would stop after eight
    // bytes; the 1 taken off is the literal's own terminator.
    const std::string bytes(sent, sizeof sent - 1);  // with the NUL inside
    pty.send(bytes);
    std::string got;
    // The first nine bytes are fetched singly and the rest in larger reads, so both sizes are
    // mixed on one stream.
    char byte;
    while (got.size() < 9 && line.read(&byte, 1) == 1) got += byte;
    got += readAll(line, static_cast<int>(bytes.size() - got.size()));
    EXPECT_EQ(got, bytes);
}

// The stop comes from another thread while the read waits, as the
// program's does.
TEST_F(OpenSerialLineTest, QuietLineHoldsTheReadUntilTheStopAndStaysOpen) {
    char buffer[16];
    const ReadDeadline soon(stop, 300);
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(line.read(buffer, 16), 0);
    EXPECT_GE(millisecondsSince(start), 290);
    EXPECT_LT(millisecondsSince(start), 2000) << "the stop ends the wait at once";
    EXPECT_EQ(line.open(), LineSource::Opened::Yes);
}

TEST_F(OpenSerialLineTest, StopRequestedBeforeTheReadLeavesTheBytesWaiting) {
    pty.send("abc");
    stop.request();
    char buffer[16];
    EXPECT_EQ(line.read(buffer, 16), 0);
    EXPECT_EQ(line.open(), LineSource::Opened::Yes);
}

TEST_F(OpenSerialLineTest, ShortTailIsHandedOutOnceTheLineIsQuiet) {
    pty.send("\fUTIL");
    EXPECT_EQ(readAll(line, 5), "\fUTIL");
}

// One read, one return to the program, for each framed record, however
// the terminal receives its bytes.
TEST_F(OpenSerialLineTest, RecordSentInPartsComesInOneRead) {
    const std::string record = "\fUTIL 07  12.50  ";
    ASSERT_EQ(record.size(), 17u);
    // Six bytes are sent now and the other eleven about 5 ms later; the single read below must
    // bridge that gap and return all 17.
    pty.send(record.substr(0, 6));
    std::thread rest([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        pty.send(record.substr(6));
    });
    char buffer[64];
    const int n = line.read(buffer, sizeof buffer);
    rest.join();
    // A negative result would turn into a huge size_t, so it is raised to 0 and shows up as an
    // empty text instead.
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(std::max(n, 0))), record);
}

TEST_F(OpenSerialLineTest, PulledCableIsGoneAfterTheBytesSentBeforeAndOpensAgainLater) {
    pty.releaseSlave();
    pty.send("last");
    EXPECT_EQ(readAll(line, 4), "last");
    pty.closeMaster();
    char buffer[4];
    EXPECT_EQ(line.read(buffer, 4), LineSource::kGone);
    EXPECT_EQ(line.read(buffer, 4), LineSource::kGone);
    PtyPair replugged;
    SerialLine again(replugged.path(), stop);
    EXPECT_EQ(again.open(), LineSource::Opened::Yes);
}

TEST(SerialLineTest, OpenFailuresMayComeRightAndTellWhy) {
    const TempFolder folder;
    const std::string plainFile = folder.file("plain_file");
    std::ofstream(plainFile) << "not a terminal";
    const struct {
        std::string path;
        int error;
    } cases[] = {
        {"/dev/no-such-tessivane-port", ENOENT},
        {plainFile, ENOTTY},
        {"/dev/null", ENOTTY},
        {"/dev/urandom", ENOTTY},  // its driver answers terminal requests with EINVAL
    };
    for (const auto& c : cases) {
        StopEvent stop;
        SerialLine line(c.path, stop);
        EXPECT_EQ(line.open(), LineSource::Opened::NotNow) << c.path;
        EXPECT_EQ(line.openError(), c.error) << c.path;
        char buffer[1];
        EXPECT_EQ(line.read(buffer, 1), LineSource::kGone) << c.path;
    }
}

// A second reader would take bytes from under the first; the first keeps
// them all, whether the second is one of ours or sets exclusive mode
// alone. Root ignores exclusive mode; the lock holds all the same.
TEST_F(OpenSerialLineTest, LineIsHeldForThisReaderAlone) {
    SerialLine second(pty.path(), stop);
    EXPECT_EQ(second.open(), LineSource::Opened::NotNow);
    EXPECT_EQ(second.openError(), EBUSY);
    pty.send("abc");
    EXPECT_EQ(readAll(line, 3), "abc");
}

TEST(SerialLineTest, ExclusiveModeEndsWithTheReader) {
    PtyPair pty;
    int exclusive = 0;
    {
        StopEvent stop;
        SerialLine line(pty.path(), stop);
        ASSERT_EQ(line.open(), LineSource::Opened::Yes);
        ASSERT_EQ(ioctl(pty.slave(), TIOCGEXCL, &exclusive), 0);
        EXPECT_EQ(exclusive, 1);
    }
    ASSERT_EQ(ioctl(pty.slave(), TIOCGEXCL, &exclusive), 0);
    EXPECT_EQ(exclusive, 0) << "others that hold the terminal may open it again";
}

TEST(SerialLineTest, LineInAnotherProgramsExclusiveModeIsLeftAlone) {
    PtyPair pty;
    ASSERT_EQ(ioctl(pty.slave(), TIOCEXCL), 0);
    termios before;
    ASSERT_EQ(tcgetattr(pty.slave(), &before), 0);
    StopEvent stop;
    SerialLine line(pty.path(), stop);
    EXPECT_EQ(line.open(), LineSource::Opened::NotNow);
    EXPECT_EQ(line.openError(), EBUSY);
    termios after;
    ASSERT_EQ(tcgetattr(pty.slave(), &after), 0);
    EXPECT_EQ(after.c_lflag, before.c_lflag) << "its settings untouched";
    ASSERT_EQ(ioctl(pty.slave(), TIOCNXCL), 0);
    EXPECT_EQ(line.open(), LineSource::Opened::Yes);
}

TEST_F(OpenSerialLineTest, OpenLineIsNotOpenedAgain) {
    pty.send("abc");
    ASSERT_EQ(readAll(line, 1), "a");
    // "bc" is still unread here. A second open() has to report Yes and leave those bytes to be
    // read.
    ASSERT_EQ(line.open(), LineSource::Opened::Yes);
    EXPECT_EQ(readAll(line, 2), "bc");
}

}  // namespace
}  // namespace tessivane
