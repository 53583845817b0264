#pragma once
// The object kinds of this SDK build and their handles: one uint64 holding
// the object's index in the backend's table for its kind, all ones for none.
// Handles are never reused within a backend's life. All shader handles share
// one index space; the stage tag only documents the stage.
#include "sdk/vq_shared/native_data_handle.hpp"

namespace vq_gfx {
inline namespace mesh {

struct tag_buffer_handle;
struct tag_texture_handle;
struct tag_vertex_shader_handle;
struct tag_hull_shader_handle;
struct tag_domain_shader_handle;
struct tag_geometry_shader_handle;
struct tag_pixel_shader_handle;
struct tag_compute_shader_handle;
struct tag_mesh_shader_handle;
struct tag_amplification_shader_handle;
struct tag_binding_layout_handle;
struct tag_binding_set_handle;
struct tag_framebuffer_blueprint_handle;
struct tag_framebuffer_handle;
struct tag_renderpass_handle;
struct tag_renderpass_framebuffer_handle;
struct tag_graphics_pipeline_handle;
struct tag_compute_pipeline_handle;
struct tag_mesh_shading_pipeline_handle;
struct tag_query_heap_handle;

using buffer_handle = native_data_handle<tag_buffer_handle>;
using texture_handle = native_data_handle<tag_texture_handle>;
using vertex_shader_handle = native_data_handle<tag_vertex_shader_handle>;
using hull_shader_handle = native_data_handle<tag_hull_shader_handle>;
using domain_shader_handle = native_data_handle<tag_domain_shader_handle>;
using geometry_shader_handle = native_data_handle<tag_geometry_shader_handle>;
using pixel_shader_handle = native_data_handle<tag_pixel_shader_handle>;
using compute_shader_handle = native_data_handle<tag_compute_shader_handle>;
using mesh_shader_handle = native_data_handle<tag_mesh_shader_handle>;
using amplification_shader_handle = native_data_handle<tag_amplification_shader_handle>;
using binding_layout_handle = native_data_handle<tag_binding_layout_handle>;
using binding_set_handle = native_data_handle<tag_binding_set_handle>;
using framebuffer_blueprint_handle = native_data_handle<tag_framebuffer_blueprint_handle>;
using framebuffer_handle = native_data_handle<tag_framebuffer_handle>;
using renderpass_handle = native_data_handle<tag_renderpass_handle>;
using renderpass_framebuffer_handle = native_data_handle<tag_renderpass_framebuffer_handle>;
using graphics_pipeline_handle = native_data_handle<tag_graphics_pipeline_handle>;
using compute_pipeline_handle = native_data_handle<tag_compute_pipeline_handle>;
using mesh_shading_pipeline_handle = native_data_handle<tag_mesh_shading_pipeline_handle>;
using query_heap_handle = native_data_handle<tag_query_heap_handle>;

}  // namespace mesh
}  // namespace vq_gfx
