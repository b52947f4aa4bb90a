// Home Assistant's MQTT discovery configs of one logger's device: a sensor
// for each channel with a box, an event entity for the rises and a
// connectivity binary_sensor for the serial line, each retained under the
// discovery prefix as
//   PREFIX/COMPONENT/NODE/OBJECT/config
// NODE is the topic prefix's own id, so that two loggers that publish apart
// are two devices there, and an empty retained config withdraws one.
#pragma once

#include <string>
#include <vector>

#include "logger/mqtt/topics.h"

namespace tessivane {

struct Retained {
    std::string topic;
    std::string payload;
};

struct DiscoveredDevice {
    std::string discoveryPrefix;  // homeassistant, unless set otherwise
    std::string device;           // --device
    std::string host;             // this machine's name
};

// The text as a discovery id, one to one: letters and digits kept, '/' as
// '-', any other byte as '_' and two hexadecimal digits ("a.b" a_2Eb, "a_b"
// a_5Fb), so that names that differ only in punctuation stay apart.
std::string discoveryId(const std::string& text);

std::vector<Retained> discoveryConfigs(const Topics& topics, const DiscoveredDevice& device);

// Empty configs for the same topics: Home Assistant removes the entities.
std::vector<Retained> discoveryWithdrawals(const Topics& topics, const DiscoveredDevice& device);

// Empty configs for the channels' topics that releases before host-wide
// names used (homeassistant/sensor/tessivane_DEVICE/channel_NN/config,
// punctuation as '_'), which nothing publishes any more.
std::vector<Retained> formerDiscoveryWithdrawals(const std::string& device);

}  // namespace tessivane
