#include "engine/zel/ui/screens/hud.hpp"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include <boost/filesystem.hpp>

#include "engine/zel/globals.hpp"
#include "engine/zel/graphics/assets/asset_loader.hpp"
#include "engine/zel/graphics/assets/asset_registry.hpp"
#include "engine/zel/graphics/assets/texture_2d_asset.hpp"
#include "engine/zel/graphics/command_list.hpp"
#include "engine/zel/graphics/device.hpp"
#include "engine/zel/graphics/framebuffer.hpp"
#include "engine/zel/graphics/rendering/rendering_options.hpp"
#include "engine/zel/graphics/rendering/rendering_tools/rendering_tools.hpp"
#include "engine/zel/graphics/resource_table.hpp"
#include "engine/zel/graphics/resource_table_desc.hpp"
#include "engine/zel/graphics/texture.hpp"
#include "engine/zel/graphics/texture_font.hpp"
#include "engine/zel/graphics/tools/text_tool.hpp"
#include "engine/zel/graphics/tools/texture_rectangle_tool.hpp"
#include "engine/zel/symbol_table.hpp"
#include "platform/d3d12/d3d12.hpp"

namespace zel::ui {
namespace {

graphics::assets::asset_loader& loader_of(zel::globals& services) {
    auto* loader = services.get<graphics::assets::asset_loader>();
    if (!loader) throw std::logic_error("The heads-up display loads its images through an asset loader, and none is registered");
    return *loader;
}

graphics::rendering::rendering_tools& tools_of(zel::globals& services) {
    auto* tools = services.get<graphics::rendering::rendering_tools>();
    if (!tools) throw std::logic_error("The heads-up display draws with the rendering tools, and none are registered");
    return *tools;
}

}  // namespace

hud_badge_placement place_hud_badge(std::int32_t viewport_width, std::int32_t viewport_height,
                                    std::int32_t badge_width, std::int32_t badge_height, double timeline_seconds,
                                    double timeline_duration, double slide_time) {
    hud_badge_placement p;
    const double in = std::clamp(timeline_seconds / slide_time, 0.0, 1.0);
    const double out = std::clamp((timeline_seconds - (timeline_duration - slide_time)) / slide_time, 0.0, 1.0);
    p.offset = std::min(in, 1.0 - out);
    const double W = viewport_width, H = viewport_height;
    const double w = W > 0 ? badge_width / W : 0.0, h = H > 0 ? badge_height / H : 0.0;
    p.width = static_cast<float>(w);
    p.height = static_cast<float>(h);
    p.x = static_cast<float>(0.5 - w * 0.5);
    p.y = static_cast<float>(1.0 - h * p.offset * 1.25);
    return p;
}

std::vector<hud_text> hud_texts(const hud_badge_placement& badge, std::int32_t viewport_width,
                                std::int32_t viewport_height, double fps, std::uint64_t frame_count, bool dlss_on) {
    const float left = badge.x * static_cast<float>(viewport_width);
    const float line = badge.y * static_cast<float>(viewport_height) + 24.0f;
    char fps_text[32];
    std::snprintf(fps_text, sizeof fps_text, "%6.1f", fps);
    char frames_text[32];
    std::snprintf(frames_text, sizeof frames_text, "%8llu", static_cast<unsigned long long>(frame_count));
    return {{left + 77.0f, line, fps_text}, {left + 233.0f, line, frames_text},
            {left + 405.0f, line, dlss_on ? " On" : " Off"}};
}

std::shared_ptr<graphics::assets::texture_2d_asset> load_hud_texture(zel::globals& services, const std::string& name,
                                                                     graphics::device& device) {
    // The loader gives the live asset of the name when some owner still
    // holds it, and loads it (with its creation log lines) otherwise.
    return loader_of(services).load<graphics::assets::texture_2d_asset>(name, device);
}

std::shared_ptr<graphics::texture_font> make_hud_font(zel::globals& services) {
    auto* device = services.get<graphics::device>();
    if (!device) throw std::logic_error("The heads-up display needs a device in the globals");
    auto glyphs = load_hud_texture(services, "images/hud/font_lato_20.dds", *device);
    auto font = std::make_shared<graphics::texture_font>();
    font->set_texture(glyphs->texture(), *device);
    const boost::filesystem::path root = boost::filesystem::absolute(loader_of(services).content_root());
    font->load_metrics(root.generic_string() + "/images/hud/font_lato_20.dat");
    return font;
}

hud::hud(zel::globals& services, graphics::device& device)
    : hud(services, device, *tools_of(services).text, *tools_of(services).texture_rectangles) {}

hud::hud(zel::globals& services, graphics::device& device, graphics::tools::text_tool& text,
         graphics::tools::texture_rectangle_tool& rectangles)
    : services_(services),
      device_(device),
      symbols_(services.get<symbol_table>()),
      text_(text),
      rectangles_(rectangles) {
    if (auto* options = services.get<graphics::rendering::rendering_options>())
        dlss_on = options->get_switch(graphics::rendering::feature_switch::dlss_a);
    font_ = make_hud_font(services);
    badge_ = load_hud_texture(services, "images/hud/hud_dlss.dds", device);
    graphics::resource_table_desc desc(1);
    desc.add_texture(*badge_->texture());
    badge_table_ = desc.create(device);
}

hud::~hud() = default;

hud_badge_placement hud::placement() const {
    const auto& d = badge_->texture()->description();
    return place_hud_badge(static_cast<std::int32_t>(viewport.width), static_cast<std::int32_t>(viewport.height),
                           static_cast<std::int32_t>(d.width), static_cast<std::int32_t>(d.height), timeline_seconds,
                           timeline_duration, slide_time);
}

std::vector<hud_text> hud::texts() const {
    return hud_texts(placement(), static_cast<std::int32_t>(viewport.width),
                     static_cast<std::int32_t>(viewport.height), fps, frame_count, dlss_on);
}

void hud::draw(graphics::command_list& list, const graphics::framebuffer& target) {
    const auto W = static_cast<std::int32_t>(viewport.width);
    const auto H = static_cast<std::int32_t>(viewport.height);
    const hud_badge_placement p = placement();

    const D3D12_VIEWPORT view{viewport.left, viewport.top, viewport.width, viewport.height, viewport.min_depth,
                              viewport.max_depth};
    list.set_viewports(1, &view);
    list.set_framebuffer(graphics::framebuffer_holder{&target.native()});

    using float2 = graphics::tools::texture_rectangle_tool::float2;
    rectangles_.draw_premultiplied(list, *badge_table_, float2{{p.x, p.y}}, float2{{p.width, p.height}},
                                   float2{{0.0f, 0.0f}}, float2{{1.0f, 1.0f}}, 1.0f);

    text_.begin();
    for (const hud_text& t : hud_texts(p, W, H, fps, frame_count, dlss_on)) {
        graphics::tools::text_cursor cursor;
        cursor.x = t.x;
        cursor.y = t.y;
        text_.draw(cursor, *font_, t.text, W, H, list);
    }
}

}  // namespace zel::ui
