/*
 * Writes metric families as text in the order given, each with its HELP and TYPE lines followed by
 * its samples. The two formats share this path and differ in the order of those lines, the naming
 * of counters, the escaping of help text and the closing line.
 */
#include "logger/metrics/exposition.h"

#include "formats/utilization_metric.h"

namespace tessivane {

namespace {

using prometheus::MetricType;

constexpr const char kTotal[] = "_total";
constexpr std::size_t kTotalLength = sizeof kTotal - 1;

bool endsWithTotal(const std::string& name) {
    // Strictly longer, so that cutting the suffix never leaves an empty name.
    return name.size() > kTotalLength &&
           name.compare(name.size() - kTotalLength, kTotalLength, kTotal) == 0;
}

void appendSample(std::string& out, const std::string& name, const prometheus::ClientMetric& metric,
                  bool counter) {
    out += name;
    // Becomes a comma after the first label; a sample without labels gets no braces at all.
    const char* separator = "{";
    for (const prometheus::ClientMetric::Label& label : metric.label) {
        out += separator + label.name + "=\"";
        appendMetricEscaped(out, label.value, true);
        out += "\"";
        separator = ",";
    }
    if (!metric.label.empty()) out += "}";
    out += " ";
    appendMetricNumber(out, counter ? metric.counter.value : metric.gauge.value);
    out += "\n";
}

}  // namespace

std::string expositionText(const std::vector<prometheus::MetricFamily>& families,
                           Exposition format) {
    const bool openMetrics = format == Exposition::OpenMetrics;
    std::string out;
    for (const prometheus::MetricFamily& family : families) {
        // Types other than Counter are written as gauges, from the gauge field.
        const bool counter = family.type == MetricType::Counter;
        std::string name = family.name;
        if (openMetrics && counter && endsWithTotal(name)) name.resize(name.size() - kTotalLength);
        const std::string type = "# TYPE " + name + (counter ? " counter\n" : " gauge\n");
        if (openMetrics) out += type;
        out += "# HELP " + name + " ";
        appendMetricEscaped(out, family.help, openMetrics);
        out += "\n";
        if (!openMetrics) out += type;
        // In OpenMetrics a counter family "x_total" is declared as "x" and its samples are
        // "x_total"; a counter named without the suffix gains it here.
        const std::string sampleName = openMetrics && counter ? name + kTotal : name;
        for (const prometheus::ClientMetric& metric : family.metric)
            appendSample(out, sampleName, metric, counter);
    }
    // OpenMetrics requires this last line, which lets a scraper notice a text cut short.
    return openMetrics ? out + "# EOF\n" : out;
}

}  // namespace tessivane
