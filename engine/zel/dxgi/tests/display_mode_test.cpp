#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "engine/zel/dxgi/display_mode_preference.hpp"
#include "engine/zel/exceptions/any_error.hpp"

namespace {

using namespace zel::dxgi;

display_mode mode(std::uint32_t w, std::uint32_t h, UINT num, UINT den,
                  DXGI_MODE_SCANLINE_ORDER order = DXGI_MODE_SCANLINE_ORDER_PROGRESSIVE,
                  DXGI_MODE_SCALING scaling = DXGI_MODE_SCALING_CENTERED) {
    return display_mode(w, h, DXGI_FORMAT_R8G8B8A8_UNORM, false, {num, den}, order, scaling);
}

display_mode best(const std::vector<display_mode>& modes, const display_mode& requested) {
    auto sorted = modes;
    std::sort(sorted.begin(), sorted.end(), display_mode_preference(requested, requested.refresh_rate.Denominator == 0));
    return sorted.front();
}

std::string describe(const display_mode& m) {
    return std::to_string(m.width) + "x" + std::to_string(m.height) + "@" + std::to_string(m.refresh_rate.Numerator) +
           "/" + std::to_string(m.refresh_rate.Denominator) + " order " + std::to_string(m.scanline_ordering) +
           " scaling " + std::to_string(m.scaling);
}

TEST(DisplayModePreference, ChoosesAsTheWindowExpects) {
    const auto full_hd_5994 = mode(1920, 1080, 60000, 1001);
    const auto full_hd_60 = mode(1920, 1080, 60, 1);
    const auto qhd_60 = mode(2560, 1440, 60, 1);
    const auto hd_60 = mode(1280, 720, 60, 1);
    struct row {
        const char* name;
        std::vector<display_mode> offered;
        display_mode requested;
        display_mode expected;
    };
    const std::vector<row> table{
        {"nearest refresh rate", {full_hd_5994, full_hd_60, qhd_60}, mode(1920, 1080, 60, 1), full_hd_60},
        {"59.94 Hz asked for", {full_hd_60, full_hd_5994, qhd_60}, mode(1920, 1080, 5994, 100), full_hd_5994},
        {"unspecified rate: the highest", {full_hd_60, full_hd_5994, mode(1920, 1080, 144, 1)},
         mode(1920, 1080, 0, 0), mode(1920, 1080, 144, 1)},
        {"2560x1440 asked for", {full_hd_60, qhd_60, full_hd_5994}, mode(2560, 1440, 60, 1), qhd_60},
        {"a covering mode beats a closer smaller one", {hd_60, full_hd_60}, mode(1366, 768, 60, 1), full_hd_60},
        {"nothing covers: the closest aspect and area", {hd_60, full_hd_60, mode(1600, 1200, 60, 1)},
         mode(3840, 2160, 60, 1), full_hd_60},
        {"progressive beats interlaced",
         {mode(1920, 1080, 60, 1, DXGI_MODE_SCANLINE_ORDER_UPPER_FIELD_FIRST), full_hd_60},
         mode(1920, 1080, 60, 1), full_hd_60},
        {"centered before unspecified",
         {mode(1920, 1080, 60, 1, DXGI_MODE_SCANLINE_ORDER_PROGRESSIVE, DXGI_MODE_SCALING_UNSPECIFIED), full_hd_60},
         mode(1920, 1080, 60, 1), full_hd_60},
        {"unspecified before stretched",
         {mode(1920, 1080, 60, 1, DXGI_MODE_SCANLINE_ORDER_PROGRESSIVE, DXGI_MODE_SCALING_STRETCHED),
          mode(1920, 1080, 60, 1, DXGI_MODE_SCANLINE_ORDER_PROGRESSIVE, DXGI_MODE_SCALING_UNSPECIFIED)},
         mode(1920, 1080, 60, 1),
         mode(1920, 1080, 60, 1, DXGI_MODE_SCANLINE_ORDER_PROGRESSIVE, DXGI_MODE_SCALING_UNSPECIFIED)},
        // The later criteria in their order: scanline, scaling, refresh rate.
        {"scanline order before scaling",
         {mode(1920, 1080, 60, 1, DXGI_MODE_SCANLINE_ORDER_UPPER_FIELD_FIRST, DXGI_MODE_SCALING_CENTERED),
          mode(1920, 1080, 60, 1, DXGI_MODE_SCANLINE_ORDER_PROGRESSIVE, DXGI_MODE_SCALING_STRETCHED)},
         mode(1920, 1080, 60, 1),
         mode(1920, 1080, 60, 1, DXGI_MODE_SCANLINE_ORDER_PROGRESSIVE, DXGI_MODE_SCALING_STRETCHED)},
        {"scanline order before refresh rate",
         {mode(1920, 1080, 60, 1, DXGI_MODE_SCANLINE_ORDER_UPPER_FIELD_FIRST), mode(1920, 1080, 50, 1)},
         mode(1920, 1080, 60, 1), mode(1920, 1080, 50, 1)},
        {"scaling before refresh rate",
         {mode(1920, 1080, 60, 1, DXGI_MODE_SCANLINE_ORDER_PROGRESSIVE, DXGI_MODE_SCALING_UNSPECIFIED),
          mode(1920, 1080, 50, 1)},
         mode(1920, 1080, 60, 1), mode(1920, 1080, 50, 1)},
        {"scaling before the highest unspecified rate",
         {mode(1920, 1080, 144, 1, DXGI_MODE_SCANLINE_ORDER_PROGRESSIVE, DXGI_MODE_SCALING_STRETCHED),
          mode(1920, 1080, 60, 1)},
         mode(1920, 1080, 0, 0), mode(1920, 1080, 60, 1)},
    };
    for (const auto& r : table) {
        const auto chosen = best(r.offered, r.requested);
        EXPECT_EQ(describe(chosen), describe(r.expected)) << r.name;
    }
}

TEST(DisplayModePreference, StaysAStrictWeakOrderingWhenAspectsAreNotNumbers) {
    // Zero heights make aspects that are not numbers (0/0) or infinite.
    std::vector<display_mode> modes{mode(0, 0, 60, 1),   mode(1920, 1080, 60, 1), mode(1280, 0, 60, 1),
                                    mode(0, 0, 30, 1),   mode(1920, 1080, 50, 1), mode(2560, 1440, 60, 1),
                                    mode(800, 600, 60, 1), mode(0, 720, 60, 1)};
    for (const auto& requested : {mode(1920, 1080, 60, 1), mode(0, 0, 60, 1), mode(1920, 0, 0, 0)}) {
        const display_mode_preference less(requested, requested.refresh_rate.Denominator == 0);
        for (const auto& a : modes) {
            EXPECT_FALSE(less(a, a)) << describe(a);
            for (const auto& b : modes) {
                EXPECT_FALSE(less(a, b) && less(b, a)) << describe(a) << " / " << describe(b);
                for (const auto& c : modes) {
                    if (less(a, b) && less(b, c)) {
                        EXPECT_TRUE(less(a, c));
                    }
                    const bool ab = !less(a, b) && !less(b, a), bc = !less(b, c) && !less(c, b);
                    if (ab && bc) {
                        EXPECT_TRUE(!less(a, c) && !less(c, a));
                    }
                }
            }
        }
        // A sort over many such modes stays within bounds and ends ordered.
        std::vector<display_mode> many;
        std::mt19937 random(7);
        for (int i = 0; i < 200; ++i) many.push_back(modes[random() % modes.size()]);
        std::sort(many.begin(), many.end(), less);
        EXPECT_TRUE(std::is_sorted(many.begin(), many.end(), less));
    }
    // An aspect that can be compared wins over one that cannot.
    EXPECT_EQ(best({mode(0, 0, 60, 1), mode(1920, 1080, 60, 1)}, mode(800, 600, 60, 1)).width, 1920u);
}

TEST(DisplayModeRanks, FollowTheirTables) {
    const int scanline[4][4] = {{3, 2, 1, 0}, {2, 3, 1, 0}, {1, 0, 3, 2}, {1, 0, 2, 3}};
    for (int r = 0; r < 4; ++r)
        for (int m = 0; m < 4; ++m)
            EXPECT_EQ(scanline_order_rank(static_cast<DXGI_MODE_SCANLINE_ORDER>(r), static_cast<DXGI_MODE_SCANLINE_ORDER>(m)),
                      scanline[r][m]);
    const int scaling[3][3] = {{2, 1, 0}, {1, 2, 0}, {1, 0, 2}};
    for (int r = 0; r < 3; ++r)
        for (int m = 0; m < 3; ++m)
            EXPECT_EQ(scaling_rank(static_cast<DXGI_MODE_SCALING>(r), static_cast<DXGI_MODE_SCALING>(m)), scaling[r][m]);

    try {
        scanline_order_rank(DXGI_MODE_SCANLINE_ORDER_PROGRESSIVE, static_cast<DXGI_MODE_SCANLINE_ORDER>(4));
        ADD_FAILURE();
    } catch (const zel::exceptions::any_error& e) {
        EXPECT_STREQ(e.what(), "dxgi::output: internal error: unrecognized scanline order");
    }
    try {
        scaling_rank(static_cast<DXGI_MODE_SCALING>(-1), DXGI_MODE_SCALING_CENTERED);
        ADD_FAILURE();
    } catch (const zel::exceptions::any_error& e) {
        EXPECT_STREQ(e.what(), "dxgi::output: internal error: unrecognized scaling mode");
    }
}

TEST(DisplayModeRanks, RefreshRateDistanceIsZeroWhenEitherRateIsUnknown) {
    EXPECT_FLOAT_EQ(refresh_rate_distance({60, 1}, {60000, 1001}), 60.0f - 60000.0f / 1001.0f);
    EXPECT_EQ(refresh_rate_distance({60, 0}, {50, 1}), 0.0f);
    EXPECT_EQ(refresh_rate_distance({60, 1}, {0, 1}), 0.0f);
    EXPECT_EQ(refresh_rate_value({0, 0}), 0.0f);
}

TEST(DisplayMode, IsBuiltFromANativeDescription) {
    const DXGI_MODE_DESC1 native{2560, 1440, {144, 1}, DXGI_FORMAT_B8G8R8A8_UNORM,
                                 DXGI_MODE_SCANLINE_ORDER_PROGRESSIVE, DXGI_MODE_SCALING_STRETCHED, 1};
    const display_mode m(native);
    EXPECT_EQ(m.width, 2560u);
    EXPECT_EQ(m.format, DXGI_FORMAT_B8G8R8A8_UNORM);
    EXPECT_TRUE(m.stereo);
    EXPECT_EQ(m.refresh_rate.Numerator, 144u);
    EXPECT_EQ(m.scaling, DXGI_MODE_SCALING_STRETCHED);
    EXPECT_FALSE(display_mode(DXGI_MODE_DESC1{1, 1, {}, DXGI_FORMAT_UNKNOWN, {}, {}, 2}).stereo);
}

}  // namespace
