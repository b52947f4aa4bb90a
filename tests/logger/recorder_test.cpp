#include "logger/recorder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <vector>

#include "tests/fakes/fake_ports.h"
#include "recording_events.h"
#include "logger/csv_row.h"

namespace tessivane {
namespace {

Value value(const char* text, float number) {
    Value v{};
    std::snprintf(v.text, sizeof v.text, "%s", text);
    v.number = number;
    return v;
}

TEST(RecorderTest, EveryReadingBecomesARowAndTheScreenSeesTheRest) {
    const std::string path = testing::TempDir() + "recorder_readings.csv";
    std::remove(path.c_str());
    AppendFile log("unused.log");
    AppendFile readings(path);
    ASSERT_TRUE(readings.open(kReadingsHeader));
    RecordingDisplay screen;
    RecordingEvents events;
    DeviceFigures figures;
    Recorder recorder(screen, events, log, &readings, figures);
    recorder.showRecord("UTIL 99    1.00", 99, nullptr);
    recorder.takeReading(99, value("   1.00", 1.0f));
    recorder.showRecord("UTIL 03    2.50", 3, "   2.50");
    recorder.takeReading(3, value("   2.50", 2.5f));
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_TRUE(std::regex_match(text.str(), std::regex("time,channel,value_text,value\r\n"
                                                        "[-0-9T:.+]{29},99,\"   1.00\",1\r\n"
                                                        "[-0-9T:.+]{29},3,\"   2.50\",2.5\r\n")))
        << text.str();
    EXPECT_EQ(screen.events, (std::vector<std::string>{"in:UTIL 99    1.00", "in:UTIL 03    2.50",
                                                        "3:   2.50"}));
    EXPECT_TRUE(events.lines.empty());
    std::remove(path.c_str());
}

TEST(RecorderTest, FailuresAreToldOnceWithTheFileAndWhy) {
    AppendFile log("/dev/full");
    AppendFile readings("/dev/full");
    ASSERT_TRUE(readings.open());
    RecordingDisplay screen;
    RecordingEvents events;
    DeviceFigures figures;
    Recorder recorder(screen, events, log, &readings, figures);
    recorder.takeReading(1, value("   1.00", 1.0f));
    recorder.takeReading(1, value("   2.00", 2.0f));
    ASSERT_TRUE(log.open());
    log.append("x", 1);
    recorder.reportLogFailure();
    EXPECT_EQ(events.lines,
              (std::vector<std::string>{
                  "readings /dev/full unusable: No space left on device",
                  "log /dev/full unusable: No space left on device; logging is off"}));
    EXPECT_EQ(screen.events, (std::vector<std::string>{"log failed"}));
    // Told once, counted every time.
    EXPECT_EQ(figures.writeFailures(TrackedFile::Readings), 2u);
    EXPECT_EQ(figures.fileState(TrackedFile::Readings), FileState::Unusable);
}

TEST(RecorderTest, WithoutAReadingsFileNothingIsWritten) {
    AppendFile log("unused.log");
    RecordingDisplay screen;
    RecordingEvents events;
    DeviceFigures figures;
    Recorder recorder(screen, events, log, nullptr, figures);
    recorder.takeReading(1, value("   1.00", 1.0f));
    EXPECT_TRUE(events.lines.empty());
}

}  // namespace
}  // namespace tessivane
