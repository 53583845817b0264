#pragma once
// A ray-tracing pipeline or collection: its shaders and hit groups, the
// collections it builds on and its limits.
#include <cstdint>
#include <string>
#include <vector>

#include "sdk/vq_gfx_project/vq_gfx/native_data_handle.hpp"

namespace vq_gfx {

struct ray_tracing_shader_export {
    shader_handle shader;
    std::string export_name;
    local_binding_layout_handle local_layout;
};

struct ray_tracing_collection_use {
    ray_tracing_pipeline_handle collection = no_handle;
    std::uint32_t export_count = 0;
    const char* const* export_names = nullptr;
};

struct ray_tracing_hit_group {
    std::string name;
    std::string closest_hit_import;
    std::string any_hit_import;
    std::string reserved;
};

// Pipeline flags.
namespace ray_tracing_pipeline_flags {
inline constexpr std::uint32_t skip_triangles = 1;
inline constexpr std::uint32_t skip_procedural_primitives = 2;
}  // namespace ray_tracing_pipeline_flags

struct ray_tracing_pipeline_state_desc {
    bool collection = false;
    bool local_dependencies_on_external_definitions = false;
    bool external_dependencies_on_local_definitions = false;
    std::vector<ray_tracing_shader_export> shaders;
    std::vector<ray_tracing_collection_use> collections;
    std::vector<ray_tracing_hit_group> hit_groups;
    binding_layout_handle global_layout;
    bool has_pipeline_config = false;
    std::uint32_t pipeline_flags = 0;
    std::uint32_t max_recursion_depth = 0;
    std::uint32_t max_payload_bytes = 0;
    std::uint32_t max_attribute_bytes = 0;
};

}  // namespace vq_gfx
