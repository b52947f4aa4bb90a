/*
 * Builds the topic and payload pairs that make Home Assistant show a logger's device or forget it
 * again. One private list of entities feeds both the configs and the withdrawals, so the two
 * cannot name different topics. Nothing is sent or remembered here: on each connection the
 * publisher asks for either the configs or the withdrawals, then for the former names'
 * withdrawals, and publishes them retained.
 */
#include "logger/mqtt/discovery.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "formats/channels.h"
#include "tessivane_version.h"

namespace tessivane {

namespace {

using nlohmann::json;

// A value older than this is stale: the device sends every channel about
// twice a second and each is published once a second while it does.
constexpr int kExpireAfterSeconds = 10;
// Fixed, whatever discovery prefix is set now: the former topics are matched literally.
const char kFormerPrefix[] = "homeassistant";

// The component and object become topic levels. The config is incomplete until discoveryConfigs
// adds the id, device and origin, which a withdrawal does not need.
struct Entity {
    const char* component;
    std::string object;
    json config;
};

json availability(const std::string& topic, const char* available, const char* notAvailable) {
    json entry;
    entry["topic"] = topic;
    entry["payload_available"] = available;
    entry["payload_not_available"] = notAvailable;
    return entry;
}

std::vector<Entity> entities(const Topics& topics) {
    const json online = availability(topics.status(), kOnline, kOffline);
    const json connected = availability(topics.device(), kDeviceConnected, kDeviceGone);
    std::vector<Entity> list;
    for (int channel = kFirstShownChannel; channel <= kLastChannel; ++channel) {
        json sensor;
        sensor["name"] = "Channel " + std::to_string(channel);
        sensor["state_topic"] = topics.channel(channel);
        // float(none) turns a value text that is no number into none, where a plain float would
        // raise a template error.
        sensor["value_template"] = "{{ value | float(none) }}";
        sensor["unit_of_measurement"] = "%";
        sensor["state_class"] = "measurement";
        sensor["expire_after"] = kExpireAfterSeconds;
        // Both must hold. If the program dies, its last will changes only the status topic, and
        // the device topic keeps its retained state, which may still say connected.
        sensor["availability"] = json::array({online, connected});
        sensor["availability_mode"] = "all";
        // The object goes into both the config topic and unique_id, so a change to it makes a new
        // entity and leaves the old config retained.
        list.push_back({"sensor", "channel_" + channelNumber(channel), sensor});
    }
    json event;
    event["name"] = "Rise";
    event["state_topic"] = topics.rise();
    // Home Assistant takes only events whose type is listed here.
    event["event_types"] = json::array({std::string(kRiseEventType)});
    event["availability"] = json::array({online, connected});
    event["availability_mode"] = "all";
    list.push_back({"event", "rise", event});
    // The serial line's state is this entity's own: available while the
    // program is online, whether or not the device is there.
    json connection;
    connection["name"] = "Connection";
    connection["state_topic"] = topics.device();
    connection["payload_on"] = std::string(kDeviceConnected);
    connection["payload_off"] = std::string(kDeviceGone);
    connection["device_class"] = "connectivity";
    connection["entity_category"] = "diagnostic";
    connection["availability"] = json::array({online});
    list.push_back({"binary_sensor", "connection", connection});
    return list;
}

// With the prefixes homeassistant and tessivane/pc/ttyS0, the rise gets
// homeassistant/event/tessivane-pc-ttyS0/rise/config.
std::string configTopic(const DiscoveredDevice& device, const Topics& topics,
                        const Entity& entity) {
    return device.discoveryPrefix + "/" + entity.component + "/" + discoveryId(topics.prefix()) +
           "/" + entity.object + "/config";
}

}  // namespace

// '-' and '_' are escaped too, which keeps the result reversible: "a/b" gives a-b, but "a-b" gives
// a_2Db.
std::string discoveryId(const std::string& text) {
    std::string id;
    for (const char c : text) {
        const bool kept =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (kept) {
            id += c;
        } else if (c == '/') {
            id += '-';
        } else {
            char escape[4];
            // The cast stops a byte above 0x7F from being sign-extended where char is signed: 0xC3
            // gives _C3, not FFFFFFC3 cut to _FF.
            std::snprintf(escape, sizeof escape, "_%02X", static_cast<unsigned char>(c));
            id += escape;
        }
    }
    return id;
}

std::vector<Retained> discoveryConfigs(const Topics& topics, const DiscoveredDevice& device) {
    const std::string node = discoveryId(topics.prefix());
    json deviceBlock;
    deviceBlock["identifiers"] = json::array({node});
    deviceBlock["name"] = "Tessivane " + device.device + " on " + device.host;
    deviceBlock["manufacturer"] = "Tessivane";
    deviceBlock["model"] = "30-channel utilization device";
    deviceBlock["sw_version"] = std::string("tessivane-log ") + TESSIVANE_VERSION;
    json origin;
    origin["name"] = "tessivane-log";
    origin["sw_version"] = TESSIVANE_VERSION;
    std::vector<Retained> configs;
    for (Entity& entity : entities(topics)) {
        entity.config["unique_id"] = node + "_" + entity.object;
        entity.config["device"] = deviceBlock;
        entity.config["origin"] = origin;
        configs.push_back({configTopic(device, topics, entity), entity.config.dump()});
    }
    return configs;
}

// Reaches only configs under the present topic prefix and discovery prefix; those published under
// others stay.
std::vector<Retained> discoveryWithdrawals(const Topics& topics, const DiscoveredDevice& device) {
    std::vector<Retained> withdrawals;
    for (const Entity& entity : entities(topics))
        withdrawals.push_back({configTopic(device, topics, entity), ""});
    return withdrawals;
}

// Must keep its own lossy rule, not discoveryId: "a.b" and "a_b" both give tessivane_a_b, and only
// the same spelling hits the topics already retained.
std::vector<Retained> formerDiscoveryWithdrawals(const std::string& device) {
    std::string node = "tessivane_" + device;
    for (char& c : node) {
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!kept) c = '_';
    }
    std::vector<Retained> withdrawals;
    for (int channel = kFirstShownChannel; channel <= kLastChannel; ++channel)
        withdrawals.push_back({std::string(kFormerPrefix) + "/sensor/" + node + "/channel_" +
                                   channelNumber(channel) + "/config",
                               ""});
    return withdrawals;
}

}  // namespace tessivane
