#include "logger/metrics/device_metrics.h"

#include "formats/utilization_metric.h"
#include "tessivane_version.h"

namespace tessivane {

namespace {

using prometheus::ClientMetric;
using prometheus::MetricFamily;
using prometheus::MetricType;

// Families in the order they are told, each sample labelled with the device.
class FamilyList {
public:
    explicit FamilyList(const std::string& device) : device_(device) {}

    void add(const char* name, const char* help, MetricType type) {
        families_.push_back({name, help, type, {}});
    }
    // A sample of the family added last; label: {} or one more name and value.
    void sample(double value, ClientMetric::Label label = {}) {
        ClientMetric metric;
        metric.label.push_back({kDeviceLabel, device_});
        if (!label.name.empty()) metric.label.push_back(std::move(label));
        if (families_.back().type == MetricType::Counter)
            metric.counter.value = value;
        else
            metric.gauge.value = value;
        families_.back().metric.push_back(std::move(metric));
    }
    std::vector<MetricFamily> take() { return std::move(families_); }

private:
    const std::string& device_;
    std::vector<MetricFamily> families_;
};

const char* fileName(TrackedFile file) { return file == TrackedFile::Log ? "log" : "readings"; }

}  // namespace

std::vector<MetricFamily> DeviceMetrics::Collect() const { return collectAt(steadyMilliseconds()); }

std::vector<MetricFamily> DeviceMetrics::collectAt(std::int64_t steadyNow) const {
    const auto counter = MetricType::Counter;
    const auto gauge = MetricType::Gauge;
    const DeviceFigures& f = figures_;
    // The reader's switch is on also while a log that failed is tried.
    const bool logging = logging_.isOn() && log_.error() == 0;
    FamilyList list(device_);

    list.add("tessivane_build_info", "tessivane-log's version, always 1", gauge);
    list.sample(1, {"version", TESSIVANE_VERSION});

    list.add("tessivane_device_up", "1 while the port is open and records arrive", gauge);
    list.sample(f.up(steadyNow) ? 1 : 0);
    list.add("tessivane_device_open", "1 while the port is open", gauge);
    list.sample(f.lineOpen() ? 1 : 0);
    list.add("tessivane_device_reconnects_total", "port opened again after the device was gone",
             counter);
    list.sample(f.reconnects());
    list.add("tessivane_records_total", "records read", counter);
    list.sample(f.records());
    list.add("tessivane_unusable_records_total",
             "records read whose channel has no entry, or whose value holds no number", counter);
    list.sample(f.unusableChannels(), {"reason", "channel"});
    list.sample(f.unusableValues(), {"reason", "value"});
    list.add("tessivane_stray_bytes_total", "bytes between records that belong to none", counter);
    list.sample(f.strayBytes());
    const std::int64_t last = f.lastRecordUnixMilliseconds();
    if (last != 0) {
        list.add("tessivane_last_record_timestamp_seconds", "when the last record was read", gauge);
        list.sample(last / 1000.0);
    }

    // Only while the device is up, and only channels read since it last came
    // up: a device that is gone or silent has no values, so none of its last
    // readings can pass for live.
    list.add(kUtilizationMetric, kUtilizationHelp, gauge);
    for (int channel = 0; channel < DeviceFigures::kChannels; ++channel) {
        float value;
        if (f.latestValue(channel, value, steadyNow))
            list.sample(utilizationRatio(value), {kChannelLabel, std::to_string(channel)});
    }
    list.add("tessivane_channel_rises_total",
             "readings above the channel's previous one, past its first two, logging on or off",
             counter);
    for (int channel = 0; channel < DeviceFigures::kChannels; ++channel)
        list.sample(f.rises(channel), {"channel", std::to_string(channel)});

    list.add("tessivane_log_lines_total", "lines written to the log", counter);
    list.sample(f.logLines());
    list.add("tessivane_logging_enabled", "1 while logging is on", gauge);
    list.sample(logging ? 1 : 0);
    // A log is in use while logging is on, and told unusable while it is
    // failed, whatever the switch.
    list.add("tessivane_file_usable", "1 while the file can be written, 0 after it failed", gauge);
    if (logging || log_.error() != 0) list.sample(log_.error() == 0 ? 1 : 0, {"file", "log"});
    if (readings_ != nullptr) list.sample(readings_->error() == 0 ? 1 : 0, {"file", "readings"});
    list.add("tessivane_file_write_failures_total", "writes the file refused", counter);
    for (const TrackedFile file : {TrackedFile::Log, TrackedFile::Readings})
        list.sample(f.writeFailures(file), {"file", fileName(file)});
    return list.take();
}

}  // namespace tessivane
