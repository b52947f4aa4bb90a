/*
 * Draws a grid of counts as SVG text and writes the legend that goes with it. Both take the
 * largest count of the map they are given as the top of the scale, so a shade means the same range
 * in a drawing and in its legend, while two maps can give one shade different ranges. The cells
 * carry only the classes s0 to s8, not colours.
 */
#include "report/page/heat_map_svg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "report/page/text.h"

namespace tessivane::report {
namespace {

constexpr int kLeft = 28, kTop = 18, kRowHeight = 13, kWidth = 900;
constexpr int kShades = 8;

// 0 for none, else 1 to kShades; the square root keeps rare rises visible.
int shade(std::uint64_t count, std::uint64_t most) {
    if (count == 0) return 0;
    // With most at 100, a count of 1 gives 0.8 and so shade 1, 25 gives 4 and 100 gives 8. A count
    // above most would pass kShades.
    return std::max(1, static_cast<int>(std::ceil(kShades * std::sqrt(double(count) / most))));
}

std::uint64_t mostInACell(const HeatMap& map) {
    // Starts at 1, so that a map of zeros still gets a legend entry beyond 0: shade 8 for a count
    // of 1.
    std::uint64_t most = 1;
    for (const auto& row : map.counts) {
        for (std::uint64_t count : row) most = std::max(most, count);
    }
    return most;
}

}  // namespace

// Shade k holds the counts above most * ((k - 1) / kShades)^2, up to most * (k / kShades)^2.
std::string heatMapLegend(const HeatMap& map) {
    const std::uint64_t most = mostInACell(map);
    std::string html = "<div class=\"legend\"><span><i class=\"s0\"></i>0</span>";
    std::uint64_t from = 1;
    for (int k = 1; k <= kShades; ++k) {
        const double share = double(k) / kShades;
        const auto to = static_cast<std::uint64_t>(std::floor(most * share * share));
        // A shade whose range holds no whole number is left out. With most at 10, shades 1 and 2
        // end at 0 and are skipped, shade 3 is 1 and shade 8 is 8 to 10.
        if (to < from) continue;
        html += "<span><i class=\"s" + std::to_string(k) + "\"></i>" + std::to_string(from) +
                (to > from ? "&ndash;" + std::to_string(to) : "") + "</span>";
        from = to + 1;
    }
    return html + "<span>rises in a cell</span></div>";
}

std::string heatMapSvg(const HeatMap& map) {
    const int columns = static_cast<int>(map.columnNames.size());
    // Whole units, so the drawing may be narrower than kWidth: 100 columns get 872 / 100 = 8 each,
    // 828 in all. Past 872 columns a cell stays 1 wide and the drawing outgrows kWidth.
    const int cellWidth = std::max(1, (kWidth - kLeft) / std::max(1, columns));
    const int width = kLeft + cellWidth * columns,
              height = kTop + kRowHeight * kTrackedChannelCount;
    const std::uint64_t most = mostInACell(map);
    // snprintf cuts off what does not fit here, so labels and column names, which can have any
    // length, are appended to the string instead.
    char text[160];
    std::snprintf(text, sizeof text,
                  "<svg class=\"heat\" id=\"%s\" viewBox=\"0 0 %d %d\" width=\"%d\" height=\"%d\">",
                  map.id.c_str(), width, height, width, height);
    std::string svg = text;
    for (const auto& [column, label] : map.columnLabels) {
        std::snprintf(text, sizeof text, "<text class=\"col\" x=\"%d\" y=\"12\">",
                      kLeft + column * cellWidth);
        svg += text + escapeHtml(label) + "</text>";
    }
    for (int channel = 0; channel < kTrackedChannelCount; ++channel) {
        const int y = kTop + channel * kRowHeight;
        std::snprintf(text, sizeof text,
                      "<g data-channel=\"%d\"><text class=\"row\" x=\"0\" y=\"%d\">%02d</text>",
                      channel, y + kRowHeight - 3, channel);
        svg += text;
        for (int column = 0; column < columns; ++column) {
            // The indexing is unchecked: each channel's row needs at least as many counts as there
            // are column names.
            const std::uint64_t count = map.counts[channel][column];
            std::snprintf(text, sizeof text,
                          "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" class=\"s%d\" "
                          "data-count=\"%llu\"><title>%02d ",
                          kLeft + column * cellWidth, y, cellWidth, kRowHeight - 1,
                          shade(count, most), static_cast<unsigned long long>(count), channel);
            svg +=
                text + map.columnNames[column] + ": " + std::to_string(count) + "</title></rect>";
        }
        svg += "</g>";
    }
    return svg + "</svg>";
}

}  // namespace tessivane::report
