#include "logger/mqtt/topics.h"

#include <cstdio>

#include "formats/channels.h"
#include "formats/log_line.h"
#include "formats/readings_row.h"

namespace tessivane {

const char kOnline[] = "online";
const char kOffline[] = "offline";
const char kDeviceConnected[] = "connected";
const char kDeviceGone[] = "gone";

namespace {

// A JSON string: quotes, backslashes and control bytes escaped.
std::string quoted(const std::string& text) {
    std::string json = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            json += escape;
        } else {
            json += c;
        }
    }
    return json + "\"";
}

// Home Assistant takes only these in a discovery topic's ids.
std::string discoveryId(const std::string& text) {
    std::string id = text;
    for (char& c : id) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                             (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!allowed) c = '_';
    }
    return id;
}

std::string twoDigits(int number) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", number);
    return text;
}

}  // namespace

std::string Topics::channel(int channel) const {
    return prefix_ + "/channel/" + twoDigits(channel);
}

std::string risePayload(unsigned long number, int channel, const LocalTime& time) {
    // The log line's own time and date.
    const LogLine line = composeLogLine(channel, time);
    std::string isoTime;
    appendIsoTime(isoTime, time);
    return "{\"seq\":" + std::to_string(number) + ",\"channel\":" + std::to_string(channel) +
           ",\"local\":" + quoted(std::string(timeAndDateOf(line))) +
           ",\"time\":" + quoted(isoTime) + "}";
}

std::vector<Retained> discoveryConfigs(const Topics& topics, const std::string& device) {
    const std::string node = "tessivane_" + discoveryId(device);
    const std::string deviceJson = "{\"identifiers\":[" + quoted(node) +
                                   "],\"name\":" + quoted("Tessivane " + device) +
                                   ",\"manufacturer\":\"Tessivane\"}";
    const std::string availability = "[{\"topic\":" + quoted(topics.status()) +
                                     ",\"payload_available\":" + quoted(kOnline) +
                                     ",\"payload_not_available\":" + quoted(kOffline) +
                                     "},{\"topic\":" + quoted(topics.device()) +
                                     ",\"payload_available\":" + quoted(kDeviceConnected) +
                                     ",\"payload_not_available\":" + quoted(kDeviceGone) + "}]";
    std::vector<Retained> configs;
    for (int channel = kFirstShownChannel; channel <= kLastChannel; ++channel) {
        const std::string object = "channel_" + twoDigits(channel);
        configs.push_back(
            {"homeassistant/sensor/" + node + "/" + object + "/config",
             "{\"name\":" + quoted("Channel " + std::to_string(channel)) +
                 ",\"unique_id\":" + quoted(node + "_" + object) +
                 ",\"state_topic\":" + quoted(topics.channel(channel)) +
                 ",\"value_template\":\"{{ value | float(none) }}\",\"unit_of_measurement\":\"%\""
                 ",\"state_class\":\"measurement\",\"availability\":" +
                 availability + ",\"availability_mode\":\"all\",\"device\":" + deviceJson + "}"});
    }
    return configs;
}

}  // namespace tessivane
