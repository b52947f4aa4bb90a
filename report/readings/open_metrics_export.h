// The readings files' values as OpenMetrics text with a timestamp each, for
// promtool tsdb create-blocks-from openmetrics: the gaps of a Prometheus
// that could not scrape, filled from what tessivane-log wrote to disk. The
// samples are those of the live endpoint's gauge, same name and labels and
// same numbers; counters are not written (they would clash with the live
// series).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "report/files/day_range.h"
#include "report/files/file_stats.h"
#include "report/files/input_file.h"
#include "report/files/output_file.h"

namespace tessivane::report {

// What a file this command wrote as OpenMetrics begins with.
extern const char kOpenMetricsBeginning[];

struct MetricLabel {
    std::string name;
    std::string value;
};

struct BackfillSource {
    InputFile file;
    std::string device;
};

struct BackfillResult {
    std::vector<FileStats> files;
    long long samples = 0;
    long long withoutValue = 0;  // rows whose value text holds no number
    long long untracked = 0;     // rows of a channel the endpoint does not serve
    long long notAfter = 0;      // rows not after the one before of their series
};

// The device a readings file of the service is named after: the service
// writes /var/log/tessivane/dev-ttyUSB0.csv for the port /dev/ttyUSB0 (the
// port's path as systemd escapes it), rotated to .csv.1, .csv.2.gz, ...; the
// device is the path's last part, as tessivane-log names it by default.
// Nothing for a name of another form.
std::optional<std::string> deviceNamedBy(const std::string& path);

// Why name is no label name that may be added to the samples; empty if it
// may.
std::string labelNameProblem(const std::string& name);

// Reads each file once, in the order given (oldest first), and writes a sample
// for each row inside the days. Throws FileError if a file cannot be read.
BackfillResult writeOpenMetrics(const std::vector<BackfillSource>& sources,
                                const std::vector<MetricLabel>& labels, const DayRange& days,
                                OutputFile& out);

}  // namespace tessivane::report
