// The channels' values as a metric: the name, help and labels tessivane-log's
// endpoint serves them under and tessivane-report --openmetrics writes them
// with, so that samples filled in from a readings file join the live series.
#pragma once

#include <string>

namespace tessivane {

constexpr const char kUtilizationMetric[] = "tessivane_channel_utilization_ratio";
constexpr const char kUtilizationHelp[] =
    "the channel's latest value as the device sent it, divided by 100";
constexpr const char kDeviceLabel[] = "device";
constexpr const char kChannelLabel[] = "channel";

// The value's shortest decimal that reads back as the same float, divided by
// 100 in decimal: 86.29 gives "0.8629", 100 gives "1", 1e+20 gives
// "1000000000000000000". Appended to text.
void appendUtilizationRatio(std::string& text, float value);

}  // namespace tessivane
