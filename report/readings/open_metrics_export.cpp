/*
 * Turns readings files into one OpenMetrics text and works out from a file's name which device it
 * belongs to. writeOpenMetrics takes each source through scanReadingRows, whose callback drops
 * rows that cannot become samples and appends the others to a text buffer, written out piece by
 * piece. The last time written is kept per device and channel across all sources, so the files of
 * one device have to come oldest first: rows older than what is already written are left out.
 * deviceNamedBy and labelNameProblem serve to prepare the sources and labels beforehand, as
 * writeOpenMetrics checks neither.
 */
#include "report/readings/open_metrics_export.h"

#include <array>
#include <cctype>
#include <climits>
#include <cstdio>
#include <map>

#include "formats/channels.h"
#include "formats/device_name.h"
#include "formats/readings_row.h"
#include "formats/utilization_metric.h"
#include "report/readings/rows.h"

namespace tessivane::report {

// Has to stay in step with the HELP line that writeOpenMetrics puts first, which is built from
// kUtilizationMetric and not from this text.
const char kOpenMetricsBeginning[] = "# HELP tessivane_";

namespace {

// The buffer is handed on once it reaches 1 MiB, so memory does not grow with the number of
// samples.
constexpr std::size_t kWrittenPiece = 1 << 20;

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// OpenMetrics label values: backslash, quote and line feed escaped.
void appendLabelValue(std::string& text, const std::string& value) {
    text += '"';
    appendMetricEscaped(text, value, true);
    text += '"';
}

// Seconds since 1970 with the milliseconds, as OpenMetrics writes time.
void appendTimestamp(std::string& text, long long milliseconds) {
    long long seconds = milliseconds / 1000, rest = milliseconds % 1000;
    if (rest < 0) {
        rest += 1000;
        --seconds;
    }
    char digits[40];
    std::snprintf(digits, sizeof digits, "%lld.%03lld", seconds, rest);
    text += digits;
}

// The text before each sample's value: the name and the labels, per channel.
std::array<std::string, kTrackedChannelCount> samplePrefixes(
    const std::string& device, const std::vector<MetricLabel>& labels) {
    // Built once per source, since only the value and the time differ between the samples of a
    // channel. Each prefix ends in a space, so the value can follow directly.
    std::array<std::string, kTrackedChannelCount> prefixes;
    for (int channel = 0; channel < kTrackedChannelCount; ++channel) {
        std::string& text = prefixes[channel];
        text = std::string(kUtilizationMetric) + "{";
        for (const MetricLabel& label : labels) {
            text += label.name + "=";
            appendLabelValue(text, label.value);
            text += ',';
        }
        text += std::string(kDeviceLabel) + "=";
        appendLabelValue(text, device);
        text += std::string(",") + kChannelLabel + "=\"" + std::to_string(channel) + "\"} ";
    }
    return prefixes;
}

}  // namespace

// Takes the name apart from its end. "dev-ttyUSB0.csv.2.gz" loses ".gz", then ".2", then ".csv";
// the remaining "dev-ttyUSB0" unescapes to "dev/ttyUSB0", whose last part is "ttyUSB0".
std::optional<std::string> deviceNamedBy(const std::string& path) {
    std::string name = path.substr(path.find_last_of("/\\") + 1);
    if (endsWith(name, ".gz")) name.resize(name.size() - 3);
    const std::size_t dot = name.find_last_of('.');
    // A rotation number needs at least one digit: without the size check a name ending in a bare
    // dot would pass, as a search from the end of the text finds no other character either.
    if (dot != std::string::npos && dot + 1 < name.size() &&
        name.find_first_not_of("0123456789", dot + 1) == std::string::npos)
        name.resize(dot);
    if (!endsWith(name, ".csv") || name.compare(0, 4, "dev-") != 0) return std::nullopt;
    name.resize(name.size() - 4);
    // systemd's escape: '/' as '-', other bytes as \xNN.
    std::string unescaped;
    for (std::size_t i = 0; i < name.size(); ++i) {
        // A '-' that belongs to the port's path stands as \x2d in the file name, so a plain one is
        // always a separator. The result must not be scanned again, or the unescaped '-' would
        // turn into '/'.
        if (name[i] == '-') {
            unescaped += '/';
        } else if (name.compare(i, 2, "\\x") == 0 && i + 3 < name.size() &&
                   std::isxdigit(static_cast<unsigned char>(name[i + 2])) &&
                   std::isxdigit(static_cast<unsigned char>(name[i + 3]))) {
            // Both characters are known to be hex digits here, so stoi cannot throw. The loop's
            // own step covers the fourth character of the escape.
            unescaped += static_cast<char>(std::stoi(name.substr(i + 2, 2), nullptr, 16));
            i += 3;
        } else {
            unescaped += name[i];
        }
    }
    // As tessivane-log takes a device's name from its port.
    const std::string device = unescaped.substr(unescaped.find_last_of('/') + 1);
    // "dev-.csv" ends here: it unescapes to "dev/", with nothing behind the slash.
    if (device.empty()) return std::nullopt;
    return fittedName(device);
}

// The answers are worded to follow the label's name in a message.
std::string labelNameProblem(const std::string& name) {
    if (name.empty()) return "is empty";
    for (std::size_t i = 0; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        // Compared as ASCII ranges, since isalpha would depend on the locale.
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
        if (!letter && !(i > 0 && c >= '0' && c <= '9'))
            return "is no label name (letters, digits and '_', not a digit first)";
    }
    if (name.compare(0, 2, "__") == 0) return "begins with __, which Prometheus keeps for itself";
    // samplePrefixes adds these two labels itself, and a label name may stand only once in a
    // sample.
    if (name == kDeviceLabel || name == kChannelLabel)
        return "is written from the readings (--device names the device)";
    return "";
}

BackfillResult writeOpenMetrics(const std::vector<BackfillSource>& sources,
                                const std::vector<MetricLabel>& labels, const DayRange& days,
                                OutputFile& out) {
    BackfillResult result;
    std::string text = std::string("# HELP ") + kUtilizationMetric + " " + kUtilizationHelp +
                       "\n# TYPE " + kUtilizationMetric + " gauge\n";
    // The last time written per device and channel: promtool refuses a
    // sample that is not after the one before it in its series.
    std::map<std::string, std::array<long long, kTrackedChannelCount>> lastTimes;
    for (const BackfillSource& source : sources) {
        const auto prefixes = samplePrefixes(source.device, labels);
        // A second file of the same device finds the times its first file left, so rows found in
        // both are not written twice.
        auto found = lastTimes.find(source.device);
        if (found == lastTimes.end()) {
            found = lastTimes.emplace(source.device, std::array<long long, kTrackedChannelCount>{})
                        .first;
            // Lets the first sample of a series through whatever its time, one before 1970
            // included; the zeros of a new array would hold that one back.
            found->second.fill(LLONG_MIN);
        }
        std::array<long long, kTrackedChannelCount>& last = found->second;
        result.files.push_back(scanReadingRows(source.file.path, days, [&](const Reading& reading) {
            // Has to come before the channel is used as an index: prefixes and last have
            // kTrackedChannelCount entries, while the scan passes on other channels too.
            if (!isTrackedChannel(reading.channel)) {
                ++result.untracked;
                return;
            }
            if (!reading.value) {
                ++result.withoutValue;
                return;
            }
            // A reference into lastTimes, so the assignment below is what the next row and the
            // next file compare with.
            long long& lastTime = last[reading.channel];
            // Records read in one piece (the line's backlog when the logger
            // starts) share one time.
            if (reading.utcMilliseconds <= lastTime) {
                ++(reading.utcMilliseconds == lastTime ? result.sameTime : result.before);
                return;
            }
            lastTime = reading.utcMilliseconds;
            text += prefixes[reading.channel];
            appendMetricNumber(text, utilizationRatio(*reading.value));
            text += ' ';
            appendTimestamp(text, reading.utcMilliseconds);
            text += '\n';
            ++result.samples;
            if (text.size() >= kWrittenPiece) {
                out.write(text);
                text.clear();
            }
        }));
    }
    // OpenMetrics demands this as the last line, so it is written even when no row gave a sample;
    // the same write takes along what the buffer still holds.
    text += "# EOF\n";
    out.write(text);
    return result;
}

}  // namespace tessivane::report
