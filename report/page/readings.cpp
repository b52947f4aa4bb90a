#include <algorithm>
#include <cstdio>

#include "report/page/sections.h"
#include "report/page/text.h"

namespace tessivane::report {
namespace {

// A channel's line joins its readings across slices without one, unless the
// channel sent nothing for this long, or for four times its usual interval:
// then the device was away or left that channel out, and the line breaks.
constexpr long long kAwayMilliseconds = 2000;
constexpr long long kIntervalsBeforeABreak = 4;

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.7g", value);
    return text;
}

std::string seconds(long long milliseconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", milliseconds / 1000.0);
    return text;
}

long long breakAfter(const ReadingsSeries& series, const ChannelSeries& data) {
    const long long span =
        (static_cast<long long>(data.slices.size())) * series.sliceMilliseconds();
    const long long interval =
        span / static_cast<long long>(std::max<std::uint64_t>(1, data.all.count));
    return std::max(kAwayMilliseconds, kIntervalsBeforeABreak * interval);
}

// The slices where the line breaks, as pairs of the readings on either side.
std::string breaksJson(const ReadingsSeries& series, const ChannelSeries& data) {
    const long long limit = breakAfter(series, data);
    std::string json = "[";
    int before = -1;
    for (int slice = 0; slice < series.slices(); ++slice) {
        if (series.slice(data, slice).count == 0) continue;
        if (before >= 0 && (slice - before) * series.sliceMilliseconds() > limit) {
            json += (json.size() > 1 ? ",[" : "[") + std::to_string(before) + "," +
                    std::to_string(slice) + "]";
        }
        before = slice;
    }
    return json + "]";
}

// The series for the page's script: one time axis in seconds, shifted by the
// readings' UTC offset so that the page shows their own local time; per
// channel the minimum, mean and maximum of each slice, null where it is
// empty, and where its line breaks.
std::string readingsJson(const ReadingsSeries& series, int offset) {
    std::string json = "{\"x\":[";
    for (int slice = 0; slice < series.slices(); ++slice) {
        const long long start = (series.firstSlice() + slice) * series.sliceMilliseconds();
        json += (slice ? "," : "") + seconds(start + offset * 1000LL);
    }
    json += "],\"channels\":[";
    const char* channelSeparator = "";
    for (const auto& [channel, data] : series.channels()) {
        json += channelSeparator + std::string("{\"channel\":") + std::to_string(channel);
        channelSeparator = ",";
        const char* names[] = {"min", "mean", "max"};
        for (int which = 0; which < 3; ++which) {
            json += std::string(",\"") + names[which] + "\":[";
            for (int i = 0; i < series.slices(); ++i) {
                const ValueStats& slice = series.slice(data, i);
                if (i) json += ',';
                if (slice.count == 0)
                    json += "null";
                else
                    json += number(which == 0 ? slice.min : which == 1 ? slice.mean() : slice.max);
            }
            json += "]";
        }
        json += ",\"breaks\":" + breaksJson(series, data) + "}";
    }
    return json + "]}";
}

std::string chartRow(int channel, const ValueStats& all) {
    return "<div class=\"chart-row\"><div class=\"chart-label\"><b>" + channelText(channel) +
           "</b><br>min " + number(all.min) + "<br>max " + number(all.max) + "<br>mean " +
           number(all.mean()) + "<br>" + counted(all.count, "reading", "readings") +
           "</div><div class=\"chart\" id=\"chart-" + std::to_string(channel) + "\"></div></div>";
}

}  // namespace

std::string readingsSection(const ReportInput& input) {
    std::string html = "<section><h2>Readings</h2>";
    if (!input.readingsGiven)
        return html + "<p>No readings file was given (--readings).</p></section>";
    const ReadingsSeries& series = input.readings.series;
    if (series.empty()) return html + "<p>The readings files hold no value.</p></section>";
    if (series.slices() == 1) {
        html += "<p>Each channel's readings fall within one slice of " +
                std::to_string(series.sliceMilliseconds()) +
                " ms: a point at its time, the mean of them.</p>";
    } else {
        html +=
            "<p>Each channel's value over one time axis, as the mean of each of " +
            std::to_string(series.slices()) + " equal slices of " +
            duration(series.sliceMilliseconds() / 1000) +
            (series.sliceMilliseconds() < 1000
                 ? " (" + std::to_string(series.sliceMilliseconds()) + " ms)"
                 : "") +
            " with the band from minimum to maximum; the line breaks where a channel sent nothing "
            "for " +
            "at least " + std::to_string(kAwayMilliseconds / 1000) +
            " s and four times its usual interval "
            "(the device was away, or left that channel out).</p>";
    }
    for (const auto& [channel, data] : series.channels()) html += chartRow(channel, data.all);
    return html + "<script type=\"application/json\" id=\"readings-data\">" +
           readingsJson(series, input.readings.offsets.front()) + "</script></section>";
}

}  // namespace tessivane::report
