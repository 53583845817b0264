// Viewports for a whole target, and content of one aspect fitted centred
// into a target taken to have another.
#include <gtest/gtest.h>

#include "engine/zel/graphics/viewport.hpp"

namespace {

using zel::graphics::fit_viewport;
using zel::graphics::viewport;

TEST(viewport, a_whole_target_from_its_size) {
    const viewport v(640, 360);
    EXPECT_EQ(v.left, 0.0f);
    EXPECT_EQ(v.top, 0.0f);
    EXPECT_EQ(v.width, 640.0f);
    EXPECT_EQ(v.height, 360.0f);
    EXPECT_EQ(v.min_depth, 0.0f);
    EXPECT_EQ(v.max_depth, 1.0f);
}

TEST(fit_viewport, keeps_one_axis_and_centres_the_other) {
    struct {
        std::pair<int, int> target, target_aspect, content_aspect;
        float left, top, width, height;
    } const cases[] = {
        {{1920, 1080}, {16, 9}, {16, 9}, 0, 0, 1920, 1080},
        {{1920, 1080}, {4, 3}, {16, 9}, 0, 135, 1920, 810},
        {{1920, 1080}, {16, 9}, {4, 3}, 240, 0, 1440, 1080},
        // Unreduced aspects fit alike.
        {{1920, 1080}, {32, 18}, {64, 48}, 240, 0, 1440, 1080},
        // Odd leftovers: the offset rounds down, the size to nearest.
        {{101, 100}, {1, 1}, {2, 1}, 0, 25, 101, 50},
        // Aspects without a meaning give the whole target.
        {{800, 600}, {0, 9}, {16, 9}, 0, 0, 800, 600},
        {{800, 600}, {16, 9}, {-4, 3}, 0, 0, 800, 600},
    };
    for (const auto& c : cases) {
        const viewport v = fit_viewport(c.target, c.target_aspect, c.content_aspect);
        EXPECT_EQ(v.left, c.left) << c.target_aspect.first << ":" << c.content_aspect.first;
        EXPECT_EQ(v.top, c.top) << c.target_aspect.first << ":" << c.content_aspect.first;
        EXPECT_EQ(v.width, c.width) << c.target_aspect.first << ":" << c.content_aspect.first;
        EXPECT_EQ(v.height, c.height) << c.target_aspect.first << ":" << c.content_aspect.first;
        EXPECT_EQ(v.min_depth, 0.0f);
        EXPECT_EQ(v.max_depth, 1.0f);
    }
}

}  // namespace
