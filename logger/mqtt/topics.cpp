/*
 * Builds topic names by joining the prefix and a fixed ending, and a rise's JSON by hand from its
 * number, channel and time. Nothing is kept between calls.
 */
#include "logger/mqtt/topics.h"

#include <cstdio>

#include "formats/log_line.h"
#include "formats/readings_row.h"

namespace tessivane {

const char kOnline[] = "online";
const char kOffline[] = "offline";
const char kDeviceConnected[] = "connected";
const char kDeviceGone[] = "gone";
const char kRiseEventType[] = "rise";

std::string channelNumber(int channel) {
    // Sixteen bytes hold any 32-bit int with its sign and the terminating zero, so snprintf cuts
    // nothing.
    char text[16];
    std::snprintf(text, sizeof text, "%02d", channel);
    return text;
}

std::string Topics::channel(int channel) const {
    return prefix_ + "/channel/" + channelNumber(channel);
}

std::string risePayload(unsigned long number, int channel, const LocalTime& time) {
    // The log line's own time and date.
    const LogLine line = composeLogLine(channel, time);
    std::string isoTime;
    appendIsoTime(isoTime, time);
    // Digits and punctuation alone: nothing to escape.
    return "{\"seq\":" + std::to_string(number) + ",\"channel\":" + std::to_string(channel) +
           ",\"local\":\"" + std::string(timeAndDateOf(line)) + "\",\"time\":\"" + isoTime +
           "\",\"event_type\":\"" + kRiseEventType + "\"}";
}

}  // namespace tessivane
