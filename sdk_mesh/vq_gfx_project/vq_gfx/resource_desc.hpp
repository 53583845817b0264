#pragma once
// The plain records that describe resources to the backend and come back
// from it.
#include <cstdint>
#include <string>
#include <vector>

#include "sdk_mesh/vq_gfx_project/vq_gfx/backend_types.hpp"
#include "sdk_mesh/vq_gfx_project/vq_gfx/resource_format.hpp"

namespace vq_gfx {
inline namespace mesh {

// Usage bits of textures.
namespace texture_usage {
inline constexpr std::uint32_t copy_source = 0x01;
inline constexpr std::uint32_t copy_destination = 0x02;
inline constexpr std::uint32_t shader_resource = 0x04;
inline constexpr std::uint32_t unordered_access = 0x08;
inline constexpr std::uint32_t render_target = 0x10;
inline constexpr std::uint32_t depth_stencil = 0x20;
}  // namespace texture_usage

struct texture_desc {
    texture_dimension dimension = texture_dimension::two_dimensional;
    resource_format format = resource_format::undefined;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t depth = 1;
    std::uint32_t mip_count = 1;
    std::uint32_t layer_count = 1;
    // The Direct3D 12 backend always creates single-sampled textures.
    std::uint32_t sample_count = 1;
    std::uint32_t usage = 0;
    // 0 driver-chosen, 1 row-major.
    std::int32_t data_layout = 0;
    bool unread_flag = false;
    // Four floats for a colour format; a float depth and an 8-bit stencil
    // (in the bytes of the second float) for a depth format. Used when the
    // usage has the render-target or depth-stencil bit.
    float clear_value[4] = {0, 0, 0, 0};

    texture_desc() = default;
    // A two-dimensional texture with one mip, one layer and one sample.
    texture_desc(resource_format format, std::uint32_t usage, std::uint32_t width, std::uint32_t height);

    // "Resolution: WxHxD", "Format: name", "Mips: n", "Layers: n" on four
    // lines, no final line feed.
    std::string to_string() const;
};

struct buffer_desc {
    std::uint32_t size = 0;
    std::uint32_t usage = 0;
};

// Initial data: for a buffer the bytes and their count; for a texture
// subresource the bytes and the row pitch of the source rows.
struct subresource_data {
    const void* data = nullptr;
    std::uint32_t size_or_row_pitch = 0;
};

struct texture_readback {
    resource_format format = resource_format::undefined;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t depth = 0;
    std::uint32_t subresource = 0;
    std::uint32_t size = 0;
    std::uint32_t row_count = 0;
    // Bytes from one row to the next in `data`.
    std::uint32_t row_pitch = 0;
    std::vector<std::uint8_t> data;
};

// What a binding layout knows of a buffer binding, so applications can size
// their buffers: kind 2/usage 1 constant buffer, kind 1/usage 2 structured,
// 0/0 typed or byte-address (raw).
struct buffer_binding_info {
    std::int32_t kind = 0;
    std::int32_t usage = 0;
    std::uint32_t size = 0;
    std::uint32_t stride = 0;
    std::uint32_t alignment = 0;
    bool raw = false;

    friend bool operator==(const buffer_binding_info&, const buffer_binding_info&) = default;
};

static_assert(sizeof(buffer_binding_info) == 24);

struct feature_support {
    bool variable_rate_shading = false;
    bool variable_rate_shading_tier2 = false;
    bool additional_shading_rates = false;
    std::uint32_t shading_rate_image_tile_size = 0;
    bool sampler_feedback = false;
    bool mesh_shaders = false;
    bool shader_model_6_5 = false;
    std::uint32_t wave_lane_count_min = 0;

    friend bool operator==(const feature_support&, const feature_support&) = default;
};

}  // namespace mesh
}  // namespace vq_gfx
