/*
 * Turns the tally into the section with two heat maps, one along the timeline and one over the 24
 * hours of the day. The counts are first reshaped into a HeatMap, which the drawing and the legend
 * share; the timeline's table is built from that map too, the hours table from the counts
 * themselves. The hours per column decide the column names, the label spacing and the unit in the
 * text, which all tell apart an hour, a day and several days.
 */
#include <algorithm>

#include "formats/civil_date.h"
#include "report/page/heat_map_svg.h"
#include "report/page/sections.h"
#include "report/page/text.h"

namespace tessivane::report {
namespace {

constexpr int kLabelsAcross = 12;

// A column's name follows from its first hour, counted from the start of firstDay. With 168 hours
// per column, column 2 starts at hour 336, 14 days after firstDay, and its name runs from that day
// to the one 6 days later.
std::string columnName(const Timeline& timeline, int column) {
    const int hour = column * timeline.hoursPerColumn;
    const int day = timeline.firstDay + hour / 24;
    // Cuts the text after the hour, which relies on isoDayTime writing dates and times at a fixed
    // width.
    if (timeline.hoursPerColumn == 1) return isoDayTime(day, hour % 24 * 3600).substr(0, 13) + "h";
    if (timeline.hoursPerColumn == 24) return isoDay(day);
    return isoDay(day) + " to " + isoDay(day + timeline.hoursPerColumn / 24 - 1);
}

// About kLabelsAcross labels, on whole days.
HeatMap timelineMap(const Timeline& timeline) {
    // The counts are taken over as they are, so each channel's row must hold timeline.columns
    // entries to match the names added below.
    HeatMap map{"timeline", {}, {}, timeline.rises};
    const int columnsPerDay = timeline.hoursPerColumn == 1 ? 24 : 1;
    const int days = (timeline.columns + columnsPerDay - 1) / columnsPerDay;
    // Rounded up, so that there are at most 12 labels. 10 days by the hour give a step of 24, a
    // label at each midnight; 30 days by the day give 41 / 12 = 3, which makes 10 labels.
    const int step = columnsPerDay * std::max(1, (days + kLabelsAcross - 1) / kLabelsAcross);
    const bool crossesYear =
        civilDate(timeline.firstDay).year != civilDate(timeline.firstDay + days - 1).year;
    for (int column = 0; column < timeline.columns; ++column) {
        map.columnNames.push_back(columnName(timeline, column));
        if (column % step == 0) {
            const int day = timeline.firstDay + column * timeline.hoursPerColumn / 24;
            map.columnLabels.emplace_back(column,
                                          crossesYear ? isoDay(day) : isoDay(day).substr(5));
        }
    }
    return map;
}

HeatMap hoursMap(const HourOfDayCounts& counts) {
    HeatMap map{"by-hour", {}, {}, {}};
    for (int hour = 0; hour < 24; ++hour) {
        // channelText serves as a two-digit format here: hour 9 becomes 09:00 to 10:00, and the
        // last column ends at 24:00.
        map.columnNames.push_back(channelText(hour) + ":00 to " + channelText(hour + 1) + ":00");
        if (hour % 3 == 0) map.columnLabels.emplace_back(hour, channelText(hour) + ":00");
    }
    for (int channel = 0; channel < kTrackedChannelCount; ++channel) {
        // Copies the row into the vector that HeatMap holds. The 24 names above need 24 counts
        // here.
        map.counts[channel].assign(counts[channel].begin(), counts[channel].end());
    }
    return map;
}

std::string hoursTable(const HourOfDayCounts& counts) {
    std::string html =
        "<div class=\"wide\"><table class=\"counts\" id=\"by-hour-table\"><tr><th>ch</th>";
    for (int hour = 0; hour < 24; ++hour) html += "<th>" + channelText(hour) + "</th>";
    html += "</tr>";
    for (int channel = 0; channel < kTrackedChannelCount; ++channel) {
        html += "<tr><th>" + channelText(channel) + "</th>";
        for (std::uint64_t count : counts[channel])
            html += "<td>" + std::to_string(count) + "</td>";
        html += "</tr>";
    }
    return html + "</table></div>";
}

// The timeline's counts, a row per column of time, for reading and for print.
std::string timelineTable(const HeatMap& map) {
    std::string html =
        "<details><summary>The counts as a table</summary><div class=\"wide\">"
        "<table class=\"counts\" id=\"timeline-table\"><tr><th>from</th>";
    for (int channel = 0; channel < kTrackedChannelCount; ++channel)
        html += "<th>" + channelText(channel) + "</th>";
    html += "</tr>";
    // The table is turned against the drawing: time runs down and channels run across, so the
    // outer loop takes the columns although counts is indexed by channel first.
    for (std::size_t column = 0; column < map.columnNames.size(); ++column) {
        html += "<tr><th>" + escapeHtml(map.columnNames[column]) + "</th>";
        for (int channel = 0; channel < kTrackedChannelCount; ++channel) {
            html += "<td>" + std::to_string(map.counts[channel][column]) + "</td>";
        }
        html += "</tr>";
    }
    return html + "</table></div></details>";
}

}  // namespace

std::string risesSection(const RiseTally& tally) {
    // Leaves before the timeline is asked for, so the code below can count on a tally that is not
    // empty.
    if (tally.empty()) return "<section><h2>Rises</h2><p>No log line to show.</p></section>";
    const Timeline timeline = tally.timeline();
    const HourOfDayCounts hours = tally.byHourOfDay();
    // The same three cases as in columnName; 168 hours per column read as 7 days.
    const std::string unit = timeline.hoursPerColumn == 1 ? "hour"
                             : timeline.hoursPerColumn == 24
                                 ? "day"
                                 : std::to_string(timeline.hoursPerColumn / 24) + " days";
    const HeatMap overTime = timelineMap(timeline), overHours = hoursMap(hours);
    return "<section><h2>Rises per channel over time</h2><p>One column per " + unit +
           ", channels 00 to 30 down; darker means more rises. Hover over a cell for its "
           "count.</p>" +
           heatMapSvg(overTime) + heatMapLegend(overTime) + timelineTable(overTime) +
           "<h2>Rises per channel and hour of the day</h2><p>All days added up. On a day the clock "
           "was set back, the hour written twice counts in that one hour; on a day it was set "
           "forward, the skipped hour has nothing.</p>" +
           heatMapSvg(overHours) + heatMapLegend(overHours) + hoursTable(hours) + "</section>";
}

}  // namespace tessivane::report
