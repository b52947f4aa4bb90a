#include "acquisition/reader.h"

#include <gtest/gtest.h>

#include "tests/fakes/fake_ports.h"

namespace tessivane {
namespace {

class ReaderTest : public ::testing::Test {
protected:
    int run(const std::string& stream, int maxChunk = 1 << 30) {
        line = MemoryLine(stream, maxChunk);
        return run();
    }
    int run() { return runReader({line, display, log, clock, logging, stop}); }

    MemoryLine line;
    RecordingSink display;
    MemoryLog log;
    FixedClock clock;
    LoggingSwitch logging;
    FlagStop stop;
};

using Events = std::vector<std::string>;

// What the Incoming Data box shows for a framed record.
std::string shown(const std::string& framedRecord) { return "in:" + framedRecord.substr(1); }

TEST_F(ReaderTest, SkipsStrayBytesUpToTheFormFeed) {
    run("xy\x0d\xff" + framed("07", "  12.50"));
    EXPECT_EQ(display.events, (Events{"in:UTIL 07    12.50", "7:  12.50"}));
}

TEST_F(ReaderTest, FormFeedInsideARecordIsData) {
    run("\f\fUTIL08  1234567" + framed("09", "   2.00"));
    EXPECT_EQ(display.events, (Events{"in:\fUTIL08  1234567", "8:1234567",
                                      shown(framed("09", "   2.00")), "9:   2.00"}));
}

TEST_F(ReaderTest, ShortReadsAndPausesInsideARecordAreReadOn) {
    const std::string first = framed("05", "  42.00");
    const std::string second = framed("06", "   1.00");
    const Events whole{shown(first), "5:  42.00", shown(second), "6:   1.00"};
    struct Case {
        const char* what;
        MemoryLine line;
    } cases[] = {
        {"reads that return after 10 bytes", MemoryLine(first + second, 10)},
        {"reads of one byte", MemoryLine(first + second, 1)},
        {"time-outs inside the record",
         std::move(MemoryLine(first.substr(0, 11)).thenQuiet(3).then(first.substr(11) + second))},
        {"time-outs before the form feed and after it",
         std::move(
             MemoryLine("x").thenQuiet(2).then("").thenQuiet(2).then(first.substr(1) + second))},
    };
    for (Case& c : cases) {
        display.events.clear();
        line = std::move(c.line);
        run();
        EXPECT_EQ(display.events, whole) << c.what;
        EXPECT_EQ(line.opens, 2) << c.what << ": a time-out is no failure";
    }
}

TEST_F(ReaderTest, ChannelsWithoutABoxShowOnlyTheRecord) {
    Events expected;
    std::string stream;
    for (const char* channel : {"  ", "00", "31", "99", "-3"}) {
        stream += framed(channel, "   1.00");
        expected.push_back(shown(framed(channel, "   1.00")));
    }
    run(stream);
    EXPECT_EQ(display.events, expected);
}

TEST_F(ReaderTest, EveryRecordsReadingIsHandedOverWhateverItsChannel) {
    run(framed("31", " 1.5e1 ") + framed("-3", "  abc  ") + framed("  ", "   2.00") +
        std::string("\fUT\0L 07  12", 13) + '\0' + "4.50");
    EXPECT_EQ(display.readings, (Events{"31| 1.5e1 |15.000000", "-3|  abc  |0.000000",
                                        "0|   2.00|2.000000", "7|12|12.000000"}));
}

TEST_F(ReaderTest, LogsRisesFromTheThirdReadingWhileLogging) {
    logging.set(true);
    display.onIncoming = [this] { logging.set(true); };  // the reader clears it at start
    run(framed("03", "    5.0") + framed("03", "    6.0") + framed("03", "    7.0") +
        framed("03", "    6.5") + framed("03", "    8.0"));
    EXPECT_EQ(log.lines, (Events{"03 14:03:09 11/05/04\r\n", "03 14:03:09 11/05/04\r\n"}));
}

// A reading the clock ticks for: a log line and the reading it came from
// show the same second even where the clock moves on between them.
TEST_F(ReaderTest, EachRecordReadsTheClockOnceForItsReadingAndItsLogLine) {
    logging.set(true);
    clock.ticking = true;
    run(framed("03", "    5.0") + framed("03", "    6.0") + framed("03", "    7.0") +
        framed("04", "    1.0") + framed("03", "    8.0"));
    EXPECT_EQ(clock.readings, 5);
    ASSERT_EQ(display.readingTimes.size(), 5u);
    EXPECT_EQ(display.readingTimes[2].second, 11);
    EXPECT_EQ(display.readingTimes[4].second, 13);
    EXPECT_EQ(log.lines, (Events{"03 14:03:11 11/05/04\r\n", "03 14:03:13 11/05/04\r\n"}));
}

TEST_F(ReaderTest, RisesAreToldWhetherLoggingOrNotAtTheTimeOfTheirRecord) {
    clock.ticking = true;
    int shown = 0;
    // Logging is on for the fifth record only.
    display.onIncoming = [&] { logging.set(++shown == 5); };
    run(framed("03", "    5.0") + framed("03", "    6.0") + framed("03", "    7.0") +
        framed("04", "    1.0") + framed("03", "    8.0") + framed("03", "    7.5") +
        framed("03", "    9.0"));
    EXPECT_EQ(display.rises, (Events{"3 14:03:11", "3 14:03:13", "3 14:03:15"}));
    EXPECT_EQ(log.lines, (Events{"03 14:03:13 11/05/04\r\n"}));
}

TEST_F(ReaderTest, LeavesTheLoggingSwitchAsTheCallerSetIt) {
    logging.set(true);
    run(framed("03", "    5.0") + framed("03", "    6.0") + framed("03", "    7.0"));
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST_F(ReaderTest, RiseAfterLoggingIsSwitchedOnIsLoggedAtOnce) {
    int shown = 0;
    display.onIncoming = [&] {
        if (++shown == 4) logging.set(true);
    };
    run(framed("04", "    1.0") + framed("04", "    2.0") + framed("04", "    3.0") +
        framed("04", "    4.0"));
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST_F(ReaderTest, ChannelZeroIsLoggedAsDoubleZeroAndOutOfTableNever) {
    display.onIncoming = [this] { logging.set(true); };
    std::string stream;
    for (const char* v : {"    1.0", "    2.0", "    3.0"})
        stream += framed("  ", v) + framed("31", v) + framed("-3", v);
    run(stream);
    EXPECT_EQ(log.lines, (Events{"00 14:03:09 11/05/04\r\n"}));
}

TEST_F(ReaderTest, FailedAppendSwitchesLoggingOffAndReportsOnceWithItsReason) {
    const std::string told = "log failed: 28";
    // The user switches logging on until told it failed.
    display.onIncoming = [&] {
        const Events& e = display.events;
        if (std::find(e.begin(), e.end(), told) == e.end()) logging.set(true);
    };
    log.failing = 28;
    run(framed("02", "    1.0") + framed("02", "    2.0") + framed("02", "    3.0") +
        framed("02", "    4.0"));
    EXPECT_FALSE(logging.isOn());
    EXPECT_EQ(std::count(display.events.begin(), display.events.end(), told), 1);
}

TEST_F(ReaderTest, LeavesLineAndDisplayAloneOnceStopped) {
    display.onIncoming = [this] { stop.stop = true; };
    EXPECT_EQ(run(framed("01", "    1.0") + framed("02", "    2.0")), kReaderStopped);
    EXPECT_EQ(display.events, (Events{shown(framed("01", "    1.0")), "1:    1.0"}));
    EXPECT_EQ(line.reads, 2);
    EXPECT_EQ(display.notes, (Events{"opened"})) << "a stop is no device gone";
}

TEST_F(ReaderTest, StopDuringARecordReadLeavesTheRecordUnshown) {
    line.then(framed("01", "    1.0").substr(0, 8))
        .thenCall([this] { stop.stop = true; })
        .then(framed("01", "    1.0").substr(8));
    EXPECT_EQ(run(), kReaderStopped);
    EXPECT_TRUE(display.events.empty());
    EXPECT_EQ(line.reads, 3);  // the form feed, the record's two parts
}

TEST_F(ReaderTest, LineGoneForGoodWaitsForTheStop) {
    EXPECT_EQ(run(framed("01", "    1.0")), kReaderStopped);
    EXPECT_EQ(stop.waits, 1);
    EXPECT_EQ(line.reads, 3);  // form feed, record, the read that found the line gone
    EXPECT_EQ(line.opens, 2);
    EXPECT_EQ(stop.waitedMilliseconds, kReopenIntervalMilliseconds);
}

TEST_F(ReaderTest, LineThatNeverOpensIsNotRead) {
    EXPECT_EQ(run(), kReaderStopped);
    EXPECT_EQ(line.opens, 1);
    EXPECT_EQ(line.reads, 0);
    EXPECT_EQ(stop.waitedMilliseconds, 0);
}

TEST_F(ReaderTest, PortThatOpensButFailsAtOnceIsTriedOnlyEverySecond) {
    for (int i = 0; i < 5; ++i) line.thenGone(0);
    EXPECT_EQ(run(), kReaderStopped);
    EXPECT_EQ(line.opens, 6);
    EXPECT_EQ(stop.waitedMilliseconds, 5 * kReopenIntervalMilliseconds);
}

TEST_F(ReaderTest, DeviceAwayIsOpenedAgainEverySecondWithTheSameTable) {
    logging.set(true);
    const std::string cut = framed("03", "    9.0").substr(0, 10);
    line.thenGone(2)  // not there at start
        .then(framed("03", "    5.0") + framed("03", "    6.0") + cut)
        .thenGone(3)
        .then(framed("03", "    7.0"));
    EXPECT_EQ(run(), kReaderStopped);
    EXPECT_EQ(line.opens, 2 + 1 + 3 + 1 + 1);  // away, back, away, back, gone for good
    // Each try after the line was gone comes a second after the one before.
    EXPECT_EQ(stop.waitedMilliseconds, (2 + 4 + 1) * kReopenIntervalMilliseconds);
    // The record cut by the unplugging is not taken; the third reading
    // after the gap is a rise of the same series.
    EXPECT_EQ(display.events,
              (Events{shown(framed("03", "    5.0")), "3:    5.0", shown(framed("03", "    6.0")),
                      "3:    6.0", shown(framed("03", "    7.0")), "3:    7.0"}));
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(display.notes, (Events{"opened", "gone", "opened", "rise 3", "gone"}));
}

TEST_F(ReaderTest, HeldOrDeniedLineIsToldOnceAndTriedAgainUntilItOpens) {
    // Held (another instance reads it) or denied (a permission, another
    // program), at the start or after a replug: each is told once until it
    // changes, tried again every second like a missing device, and read
    // once it opens.
    using Opened = LineSource::Opened;
    const std::string first = framed("01", "    1.0"), second = framed("01", "    2.0");
    const std::string third = framed("01", "    3.0");
    struct Case {
        const char* what;
        MemoryLine line;
        int opens;  // the last finds the device gone for good
        Events told;
    } cases[] = {
        {"held at the start",
         std::move(MemoryLine().thenGone(3, Opened::Held).then(first)),
         5,
         {"line held"}},
        {"denied at the start",
         std::move(MemoryLine().thenGone(3, Opened::Denied).then(first)),
         5,
         {"line denied"}},
        {"denied, away, denied again, held",
         std::move(MemoryLine()
                       .thenGone(2, Opened::Denied)
                       .thenGone(1)
                       .thenGone(1, Opened::Denied)
                       .thenGone(2, Opened::Held)
                       .then(first)),
         8,
         {"line denied", "line held"}},
        {"denied after a replug",
         std::move(MemoryLine(first + second).thenGone(2, Opened::Denied).then(third)),
         5,
         {"line denied"}},
    };
    for (Case& c : cases) {
        display.events.clear();
        stop = FlagStop();
        line = std::move(c.line);
        EXPECT_EQ(run(), kReaderStopped) << c.what;
        EXPECT_EQ(line.opens, c.opens) << c.what;
        Events told;
        for (const std::string& event : display.events)
            if (event.rfind("line ", 0) == 0) told.push_back(event);
        EXPECT_EQ(told, c.told) << c.what;
        EXPECT_NE(std::find(display.events.begin(), display.events.end(), shown(first)),
                  display.events.end())
            << c.what << ": read once it opened";
    }
}

TEST_F(ReaderTest, ReadsThatKeepFailingArePacedUpToTheReopenIntervalAndRecover) {
    const std::string first = framed("05", "    1.0");
    line = MemoryLine(first.substr(0, 6));
    line.thenFailedReads(12).then(first.substr(6)).thenFailedReads(2).then(framed("06", "    2.0"));
    run();
    EXPECT_EQ(display.events,
              (Events{shown(first), "5:    1.0", shown(framed("06", "    2.0")), "6:    2.0"}));
    // Twice as long each time, up to the interval; a read that succeeds
    // starts over; the last is the wait before opening the gone line again.
    EXPECT_EQ(stop.timedWaits, (std::vector<int>{10, 20, 40, 80, 160, 320, 640, 1000, 1000, 1000,
                                                 1000, 1000, 10, 20, kReopenIntervalMilliseconds}));
}

TEST_F(ReaderTest, StopDuringAPauseAfterAFailedReadEndsTheReader) {
    line.thenFailedReads(1000);
    stop.stopAfterMilliseconds = 5000;
    EXPECT_EQ(run(), kReaderStopped);
    EXPECT_LT(line.reads, 20);
    EXPECT_EQ(line.opens, 1);
}

// What a front end that counts needs beside the log: every rise by the
// rules with logging off, stray bytes per gap, the line's comings and goings.
TEST_F(ReaderTest, TellsRisesStrayBytesAndTheLineWhetherOrNotLogging) {
    for (const int switchedOn : {0, 1}) {
        SCOPED_TRACE(switchedOn);
        display.notes.clear();
        log.lines.clear();
        logging.set(switchedOn);
        line = MemoryLine("xy\x0d\xff" + framed("03", "    5.0") + framed("03", "    6.0") + "ab" +
                          framed("03", "    7.0"));
        line.thenGone(1).then(framed("03", "    6.5") + "z" + framed("31", "    9.0") +
                              framed("03", "    8.0"));
        run();
        EXPECT_EQ(display.notes, (Events{"opened", "stray 4", "stray 2", "rise 3", "gone", "opened",
                                         "stray 1", "rise 3", "gone"}));
        EXPECT_EQ(log.lines.size(), switchedOn == 1 ? 2u : 0u);
    }
}

TEST_F(ReaderTest, StoppedReaderDoesNotTellTheLineGone) {
    line.then(framed("01", "    1.0").substr(0, 8)).thenCall([this] { stop.stop = true; });
    EXPECT_EQ(run(), kReaderStopped);
    EXPECT_EQ(display.notes, (Events{"opened"}));
}

TEST_F(ReaderTest, StopWhileTheDeviceIsAwayEndsTheWait) {
    line.thenGone(1000);
    stop.stopAfterMilliseconds = 3 * kReopenIntervalMilliseconds;
    EXPECT_EQ(run(), kReaderStopped);
    EXPECT_EQ(line.opens, 3);
    EXPECT_EQ(line.reads, 0);
}

}  // namespace
}  // namespace tessivane
