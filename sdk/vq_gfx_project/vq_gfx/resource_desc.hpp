#pragma once
// The records every buffer and texture of a backend is created from. They
// belong to the abstraction; each backend translates them.
#include <array>
#include <cstdint>

#include "sdk/vq_gfx_project/vq_gfx/resource_format.hpp"

namespace vq_gfx {

enum class resource_memory : std::uint32_t {
    device = 0,
    readback = 1,
    upload = 2,
    // Device memory shared with another adapter (textures only).
    shared_device = 3,
};

namespace buffer_usage {
inline constexpr std::uint32_t copy_source = 0x1;
inline constexpr std::uint32_t copy_destination = 0x2;
inline constexpr std::uint32_t index = 0x4;
inline constexpr std::uint32_t vertex = 0x8;
inline constexpr std::uint32_t indirect_args = 0x10;
inline constexpr std::uint32_t constant_buffer = 0x20;
inline constexpr std::uint32_t readonly_texel_buffer = 0x40;
inline constexpr std::uint32_t rw_texel_buffer_read = 0x80;
inline constexpr std::uint32_t rw_texel_buffer_write = 0x100;
inline constexpr std::uint32_t rw_storage_buffer = 0x400;
inline constexpr std::uint32_t fillable = 0x800;
inline constexpr std::uint32_t shader_binding_table = 0x1000;
inline constexpr std::uint32_t acceleration_structure_storage = 0x2000;
inline constexpr std::uint32_t acceleration_structure_scratch_data = 0x4000;
inline constexpr std::uint32_t acceleration_structure_build_input_read = 0x8000;
}  // namespace buffer_usage

namespace texture_usage {
inline constexpr std::uint32_t copy_source = 1;
inline constexpr std::uint32_t copy_destination = 2;
inline constexpr std::uint32_t shader_resource = 4;
inline constexpr std::uint32_t unordered_access_read = 8;
inline constexpr std::uint32_t unordered_access_write = 16;
inline constexpr std::uint32_t color_target = 32;
inline constexpr std::uint32_t depth_stencil_target = 64;
inline constexpr std::uint32_t input_attachment = 128;
inline constexpr std::uint32_t color_target_blend = 256;
inline constexpr std::uint32_t transient_attachment = 512;
inline constexpr std::uint32_t fillable = 1024;
inline constexpr std::uint32_t shading_rate_source = 1u << 24;
}  // namespace texture_usage

enum class texture_dimension : std::uint32_t { texture_1d = 0, texture_2d = 1, texture_3d = 2 };

enum class texture_data_layout : std::uint32_t { driver_choice = 0, row_major = 1, driver_choice_swizzled = 2 };

struct buffer_desc {
    std::uint64_t size = 0;
    std::uint32_t usage = 0;
};

struct texture_desc {
    texture_dimension dimension = texture_dimension::texture_1d;
    resource_format format = resource_format::undefined;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t depth = 0;
    // The native description keeps only the low 16 bits.
    std::uint32_t mip_levels = 0;
    std::uint32_t array_layers = 0;
    // The Direct3D 12 backend always creates single-sampled textures.
    std::uint32_t sample_count = 0;
    std::uint32_t usage = 0;
    // Sampler-feedback mip region.
    std::uint32_t feedback_region_width = 0;
    std::uint32_t feedback_region_height = 0;
    std::uint32_t feedback_region_depth = 0;
    texture_data_layout data_layout = texture_data_layout::driver_choice;
    std::uint32_t reserved = 0;
    std::array<float, 4> clear_color{};
    float clear_depth = 0.0f;
    std::uint8_t clear_stencil = 0;

    texture_desc() = default;
    // A single two-dimensional texture: depth, mips, layers and samples 1,
    // clear depth 1.0, everything else zero.
    texture_desc(resource_format format, std::uint32_t usage, std::uint32_t width, std::uint32_t height);
};

// Initial data: for a buffer `size` is the byte size of the data; for a
// texture, one record per subresource in Direct3D 12 subresource order with
// `size` the source row pitch in bytes (rows of a slice follow each other at
// that pitch, slices follow each other).
struct subresource_data {
    const void* data = nullptr;
    std::uint64_t size = 0;
};

}  // namespace vq_gfx
