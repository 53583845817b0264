#pragma once
// Backend objects are named by typed indexes into the owning backend's tables,
// never by pointers. The tag keeps kinds apart: a buffer handle does not
// convert to a texture handle. A handle means something only to the backend
// that issued it.
#include <compare>
#include <cstdint>

namespace vq_gfx {

template <typename Tag>
struct native_data_handle {
    // All bits set: no object.
    static constexpr std::uint64_t none_value = ~0ull;

    std::uint64_t value = none_value;

    constexpr native_data_handle() = default;
    constexpr explicit native_data_handle(std::uint64_t index) : value(index) {}

    static constexpr native_data_handle none() { return native_data_handle{}; }
    constexpr bool is_none() const { return value == none_value; }

    friend constexpr bool operator==(native_data_handle, native_data_handle) = default;
    friend constexpr auto operator<=>(native_data_handle, native_data_handle) = default;
};

struct tag_buffer_handle;
struct tag_texture_handle;
struct tag_shader_handle;
struct tag_binding_layout_handle;
struct tag_local_binding_layout_handle;
struct tag_binding_set_handle;
struct tag_framebuffer_blueprint_handle;
struct tag_framebuffer_handle;
struct tag_graphics_pipeline_handle;
struct tag_compute_pipeline_handle;
struct tag_mesh_shading_pipeline_handle;

using buffer_handle = native_data_handle<tag_buffer_handle>;
using texture_handle = native_data_handle<tag_texture_handle>;
using shader_handle = native_data_handle<tag_shader_handle>;
using binding_layout_handle = native_data_handle<tag_binding_layout_handle>;
using local_binding_layout_handle = native_data_handle<tag_local_binding_layout_handle>;
using binding_set_handle = native_data_handle<tag_binding_set_handle>;
using framebuffer_blueprint_handle = native_data_handle<tag_framebuffer_blueprint_handle>;
using framebuffer_handle = native_data_handle<tag_framebuffer_handle>;
using graphics_pipeline_handle = native_data_handle<tag_graphics_pipeline_handle>;
using compute_pipeline_handle = native_data_handle<tag_compute_pipeline_handle>;
using mesh_shading_pipeline_handle = native_data_handle<tag_mesh_shading_pipeline_handle>;

// Multipass blueprints and framebuffers, ray-tracing pipelines and query heaps
// are named by plain indexes of the same form; an acceleration structure by
// the buffer handle of its storage buffer.
using multipass_blueprint_handle = std::uint64_t;
using multipass_framebuffer_handle = std::uint64_t;
using ray_tracing_pipeline_handle = std::uint64_t;
using query_heap_handle = std::uint64_t;
inline constexpr std::uint64_t no_handle = ~0ull;

}  // namespace vq_gfx
