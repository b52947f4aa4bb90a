/*
 * Runs the command-line parser on lists of arguments and checks what comes back: either a full set
 * of options, or none and the status the program should end with, 0 after help or version and 2
 * after a refusal. One helper makes the call for all the tests and swallows what the parser
 * prints, so the wording of messages is not checked here. The exit status is looked at only where
 * no options came back.
 */
#include "logger/options.h"

#include <gtest/gtest.h>

#include <vector>

namespace tessivane {
namespace {

// Takes the list by value because it puts the program's name in front, where argv[0] belongs; the
// tests give only what follows it.
Parsed parse(std::vector<const char*> args) {
    args.insert(args.begin(), "tessivane-log");
    // Help and complaints would otherwise end up in the middle of the test report. GoogleTest
    // allows one capture of each stream at a time, so both have to be ended below before parse()
    // can run again.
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
    // The third list uses the --name=value form. All three have to give the same options, so one
    // set of checks serves them.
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

// A name given with --device is refused when it holds a character that doesn't fit, while one
// taken from the port is adapted: each such character becomes an underscore, so "a+b c\n#" gives
// "a_b_c__". A slash would add a level to an MQTT topic, and '+' and '#' are its wildcards.
// "/dev/" has no last part to take a name from and is refused.
TEST(OptionsTest, DeviceNameIsGivenOrThePortsLastPartAndNeverLeavesItsPlace) {
    const struct {
        std::vector<const char*> args;
        const char* device;  // nullptr: refused with status 2
    } cases[] = {
        {{}, "ttyUSB0"},
        {{"--port", "/dev/ttyTessivane0"}, "ttyTessivane0"},
        {{"--port", "/dev/serial/by-id/usb-FTDI_FT232R-if00-port0"}, "usb-FTDI_FT232R-if00-port0"},
        {{"--port", "/dev/ttyS0", "--device", "lab-3.bench_a"}, "lab-3.bench_a"},
        {{"-d", "x", "--port", "/dev/a+b"}, "x"},
        {{"--device", ""}, nullptr},
        {{"--device", "a/b"}, nullptr},
        {{"--device", "a+"}, nullptr},
        {{"--device", "#"}, nullptr},
        {{"--device", "two words"}, nullptr},
        {{"--device", "tab\there"}, nullptr},
        {{"--device", "caf\xc3\xa9"}, nullptr},
        {{"--port", "/dev/a+b c\n#"}, "a_b_c__"},
        {{"--port", "/dev/"}, nullptr},
    };
    for (const auto& c : cases) {
        const Parsed parsed = parse(c.args);
        // The first row has no arguments, and back() on an empty vector is undefined, so that row
        // gets a label of its own.
        const std::string what = c.args.empty() ? "defaults" : c.args.back();
        if (c.device == nullptr) {
            EXPECT_FALSE(parsed.options) << what;
            EXPECT_EQ(parsed.exitStatus, 2) << what;
        } else {
            ASSERT_TRUE(parsed.options) << what;
            EXPECT_EQ(parsed.options->device, c.device) << what;
        }
    }
}

TEST(OptionsTest, MetricsAreOffUnlessAnAddressIsGivenAndABadOneEndsWithTwo) {
    EXPECT_EQ(parse({}).options->metricsAddress, "");
    const Parsed parsed = parse({"--metrics", "[::1]:9464"});
    ASSERT_TRUE(parsed.options);
    EXPECT_EQ(parsed.options->metricsAddress, "[::1]:9464");
    // A host name in place of a numeric address is already refused while parsing.
    const Parsed refused = parse({"--metrics", "localhost:9464"});
    EXPECT_FALSE(refused.options);
    EXPECT_EQ(refused.exitStatus, 2);
}

TEST(OptionsTest, MqttDefaultsToTheDevicesTopicsAndRefusesOptionsThatDoNotFit) {
    const Parsed plain = parse({"--port", "/dev/ttyTessivane0", "--mqtt", "mqtt://broker.lan"});
    ASSERT_TRUE(plain.options);
    // This machine's name too: the same port name on two hosts is two
    // identities on one broker.
    const std::string host = topicHostName();
    EXPECT_EQ(plain.options->mqtt.topicPrefix, "tessivane/" + host + "/ttyTessivane0");
    // Made of the same three parts as the topic prefix, joined by hyphens. An MQTT broker drops
    // the older connection when a second client comes with the same id, so two loggers must not
    // share one.
    EXPECT_EQ(plain.options->mqtt.clientId, "tessivane-" + host + "-ttyTessivane0");
    EXPECT_EQ(plain.options->mqtt.discoveryPrefix, "homeassistant");
    EXPECT_EQ(plain.options->mqtt.broker.port, 1883);
    EXPECT_EQ(plain.options->mqtt.queueLength, 10000);
    EXPECT_FALSE(parse({}).options->mqtt.broker.tls);
    const Parsed tls = parse({"--mqtt", "mqtts://broker.lan", "--mqtt-ca", "ca.crt", "--mqtt-topic",
                              "site/line 3", "--mqtt-queue", "50"});
    ASSERT_TRUE(tls.options);
    // A space is allowed in a topic and is kept as given; only the rows below with '+' or '#' are
    // refused for their characters.
    EXPECT_EQ(tls.options->mqtt.topicPrefix, "site/line 3");
    EXPECT_EQ(tls.options->mqtt.queueLength, 50);
    for (const auto& args :
         {std::vector<const char*>{"--mqtt", "broker.lan"},
          std::vector<const char*>{"--mqtt", "mqtt://u:p@broker.lan"},
          std::vector<const char*>{"--mqtt-topic", "site"},
          std::vector<const char*>{"--mqtt-auth", "a"},
          std::vector<const char*>{"--mqtt", "mqtt://b", "--mqtt-ca", "c"},
          std::vector<const char*>{"--mqtt", "mqtt://b", "--mqtt-topic", "a/#"},
          std::vector<const char*>{"--mqtt", "mqtt://b", "--mqtt-topic", "+"},
          std::vector<const char*>{"--mqtt", "mqtt://b", "--mqtt-discovery-prefix", "ha/#"},
          std::vector<const char*>{"--mqtt", "mqtt://b", "--mqtt-discovery-prefix", ""},
          std::vector<const char*>{"--mqtt", "mqtt://b", "--mqtt-queue", "0"}}) {
        const Parsed refused = parse(args);
        EXPECT_FALSE(refused.options) << args[1];
        EXPECT_EQ(refused.exitStatus, 2) << args[1];
    }
}

}  // namespace
}  // namespace tessivane
