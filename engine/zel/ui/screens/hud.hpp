#pragma once
// The heads-up display of a benchmark run: a badge at the bottom centre
// with the frames per second, the frames drawn and whether DLSS is on. The
// timeline player writes the values every frame and draws it after the
// scene; the badge slides up during the first two seconds of the timeline
// and down during the last two.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/zel/graphics/viewport.hpp"

namespace zel {
class globals;
class symbol_table;
}  // namespace zel
namespace zel::graphics {
class command_list;
class device;
class framebuffer;
class resource_table;
class texture_font;
}  // namespace zel::graphics
namespace zel::graphics::assets {
class texture_2d_asset;
}
namespace zel::graphics::tools {
class text_tool;
class texture_rectangle_tool;
}  // namespace zel::graphics::tools

namespace zel::ui {

// Where the badge is, in viewport-relative units, and how far it is up
// (0 below the screen, 1 at rest).
struct hud_badge_placement {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    double offset = 0.0;
};
hud_badge_placement place_hud_badge(std::int32_t viewport_width, std::int32_t viewport_height,
                                    std::int32_t badge_width, std::int32_t badge_height, double timeline_seconds,
                                    double timeline_duration, double slide_time);

// One text of the badge, at pixels of the viewport.
struct hud_text {
    float x = 0.0f;
    float y = 0.0f;
    std::string text;
};
// The three texts: fps as "%6.1f", frames as "%8d", " On" or " Off".
std::vector<hud_text> hud_texts(const hud_badge_placement& badge, std::int32_t viewport_width,
                                std::int32_t viewport_height, double fps, std::uint64_t frame_count, bool dlss_on);

// The texture asset of the name (HUD and loading-screen images): the live one of the registered texture
// collection, else loaded through the registered asset loader (its error,
// naming the file, when the file is missing).
std::shared_ptr<graphics::assets::texture_2d_asset> load_hud_texture(zel::globals& services, const std::string& name,
                                                                     graphics::device& device);
// The badge font: glyphs "images/hud/font_lato_20.dds", metrics from the
// asset root made absolute + "/images/hud/font_lato_20.dat".
std::shared_ptr<graphics::texture_font> make_hud_font(zel::globals& services);

class hud {
public:
    // Draws with the rendering tools registered in the globals.
    hud(zel::globals& services, graphics::device& device);
    hud(zel::globals& services, graphics::device& device, graphics::tools::text_tool& text,
        graphics::tools::texture_rectangle_tool& rectangles);
    ~hud();
    hud(const hud&) = delete;
    hud& operator=(const hud&) = delete;

    // Records the badge and its texts into `target`, which the caller has
    // in the render-target state.
    void draw(graphics::command_list& list, const graphics::framebuffer& target);

    hud_badge_placement placement() const;
    std::vector<hud_text> texts() const;

    graphics::viewport viewport{0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    double fps = 0.0;
    std::uint64_t frame_count = 0;
    float wall_seconds = 0.0f;
    float timeline_seconds = 0.0f;
    double timeline_duration = 60.0;
    double second_duration = 60.0;
    double slide_time = 2.0;
    bool dlss_on = false;

    const std::shared_ptr<graphics::assets::texture_2d_asset>& badge() const { return badge_; }
    const std::shared_ptr<graphics::texture_font>& font() const { return font_; }

private:
    zel::globals& services_;
    graphics::device& device_;
    symbol_table* symbols_;
    graphics::tools::text_tool& text_;
    graphics::tools::texture_rectangle_tool& rectangles_;
    std::shared_ptr<graphics::assets::texture_2d_asset> badge_;
    std::unique_ptr<graphics::resource_table> badge_table_;
    std::shared_ptr<graphics::texture_font> font_;
};

}  // namespace zel::ui
