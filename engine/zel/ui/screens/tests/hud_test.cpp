// The heads-up display: the badge's slide, its texts, its loading and one
// drawn frame on the stand-in device.
#include "engine/zel/ui/screens/hud.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/zel/exceptions/contextual_exception.hpp"
#include "engine/zel/graphics/assets/texture_2d_asset.hpp"
#include "engine/zel/graphics/texture_font.hpp"
#include "engine/zel/ui/screens/tests/screens_fixture.hpp"

namespace zel::ui {
namespace {

TEST(HudBadge, SlidesInAndOutOverTheSlideTime) {
    struct slide_case {
        double seconds, duration, offset;
    };
    for (const auto& c : {slide_case{0.0, 60.0, 0.0}, slide_case{1.0, 60.0, 0.5}, slide_case{2.0, 60.0, 1.0},
                          slide_case{30.0, 60.0, 1.0}, slide_case{58.0, 60.0, 1.0}, slide_case{59.0, 60.0, 0.5},
                          slide_case{60.0, 60.0, 0.0}, slide_case{1.5, 3.0, 0.75}}) {
        SCOPED_TRACE(c.seconds);
        const auto p = place_hud_badge(1920, 1080, 512, 64, c.seconds, c.duration, 2.0);
        EXPECT_DOUBLE_EQ(p.offset, c.offset);
        EXPECT_FLOAT_EQ(p.width, 512.0f / 1920.0f);
        EXPECT_FLOAT_EQ(p.x, 0.5f - 256.0f / 1920.0f);
        EXPECT_FLOAT_EQ(p.y, static_cast<float>(1.0 - (64.0 / 1080.0) * c.offset * 1.25));
    }
}

TEST(HudBadge, TextsAreFormattedAndPlacedOnTheBadgeLine) {
    const auto p = place_hud_badge(1920, 1080, 512, 64, 10.0, 60.0, 2.0);
    const float x = p.x * 1920.0f, y = p.y * 1080.0f + 24.0f;
    const auto off = hud_texts(p, 1920, 1080, 59.94, 1234, false);
    ASSERT_EQ(off.size(), 3u);
    EXPECT_EQ(off[0].text, "  59.9");
    EXPECT_EQ(off[1].text, "    1234");
    EXPECT_EQ(off[2].text, " Off");
    EXPECT_FLOAT_EQ(off[0].x, x + 77.0f);
    EXPECT_FLOAT_EQ(off[1].x, x + 233.0f);
    EXPECT_FLOAT_EQ(off[2].x, x + 405.0f);
    for (const auto& t : off) EXPECT_FLOAT_EQ(t.y, y);
    EXPECT_EQ(hud_texts(p, 1920, 1080, 59.94, 1234, true)[2].text, " On");
}

class Hud : public ::testing::Test {
protected:
    testing::screens_device s;
    graphics::tools::text_tool text{*s.d.device, s.d.symbols, false};
};

TEST_F(Hud, LoadsBadgeAndFontAndDrawsOneBadgeWithThreeTexts) {
    s.d.options.set_switch(graphics::rendering::feature_switch::dlss_a, true);
    hud h(s.d.services, *s.d.device, text, s.rectangles);
    EXPECT_TRUE(h.dlss_on);
    EXPECT_EQ(h.badge()->texture()->description().width, 512);
    EXPECT_EQ(h.font()->glyphs.size(), 15u);
    EXPECT_NE(h.font()->font_texture, nullptr);
    // The badge is the registered asset while the HUD holds it.
    EXPECT_EQ(load_hud_texture(s.d.services, "images/hud/hud_dlss.dds", *s.d.device), h.badge());

    h.viewport = graphics::viewport(1920, 1080);
    h.timeline_seconds = 10.0f;
    h.fps = 59.94;
    h.frame_count = 1234;
    const auto texts = h.texts();
    EXPECT_EQ(texts[0].text, "  59.9");
    EXPECT_EQ(texts[2].text, " On");

    const auto calls = s.d.record([&](graphics::command_list& list) { h.draw(list, *s.framebuffer); });
    const auto methods = graphics::tools::testing::methods(calls);
    EXPECT_EQ(std::count(methods.begin(), methods.end(), "RSSetViewports"), 1);
    EXPECT_GE(std::count(methods.begin(), methods.end(), "OMSetRenderTargets"), 1);
    EXPECT_EQ(std::count(methods.begin(), methods.end(), "DrawInstanced"), 1);  // the badge
    EXPECT_EQ(std::count(methods.begin(), methods.end(), "DrawIndexedInstanced"), 3);  // the texts
}

TEST_F(Hud, MissingBadgeFailsWithTheLoadersError) {
    std::filesystem::remove(s.root() / "images/hud/hud_dlss.dds");
    try {
        hud h(s.d.services, *s.d.device, text, s.rectangles);
        ADD_FAILURE() << "constructed without its badge";
    } catch (const zel::exceptions::contextual_exception& e) {
        EXPECT_NE(std::string(e.what()).find("hud_dlss.dds"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace zel::ui

namespace zel::ui {
namespace {

// The program's own content: the HUD and loading-screen images load as
// the engine reads them.
TEST(ScreensContent, ProgramContentLoads) {
    graphics::tools::testing::tool_device d;
    graphics::assets::asset_loader loader(d.symbols, std::string(PROJECT_SOURCE_DIR) + "/content/tolvi", nullptr);
    d.services.add(&loader);
    graphics::tools::text_tool text{*d.device, d.symbols, false};
    graphics::tools::texture_rectangle_tool rectangles{*d.device, d.symbols, d.options};
    hud h(d.services, *d.device, text, rectangles);
    EXPECT_EQ(h.badge()->texture()->description().width, 480);
    EXPECT_EQ(h.font()->glyphs.size(), 15u);
    ASSERT_NE(h.font()->glyph('7'), nullptr);
    EXPECT_FLOAT_EQ(h.font()->glyph('7')->width, 16.0f);
    for (const char* name : {"images/loading/background.dds", "images/loading/badge.dds", "images/loading/bar.dds"})
        EXPECT_NE(load_hud_texture(d.services, name, *d.device)->texture(), nullptr) << name;
}

}  // namespace
}  // namespace zel::ui
