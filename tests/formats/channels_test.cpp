#include "formats/channels.h"

#include <gtest/gtest.h>

namespace tessivane {
namespace {

// 0 to 30 are tracked and 1 to 30 shown: the edges on both sides.
TEST(Channels, TrackedZeroToThirtyShownOneToThirty) {
    const struct {
        int channel;
        bool tracked;
        bool shown;
    } cases[] = {{-1, false, false}, {0, true, false},   {1, true, true},
                 {30, true, true},   {31, false, false}, {99, false, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(isTrackedChannel(c.channel), c.tracked) << c.channel;
        EXPECT_EQ(isShownChannel(c.channel), c.shown) << c.channel;
    }
    EXPECT_EQ(kShownChannelCount, 30);
    EXPECT_EQ(kTrackedChannelCount, 31);
}

}  // namespace
}  // namespace tessivane
