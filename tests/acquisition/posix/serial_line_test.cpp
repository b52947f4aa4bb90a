#include "acquisition/posix/serial_line.h"

#include <gtest/gtest.h>
#include <termios.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>

#include "pty_pair.h"

namespace tessivane {
namespace {

using Clock = std::chrono::steady_clock;

std::string readAll(SerialLine& line, int count) {
    std::string got;
    char buffer[64];
    for (int tries = 0; static_cast<int>(got.size()) < count && tries < 20; ++tries) {
        const int n = line.read(buffer, std::min<int>(count - static_cast<int>(got.size()), 64));
        if (n > 0) got.append(buffer, static_cast<size_t>(n));
    }
    return got;
}

TEST(SerialLineTest, SetsTheLineTo9600EightNoParityOneStopRawWithoutFlowControl) {
    PtyPair pty;
    SerialLine line(pty.path());
    ASSERT_EQ(line.open(), LineSource::Opened::Yes);
    termios settings;
    ASSERT_EQ(tcgetattr(pty.slave(), &settings), 0);
    EXPECT_EQ(cfgetispeed(&settings), B9600);
    EXPECT_EQ(cfgetospeed(&settings), B9600);
    EXPECT_EQ(settings.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(settings.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_EQ(settings.c_iflag & (IXON | IXOFF | ICRNL | ISTRIP), 0u);
    EXPECT_EQ(settings.c_lflag & (ECHO | ICANON | ISIG), 0u);
}

TEST(SerialLineTest, HandsOutEveryByteAsSentWhateverTheReadSizes) {
    PtyPair pty;
    SerialLine line(pty.path());
    ASSERT_EQ(line.open(), LineSource::Opened::Yes);
    const std::string bytes("\f\r\n\x11\x13\x03\x7f\xff\0UTIL 07  12.50", 25);
    pty.send(bytes);
    std::string got;
    char byte;
    while (got.size() < 9 && line.read(&byte, 1) == 1) got += byte;
    got += readAll(line, static_cast<int>(bytes.size() - got.size()));
    EXPECT_EQ(got, bytes);
}

TEST(SerialLineTest, QuietLineTimesOutWithNothing) {
    PtyPair pty;
    SerialLine line(pty.path());
    ASSERT_EQ(line.open(), LineSource::Opened::Yes);
    char buffer[16];
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(line.read(buffer, 16), 0);
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    EXPECT_GE(waited.count(), SerialLine::kReadTimeoutMilliseconds - 10);
    EXPECT_LT(waited.count(), 5 * SerialLine::kReadTimeoutMilliseconds);
}

TEST(SerialLineTest, ShortTailIsHandedOutAfterTheTimeOut) {
    PtyPair pty;
    SerialLine line(pty.path());
    ASSERT_EQ(line.open(), LineSource::Opened::Yes);
    pty.send("\fUTIL");
    EXPECT_EQ(readAll(line, 5), "\fUTIL");
}

TEST(SerialLineTest, PulledCableIsGoneAfterTheBytesSentBeforeAndOpensAgainLater) {
    PtyPair pty;
    SerialLine line(pty.path());
    ASSERT_EQ(line.open(), LineSource::Opened::Yes);
    pty.releaseSlave();
    pty.send("last");
    EXPECT_EQ(readAll(line, 4), "last");
    pty.closeMaster();
    char buffer[4];
    EXPECT_EQ(line.read(buffer, 4), LineSource::kGone);
    EXPECT_EQ(line.read(buffer, 4), LineSource::kGone);
    PtyPair replugged;
    SerialLine again(replugged.path());
    EXPECT_EQ(again.open(), LineSource::Opened::Yes);
}

TEST(SerialLineTest, OpenFailuresMayComeRightAndTellWhy) {
    const std::string plainFile = testing::TempDir() + "serial_line_plain_file";
    std::ofstream(plainFile) << "not a terminal";
    const struct {
        std::string path;
        int error;
    } cases[] = {
        {"/dev/no-such-tessivane-port", ENOENT},
        {plainFile, ENOTTY},
    };
    for (const auto& c : cases) {
        SerialLine line(c.path);
        EXPECT_EQ(line.open(), LineSource::Opened::NotNow) << c.path;
        EXPECT_EQ(line.openError(), c.error) << c.path;
        char buffer[1];
        EXPECT_EQ(line.read(buffer, 1), LineSource::kGone) << c.path;
    }
    std::remove(plainFile.c_str());
}

TEST(SerialLineTest, OpenLineIsNotOpenedAgain) {
    PtyPair pty;
    SerialLine line(pty.path());
    ASSERT_EQ(line.open(), LineSource::Opened::Yes);
    pty.send("abc");
    ASSERT_EQ(readAll(line, 1), "a");
    ASSERT_EQ(line.open(), LineSource::Opened::Yes);
    EXPECT_EQ(readAll(line, 2), "bc");
}

}  // namespace
}  // namespace tessivane
