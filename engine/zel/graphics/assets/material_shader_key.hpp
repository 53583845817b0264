#pragma once
// The feature switches of one material in one pass: what selects the HLSL
// functions of its generated pixel shader, and the name of the variant.
#include <cstdint>
#include <string>

namespace zel::graphics::rendering {
class medium;
}

namespace zel::graphics::assets {

// texture_features bits.
inline constexpr std::int32_t texture_features_standard = 1;
inline constexpr std::int32_t texture_features_blending = 2;
inline constexpr std::int32_t texture_features_detail = 4;
inline constexpr std::int32_t texture_features_rgba_blend = 8;
inline constexpr std::int32_t texture_features_rgba_blend_extra_uvs = 16;

struct material_shader_key {
    // 0 depth only, 1 standard, 2 probe illumination, 3 screen-space
    // reflection depth only, 4 planet, 5 reflective shadow map.
    std::int32_t surface = 1;
    // 0 none, 1 luminance, 2 portal, 3 planet.
    std::int32_t luminance = 0;
    std::int32_t alpha_test = 0;
    // 0 opaque, 1 transparent, 2 glass.
    std::int32_t transparency = 0;
    std::int32_t double_sided = 0;
    std::int32_t uv_animation = 0;
    std::int32_t texture_features = 0;
    // 0 none, 1 A-buffer, 2 traditional A-buffer.
    std::int32_t abuffer_mode = 0;
    std::int32_t channel_count = 0;
    bool extra_uvs = false;
    // RGBA blend normal lerp: 1 last channel, 2 all channels.
    std::int32_t blend_mode = 0;
    // Only its name tag is read; may be null.
    const rendering::medium* medium = nullptr;
    std::int32_t sample_count = 1;
    bool forward = false;
    bool light_map = false;
    bool velocity = false;
    bool pom = false;
    bool visibility_function = false;
    // The material cache's ordering value.
    std::uint32_t packed = 0;

    // "_nocull", the surface, "_atest", the transparency, the luminance,
    // the texture features, "_uvanim", the blend mode, the A-buffer mode,
    // "_extrauvs", "_rgba<n>", "_<medium>", "_msaa<n>", then "_forward",
    // "_lm", "_mv", "_pom", "_vf" for the flags set.
    std::string variant_name() const;
};

}  // namespace zel::graphics::assets
