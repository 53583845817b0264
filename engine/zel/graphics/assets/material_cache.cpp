#include "engine/zel/graphics/assets/material_cache.hpp"

#include <tuple>

#include "engine/zel/graphics/rendering/medium.hpp"

namespace zel::graphics::assets {
namespace {

auto fields(const material_shader_key& k) {
    // A medium counts by presence and tag: the shader text names the tag.
    const bool has_medium = k.medium != nullptr;
    const std::string tag = has_medium ? k.medium->name() : std::string();
    return std::make_tuple(k.surface, k.luminance, k.alpha_test, k.transparency, k.double_sided, k.uv_animation,
                           k.texture_features, k.abuffer_mode, k.channel_count, k.extra_uvs, k.blend_mode,
                           has_medium, tag, k.sample_count, k.forward, k.light_map, k.velocity, k.pom,
                           k.visibility_function);
}

std::uint32_t bits(std::int64_t value, int width, int shift) {
    return (static_cast<std::uint32_t>(value) & ((1u << width) - 1u)) << shift;
}

}  // namespace

bool material_shader_entry_less::operator()(
    const std::pair<material_shader_key, rendering::rendering_shader_type>& a,
    const std::pair<material_shader_key, rendering::rendering_shader_type>& b) const {
    if (a.second != b.second) return a.second < b.second;
    return fields(a.first) < fields(b.first);
}

std::uint32_t packed_material_shader_key(const material_shader_key& k) {
    return bits(k.surface, 3, 0) | bits(k.luminance, 2, 3) | bits(k.alpha_test, 1, 5) | bits(k.transparency, 2, 6) |
           bits(k.double_sided, 1, 8) | bits(k.uv_animation, 1, 9) | bits(k.texture_features, 5, 10) |
           bits(k.channel_count, 2, 15) | bits(k.extra_uvs, 1, 17) | bits(k.blend_mode, 2, 18) |
           bits(k.medium != nullptr, 1, 20) | bits(k.sample_count, 4, 21) | bits(k.forward, 1, 25) |
           bits(k.light_map, 1, 26) | bits(k.velocity, 1, 27) | bits(k.pom, 1, 28) |
           bits(k.visibility_function, 1, 29) | bits(k.abuffer_mode, 2, 30);
}

}  // namespace zel::graphics::assets
