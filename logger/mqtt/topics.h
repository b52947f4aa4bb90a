// What goes to the broker: the topics under the prefix and their payloads.
//   PREFIX/status      "online" / "offline" (the last will), retained
//   PREFIX/device      "connected" / "gone": the serial line, retained
//   PREFIX/channel/NN  the latest value text of channel NN, retained
//   PREFIX/rise        one JSON object per rise:
//     {"seq":12,"channel":7,"local":"14:03:09 11/05/04",
//      "time":"2026-11-05T14:03:09.123+01:00","event_type":"rise"}
//     seq counts the rises from 1 since the program started (dropped ones
//     too), which tells a QoS 1 duplicate from two rises in one millisecond
//     and shows a gap; local as the log line writes it; time in ISO 8601
//     with the UTC offset; event_type for Home Assistant's event entity
#pragma once

#include <string>

#include "formats/local_time.h"

namespace tessivane {

extern const char kOnline[];
extern const char kOffline[];
extern const char kDeviceConnected[];
extern const char kDeviceGone[];
extern const char kRiseEventType[];

// Two digits: 07.
std::string channelNumber(int channel);

class Topics {
public:
    explicit Topics(std::string prefix) : prefix_(std::move(prefix)) {}

    std::string status() const { return prefix_ + "/status"; }
    std::string device() const { return prefix_ + "/device"; }
    std::string rise() const { return prefix_ + "/rise"; }
    const std::string& prefix() const { return prefix_; }
    // Two digits: channel/07.
    std::string channel(int channel) const;

private:
    std::string prefix_;
};

// time: its record's.
std::string risePayload(unsigned long number, int channel, const LocalTime& time);

}  // namespace tessivane
