// The device's figures as Prometheus metric families, built afresh at each
// scrape from the atomics the reader stores.
#pragma once

#include <prometheus/collectable.h>
#include <prometheus/metric_family.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "logger/metrics/device_figures.h"

namespace tessivane {

// The device counts as up while its line is open and its last record is at
// most this old.
constexpr std::int64_t kUpWithinMilliseconds = 5000;

class DeviceMetrics : public prometheus::Collectable {
public:
    // logging: the session's switch, 1 while logging is on.
    DeviceMetrics(const DeviceFigures& figures, const std::atomic<int>& logging,
                  std::string device)
        : figures_(figures), logging_(logging), device_(std::move(device)) {}

    std::vector<prometheus::MetricFamily> Collect() const override;

    // As Collect, at a given time.
    std::vector<prometheus::MetricFamily> collectAt(std::int64_t unixMilliseconds) const;

private:
    const DeviceFigures& figures_;
    const std::atomic<int>& logging_;
    const std::string device_;
};

}  // namespace tessivane
