#include <gtest/gtest.h>

#include "sdk/vq_gfx_project/vq_gfx/viewport.hpp"

namespace {

TEST(fit_viewport, fits_or_fills_centred_with_truncated_offsets) {
    struct fit_case {
        std::pair<std::int32_t, std::int32_t> size, target_aspect, content_aspect;
        bool fit;
        float x, y, width, height;
    };
    const fit_case cases[] = {
        // Pillarbox and letterbox.
        {{1920, 1080}, {16, 9}, {4, 3}, true, 240, 0, 1440, 1080},
        {{1920, 1080}, {4, 3}, {16, 9}, true, 0, 135, 1920, 810},
        // Filling overhangs the target, with negative offsets.
        {{1920, 1080}, {16, 9}, {4, 3}, false, 0, -180, 1920, 1440},
        {{1440, 1080}, {4, 3}, {16, 9}, false, -240, 0, 1920, 1080},
        // Equal aspects: the whole target, whatever the flag.
        {{1280, 720}, {16, 9}, {16, 9}, true, 0, 0, 1280, 720},
        {{1280, 720}, {16, 9}, {32, 18}, false, 0, 0, 1280, 720},
        // Rounding to nearest, offsets truncated toward zero.
        {{1000, 1000}, {1, 1}, {3, 2}, true, 0, 166, 1000, 667},
        {{101, 100}, {1, 1}, {3, 2}, false, -25, 0, 152, 100},
        // A degenerate aspect gets the whole target instead of a division by zero.
        {{800, 600}, {4, 3}, {0, 3}, false, 0, 0, 800, 600},
        {{800, 600}, {4, 3}, {4, 0}, true, 0, 0, 800, 600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.size.first << "x" << c.size.second << " content " << c.content_aspect.first
                                          << ":" << c.content_aspect.second << (c.fit ? " fit" : " fill"));
        const vq_gfx::viewport v = vq_gfx::fit_viewport(c.size, c.target_aspect, c.content_aspect, c.fit);
        EXPECT_EQ(v.x, c.x);
        EXPECT_EQ(v.y, c.y);
        EXPECT_EQ(v.width, c.width);
        EXPECT_EQ(v.height, c.height);
        EXPECT_EQ(v.min_depth, 0.0f);
        EXPECT_EQ(v.max_depth, 1.0f);
    }
}

}  // namespace
