// The MQTT parts that need no broker: the broker's address, the
// credentials file, the payloads, the outbox between the two threads.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>

#include "tests/fakes/fake_ports.h"
#include "logger/mqtt/broker_address.h"
#include "logger/mqtt/credentials.h"
#include "logger/mqtt/outbox.h"
#include "logger/mqtt/topics.h"
#include "tests/support/temp_folder.h"

namespace tessivane {
namespace {

TEST(BrokerAddressTest, HostPortAndTlsOrWhatIsWrong) {
    const struct {
        const char* text;
        const char* host;
        int port;
        bool tls;
        const char* problem;
    } cases[] = {
        {"mqtt://broker.lan", "broker.lan", 1883, false, ""},
        {"mqtts://broker.lan", "broker.lan", 8883, true, ""},
        {"mqtt://10.0.0.7:1884", "10.0.0.7", 1884, false, ""},
        {"mqtts://[::1]:8884", "::1", 8884, true, ""},
        {"mqtt://[fe80::1]", "fe80::1", 1883, false, ""},
        {"tcp://broker", "", 0, false, "is not mqtt://HOST[:PORT] or mqtts://HOST[:PORT]"},
        {"broker:1883", "", 0, false, "is not mqtt://HOST[:PORT] or mqtts://HOST[:PORT]"},
        {"mqtt://user:pw@broker", "", 0, false,
         "holds a user name; credentials go in a file (--mqtt-auth)"},
        {"mqtt://broker/topic", "", 0, false, "has more than HOST[:PORT]"},
        {"mqtt://", "", 0, false, "names no host"},
        {"mqtt://:1883", "", 0, false, "names no host"},
        {"mqtt://broker:", "", 0, false, "has a ':' without a port"},
        {"mqtt://broker:0", "", 0, false, "has a port that is not a number from 1 to 65535"},
        {"mqtt://broker:65536", "", 0, false, "has a port that is not a number from 1 to 65535"},
        {"mqtt://broker:18x3", "", 0, false, "has a port that is not a number from 1 to 65535"},
        {"mqtt://[::1", "", 0, false, "has an IPv6 address without its ']'"},
        {"mqtt://[::1]x", "", 0, false, "has something after the IPv6 address"},
    };
    for (const auto& c : cases) {
        BrokerAddress address;
        EXPECT_EQ(parseBrokerAddress(c.text, address), c.problem) << c.text;
        if (*c.problem != '\0') continue;
        EXPECT_EQ(address.host, c.host) << c.text;
        EXPECT_EQ(address.port, c.port) << c.text;
        EXPECT_EQ(address.tls, c.tls) << c.text;
    }
    BrokerAddress v6;
    parseBrokerAddress("mqtts://[::1]", v6);
    EXPECT_EQ(v6.text(), "mqtts://[::1]:8883");
}

class CredentialsTest : public ::testing::Test {
protected:
    std::string write(const std::string& text, mode_t mode) {
        std::ofstream(path_, std::ios::binary) << text;
        chmod(path_.c_str(), mode);
        return path_;
    }
    const TempFolder folder_;
    const std::string path_ = folder_.file("credentials");
};

TEST_F(CredentialsTest, OneLineSplitAtTheFirstColon) {
    for (const char* text : {"logger:pa:ss word\n", "logger:pa:ss word\r\n", "logger:pa:ss word"}) {
        Credentials credentials;
        EXPECT_EQ(readCredentials(write(text, 0600), credentials), "");
        EXPECT_EQ(credentials.username, "logger");
        EXPECT_EQ(credentials.password, "pa:ss word");
    }
    Credentials empty;
    EXPECT_EQ(readCredentials(write("logger:\n", 0400), empty), "");
    EXPECT_EQ(empty.password, "");
}

TEST_F(CredentialsTest, RefusedWithWhyAndNeverWithThePassword) {
    const std::string what = "mqtt credentials " + path_ + ": ";
    const struct {
        const char* text;
        mode_t mode;
        std::string problem;
    } cases[] = {
        {"logger:s3cret\n", 0640, "the group or others may read it (chmod 600 " + path_ + ")"},
        {"logger:s3cret\n", 0604, "the group or others may read it (chmod 600 " + path_ + ")"},
        {"s3cret\n", 0600, "not one line USERNAME:PASSWORD"},
        {":s3cret\n", 0600, "not one line USERNAME:PASSWORD"},
        {"logger:s3cret\nmore\n", 0600, "not one line USERNAME:PASSWORD"},
        {"", 0600, "not one line USERNAME:PASSWORD"},
    };
    for (const auto& c : cases) {
        Credentials credentials;
        const std::string problem = readCredentials(write(c.text, c.mode), credentials);
        EXPECT_EQ(problem, what + c.problem) << c.text;
        EXPECT_EQ(problem.find("s3cret"), std::string::npos);
    }
    Credentials none;
    EXPECT_EQ(readCredentials("/nonexistent/mqtt.auth", none),
              "mqtt credentials /nonexistent/mqtt.auth: No such file or directory");
    EXPECT_EQ(readCredentials("/tmp", none), "mqtt credentials /tmp: not a regular file");
}

TEST(TopicsTest, NamesAndPayloads) {
    const Topics topics("site/dev1");
    EXPECT_EQ(topics.status(), "site/dev1/status");
    EXPECT_EQ(topics.device(), "site/dev1/device");
    EXPECT_EQ(topics.rise(), "site/dev1/rise");
    EXPECT_EQ(topics.channel(7), "site/dev1/channel/07");
    EXPECT_EQ(topics.channel(30), "site/dev1/channel/30");
    EXPECT_EQ(risePayload(12, 7, {2004, 11, 5, 14, 3, 9, 123, 60}),
              "{\"seq\":12,\"channel\":7,\"local\":\"14:03:09 11/05/04\","
              "\"time\":\"2004-11-05T14:03:09.123+01:00\"}");
}

TEST(TopicsTest, DiscoveryIdsAndJsonStayValidForAnyDeviceName) {
    const std::vector<Retained> configs = discoveryConfigs(Topics("t/a\"b\\c"), "a.b\"c");
    ASSERT_EQ(configs.size(), 30u);
    EXPECT_EQ(configs[0].topic, "homeassistant/sensor/tessivane_a_b_c/channel_01/config");
    EXPECT_EQ(configs[29].topic, "homeassistant/sensor/tessivane_a_b_c/channel_30/config");
    EXPECT_NE(configs[0].payload.find("\"state_topic\":\"t/a\\\"b\\\\c/channel/01\""),
              std::string::npos)
        << configs[0].payload;
    EXPECT_NE(configs[0].payload.find("\"name\":\"Tessivane a.b\\\"c\""), std::string::npos);
}

constexpr LocalTime kTime = {2004, 11, 5, 14, 3, 9, 250, 60};

TEST(OutboxTest, LatestValueWinsAndOnlyShownChannels) {
    Outbox outbox(10);
    outbox.take(readingOf(3, "   1.00", 0, kTime));
    outbox.take(readingOf(3, "   2.00", 0, kTime));
    outbox.take(readingOf(0, "   9.00", 0, kTime));
    outbox.take(readingOf(31, "   9.00", 0, kTime));
    outbox.take(readingOf(30, "  abc  ", 0, kTime));
    const std::vector<ChannelValue> changed = outbox.changedValues();
    ASSERT_EQ(changed.size(), 2u);
    EXPECT_EQ(changed[0].channel, 3);
    EXPECT_EQ(changed[0].text, "   2.00");
    EXPECT_EQ(changed[1].channel, 30);
    EXPECT_TRUE(outbox.changedValues().empty());
    outbox.take(readingOf(30, "  50.00", 0, kTime));
    EXPECT_EQ(outbox.allValues().size(), 2u) << "all there are, for a new connection";
    EXPECT_TRUE(outbox.changedValues().empty());
}

TEST(OutboxTest, DeviceStateOnceWhenItChangesAndNoneBeforeTheReaderTold) {
    Outbox outbox(10);
    EXPECT_FALSE(outbox.changedDevice());
    EXPECT_FALSE(outbox.deviceConnected()) << "not known yet, so neither connected nor gone";
    outbox.lineChanged(LineEvent::Opened);
    EXPECT_EQ(outbox.changedDevice(), std::optional<bool>(true));
    EXPECT_FALSE(outbox.changedDevice());
    outbox.lineChanged(LineEvent::Gone);
    EXPECT_EQ(outbox.deviceConnected(), std::optional<bool>(false));
    EXPECT_FALSE(outbox.changedDevice()) << "told with the state";
}

TEST(OutboxTest, RisesInOrderBoundedWithTheRestCounted) {
    Outbox outbox(3);
    for (int channel = 1; channel <= 5; ++channel)
        outbox.take(readingOf(channel, "   1.00", 1, kTime, true));
    EXPECT_EQ(outbox.held(), 3u);
    EXPECT_EQ(outbox.dropped(), 2u);
    std::optional<Rise> first = outbox.nextRise();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->channel, 1);
    EXPECT_EQ(first->number, 1u);
    EXPECT_EQ(outbox.inFlight(), 1u);
    outbox.take(readingOf(6, "   1.00", 1, kTime, true));
    EXPECT_EQ(outbox.dropped(), 3u) << "in flight still counts against the bound";
    outbox.sendAgainFirst(std::move(*first));
    EXPECT_EQ(outbox.inFlight(), 0u);
    EXPECT_EQ(outbox.nextRise()->channel, 1);
    EXPECT_EQ(outbox.nextRise()->channel, 2);
    outbox.delivered();
    outbox.delivered();
    outbox.take(readingOf(7, "   1.00", 1, kTime, true));
    const std::optional<Rise> third = outbox.nextRise();
    EXPECT_EQ(third->channel, 3);
    const std::optional<Rise> seventh = outbox.nextRise();
    EXPECT_EQ(seventh->channel, 7);
    EXPECT_EQ(seventh->number, 7u) << "dropped rises keep their numbers: the gap shows";
    EXPECT_FALSE(outbox.nextRise());
}

}  // namespace
}  // namespace tessivane
