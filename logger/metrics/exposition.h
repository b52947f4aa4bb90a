// The two text formats a scraper may ask for, of metric families that hold
// counters and gauges: Prometheus's text format and OpenMetrics.
#pragma once

#include <prometheus/metric_family.h>

#include <string>
#include <vector>

namespace tessivane {

enum class Exposition { Text, OpenMetrics };

constexpr const char* kTextType = "text/plain; version=0.0.4; charset=utf-8";
constexpr const char* kOpenMetricsType =
    "application/openmetrics-text; version=1.0.0; charset=utf-8";

// Each number is the shortest text that reads back as the same double.
// Counter families are named with their "_total", as prometheus-cpp has
// them; in OpenMetrics the family goes without it and each sample with it.
std::string expositionText(const std::vector<prometheus::MetricFamily>& families,
                           Exposition format);

}  // namespace tessivane
