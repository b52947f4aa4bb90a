/*
 * Writes each family as a TYPE and a HELP line followed by one line per metric, and ends the text
 * with the EOF marker, by which a scraper can tell that the answer is complete. A family that is
 * not a counter is written as a gauge and its values are read from the gauge member.
 */
#include "logger/metrics/open_metrics.h"

#include <cmath>
#include <cstdio>

namespace tessivane {

namespace {

using prometheus::MetricType;

constexpr const char kTotal[] = "_total";
// Without the terminating null that sizeof counts.
constexpr std::size_t kTotalLength = sizeof kTotal - 1;

// Label values and help texts: backslash, double quote and line feed escaped.
void appendEscaped(std::string& out, const std::string& text) {
    for (const char c : text) {
        if (c == '\\' || c == '"') out += '\\';
        out += c == '\n' ? std::string("\\n") : std::string(1, c);
    }
}

void appendNumber(std::string& out, double value) {
    if (std::isnan(value)) {
        out += "NaN";
    } else if (std::isinf(value)) {
        out += value > 0 ? "+Inf" : "-Inf";
    } else {
        char text[32];
        // 17 significant digits are enough to read back the same double, and the longest such text
        // fits in 32 bytes.
        std::snprintf(text, sizeof text, "%.17g", value);
        out += text;
    }
}

bool endsWithTotal(const std::string& name) {
    // Strictly longer, so that a name that is just "_total" is not cut down to nothing.
    return name.size() > kTotalLength &&
           name.compare(name.size() - kTotalLength, kTotalLength, kTotal) == 0;
}

}  // namespace

std::string openMetricsText(const std::vector<prometheus::MetricFamily>& families) {
    std::string out;
    for (const prometheus::MetricFamily& family : families) {
        const bool counter = family.type == MetricType::Counter;
        std::string name = family.name;
        if (counter && endsWithTotal(name)) name.resize(name.size() - kTotalLength);
        out += "# TYPE " + name + (counter ? " counter\n" : " gauge\n");
        out += "# HELP " + name + " ";
        appendEscaped(out, family.help);
        out += "\n";
        for (const prometheus::ClientMetric& metric : family.metric) {
            out += counter ? name + kTotal : name;
            // The first label opens the brace and later ones follow a comma: x_total{a="1",b="2"}
            // 3. Without labels there are no braces at all.
            const char* separator = "{";
            for (const prometheus::ClientMetric::Label& label : metric.label) {
                out += separator + label.name + "=\"";
                appendEscaped(out, label.value);
                out += "\"";
                separator = ",";
            }
            if (!metric.label.empty()) out += "}";
            out += " ";
            appendNumber(out, counter ? metric.counter.value : metric.gauge.value);
            out += "\n";
        }
    }
    return out + "# EOF\n";
}

}  // namespace tessivane
