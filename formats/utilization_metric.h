// The channels' values as a metric: the name, help and labels tessivane-log's
// endpoint serves them under and tessivane-report --openmetrics writes them
// with, so that samples filled in from a readings file join the live series;
// and the text and numbers as both write them.
#pragma once

#include <string>

namespace tessivane {

constexpr const char kUtilizationMetric[] = "tessivane_channel_utilization_ratio";
constexpr const char kUtilizationHelp[] =
    "the channel's latest value as the device sent it, divided by 100";
constexpr const char kDeviceLabel[] = "device";
constexpr const char kChannelLabel[] = "channel";

// A channel's value as the metric has it: the shortest decimal that reads
// back as the same float (the readings file's value), divided by 100, so
// that 86.29 is 0.8629, never with the float's binary noise.
double utilizationRatio(float value);

// Text in Prometheus's text formats: backslash and line feed escaped, and
// the double quote where asked (label values always, help texts in
// OpenMetrics only).
void appendMetricEscaped(std::string& text, const std::string& raw, bool quotes);

// A sample's value as Prometheus's text formats write it: the shortest text
// that reads back as the same double ("0.8629", "1e+18"), NaN, +Inf, -Inf.
void appendMetricNumber(std::string& text, double value);

}  // namespace tessivane
