#include "report/page/heat_map_svg.h"

#include <gtest/gtest.h>

#include <regex>

namespace tessivane::report {
namespace {

// The shade class of each cell, in order.
std::vector<int> shades(const std::string& svg) {
    static const std::regex kCell("<rect [^>]*class=\"s(\\d)\"");
    std::vector<int> found;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), kCell);
         it != std::sregex_iterator(); ++it) {
        found.push_back(std::stoi((*it)[1]));
    }
    return found;
}

// Empty is only for no rise; a cell with half the top count is well shaded,
// the top count darkest, and a single rise beside many still shows.
TEST(HeatMapSvg, ShadesFollowTheCounts) {
    HeatMap map{"test", {"a", "b", "c", "d"}, {}, {}};
    map.counts[0] = {0, 1, 500, 1000};
    for (int channel = 1; channel < kTrackedChannelCount; ++channel)
        map.counts[channel].assign(4, 0);
    const std::vector<int> cells = shades(heatMapSvg(map));
    ASSERT_EQ(cells.size(), 4u * kTrackedChannelCount);
    EXPECT_EQ(cells[0], 0);
    EXPECT_GE(cells[1], 1);
    EXPECT_GE(cells[2], 5);
    EXPECT_EQ(cells[3], 8);
}

}  // namespace
}  // namespace tessivane::report
