// The device's figures as Prometheus metric families, built afresh at each
// scrape from the atomics the reader stores.
#pragma once

#include <prometheus/collectable.h>
#include <prometheus/metric_family.h>

#include <cstdint>
#include <string>
#include <vector>

#include "acquisition/logging_switch.h"
#include "logger/append_file.h"
#include "logger/metrics/device_figures.h"

namespace tessivane {

class DeviceMetrics : public prometheus::Collectable {
public:
    // logging: the reader's switch; readings:
    // nullptr without a readings file.
    DeviceMetrics(const DeviceFigures& figures, const LoggingSwitch& logging, std::string device,
                  const AppendFile& log, const AppendFile* readings)
        : figures_(figures),
          logging_(logging),
          device_(std::move(device)),
          log_(log),
          readings_(readings) {}

    std::vector<prometheus::MetricFamily> Collect() const override;

    // As Collect, at a given time of steadyMilliseconds().
    std::vector<prometheus::MetricFamily> collectAt(std::int64_t steadyNow) const;

private:
    const DeviceFigures& figures_;
    const LoggingSwitch& logging_;
    const std::string device_;
    const AppendFile& log_;
    const AppendFile* const readings_;
};

}  // namespace tessivane
