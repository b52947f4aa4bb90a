/*
 * Checks how command line arguments become a Parsed result. The tests go through the parse helper,
 * which puts a program name in front, and look at one of two outcomes: filled options when the
 * program may go on, or no options and an exit status when it should end.
 */
#include "logger/options.h"

#include <gtest/gtest.h>

#include <vector>

namespace tessivane {
namespace {

Parsed parse(std::vector<const char*> args) {
    // Argument parsing starts after the program name, so without this entry the first real
    // argument would be skipped. The list is taken by value, which leaves the caller's unchanged.
    args.insert(args.begin(), "tessivane-log");
    // Whatever parseOptions prints is captured and dropped to keep the test output readable. Each
    // capture has to be ended before its stream can be captured again.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const Parsed parsed = parseOptions(static_cast<int>(args.size()), args.data());
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    return parsed;
}

TEST(OptionsTest, DefaultsLogToTessivaneLogFromTheFirstUsbAdapter) {
    const Parsed parsed = parse({});
    ASSERT_TRUE(parsed.options);
    EXPECT_EQ(parsed.options->port, "/dev/ttyUSB0");
    EXPECT_EQ(parsed.options->logPath, "Tessivane.log");
    EXPECT_EQ(parsed.options->readingsPath, "");
    EXPECT_TRUE(parsed.options->logging);
    EXPECT_FALSE(parsed.options->quiet);
    EXPECT_FALSE(parsed.options->list);
}

TEST(OptionsTest, EveryOptionInItsLongAndShortForm) {
    // Three spellings with one outcome: the value after a long name, after a short name, or joined
    // by an equals sign.
    for (const auto& args : {std::vector<const char*>{"--port", "/dev/ttyACM0", "--log", "a.log",
                                                      "--readings", "r.csv", "--no-log", "--quiet"},
                             std::vector<const char*>{"-p", "/dev/ttyACM0", "-l", "a.log", "-r",
                                                      "r.csv", "--no-log", "-q"},
                             std::vector<const char*>{"--port=/dev/ttyACM0", "--log=a.log",
                                                      "--readings=r.csv", "--no-log", "-q"}}) {
        const Parsed parsed = parse(args);
        ASSERT_TRUE(parsed.options);
        EXPECT_EQ(parsed.options->port, "/dev/ttyACM0");
        EXPECT_EQ(parsed.options->logPath, "a.log");
        EXPECT_EQ(parsed.options->readingsPath, "r.csv");
        EXPECT_FALSE(parsed.options->logging);
        EXPECT_TRUE(parsed.options->quiet);
    }
    EXPECT_TRUE(parse({"--list"}).options->list);
}

TEST(OptionsTest, HelpAndVersionEndWithZeroBadArgumentsWithTwo) {
    // Asking for help or the version ends with 0. An unknown option, a stray word, an option
    // without its value and a value given to a flag end with 2.
    const struct {
        std::vector<const char*> args;
        int status;
    } cases[] = {
        {{"--help"}, 0}, {{"-h"}, 0},     {{"--version"}, 0},     {{"-V"}, 0},    {{"--bogus"}, 2},
        {{"extra"}, 2},  {{"--port"}, 2}, {{"--quiet=maybe"}, 2}, {{"--log"}, 2}, {{"-x"}, 2},
    };
    for (const auto& c : cases) {
        const Parsed parsed = parse(c.args);
        EXPECT_FALSE(parsed.options) << c.args[0];
        EXPECT_EQ(parsed.exitStatus, c.status) << c.args[0];
    }
}

}  // namespace
}  // namespace tessivane
