// What goes to the broker: the topics under the prefix and their payloads.
//   PREFIX/status      "online" / "offline" (the last will), retained
//   PREFIX/device      "connected" / "gone": the serial line, retained
//   PREFIX/channel/NN  the latest value text of channel NN, retained
//   PREFIX/rise        one JSON object per rise:
//     {"seq":12,"channel":7,"local":"14:03:09 11/05/04",
//      "time":"2026-11-05T14:03:09.123+01:00"}
//     seq counts the rises from 1 since the program started (dropped ones
//     too), which tells a QoS 1 duplicate from two rises in one millisecond
//     and shows a gap; local as the log line writes it; time in ISO 8601
//     with the UTC offset
// and, asked for, Home Assistant's discovery configs of the channels.
#pragma once

#include <string>
#include <vector>

#include "formats/local_time.h"

namespace tessivane {

extern const char kOnline[];
extern const char kOffline[];
extern const char kDeviceConnected[];
extern const char kDeviceGone[];

class Topics {
public:
    explicit Topics(std::string prefix) : prefix_(std::move(prefix)) {}

    std::string status() const { return prefix_ + "/status"; }
    std::string device() const { return prefix_ + "/device"; }
    std::string rise() const { return prefix_ + "/rise"; }
    // Two digits: channel/07.
    std::string channel(int channel) const;

private:
    std::string prefix_;
};

// time: its record's.
std::string risePayload(unsigned long number, int channel, const LocalTime& time);

struct Retained {
    std::string topic;
    std::string payload;
};

// One sensor for each channel with a box, available while the program is
// online and the device connected.
std::vector<Retained> discoveryConfigs(const Topics& topics, const std::string& device);

}  // namespace tessivane
