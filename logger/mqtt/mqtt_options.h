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
    std::string topicPrefix;  // default tessivane/<device>
    std::string credentialsPath;
    std::string caPath;  // empty: the system's certificate authorities
    bool discovery = false;
    int queueLength = 10000;
};

void addMqttOptions(CLI::App& app, MqttOptions& options);

// After parsing: the default prefix, and options that only make sense
// together. Returns what is wrong, or "".
std::string completeMqttOptions(MqttOptions& options, const std::string& device);

}  // namespace tessivane
