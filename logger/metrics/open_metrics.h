// The OpenMetrics text format of metric families that hold counters and
// gauges, for a scraper that asks for it.
#pragma once

#include <prometheus/metric_family.h>

#include <string>
#include <vector>

namespace tessivane {

constexpr const char* kOpenMetricsType =
    "application/openmetrics-text; version=1.0.0; charset=utf-8";

// Counter families are named with their "_total", as prometheus-cpp has
// them; here the family goes without it and each sample with it.
std::string openMetricsText(const std::vector<prometheus::MetricFamily>& families);

}  // namespace tessivane
