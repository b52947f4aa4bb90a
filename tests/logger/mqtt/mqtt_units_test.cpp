// The MQTT parts that need no broker: the broker's address, the
// credentials file, the payloads, the outbox between the two threads.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>

#include "tests/fakes/fake_ports.h"
#include "logger/mqtt/broker_address.h"
#include "logger/mqtt/credentials.h"
#include "logger/mqtt/discovery.h"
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
        // The host, port and tls columns of a refused row are only fillers. What the parser leaves
        // in the address after a complaint is not laid down here.
        if (*c.problem != '\0') continue;
        EXPECT_EQ(address.host, c.host) << c.text;
        EXPECT_EQ(address.port, c.port) << c.text;
        EXPECT_EQ(address.tls, c.tls) << c.text;
    }
    // text() is the way back: it puts the brackets round an IPv6 host again and writes the port
    // even when the input left it to the default.
    BrokerAddress v6;
    parseBrokerAddress("mqtts://[::1]", v6);
    EXPECT_EQ(v6.text(), "mqtts://[::1]:8883");
}

class CredentialsTest : public ::testing::Test {
protected:
    // The stream is a temporary that closes at the end of its statement, so the text is on file
    // before the mode changes. Each call replaces the earlier content. The modes used inside the
    // loops leave the owner write permission, which the next call needs to open the same file; the
    // read-only 0400 comes last in its test.
    std::string write(const std::string& text, mode_t mode) {
        std::ofstream(path_, std::ios::binary) << text;
        // chmod sets exactly these bits. The mode of a newly created file would depend on the
        // umask instead, and the rows for 0640 and 0604 could then test something else.
        chmod(path_.c_str(), mode);
        return path_;
    }
    // Has to stay declared before path_: members are initialised in order of declaration, and
    // path_ is made from this folder.
    const TempFolder folder_;
    const std::string path_ = folder_.file("credentials");
};

TEST_F(CredentialsTest, OneLineSplitAtTheFirstColon) {
    // The three texts differ only in how the line ends: LF, CR LF or nothing. None of the ending
    // may reach the password, while the second colon and the space belong to it.
    for (const char* text : {"logger:pa:ss word\n", "logger:pa:ss word\r\n", "logger:pa:ss word"}) {
        Credentials credentials;
        EXPECT_EQ(readCredentials(write(text, 0600), credentials), "");
        EXPECT_EQ(credentials.username, "logger");
        EXPECT_EQ(credentials.password, "pa:ss word");
    }
    // An empty password is accepted, unlike the empty user name refused in the next test. Mode
    // 0400 passes too, since what counts is that the group and others have no access.
    Credentials empty;
    EXPECT_EQ(readCredentials(write("logger:\n", 0400), empty), "");
    EXPECT_EQ(empty.password, "");
}

TEST_F(CredentialsTest, RefusedWithWhyAndNeverWithThePassword) {
    // The beginning shared by the complaints in the table. The path is known only at run time,
    // which is why the problem column is a std::string and not a literal.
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
        // This matters most for the row "s3cret" without a colon: a complaint that quoted the line
        // it could not split would put the password on the screen or in a log.
        EXPECT_EQ(problem.find("s3cret"), std::string::npos);
    }
    Credentials none;
    EXPECT_EQ(readCredentials("/nonexistent/mqtt.auth", none),
              "mqtt credentials /nonexistent/mqtt.auth: No such file or directory");
    // /tmp is normally open to everyone, so the expected text also settles the order of the
    // checks: the file type is judged before the permissions.
    EXPECT_EQ(readCredentials("/tmp", none), "mqtt credentials /tmp: not a regular file");
}

// Channel numbers are padded to two digits, so 7 becomes "07". The time is given as year, month,
// day, hour, minute, second, milliseconds and the offset from UTC in minutes: 123 becomes ".123"
// and 60 becomes "+01:00". The "local" text has the month first and a two-digit year, hence
// 11/05/04 for 5 November 2004.
TEST(TopicsTest, NamesAndPayloads) {
    const Topics topics("site/dev1");
    EXPECT_EQ(topics.status(), "site/dev1/status");
    EXPECT_EQ(topics.device(), "site/dev1/device");
    EXPECT_EQ(topics.rise(), "site/dev1/rise");
    EXPECT_EQ(topics.channel(7), "site/dev1/channel/07");
    EXPECT_EQ(topics.channel(30), "site/dev1/channel/30");
    EXPECT_EQ(risePayload(12, 7, {2004, 11, 5, 14, 3, 9, 123, 60}),
              "{\"seq\":12,\"channel\":7,\"local\":\"14:03:09 11/05/04\","
              "\"time\":\"2004-11-05T14:03:09.123+01:00\",\"event_type\":\"rise\"}");
}

// A fixed time for the tests below, so that no result depends on the clock of the machine they run
// on.
constexpr LocalTime kTime = {2004, 11, 5, 14, 3, 9, 250, 60};

// What Home Assistant's MQTT discovery documentation allows for each
// platform used (home-assistant.io/integrations/sensor.mqtt,
// binary_sensor.mqtt, event.mqtt, and the discovery page's device and
// origin blocks): each key's JSON type, whether it is required, and the
// values an enumerated key takes. Home Assistant itself cannot run here.
enum class Kind { String, Integer, Boolean, List, Object };

struct Key {
    const char* name;
    Kind kind;
    bool required;
    // Fill this only for Kind::String keys: expectFits() reads the value as a std::string to look
    // it up, and that throws for any other JSON type.
    std::vector<std::string> values;  // empty: any
};

// The keys that all three platforms share; the schema test appends the platform's own to a copy.
// Nothing is marked required here, but that test reads unique_id, device, origin and availability
// with at(), which throws when one of them is absent.
const std::vector<Key> kEveryEntity = {
    {"availability", Kind::List, false, {}},
    {"availability_mode", Kind::String, false, {"all", "any", "latest"}},
    {"availability_template", Kind::String, false, {}},
    {"availability_topic", Kind::String, false, {}},
    {"device", Kind::Object, false, {}},
    {"enabled_by_default", Kind::Boolean, false, {}},
    {"encoding", Kind::String, false, {}},
    {"entity_category", Kind::String, false, {"config", "diagnostic"}},
    {"entity_picture", Kind::String, false, {}},
    {"icon", Kind::String, false, {}},
    {"json_attributes_template", Kind::String, false, {}},
    {"json_attributes_topic", Kind::String, false, {}},
    {"name", Kind::String, false, {}},
    {"origin", Kind::Object, false, {}},
    {"qos", Kind::Integer, false, {}},
    {"unique_id", Kind::String, false, {}},
};

// Looked up by the component part of the discovery topic. Where a device_class has a list, a class
// outside it fails the test, so a newly used one has to be added here first. The sensor's
// device_class has no list and takes any string.
const std::map<std::string, std::vector<Key>> kPlatforms = {
    {"sensor",
     {{"device_class", Kind::String, false, {}},
      {"expire_after", Kind::Integer, false, {}},
      {"force_update", Kind::Boolean, false, {}},
      {"last_reset_value_template", Kind::String, false, {}},
      {"suggested_display_precision", Kind::Integer, false, {}},
      {"state_class", Kind::String, false, {"measurement", "total", "total_increasing"}},
      {"state_topic", Kind::String, true, {}},
      {"unit_of_measurement", Kind::String, false, {}},
      {"value_template", Kind::String, false, {}}}},
    {"binary_sensor",
     {{"device_class", Kind::String, false, {"connectivity", "problem", "running"}},
      {"expire_after", Kind::Integer, false, {}},
      {"force_update", Kind::Boolean, false, {}},
      {"off_delay", Kind::Integer, false, {}},
      {"payload_off", Kind::String, false, {}},
      {"payload_on", Kind::String, false, {}},
      {"state_topic", Kind::String, true, {}},
      {"value_template", Kind::String, false, {}}}},
    {"event",
     {{"device_class", Kind::String, false, {"button", "doorbell", "motion"}},
      {"event_types", Kind::List, true, {}},
      {"state_topic", Kind::String, true, {}},
      {"value_template", Kind::String, false, {}}}},
};

// All of these are optional as far as this table goes. The five the program has to send are asked
// for by name in the schema test.
const std::vector<Key> kDeviceBlock = {
    {"configuration_url", Kind::String, false, {}}, {"connections", Kind::List, false, {}},
    {"hw_version", Kind::String, false, {}},        {"identifiers", Kind::List, false, {}},
    {"manufacturer", Kind::String, false, {}},      {"model", Kind::String, false, {}},
    {"model_id", Kind::String, false, {}},          {"name", Kind::String, false, {}},
    {"serial_number", Kind::String, false, {}},     {"suggested_area", Kind::String, false, {}},
    {"sw_version", Kind::String, false, {}},        {"via_device", Kind::String, false, {}},
};
const std::vector<Key> kOriginBlock = {{"name", Kind::String, true, {}},
                                       {"sw_version", Kind::String, false, {}},
                                       {"support_url", Kind::String, false, {}}};
// Describes one element of the availability list, not the list itself; the test applies it to each
// element in turn.
const std::vector<Key> kAvailabilityEntry = {{"topic", Kind::String, true, {}},
                                             {"payload_available", Kind::String, false, {}},
                                             {"payload_not_available", Kind::String, false, {}},
                                             {"value_template", Kind::String, false, {}}};

// Compares the JSON type as it stands, without conversion: the string "5" is no Integer, and
// neither is 5.0, which is stored as a floating-point number.
bool isKind(const nlohmann::json& value, Kind kind) {
    switch (kind) {
        case Kind::String:
            return value.is_string();
        case Kind::Integer:
            return value.is_number_integer();
        case Kind::Boolean:
            return value.is_boolean();
        case Kind::List:
            return value.is_array();
        case Kind::Object:
            return value.is_object();
    }
    // Reached only by a value that is none of the enumerators. It stands outside the switch,
    // without a default case, so that a compiler can still warn when a new Kind is not handled.
    return false;
}

// Every key allowed, of its type and value; every required key there.
void expectFits(const nlohmann::json& object, const std::vector<Key>& keys,
                const std::string& where) {
    // A failed ASSERT leaves this function only, not the test that called it: the caller goes on
    // with its next check. ASSERT also needs a function returning void.
    ASSERT_TRUE(object.is_object()) << where;
    for (const auto& [name, value] : object.items()) {
        const auto key =
            std::find_if(keys.begin(), keys.end(), [&](const Key& k) { return name == k.name; });
        // Has to stop here and not merely record the failure, because the lines below dereference
        // key, which would be the end iterator.
        ASSERT_NE(key, keys.end()) << where << ": no such key " << name;
        EXPECT_TRUE(isKind(value, key->kind)) << where << ": " << name << " " << value;
        if (!key->values.empty()) {
            EXPECT_NE(std::find(key->values.begin(), key->values.end(), value.get<std::string>()),
                      key->values.end())
                << where << ": " << name << " " << value;
        }
    }
    // A second pass over the table is needed because the first one sees only keys that are
    // present; a missing one would go unnoticed there.
    for (const Key& key : keys) {
        if (key.required) {
            EXPECT_TRUE(object.contains(key.name)) << where << ": no " << key.name;
        }
    }
}

// The empty string is tested separately because all_of is true for an empty range. The cast is
// needed because char may be signed, and isalnum is undefined for negative values other than EOF.
bool isDiscoveryId(const std::string& id) {
    return !id.empty() && std::all_of(id.begin(), id.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
    });
}

// Takes each config through its topic first and its payload second: the topic names the platform,
// the platform selects the table of keys, and the payload is held against that table. The device,
// origin and availability blocks inside it then get tables of their own.
TEST(DiscoveryTest, EveryConfigFitsHomeAssistantsSchemaForItsPlatform) {
    const Topics topics("tessivane/host-1/ttyUSB0");
    const std::vector<Retained> configs =
        discoveryConfigs(topics, {"homeassistant", "ttyUSB0", "host-1"});
    std::map<std::string, int> platforms;
    std::set<std::string> uniqueIds;
    for (const Retained& config : configs) {
        // Adds the topic to any failure reported in this turn of the loop, which the checks that
        // print no context of their own depend on.
        SCOPED_TRACE(config.topic);
        // PREFIX/COMPONENT/NODE/OBJECT/config
        const std::regex form("homeassistant/([a-z_]+)/([^/]+)/([^/]+)/config");
        std::smatch parts;
        // The whole topic has to match, so extra levels before or after fail too. The parts are
        // read below, which makes no sense without a match.
        ASSERT_TRUE(std::regex_match(config.topic, parts, form));
        // The pattern lets anything but a slash into the node and object parts; this narrows them
        // to letters, digits, '_' and '-'.
        EXPECT_TRUE(isDiscoveryId(parts[2]) && isDiscoveryId(parts[3]));
        const std::string platform = parts[1];
        ASSERT_TRUE(kPlatforms.count(platform));
        ++platforms[platform];
        const nlohmann::json payload = nlohmann::json::parse(config.payload);
        // A copy, because the shared table is const and must not collect the keys of one platform
        // after another.
        std::vector<Key> keys = kEveryEntity;
        keys.insert(keys.end(), kPlatforms.at(platform).begin(), kPlatforms.at(platform).end());
        expectFits(payload, keys, config.topic);
        // insert() reports false in second when the id is already in the set, so the later of two
        // entities with the same id fails.
        EXPECT_TRUE(uniqueIds.insert(payload.at("unique_id").get<std::string>()).second);
        expectFits(payload.at("device"), kDeviceBlock, "device");
        for (const char* wanted : {"identifiers", "name", "manufacturer", "model", "sw_version"})
            EXPECT_TRUE(payload.at("device").contains(wanted)) << wanted;
        expectFits(payload.at("origin"), kOriginBlock, "origin");
        EXPECT_TRUE(payload.at("origin").contains("sw_version"));
        // Stops the test on an empty list, since indexing element 0 of a const empty array below
        // is undefined.
        ASSERT_FALSE(payload.at("availability").empty());
        for (const nlohmann::json& entry : payload.at("availability"))
            expectFits(entry, kAvailabilityEntry, "availability");
        EXPECT_EQ(payload.at("availability")[0].at("topic"), topics.status());
    }
    // One sensor for each of the 30 channels, one event for the rises and one binary sensor for
    // the connection. An entity added to or taken from discoveryConfigs() has to be counted here
    // as well.
    EXPECT_EQ(platforms,
              (std::map<std::string, int>{{"sensor", 30}, {"event", 1}, {"binary_sensor", 1}}));
}

// What each entity reads from its state topic is what the program
// publishes there.
TEST(DiscoveryTest, EntitiesReadWhatIsPublished) {
    const Topics topics("t/h/d");
    // Keyed by topic, so the lookups below don't depend on the order of the configs. A topic that
    // is not there makes at() throw and fails the test.
    std::map<std::string, nlohmann::json> by;
    for (const Retained& config : discoveryConfigs(topics, {"ha", "d", "h"}))
        by[config.topic] = nlohmann::json::parse(config.payload);
    // The topic prefix t/h/d turns up as the single level t-h-d, because slashes in it would add
    // levels to the discovery topic.
    const nlohmann::json& channel = by.at("ha/sensor/t-h-d/channel_07/config");
    EXPECT_EQ(channel.at("state_topic"), topics.channel(7));
    EXPECT_GT(channel.at("expire_after").get<int>(), 1) << "values come once a second";
    const nlohmann::json& rise = by.at("ha/event/t-h-d/rise/config");
    EXPECT_EQ(rise.at("state_topic"), topics.rise());
    const nlohmann::json risen = nlohmann::json::parse(risePayload(1, 7, kTime));
    // The expected list is built from a real rise payload, not from a literal, so changing the
    // event type on one side alone fails here.
    EXPECT_EQ(rise.at("event_types"), nlohmann::json::array({risen.at("event_type")}));
    const nlohmann::json& connection = by.at("ha/binary_sensor/t-h-d/connection/config");
    EXPECT_EQ(connection.at("state_topic"), topics.device());
    // Compared with the constants themselves, so the entity and the published device state cannot
    // drift apart in spelling.
    EXPECT_EQ(connection.at("payload_on"), kDeviceConnected);
    EXPECT_EQ(connection.at("payload_off"), kDeviceGone);
    EXPECT_EQ(connection.at("device_class"), "connectivity");
}

TEST(DiscoveryTest, IdsStayApartForNamesThatDifferOnlyInPunctuation) {
    std::set<std::string> ids;
    // A slash becomes a hyphen, so "a-b" has to be written differently from "a/b". The last name
    // is there because '.' is 2E in hexadecimal: "a_2Eb" is what "a.b" could look like once
    // escaped, and the two still have to differ.
    for (const char* name : {"a.b", "a_b", "a-b", "a/b", "a b", "ab", "a\"b\\c", "a_2Eb"})
        EXPECT_TRUE(ids.insert(discoveryId(name)).second) << name;
    EXPECT_EQ(discoveryId("tessivane/host1/ttyUSB0"), "tessivane-host1-ttyUSB0");
    // Declared outside the loop over the devices, so that ids are compared between the two devices
    // and not only within one.
    std::set<std::string> uniqueIds;
    for (const char* device : {"a.b", "a_b"}) {
        const Topics topics(std::string("tessivane/h/") + device);
        for (const Retained& config : discoveryConfigs(topics, {"homeassistant", device, "h"})) {
            const nlohmann::json payload = nlohmann::json::parse(config.payload);
            EXPECT_TRUE(uniqueIds.insert(payload.at("unique_id").get<std::string>()).second);
            EXPECT_EQ(payload.at("device").at("identifiers").size(), 1u);
        }
    }
    // Any device name still makes valid JSON.
    const std::vector<Retained> odd = discoveryConfigs(Topics("t/a\"b\\c"), {"p", "a\"b\\c", "h"});
    // Parsing undoes the JSON escapes, so the quote and the backslash have to come back exactly as
    // they stand in the name. The first config is the one for channel 1.
    EXPECT_EQ(nlohmann::json::parse(odd[0].payload).at("state_topic"), "t/a\"b\\c/channel/01");
    EXPECT_EQ(nlohmann::json::parse(odd[0].payload).at("device").at("name"),
              "Tessivane a\"b\\c on h");
}

TEST(DiscoveryTest, WithdrawalsAreEmptyConfigsForTheSameTopics) {
    const Topics topics("t/h/d");
    const std::vector<Retained> configs = discoveryConfigs(topics, {"ha", "d", "h"});
    // In MQTT an empty retained payload removes the message the broker keeps for that topic, so a
    // withdrawal has to hit exactly the topic of its config. The comparison goes index by index
    // and therefore expects the same order too.
    const std::vector<Retained> withdrawals = discoveryWithdrawals(topics, {"ha", "d", "h"});
    ASSERT_EQ(withdrawals.size(), configs.size());
    for (size_t i = 0; i < configs.size(); ++i) {
        EXPECT_EQ(withdrawals[i].topic, configs[i].topic);
        EXPECT_EQ(withdrawals[i].payload, "");
    }
    // These topics are made from the device name alone, always under "homeassistant", and "a.b" is
    // written a_b in them. There are 30, one for each channel and none for the event or the binary
    // sensor.
    const std::vector<Retained> former = formerDiscoveryWithdrawals("a.b");
    ASSERT_EQ(former.size(), 30u);
    EXPECT_EQ(former[0].topic, "homeassistant/sensor/tessivane_a_b/channel_01/config");
    EXPECT_EQ(former[29].payload, "");
}

// As the readings file writes it: each byte its Latin-1 character, a NUL
// as U+2400, all seven kept.
TEST(OutboxTest, ValuesAreUtf8WithAllSevenCharacters) {
    Outbox outbox(10);
    LiveReading reading = readingOf(5, "\xe9 1", 0, kTime);
    std::memcpy(reading.value.received, "\xe9 1\0\xff  ", kValueLength);
    outbox.take(reading);
    const std::vector<ChannelValue> values = outbox.changedValues();
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0].text, "\xc3\xa9 1\xe2\x90\x80\xc3\xbf  ");
}

// Channels 0 and 31 lie just outside the range shown, 1 to 30, and leave no trace. Of the two
// values for channel 3 only the later one is handed out. Text that is no number, as on channel 30,
// counts as a value like any other.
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
    // Asking for the changes also clears them, so a second call without a new reading gives
    // nothing.
    EXPECT_TRUE(outbox.changedValues().empty());
    // Channel 30 changes again, but allValues() hands out both channels and clears the mark with
    // it. The value is therefore not sent a second time as a change.
    outbox.take(readingOf(30, "  50.00", 0, kTime));
    EXPECT_EQ(outbox.allValues().size(), 2u) << "all there are, for a new connection";
    EXPECT_TRUE(outbox.changedValues().empty());
}

TEST(OutboxTest, DeviceStateOnceWhenItChangesAndNoneBeforeTheReaderTold) {
    Outbox outbox(10);
    EXPECT_TRUE(outbox.deviceChanges().empty());
    // This asks whether the optional holds anything at all. One that holds false would count as
    // true here, which is why the later check compares with an optional<bool>(false).
    EXPECT_FALSE(outbox.deviceConnected()) << "not known yet, so neither connected nor gone";
    outbox.lineChanged(LineEvent::Opened);
    EXPECT_EQ(outbox.deviceChanges(), std::vector<bool>{true});
    EXPECT_TRUE(outbox.deviceChanges().empty());
    outbox.lineChanged(LineEvent::Gone);
    // Asking for the state also discards the changes waiting to be told. A caller that wants each
    // change has to call deviceChanges() first.
    EXPECT_EQ(outbox.deviceConnected(), std::optional<bool>(false));
    EXPECT_TRUE(outbox.deviceChanges().empty()) << "told with the state";
    // Between two of the publisher's turns: each change, in order.
    outbox.lineChanged(LineEvent::Opened);
    outbox.lineChanged(LineEvent::Gone);
    EXPECT_EQ(outbox.deviceChanges(), (std::vector<bool>{true, false}));
    // Even turns open the line and odd ones lose it, so the last of the 20 events, i = 19, is
    // Gone. Older changes may be lost to the bound, but the last element has to be the present
    // state, false.
    for (int i = 0; i < 20; ++i) outbox.lineChanged(i % 2 ? LineEvent::Gone : LineEvent::Opened);
    const std::vector<bool> latest = outbox.deviceChanges();
    EXPECT_LT(latest.size(), 20u) << "bounded";
    EXPECT_FALSE(latest.back());
}

TEST(OutboxTest, RisesInOrderBoundedWithTheRestCounted) {
    Outbox outbox(3);
    for (int channel = 1; channel <= 5; ++channel)
        outbox.take(readingOf(channel, "   1.00", 1, kTime, true));
    // With room for three, channels 1 to 3 are kept and 4 and 5 are dropped: when the outbox is
    // full the newcomer goes, not the oldest.
    EXPECT_EQ(outbox.held(), 3u);
    EXPECT_EQ(outbox.dropped(), 2u);
    std::optional<Rise> first = outbox.nextRise();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->channel, 1);
    EXPECT_EQ(first->number, 1u);
    EXPECT_EQ(outbox.inFlight(), 1u);
    outbox.take(readingOf(6, "   1.00", 1, kTime, true));
    EXPECT_EQ(outbox.dropped(), 3u) << "in flight still counts against the bound";
    // Puts the unsent rise back at the front, so channel 1 comes out again before channel 2 and
    // the order survives a failed sending.
    outbox.sendAgainFirst(std::move(*first));
    EXPECT_EQ(outbox.inFlight(), 0u);
    EXPECT_EQ(outbox.nextRise()->channel, 1);
    EXPECT_EQ(outbox.nextRise()->channel, 2);
    // Each call settles one rise in flight and frees its place. After two calls only channel 3 is
    // still held, so channel 7 fits in.
    outbox.delivered();
    outbox.delivered();
    outbox.take(readingOf(7, "   1.00", 1, kTime, true));
    const std::optional<Rise> third = outbox.nextRise();
    EXPECT_EQ(third->channel, 3);
    const std::optional<Rise> seventh = outbox.nextRise();
    EXPECT_EQ(seventh->channel, 7);
    EXPECT_EQ(seventh->number, 7u) << "dropped rises keep their numbers: the gap shows";
    // Empty because nothing is waiting, although channels 3 and 7 are still in flight: nextRise()
    // doesn't hand those out again by itself.
    EXPECT_FALSE(outbox.nextRise());
}

}  // namespace
}  // namespace tessivane
