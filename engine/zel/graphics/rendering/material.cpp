#include "engine/zel/graphics/rendering/material.hpp"

#include <utility>

#include "engine/zel/dx/resource_factory.hpp"
#include "engine/zel/dx/standard_states.hpp"
#include "engine/zel/graphics/basic_parameter_source.hpp"
#include "engine/zel/graphics/device.hpp"
#include "engine/zel/graphics/parameter_shader_input_texture_collection.hpp"
#include "engine/zel/graphics/rendering/alpha_test_shader_inputs.hpp"
#include "engine/zel/graphics/rendering/luminance_shader_inputs.hpp"
#include "engine/zel/graphics/rendering/material_surface_shading_inputs.hpp"
#include "engine/zel/graphics/rendering/rgba_blend_shader_inputs.hpp"
#include "engine/zel/graphics/rendering/texture_blending_shader_inputs.hpp"
#include "engine/zel/graphics/rendering/transparency_shader_inputs.hpp"

namespace zel::graphics::rendering {
namespace {

// Entries of the device's standard state set.
namespace rasterizer {
constexpr std::size_t cull_back = 0, cull_back_no_clip = 1, cull_back_no_clip_slope_bias = 3, cull_none = 5,
                      wireframe = 6;
}
namespace depth {
constexpr std::size_t less_equal = 1, greater_equal = 2, greater_read_only = 4, equal_read_only = 5,
                      greater_equal_read_only = 6;
}
namespace blend {
constexpr std::size_t opaque = 0, additive = 4, oit = 9;
}

using P = rendering_shader_type;

// The texture entries a reloaded file may land in, by parameter name.
constexpr const char* surface_textures[] = {"diffuse", "normal", "specular_smoothness", "environment_reflection",
                                            "environment_diffuse"};
constexpr const char* blending_textures[] = {"displacement1", "luminance1", "normal1", "diffuse1", "specular1"};
constexpr const char* rgba_textures[] = {"blend_map",        "channel_r_diffuse", "channel_r_normal",
                                         "channel_g_diffuse", "channel_g_normal", "channel_b_diffuse",
                                         "channel_b_normal", "channel_a_diffuse", "channel_a_normal"};

template <class Inputs>
parameter_shader_input_texture* single_entry(const std::shared_ptr<Inputs>& inputs, symbol name) {
    return inputs && inputs->texture_name() == name ? &inputs->texture() : nullptr;
}

}  // namespace

material::material(material_fields fields, material_reload_services reload)
    : fields_(std::move(fields)), reload_(std::move(reload)) {}

material::~material() {
    if (unregister_) unregister_();
}

void material::set_listener_registration(std::function<void()> unregister) { unregister_ = std::move(unregister); }

std::string material::texture_file(symbol name) const {
    const auto child = fields_.parameters ? fields_.parameters->find(name) : nullptr;
    if (!child) return {};
    const auto text = std::dynamic_pointer_cast<parameter_source<std::string>>(child->source());
    if (!text) return {};
    std::string file = text->value(0.0f);
    const std::size_t dot = file.rfind('.');
    if (dot != std::string::npos) file.replace(dot, std::string::npos, ".zelasset");
    return file;
}

void material::reload(const char* name, const std::string& path,
                      const std::function<parameter_shader_input_texture*(symbol)>& entry_of) {
    const symbol s = reload_.symbols->get(name);
    if (texture_file(s) != path) return;
    // Loaded even when no entry takes it: the file is what was asked for.
    const texture_parameter_type texture = load_texture_parameter(reload_.load, path);
    if (parameter_shader_input_texture* entry = entry_of(s)) entry->set_texture(texture);
}

void material::on_asset_changed(assets::asset_loading_context*, const std::string& path) {
    // Parameters a material does not have name no file; an empty path
    // would match every one of them.
    if (path.empty()) return;
    static const material_input_objects none;
    const material_input_objects& in = fields_.shader_inputs ? fields_.shader_inputs->inputs() : none;
    for (const char* name : surface_textures)
        reload(name, path, [&](symbol s) { return in.surface ? in.surface->textures().find(s) : nullptr; });
    reload("luminance", path, [&](symbol s) { return single_entry(in.luminance, s); });
    reload("alpha_test", path, [&](symbol s) { return single_entry(in.alpha_test, s); });
    reload("transparency_map", path, [&](symbol s) { return single_entry(in.transparency, s); });
    for (const char* name : blending_textures)
        reload(name, path,
               [&](symbol s) { return in.texture_blending ? in.texture_blending->textures().find(s) : nullptr; });
    for (const char* name : rgba_textures)
        reload(name, path, [&](symbol s) { return in.rgba_blend ? in.rgba_blend->textures().find(s) : nullptr; });
}

graphics::render_states material::render_states(rendering_shader_type pass, bool wireframe,
                                                graphics::device& device) const {
    const dx::standard_states& standard = *device.resource_factory().standard_states();
    const material_fields& m = fields_;
    const bool transparent = m.transparency != 0;
    std::size_t b = transparent && pass == P::oit ? blend::oit : blend::opaque;
    std::size_t r = rasterizer::cull_back;
    std::size_t d = depth::greater_equal;
    graphics::render_states out;
    if (wireframe) {
        r = rasterizer::wireframe;
        out.name = "_wireframe";
    } else if (m.double_sided == 1 || (transparent && (pass == P::gbuf || pass == P::oit)) || m.alpha_test == 1) {
        r = rasterizer::cull_none;
    }
    if ((pass == P::gbuf || pass == P::oit) && transparent)
        d = depth::greater_read_only;
    else if (pass == P::depth)
        d = depth::less_equal;
    else if (pass == P::forw)
        d = depth::equal_read_only;
    if (pass == P::depth) r = rasterizer::cull_back_no_clip_slope_bias;
    if (m.planet) {
        r = rasterizer::cull_back_no_clip;
        d = depth::greater_equal_read_only;
    }
    if (pass == P::vf) {
        b = blend::opaque;
        d = depth::greater_read_only;
    } else if (pass == P::ab) {
        b = blend::additive;
        d = depth::greater_read_only;
    } else if (pass == P::rsm) {
        b = blend::opaque;
        r = rasterizer::cull_back_no_clip_slope_bias;
        d = depth::less_equal;
    }
    out.blend = standard.blend(b);
    out.rasterizer = standard.rasterizer(r);
    out.depth_stencil = standard.depth_stencil(d);
    return out;
}

texture_parameter_type load_texture_parameter(const texture_asset_loader& load, const std::string& asset_path) {
    return make_constant_texture_parameter(load(std::filesystem::path(asset_path)));
}

}  // namespace zel::graphics::rendering

namespace zel::graphics {

texture_parameter_type make_constant_texture_parameter(const std::shared_ptr<texture>& texture) {
    return texture_parameter_type(std::make_shared<basic_parameter_source<std::shared_ptr<graphics::texture>>>(texture));
}

}  // namespace zel::graphics
