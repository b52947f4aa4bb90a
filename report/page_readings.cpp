/*
 * Lays out the readings as a label and an empty chart box per channel, followed by the series as
 * JSON in a script element that holds data, not code. Both walk the same channels, and the channel
 * number ties a box's id to its entry in the JSON. When no readings file was given, or the files
 * hold no value, a sentence takes the place of the charts.
 */
#include <cstdio>

#include "page_sections.h"
#include "page_text.h"

namespace report {
namespace {

std::string number(double value) {
    char text[32];
    // Seven significant digits: 1234567.8 becomes 1234568, and 12345678 becomes 1.234568e+07, a
    // form that JSON accepts too.
    std::snprintf(text, sizeof text, "%.7g", value);
    return text;
}

std::string seconds(long long milliseconds) {
    char text[32];
    // The double divisor keeps the fraction, so 1500 gives 1.500.
    std::snprintf(text, sizeof text, "%.3f", milliseconds / 1000.0);
    return text;
}

// The series for the page's script: one time axis in UTC seconds, and per
// channel the minimum, mean and maximum of each slice, null where it is empty.
std::string readingsJson(const ReadingsSeries& series) {
    std::string json = "{\"x\":[";
    for (int slice = 0; slice < series.slices(); ++slice) {
        json += (slice ? "," : "") + seconds(series.sliceStartUtcMilliseconds(slice));
    }
    json += "],\"channels\":[";
    const char* channelSeparator = "";
    for (const auto& [channel, data] : series.channels()) {
        json += channelSeparator + std::string("{\"channel\":") + std::to_string(channel);
        channelSeparator = ",";
        const char* names[] = {"min", "mean", "max"};
        for (int which = 0; which < 3; ++which) {
            json += std::string(",\"") + names[which] + "\":[";
            for (std::size_t i = 0; i < data.slices.size(); ++i) {
                const ValueStats& slice = data.slices[i];
                if (i) json += ',';
                // An empty slice still takes its place, since values pair with the x times by
                // position alone; leaving it out would shift the later values to earlier times.
                if (slice.count == 0) json += "null";
                else json += number(which == 0 ? slice.min : which == 1 ? slice.mean() : slice.max);
            }
            json += "]";
        }
        json += "}";
    }
    return json + "]}";
}

std::string chartRow(int channel, const ValueStats& all) {
    return "<div class=\"chart-row\"><div class=\"chart-label\"><b>" + channelText(channel) +
           "</b><br>min " + number(all.min) + "<br>max " + number(all.max) + "<br>mean " +
           number(all.mean()) + "<br>" + thousands(all.count) + " readings</div><div class=\"chart\" id=\"chart-" +
           std::to_string(channel) + "\"></div></div>";
}

}  // namespace

std::string readingsSection(const ReportInput& input) {
    std::string html = "<section><h2>Readings</h2>";
    if (!input.readingsGiven) return html + "<p>No readings file was given (--readings).</p></section>";
    const auto& series = input.readings.series;
    // The series can be unset even though files were given, so it is tested before it is
    // dereferenced.
    if (!series || series->channels().empty()) return html + "<p>The readings files hold no value.</p></section>";
    html += "<p>Each channel's value over one time axis (the times in this browser's time zone), "
            "as the mean of each of " + std::to_string(series->slices()) +
            " equal slices of time with the band from minimum to maximum; a slice without a reading "
            "is a gap, where the device was away or sent nothing for that channel.</p>";
    for (const auto& [channel, data] : series->channels()) html += chartRow(channel, data.all);
    // Only fixed names and formatted numbers go into the JSON, so it needs no HTML escaping here.
    return html + "<script type=\"application/json\" id=\"readings-data\">" + readingsJson(*series) +
           "</script></section>";
}

}  // namespace report
