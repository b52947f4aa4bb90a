/*
 * Feeds a Recorder hand-made readings and compares what reached the readings file, the screen
 * sink, the event list and the failure figures. Readings go in through take; log lines go through
 * append, and the caller hands a failed result to logFailed. Failures come from real paths,
 * /dev/full for a full disk and a fifo for a stalled reader. The AppendFile objects belong to the
 * test, which opens and retries them itself.
 */
#include "logger/recorder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "tests/fakes/fake_ports.h"
#include "tests/support/temp_folder.h"
#include "recording_events.h"
#include "formats/readings_row.h"

namespace tessivane {
namespace {

const LocalTime kTime = {2026, 12, 22, 14, 3, 9, 123, 60};

// A recorder with a readings file at path and no log.
struct RecorderWithReadings {
    explicit RecorderWithReadings(const std::string& path) : readings(path) {}

    AppendFile log{"unused.log"};
    AppendFile readings;
    RecordingSink screen;
    RecordingEvents events;
    DeviceFigures figures;
    // Declared last because members are built in declaration order, and the recorder is handed the
    // five members above.
    Recorder recorder{screen, events, log, &readings, figures};
};

TEST(RecorderTest, EveryReadingBecomesARowAndTheScreenSeesTheRest) {
    const TempFolder folder;
    const std::string path = folder.file("readings.csv");
    RecorderWithReadings r(path);
    ASSERT_TRUE(r.readings.open(kReadingsHeader));
    Recorder& recorder = r.recorder;
    recorder.take(readingOf(99, "   1.00", 1.0f, kTime, false, "UTIL 99    1.00"));
    // An offset of -90 minutes must come out as -01:30, and small fields must be padded, so 6 ms
    // becomes .006.
    recorder.take(
        readingOf(3, "   2.50", 2.5f, {2027, 1, 2, 3, 4, 5, 6, -90}, false, "UTIL 03    2.50"));
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), std::string(kReadingsHeader) +
                              "2026-12-22T14:03:09.123+01:00,99,\"   1.00\",1\r\n"
                              "2027-01-02T03:04:05.006-01:30,3,\"   2.50\",2.5\r\n");
    // Reading 99 gives the screen just its incoming text, while reading 3 also updates a channel;
    // hence three entries for two readings.
    EXPECT_EQ(r.screen.events,
              (std::vector<std::string>{"in:UTIL 99    1.00", "in:UTIL 03    2.50", "3:   2.50"}));
    EXPECT_TRUE(r.events.lines.empty());
}

// Once each time the file failed otherwise than before: not for each row
// refused after, nor for each try that meets the same failure.
TEST(RecorderTest, FailuresAreToldOnceWithTheFileAndWhy) {
    AppendFile log("/dev/full");
    AppendFile readings("/dev/full");
    // /dev/full opens normally and fails at the write with ENOSPC, so open and retry succeed while
    // rows are still refused.
    ASSERT_TRUE(readings.open());
    RecordingSink screen;
    RecordingEvents events;
    DeviceFigures figures;
    Recorder recorder(screen, events, log, &readings, figures);
    recorder.take(readingOf(1, "   1.00", 1.0f, kTime));
    recorder.take(readingOf(1, "   2.00", 2.0f, kTime));
    ASSERT_TRUE(readings.retry());  // as the retry does
    recorder.take(readingOf(1, "   3.00", 3.0f, kTime));
    recorder.take(readingOf(1, "   4.00", 4.0f, kTime));
    ASSERT_TRUE(log.open());
    const FileResult failure = recorder.append(composeLogLine(1, kTime));
    ASSERT_FALSE(failure);
    recorder.logFailed(failure);
    ASSERT_TRUE(log.retry());
    EXPECT_FALSE(recorder.append(composeLogLine(1, kTime)));
    EXPECT_EQ(events.lines,
              (std::vector<std::string>{
                  "readings /dev/full unusable: No space left on device",
                  "log /dev/full unusable: No space left on device; logging is off"}));
    // Stops the test if the vector is empty, since back() needs an element. The 28 below is ENOSPC
    // on Linux.
    ASSERT_FALSE(screen.events.empty());
    EXPECT_EQ(screen.events.back(), "log failed: 28") << "the screen told too";
    // Told once, counted every time.
    EXPECT_EQ(figures.writeFailures(TrackedFile::Readings), 4u);
}

// Usable again with the first row written whole, not when it was tried.
TEST(RecorderTest, ReadingsPipeWhoseReaderStallsIsUsableAgainWithARowTaken) {
    const TempFolder folder;
    const std::string path = folder.file("readings.csv");
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    // Opened first and non-blocking: this open returns without waiting for a writer, and the
    // writing side then finds a reader.
    const int reader = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    RecorderWithReadings r(path);
    ASSERT_TRUE(r.readings.open(kReadingsHeader));
    // A row here is 45 bytes, so 5000 make 225000 bytes, well over the 65536 a Linux pipe holds by
    // default; with nothing read meanwhile, the pipe fills up.
    for (int i = 0; i < 5000; ++i) r.recorder.take(readingOf(1, "   1.00", 1.0f, kTime));
    // Succeeds although the pipe is still full, so the next row fails again and "usable again"
    // must not be told yet.
    ASSERT_TRUE(r.readings.retry());
    r.recorder.take(readingOf(1, "   1.00", 1.0f, kTime));
    char buffer[4096];
    // Empties the pipe; read then returns -1 or 0, which ends the loop.
    while (read(reader, buffer, sizeof buffer) > 0) {
    }
    ASSERT_TRUE(r.readings.retry());
    r.recorder.take(readingOf(1, "   1.00", 1.0f, kTime));
    r.recorder.take(readingOf(1, "   1.00", 1.0f, kTime));
    EXPECT_EQ(r.events.lines,
              (std::vector<std::string>{"readings " + path + " unusable: its reader is not reading",
                                        "readings " + path + " usable again"}));
    close(reader);
}

TEST(RecorderTest, WithoutAReadingsFileNothingIsWritten) {
    AppendFile log("unused.log");
    RecordingSink screen;
    RecordingEvents events;
    DeviceFigures figures;
    Recorder recorder(screen, events, log, nullptr, figures);
    recorder.take(readingOf(1, "   1.00", 1.0f, kTime));
    EXPECT_TRUE(events.lines.empty());
}

// Checked at most once a second, so the test waits for that second.
TEST(RecorderTest, FileRemovedWhileInUseIsToldAndTakenUpAgain) {
    const TempFolder folder;
    const std::string path = folder.file("Tessivane.log");
    AppendFile log(path);
    ASSERT_TRUE(log.open());
    RecordingSink screen;
    RecordingEvents events;
    DeviceFigures figures;
    Recorder recorder(screen, events, log, nullptr, figures);
    const LogLine line = composeLogLine(7, kTime);
    ASSERT_TRUE(recorder.append(line));
    std::remove(path.c_str());
    // The removed file stays writable through its open descriptor, so no write fails; the loss
    // shows by checking the name, and the pause makes that check due.
    std::this_thread::sleep_for(std::chrono::milliseconds(1050));
    ASSERT_TRUE(recorder.append(line));
    EXPECT_EQ(events.lines,
              (std::vector<std::string>{"log " + path +
                                        " was removed or replaced; taken up again by its name"}));
    std::ifstream in(path, std::ios::binary);
    // One line, not two: the first went into the removed file.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "07 14:03:09 12/22/26\r\n");
}

}  // namespace
}  // namespace tessivane
