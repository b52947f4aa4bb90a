// A heat map of rises as plain SVG: one row per channel, one cell per column
// of time, darker for more rises, the count in each cell's data-count and in
// its tooltip.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "formats/log_line.h"

namespace tessivane::report {

struct HeatMap {
    std::string id;
    std::vector<std::string> columnNames;                   // for the tooltips
    std::vector<std::pair<int, std::string>> columnLabels;  // column, label above it
    std::array<std::vector<std::uint64_t>, kTrackedChannelCount> counts;
};

std::string heatMapSvg(const HeatMap& map);
// What each shade stands for, as HTML.
std::string heatMapLegend(const HeatMap& map);

}  // namespace tessivane::report
