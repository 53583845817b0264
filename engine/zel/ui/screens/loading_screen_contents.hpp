#pragma once
// One frame of the loading screen: the background image cropped to the
// window's aspect, the badge and the progress bar inside it, faded in or
// out. The loading screen feeds it the viewport, the progress and the
// fade; it records and submits the frame when the window paints.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/zel/graphics/viewport.hpp"
#include "engine/zel/math/matrix.hpp"
#include "engine/zel/timer.hpp"
#include "engine/zel/ui/loading_screen_config.hpp"

namespace zel {
class globals;
}
namespace zel::graphics {
class command_list;
class device;
class framebuffer;
class resource_table;
class texture;
}  // namespace zel::graphics
namespace zel::graphics::assets {
class texture_2d_asset;
}
namespace zel::graphics::tools {
class texture_rectangle_tool;
}

namespace zel::ui {

// A running fade of the loading screen.
struct loading_screen_fade_state {
    double duration = 0.0;
    float from = 0.0f;
    float to = 1.0f;
    float badge_duration = 0.0f;
    float badge_delay = 0.0f;
    std::uint32_t color = 0;
    // The larger of duration and badge delay + badge duration.
    double total = 0.0;
    // The background waits for the badge's delay instead of the badge.
    bool background_delayed = false;
    // Milliseconds of the animation timer; start is -1 until the first frame.
    std::int64_t start = -1;
    std::int64_t now = 0;

    // A fade from 0 to 1 with the settings' colour and times.
    static loading_screen_fade_state from_settings(const loading_screen_fade& fade);
};

// The opacities of a fade `t` seconds after its first frame.
struct fade_opacities {
    float background = 1.0f;
    float badge = 1.0f;
    // t is past the fade's total: both opacities are the fade's "to".
    bool finished = false;
};
fade_opacities opacities_at(const loading_screen_fade_state& fade, double t);

// A rectangle and a texture window, viewport-relative (0 to 1).
struct screen_rectangle {
    float left = 0.0f;
    float top = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

struct loading_screen_layout {
    screen_rectangle background, background_window;
    screen_rectangle badge, badge_window;
    screen_rectangle bar, bar_window;
};

// The three rectangles for a viewport of W × H pixels (truncated), the
// window's pixel aspect A, the viewport's aspect a and the progress
// fraction. The background image is authored at 2560 × 1440, the badge at
// 688 × 185 with the bar 545 units wide inside it.
loading_screen_layout layout_loading_screen(std::int32_t width, std::int32_t height, double window_aspect,
                                            double viewport_aspect, float progress);

class loading_screen_contents {
public:
    // Loads the three images through the asset loader registered in the
    // globals (its error, naming the image, ends the construction) and
    // takes the device from there; the tool draws the rectangles.
    loading_screen_contents(const loading_screen_config& config, graphics::tools::texture_rectangle_tool& tool,
                            zel::globals& services);
    ~loading_screen_contents();
    loading_screen_contents(const loading_screen_contents&) = delete;
    loading_screen_contents& operator=(const loading_screen_contents&) = delete;

    // Recomputes the rectangles from the viewport, the aspects and the
    // progress.
    void layout();

    // Records and submits one frame into `target`, which is handed over and
    // left in `target_state`. Returns 0.
    std::int32_t draw(graphics::texture& target, graphics::framebuffer& framebuffer, std::uint32_t target_state);

    // The animation timer's milliseconds since its start, truncated.
    std::int64_t elapsed_ms() const;
    void restart_animation_timer();
    // Ends a running fade as its last frame would: both opacities become
    // its "to" value and the record goes.
    void finish_fade();

    const loading_screen_config& config() const { return config_; }
    const loading_screen_layout& current_layout() const { return layout_; }
    float background_opacity() const { return background_opacity_; }
    float badge_opacity() const { return badge_opacity_; }
    const std::shared_ptr<graphics::assets::texture_2d_asset>& background() const { return background_; }

    // Written by the loading screen.
    graphics::viewport viewport;
    double reciprocal_width = 1.0;
    double reciprocal_height = 1.0;
    double viewport_aspect = 1.0;
    double window_aspect = 1.0;
    math::matrix<float, 4, 4> projection = math::matrix<float, 4, 4>::identity();
    std::unique_ptr<loading_screen_fade_state> fade;
    std::int32_t expected_steps = 0;
    std::uint64_t counted_steps = 0;
    float progress = 0.0f;

private:
    void draw_image(graphics::command_list& list, const graphics::resource_table& table,
                    const screen_rectangle& rectangle, const screen_rectangle& window, float opacity);

    graphics::device* device_;
    graphics::tools::texture_rectangle_tool& tool_;
    std::unique_ptr<graphics::command_list> list_;
    loading_screen_config config_;
    std::shared_ptr<graphics::assets::texture_2d_asset> background_, badge_, bar_;
    std::unique_ptr<graphics::resource_table> background_table_, badge_table_, bar_table_;
    loading_screen_layout layout_;
    float background_opacity_ = 1.0f;
    float badge_opacity_ = 1.0f;
    timer animation_timer_{timer::performance_counter};
    double animation_start_ = 0.0;
};

}  // namespace zel::ui
