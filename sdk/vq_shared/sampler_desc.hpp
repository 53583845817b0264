#pragma once
// A sampler as binding sets carry it; the backend creates the native sampler.
#include <cstdint>
#include <limits>

namespace vq_gfx {

// Bit 0 linear mip filtering, bit 1 linear magnification, bit 2 linear
// minification, bit 3 comparison, bit 4 anisotropic.
enum class sampler_filter_mode : std::int32_t {
    min_mag_mip_point = 0,
    min_mag_point_mip_linear = 1,
    min_mag_linear_mip_point = 6,
    min_mag_mip_linear = 7,
    comparison_min_mag_mip_point = 8,
    comparison_min_mag_point_mip_linear = 9,
    comparison_min_mag_linear_mip_point = 14,
    comparison_min_mag_mip_linear = 15,
    anisotropic = 16,
    anisotropic_min_mag_mip_linear = 23,
    comparison_anisotropic = 24,
};

enum class sampler_address_mode : std::int32_t { wrap = 0, mirror = 1, clamp = 2, border = 3 };

enum class sampler_comparison_function : std::int32_t {
    never = 0,
    less = 1,
    equal = 2,
    less_equal = 3,
    greater = 4,
    not_equal = 5,
    greater_equal = 6,
    always = 7,
};

enum class sampler_border_color : std::int32_t { transparent_black = 0, opaque_black = 1, opaque_white = 2 };

struct sampler_desc {
    sampler_filter_mode filter = sampler_filter_mode::min_mag_mip_linear;
    sampler_address_mode address_u = sampler_address_mode::wrap;
    sampler_address_mode address_v = sampler_address_mode::wrap;
    sampler_address_mode address_w = sampler_address_mode::wrap;
    sampler_comparison_function comparison = sampler_comparison_function::never;
    float mip_lod_bias = 0.0f;
    float min_lod = 0.0f;
    // Every mip by default.
    float max_lod = std::numeric_limits<float>::max();
    std::uint32_t max_anisotropy = 1;
    sampler_border_color border_color = sampler_border_color::transparent_black;

    friend bool operator==(const sampler_desc&, const sampler_desc&) = default;
};

}  // namespace vq_gfx
