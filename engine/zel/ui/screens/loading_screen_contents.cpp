#include "engine/zel/ui/screens/loading_screen_contents.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "engine/zel/globals.hpp"
#include "engine/zel/graphics/assets/texture_2d_asset.hpp"
#include "engine/zel/graphics/command_list.hpp"
#include "engine/zel/graphics/device.hpp"
#include "engine/zel/graphics/framebuffer.hpp"
#include "engine/zel/graphics/resource_table.hpp"
#include "engine/zel/graphics/resource_table_desc.hpp"
#include "engine/zel/graphics/texture.hpp"
#include "engine/zel/graphics/tools/texture_rectangle_tool.hpp"
#include "engine/zel/loaded_data_digest.hpp"
#include "engine/zel/logging/log_registry.hpp"
#include "engine/zel/ui/digest_snapshots.hpp"
#include "engine/zel/ui/screens/hud.hpp"
#include "platform/d3d12/d3d12.hpp"

namespace zel::ui {
namespace {

constexpr std::uint32_t render_target_state = 4;

float channel(std::uint32_t colour, int shift) { return static_cast<float>((colour >> shift) & 0xFF) / 255.0f; }

// Progress of one phase of a fade; a phase without duration is complete
// once it starts instead of dividing by zero.
double phase_progress(double t, double delay, double duration) {
    if (!(duration > 0.0)) return t >= delay ? 1.0 : 0.0;
    return std::clamp((t - delay) / duration, 0.0, 1.0);
}

float eased(const loading_screen_fade_state& fade, double progress) {
    const double value = std::clamp(fade.from + (fade.to - fade.from) * progress, 0.0, 1.0);
    return static_cast<float>(std::sin(value * std::numbers::pi / 2.0));
}

std::unique_ptr<graphics::resource_table> table_of(graphics::device& device,
                                                   const graphics::assets::texture_2d_asset& asset) {
    graphics::resource_table_desc desc(1);
    desc.add_texture(*asset.texture());
    return desc.create(device);
}

}  // namespace

loading_screen_fade_state loading_screen_fade_state::from_settings(const loading_screen_fade& fade) {
    loading_screen_fade_state s;
    s.duration = fade.duration;
    s.badge_duration = fade.badge_duration;
    s.badge_delay = fade.badge_delay;
    s.color = fade.color;
    s.total = std::max<double>(fade.duration, static_cast<double>(fade.badge_delay) + fade.badge_duration);
    return s;
}

fade_opacities opacities_at(const loading_screen_fade_state& fade, double t) {
    fade_opacities out;
    if (t > fade.total) {
        out.background = out.badge = fade.to;
        out.finished = true;
        return out;
    }
    const double d1 = fade.background_delayed ? fade.badge_delay : 0.0;
    const double d2 = fade.background_delayed ? 0.0 : fade.badge_delay;
    out.background = eased(fade, phase_progress(t, d1, fade.duration));
    out.badge = eased(fade, phase_progress(t, d2, fade.badge_duration));
    return out;
}

loading_screen_layout layout_loading_screen(std::int32_t width, std::int32_t height, double window_aspect,
                                            double viewport_aspect, float progress) {
    loading_screen_layout l;
    const double w = width, h = height;
    const double A = window_aspect;

    l.background = {0.0f, 0.0f, 1.0f, 1.0f};
    if (A >= 2560.0 * (1.0 / 1440.0)) {
        const double rows = std::floor(2560.0 / A + 0.5);
        const double top = std::floor((1440.0 - rows + 1.0) / 2.0);
        l.background_window = {0.0f, static_cast<float>(top / 1440.0), 1.0f, static_cast<float>(rows / 1440.0)};
    } else {
        const double columns = std::floor(1440.0 * A + 0.5);
        const double left = std::floor((2560.0 - columns + 1.0) / 2.0);
        l.background_window = {static_cast<float>(left / 2560.0), 0.0f, static_cast<float>(columns / 2560.0), 1.0f};
    }

    const double rw = w > 0 ? 1.0 / w : 0.0, rh = h > 0 ? 1.0 / h : 0.0;
    const double s = std::min(w / 688.0, 1.0);
    const double r = viewport_aspect != 0.0 ? s * A / viewport_aspect : s;
    const double badge_left = w * 0.5 - 344.0 * s;
    const double badge_top = 0.8 * h - 92.5 * r;
    l.badge = {static_cast<float>(badge_left * rw), static_cast<float>(badge_top * rh),
               static_cast<float>(688.0 * s * rw), static_cast<float>(185.0 * r * rh)};
    l.badge_window = {0.0f, 0.0f, 1.0f, 1.0f};

    l.bar = {static_cast<float>((badge_left + 107.0 * s) * rw), static_cast<float>((badge_top + 133.5 * r) * rh),
             static_cast<float>(545.0 * s * progress * rw), static_cast<float>(16.0 * r * rh)};
    l.bar_window = {0.0f, 0.0f, progress, 1.0f};
    return l;
}

loading_screen_contents::loading_screen_contents(const loading_screen_config& config,
                                                 graphics::tools::texture_rectangle_tool& tool, zel::globals& services)
    : device_(services.get<graphics::device>()), tool_(tool), config_(config) {
    if (!device_) throw std::logic_error("The loading screen needs a device in the globals");
    expected_steps = config.progress_bar_tick_count;
    animation_start_ = animation_timer_.now_ms();
    digest_snapshots::loading_screen_time() = digest_snapshots::settings_time();

    list_ = device_->create_command_list(graphics::command_list_type::direct, false, nullptr,
                                         "loading_screen_contents");
    list_->close();

    background_ = load_hud_texture(services, config.image_path, *device_);
    badge_ = load_hud_texture(services, config.badge_path, *device_);
    bar_ = load_hud_texture(services, config.loading_bar_path, *device_);
    background_table_ = table_of(*device_, *background_);
    badge_table_ = table_of(*device_, *badge_);
    bar_table_ = table_of(*device_, *bar_);
}

loading_screen_contents::~loading_screen_contents() {
    logging::log_registry::instance().write(nullptr, "tick count: " + std::to_string(counted_steps));
}

std::int64_t loading_screen_contents::elapsed_ms() const {
    return static_cast<std::int64_t>(animation_timer_.now_ms() - animation_start_);
}

void loading_screen_contents::restart_animation_timer() { animation_start_ = animation_timer_.now_ms(); }

void loading_screen_contents::finish_fade() {
    if (!fade) return;
    background_opacity_ = badge_opacity_ = fade->to;
    fade.reset();
}

void loading_screen_contents::layout() {
    layout_ = layout_loading_screen(static_cast<std::int32_t>(viewport.width), static_cast<std::int32_t>(viewport.height),
                                    window_aspect, viewport_aspect, progress);
}

void loading_screen_contents::draw_image(graphics::command_list& list, const graphics::resource_table& table,
                                         const screen_rectangle& rectangle, const screen_rectangle& window,
                                         float opacity) {
    using float2 = graphics::tools::texture_rectangle_tool::float2;
    tool_.draw_premultiplied(list, table, float2{{rectangle.left, rectangle.top}},
                             float2{{rectangle.width, rectangle.height}}, float2{{window.left, window.top}},
                             float2{{window.width, window.height}}, opacity);
}

std::int32_t loading_screen_contents::draw(graphics::texture& target, graphics::framebuffer& framebuffer,
                                           std::uint32_t target_state) {
    layout();
    graphics::command_list& list = *list_;
    list.reset(nullptr, -1);

    graphics::resource_barrier in;
    in.resource = target.native();
    in.state_before = target_state;
    in.state_after = render_target_state;
    list.resource_barriers(1, &in);
    const D3D12_VIEWPORT view{viewport.left, viewport.top, viewport.width, viewport.height, viewport.min_depth,
                              viewport.max_depth};
    list.set_viewports(1, &view);
    list.set_framebuffer(graphics::framebuffer_holder{&framebuffer.native()});

    float clear[4] = {channel(config_.background_color, 16), channel(config_.background_color, 8),
                      channel(config_.background_color, 0), 1.0f};
    if (fade) {
        const std::int64_t elapsed = elapsed_ms();
        if (fade->start < 0) fade->start = elapsed;
        fade->now = elapsed;
        const double t = static_cast<double>(fade->now - fade->start) * 0.001;
        const fade_opacities o = opacities_at(*fade, t);
        background_opacity_ = o.background;
        badge_opacity_ = o.badge;
        const std::uint32_t fade_colour = fade->color;
        if (o.finished) fade.reset();
        for (int c = 0; c < 3; ++c) {
            const int shift = 16 - 8 * c;
            clear[c] = clear[c] * background_opacity_ + channel(fade_colour, shift) * (1.0f - background_opacity_);
        }
    }
    list.clear_render_target(graphics::framebuffer_holder{&framebuffer.native()}, 0, clear);

    draw_image(list, *background_table_, layout_.background, layout_.background_window, background_opacity_);
    draw_image(list, *badge_table_, layout_.badge, layout_.badge_window, badge_opacity_);
    draw_image(list, *bar_table_, layout_.bar, layout_.bar_window, badge_opacity_);

    graphics::resource_barrier out = in;
    out.state_before = render_target_state;
    out.state_after = target_state;
    list.resource_barriers(1, &out);
    list.close();
    graphics::command_list* lists[] = {&list};
    device_->main_command_queue().execute(1, lists);
    return 0;
}

}  // namespace zel::ui
