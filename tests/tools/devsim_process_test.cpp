// Runs the built simulator on a pty of its own and reads the slave side the way
// the monitor does.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <fcntl.h>
#include <poll.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <climits>
#include <string>
#include <thread>
#include <vector>

#include "tests/tools/devsim_harness.h"
#include "tests/support/temp_folder.h"

namespace tessivane::devsim_test {
namespace {

using namespace std::string_literals;
using tessivane::TempFolder;

// These are ceilings, not delays: the waits end as soon as the awaited line, read failure or exit
// comes.
constexpr int kStartMs = 5000;
constexpr int kReadMs = 10000;
constexpr int kExitMs = 5000;
// About 1.04 ms a byte, so a frame byte and its 16-byte record take about 17.7 ms.
constexpr double kByteNs = 1e10 / 9600;  // 10 bits at 9600 baud

// Stray bytes, a frame byte and bytes a cooked terminal would act on inside a
// record, a pause, a truncated record.
const char* const kScript =
    "# test script\n"
    "\n"
    "bytes 41 0d 0a ff\n"
    "record UTIL 07    12.50\n"
    "record \\x0c\\x0d\\x11\\x13\\xff\\x00\\x03\\x04\\x7f\\\\ 01234\n"
    "sleep 30\n"
    "bytes 0c 55 54\n"
    "record UTIL 30   100.00\n";
// Each is 16 bytes after decoding. The second holds a NUL, so it needs the s suffix to keep its
// full length. The cut-off record is sent by a bytes command and is not listed, because the sent
// log is expected to hold whole records only.
const std::vector<std::string> kScriptRecords = {
    "UTIL 07    12.50", "\x0c\x0d\x11\x13\xff\x00\x03\x04\x7f\\ 01234"s, "UTIL 30   100.00"};
// The comment, the blank line and the sleep add no bytes. framedRecords would join the cut-off
// "UT" to the start of the next record, so the stream is compared byte for byte instead.
const std::string kScriptStream = "A\r\n\xff"s + "\x0c" + kScriptRecords[0] + "\x0c" +
                                  kScriptRecords[1] +
                                  "\x0c"
                                  "UT"
                                  "\x0c" +
                                  kScriptRecords[2];

// The clock of the --sent log.
std::int64_t monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Widening before the multiplication keeps the product in 64 bits even where time_t is
    // narrower.
    return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

// Makes the simulator hold its output for up to 10 seconds until the test opens the port, and
// close the port when done. Without --close, readSlave would end at its time limit and not with a
// failed read. The log goes into dir, so dir must outlive the run.
std::vector<std::string> withPortOptions(std::vector<std::string> args, const TempFolder& dir) {
    for (const char* option : {"--wait-open", "--wait-open-timeout", "10", "--close", "--sent"}) {
        args.push_back(option);
    }
    args.push_back(dir.file("sent"));
    return args;
}

void expectSentLogHolds(const std::string& path, const std::vector<std::string>& records) {
    const auto lines = readSentLog(path);
    // Equal sizes make the indexing below valid. A fatal failure leaves only this helper, not the
    // test that called it, so callers check the log's size again before they index it.
    ASSERT_EQ(lines.size(), records.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].hex, hex(records[i])) << "record " << i;
        if (i > 0) {
            EXPECT_GE(lines[i].ns, lines[i - 1].ns);
        }
    }
}

TEST(DevsimStream, ScriptedBytesArriveUnchanged) {
    enum class Input { ScriptFile, ScriptOnStdin, RecordOptions };
    struct Case {
        const char* name;
        Input input;
        const char* pace;
    };
    const Case cases[] = {
        {"script file, line pace", Input::ScriptFile, "line"},
        {"script file, record pace", Input::ScriptFile, "record"},
        {"script on stdin, fast", Input::ScriptOnStdin, "fast"},
        {"--record options, fast", Input::RecordOptions, "fast"},
    };
    // A fresh folder and process for each case keep one run's log from being read as another's.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        std::vector<std::string> args{"--pace", c.pace};
        std::string stdinText;
        std::string expected;
        if (c.input == Input::RecordOptions) {
            for (const char* text :
                 {"UTIL 07    12.50", R"(\x0c\x0d\x11\x13\xff\x00\x03\x04\x7f\\ 01234)",
                  "UTIL 30   100.00"}) {
                args.insert(args.end(), {"--record", text});
            }
            // The options can express whole records only, so this stream has no stray bytes and no
            // cut-off frame.
            for (const auto& record : kScriptRecords) expected += "\x0c" + record;
        } else {
            writeFile(dir.file("script"), kScript);
            args.insert(args.end(),
                        {"--script", c.input == Input::ScriptFile ? dir.file("script") : "-"});
            // With "-" the simulator takes the script from its stdin, which the harness fills and
            // closes.
            stdinText = c.input == Input::ScriptOnStdin ? kScript : "";
            expected = kScriptStream;
        }
        SimulatorProcess simulator(withPortOptions(args, dir), stdinText);
        const std::string path = simulator.readFirstLine(kStartMs);
        ASSERT_FALSE(path.empty()) << simulator.stderrText();

        // Give a simulator that does not wait time to send; --sent shows when it did.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // Taken just before the open: a record sent in answer to the open is stamped later, while
        // one sent during the sleep above is stamped earlier and fails the check below.
        const std::int64_t openedNs = monotonicNs();
        const Fd slave(openRawSlave(path));
        ASSERT_GE(slave.get(), 0) << path;
        // SIZE_MAX sets no byte limit, so reading ends with the failed read that --close causes,
        // or at kReadMs.
        const SlaveInput input = readSlave(slave.get(), SIZE_MAX, kReadMs);

        // Hex keeps control bytes and NULs readable in a failure message.
        EXPECT_EQ(hex(input.bytes), hex(expected));
        EXPECT_TRUE(input.failed) << "--close must make the read fail";
        EXPECT_EQ(simulator.waitForExit(kExitMs), 0) << simulator.stderrText();
        expectSentLogHolds(dir.file("sent"), kScriptRecords);
        const auto sent = readSentLog(dir.file("sent"));
        if (!sent.empty()) {
            EXPECT_GT(sent[0].ns, openedNs) << "sent before the port was opened (--wait-open)";
        }
        // sent[1] goes out before the sleep and sent[2] after it. The bytes command between them
        // can only widen the gap, so 30 ms is a lower bound at both pace settings and in fast
        // mode.
        if (c.input != Input::RecordOptions && sent.size() == 3) {
            EXPECT_GE(sent[2].ns - sent[1].ns, 30'000'000) << "sleep 30 was not kept";
        }
    }
}

TEST(DevsimStream, GeneratedRecordsMatchTheSentLog) {
    struct Case {
        const char* pace;
        int records;
        std::size_t readChunk;
        int readPauseMs;  // a slow reader makes the simulator meet a full pty
    };
    // The fast case yields at least 3000 * 17 = 51000 bytes. At 256 bytes a read that is 200 reads
    // or more, each followed by a 1 ms pause.
    for (const Case c :
         {Case{"line", 40, 4096, 0}, Case{"record", 40, 4096, 0}, Case{"fast", 3000, 256, 1}}) {
        SCOPED_TRACE(c.pace);
        TempFolder dir;
        SimulatorProcess simulator(
            withPortOptions({"--generate", std::to_string(c.records), "--seed", "7", "--stray", "3",
                             "--pace", c.pace},
                            dir));
        const std::string path = simulator.readFirstLine(kStartMs);
        ASSERT_FALSE(path.empty()) << simulator.stderrText();
        const Fd slave(openRawSlave(path));
        const SlaveInput input =
            readSlave(slave.get(), SIZE_MAX, kReadMs, c.readChunk, c.readPauseMs);
        EXPECT_TRUE(input.failed);
        EXPECT_EQ(simulator.waitForExit(kExitMs), 0) << simulator.stderrText();

        // Records are random, so there is no fixed text to expect: what the reader framed is
        // checked against what the simulator logged.
        const auto records = framedRecords(input.bytes);
        ASSERT_EQ(records.size(), static_cast<std::size_t>(c.records));
        // The generated records are plain text without 0x0c, so the count of that byte must equal
        // the count of records. A stray 0x0c would shift the framing of what follows.
        EXPECT_EQ(std::count(input.bytes.begin(), input.bytes.end(), '\x0c'), c.records)
            << "a stray byte was a frame byte";
        expectSentLogHolds(dir.file("sent"), records);

        const auto sent = readSentLog(dir.file("sent"));
        if (std::string(c.pace) == "line" && !sent.empty()) {
            // From the end of the first record to the end of the stream every byte takes a byte
            // time.
            const std::size_t firstEnd = input.bytes.find('\x0c') + 17;
            // The 25e6 is 25 ms of slack for uneven wakeups. Without any stray bytes, 39 records
            // follow the first: 663 bytes or about 690.6 ms, so the limit would be about 665.6 ms.
            const double minimumNs = (input.bytes.size() - firstEnd) * kByteNs - 25e6;
            EXPECT_GE(sent.back().ns - sent.front().ns, minimumNs) << "faster than 9600 baud";
        }
    }
}

TEST(DevsimStream, RecordPaceWritesWholeRecordsOnTheLinesClock) {
    constexpr int kRecords = 120;
    constexpr double kRecordNs = 17 * kByteNs;  // the frame byte and 16
    TempFolder dir;
    SimulatorProcess simulator(withPortOptions(
        {"--generate", std::to_string(kRecords), "--seed", "2", "--pace", "record"}, dir));
    const std::string path = simulator.readFirstLine(kStartMs);
    ASSERT_FALSE(path.empty()) << simulator.stderrText();
    const Fd slave(openRawSlave(path));
    // Read by read: a record written whole is there whole when a waiting reader wakes.
    std::string bytes;
    int partReads = 0;
    // One read a record needs 120 passes plus one for the end; the limit of 240 leaves room for
    // split records and still bounds the loop.
    for (int reads = 0; reads < 2 * kRecords; ++reads) {
        pollfd waiting{slave.get(), POLLIN, 0};
        if (poll(&waiting, 1, kReadMs) <= 0) break;
        char buffer[4096];
        const ssize_t count = read(slave.get(), buffer, sizeof buffer);
        if (count <= 0) break;  // --close: the end
        // A reader the machine held back may take two at once, never a piece of one.
        if (count % 17 != 0 || buffer[0] != '\x0c') ++partReads;
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
    EXPECT_EQ(partReads, 0) << "a record came in pieces";
    EXPECT_EQ(simulator.waitForExit(kExitMs), 0) << simulator.stderrText();
    ASSERT_EQ(framedRecords(bytes).size(), static_cast<std::size_t>(kRecords));
    // Framing skips stray bytes, so the record count alone would not reveal them; the total must
    // be exactly 2040 bytes.
    EXPECT_EQ(bytes.size(), 17u * kRecords) << "no stray bytes were asked for";

    // Each record leaves when the line would have sent its last byte, timed from the first, so
    // late wakeups do not add up: the last records are where the line's clock puts them (the
    // median of their lateness, which one late wakeup does not move).
    const auto sent = readSentLog(dir.file("sent"));
    ASSERT_EQ(sent.size(), static_cast<std::size_t>(kRecords));
    std::vector<double> lastOffsNs;
    // Looks at records 100 to 119 only, where an error repeated for each record has had time to
    // add up.
    for (std::size_t i = sent.size() - 20; i < sent.size(); ++i) {
        // Record 100 is due 100 * 17.7 ms, about 1.77 s, after the first. The result is its
        // lateness, negative when it came early.
        lastOffsNs.push_back((sent[i].ns - sent[0].ns) - i * kRecordNs);
    }
    // Only index 10 is in its sorted place afterwards: the upper of the two middle values of 20.
    // It must lie within about 8.9 ms of the due time.
    std::nth_element(lastOffsNs.begin(), lastOffsNs.begin() + 10, lastOffsNs.end());
    EXPECT_LT(std::abs(lastOffsNs[10]), kRecordNs / 2) << "drifted from the line's clock";
    // 119 intervals separate the first record from the last. Half an interval of slack leaves
    // 118.5, or about 2.1 s.
    EXPECT_GT(sent.back().ns - sent.front().ns, (kRecords - 1.5) * kRecordNs)
        << "faster than the line";
}

TEST(DevsimPort, KeepsThePortOpenUntilSigterm) {
    // Bytes a cooked terminal would map, swallow or hold back for a line end.
    const std::string record = "UTIL 1\r\x11\x13\x7f\x03\x04\xff\x1a\n\\"s;
    TempFolder dir;
    const std::string link = dir.file("port");
    // There is no --close here, so the simulator is expected to run until it is signalled.
    SimulatorProcess simulator({"--record", R"(UTIL 1\x0d\x11\x13\x7f\x03\x04\xff\x1a\x0a\\)",
                                "--wait-open", "--wait-open-timeout", "10", "--link", link,
                                "--sent", dir.file("sent")});
    const std::string path = simulator.readFirstLine(kStartMs);
    ASSERT_FALSE(path.empty()) << simulator.stderrText();
    char target[256] = {};
    // readlink writes no terminator; the zeroed array, with one byte held back, supplies it.
    ASSERT_GT(readlink(link.c_str(), target, sizeof target - 1), 0);
    EXPECT_EQ(path, target);

    // Opened without touching its settings: the simulator has made the pty raw.
    const Fd slave(open(link.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK));
    // 17 is the frame byte and the record. Asking for exactly that many returns at once, since no
    // failed read will end the stream here.
    EXPECT_EQ(hex(readSlave(slave.get(), 17, kReadMs).bytes), hex("\x0c" + record));
    // This read has to run out its 300 ms: bytes would mean extra output, and a failure would mean
    // a closed port.
    const SlaveInput idle = readSlave(slave.get(), SIZE_MAX, 300);
    EXPECT_EQ(idle.bytes, "");
    EXPECT_FALSE(idle.failed) << "the port must stay open after the last record";
    EXPECT_FALSE(simulator.waitForExit(0));

    simulator.sendSignal(SIGTERM);
    // A process killed by the signal would give 128 + 15 = 143, so 0 shows that the simulator
    // handled SIGTERM and shut down by itself.
    EXPECT_EQ(simulator.waitForExit(kExitMs), 0) << simulator.stderrText();
    EXPECT_TRUE(readSlave(slave.get(), SIZE_MAX, kReadMs).failed);
    expectSentLogHolds(dir.file("sent"), {record});
    struct stat unused {};
    // lstat looks at the link itself. stat would follow it to the vanished pty and fail even if
    // the link were still there.
    EXPECT_NE(lstat(link.c_str(), &unused), 0) << "the link outlived the simulator";
}

TEST(DevsimPort, WaitOpenTimeoutFailsWhenNobodyOpens) {
    SimulatorProcess simulator(
        {"--record", "UTIL 01     1.00", "--wait-open", "--wait-open-timeout", "0.3"});
    const auto start = std::chrono::steady_clock::now();
    const std::string path = simulator.readFirstLine(kStartMs);
    ASSERT_FALSE(path.empty());
    const auto status = simulator.waitForExit(kExitMs);
    ASSERT_TRUE(status) << "still waiting";
    EXPECT_EQ(*status, 1);
    // The clock starts only after the process was launched, so part of its 0.3 s may already have
    // passed; 250 ms allows for that.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
    EXPECT_NE(simulator.stderrText().find("no process opened " + path), std::string::npos);
}

TEST(DevsimArgs, BadArgumentsExitWithStatus2) {
    const std::string record = "UTIL 01     1.00";
    // "--generate 5" is valid on its own, so in the cases that begin with it the fault lies in
    // what follows: an unknown option, a value out of range, a value given to a flag, or an option
    // that needs another one.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--generate", "5", "--record", record},
        {"--record", "too short"},
        {"--record", R"(UTIL 01 \q   1.00)"},
        {"--generate", "5", "--channels", "31"},
        {"--generate", "many"},
        {"--generate"},
        {"--generate", "5", "--pace", "slow"},
        {"--generate", "5", "--bogus"},
        {"--generate", "5", "--close=yes"},
        {"--generate", "5", "--wait-open=yes"},
        {"--generate", "5", "--generate", "x"},
        {"--generate", "5", "-x"},
        {"--record", record, "--seed", "3"},
        {"--generate", "5", "--wait-open-timeout", "1"},
        {"--generate", "5", "--wait-open", "--wait-open-timeout", "0"},
        {"--generate", "5", "--tty", "/dev/null"},
        {"--script", "/nonexistent/script"},
        {"stray-argument"},
    };
    for (const auto& args : cases) {
        std::string shown;
        for (const auto& arg : args) shown += arg + " ";
        SCOPED_TRACE(shown);
        SimulatorProcess simulator(args);
        // An exit closes stdout, so this returns without using up kStartMs. Bad arguments must be
        // found before a port path is printed.
        EXPECT_EQ(simulator.readFirstLine(kStartMs), "") << "opened a port all the same";
        // Status 2 sets a usage error apart from the 1 of a run that fails later, as when nobody
        // opens the port.
        EXPECT_EQ(simulator.waitForExit(kExitMs), 2);
        const std::string error = simulator.stderrText();
        // rfind with position 0 can match only at the very start.
        EXPECT_EQ(error.rfind("tessivane-devsim: ", 0), 0u) << error;
        // The first newline must also be the last character, so the message is a single line.
        // Empty text would pass this check alone, since both sides wrap to npos; the prefix check
        // above rules that out.
        EXPECT_EQ(error.find('\n'), error.size() - 1) << error;
    }
}

}  // namespace
}  // namespace tessivane::devsim_test
