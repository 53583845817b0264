#pragma once
// The tags and handle names of this SDK build (the handle template is shared
// with the mesh-shader build).
#include <cstdint>

#include "sdk/vq_shared/native_data_handle.hpp"

namespace vq_gfx {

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
