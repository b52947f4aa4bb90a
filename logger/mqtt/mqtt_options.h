// The command line's MQTT options: which broker, under which topics, with
// which credentials and certificate authority, how many rises may wait.
#pragma once

#include <string>

#include <CLI/CLI.hpp>

#include "logger/mqtt/broker_address.h"

namespace tessivane {

struct MqttOptions {
    std::string url;  // empty: no MQTT
    BrokerAddress broker;
    std::string topicPrefix;  // default tessivane/HOST/DEVICE
    std::string credentialsPath;
    std::string caPath;  // empty: the system's certificate authorities
    bool discovery = false;
    std::string discoveryPrefix = "homeassistant";
    int queueLength = 10000;
    // Not options: what completeMqttOptions makes of the host and device.
    std::string hostName;
    std::string clientId;  // tessivane-HOST-DEVICE
};

void addMqttOptions(CLI::App& app, MqttOptions& options);

// After parsing: the defaults, which take this machine's name as well as
// the device's so that the same port name on two hosts is two identities
// on one broker, and options that only make sense together. Returns what
// is wrong, or "".
std::string completeMqttOptions(MqttOptions& options, const std::string& device,
                                const std::string& host);

// This machine's name (gethostname), each byte a topic level cannot hold
// ('/', '+', '#', blanks, control bytes, bytes above 0x7E) as '_'.
std::string topicHostName();

}  // namespace tessivane
