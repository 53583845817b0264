#include "sdk/vq_gfx_project/vq_gfx/dummy/dummy_backend.hpp"

#include <stdexcept>

namespace vq_gfx {

dummy_backend::dummy_backend(const backend_settings& settings, const std::vector<dummy_compilation_target>& targets,
                             const feature_support& features)
    : cache_(shader_cache::normalize_folder(settings.shader_cache_folder), settings.shader_cache_enabled,
             settings.ignore_shader_cache, settings.write_shader_cache_logs),
      dxc_(&cache_, settings.continue_after_shader_failure, false),
      compiler_(&cache_, hlsl_shader_compilation_profile::sm_6_2, L"", true, false, false, false),
      targets_(targets),
      features_(features) {}

dummy_backend::~dummy_backend() { ring_.drain(); }

void dummy_backend::compile_for_targets(const std::string& hlsl, const std::string& entry, shader_type type,
                                        const std::string& name, const std::vector<std::string>& exports) const {
    for (const auto& target : targets_) {
        if (target.shader_model < hlsl_shader_compilation_profile::sm_6_0) {
            try {
                compiler_.compile_shader(hlsl, entry, exports, type, name, target.warning_mode, target.shader_model);
            } catch (const std::runtime_error&) {
                // A DXBC failure does not stop the other targets.
            }
        } else if (target.reflect) {
            const auto bytecode =
                compiler_.compile_shader(hlsl, entry, exports, type, name, target.warning_mode, target.shader_model);
            if (type == shader_type::library)
                compiler_.reflect_library(bytecode, name, entry);
            else
                compiler_.reflect_shader(bytecode, name, entry);
        } else {
            dxc_.get_bytecode(hlsl, entry, exports, type, target.shader_model, target.bytecode_type, name,
                              target.warning_mode, target.optimise, target.debug_info, target.metal_variant,
                              target.disable_subpasses, target.spirv_target_environment);
        }
    }
}

shader_handle dummy_backend::queue_compilation(shader_type type, const std::string& name, const std::string& hlsl,
                                               const std::string& entry, const std::vector<std::string>& exports) {
    ring_.queue([this, type, name, hlsl, entry, exports] { compile_for_targets(hlsl, entry, type, name, exports); });
    return shader_handle(0);
}

shader_handle dummy_backend::create_vertex_shader(const std::string& name, const std::string& hlsl,
                                                  const std::string& entry_point) {
    return queue_compilation(shader_type::vertex, name, hlsl, entry_point, {});
}
shader_handle dummy_backend::create_geometry_shader(const std::string& name, const std::string& hlsl,
                                                    const std::string& entry_point) {
    return queue_compilation(shader_type::geometry, name, hlsl, entry_point, {});
}
shader_handle dummy_backend::create_domain_shader(const std::string& name, const std::string& hlsl,
                                                  const std::string& entry_point) {
    return queue_compilation(shader_type::domain, name, hlsl, entry_point, {});
}
shader_handle dummy_backend::create_hull_shader(const std::string& name, const std::string& hlsl,
                                                const std::string& entry_point) {
    return queue_compilation(shader_type::hull, name, hlsl, entry_point, {});
}
shader_handle dummy_backend::create_pixel_shader(const std::string& name, const std::string& hlsl,
                                                 const std::string& entry_point) {
    return queue_compilation(shader_type::pixel, name, hlsl, entry_point, {});
}
shader_handle dummy_backend::create_compute_shader(const std::string& name, const std::string& hlsl,
                                                   const std::string& entry_point, std::uint32_t, std::uint32_t,
                                                   std::uint32_t) {
    return queue_compilation(shader_type::compute, name, hlsl, entry_point, {});
}

shader_handle dummy_backend::create_shader(shader_type type, const std::string& name,
                                           const shader_source_bundle& source, const std::string& entry_point,
                                           const std::vector<std::string>& exports, const binding_layout_desc*,
                                           std::uint32_t, std::uint32_t, std::uint32_t) {
    return queue_compilation(type, name, source.hlsl, entry_point, exports);
}

buffer_handle dummy_backend::create_buffer(resource_memory, resource_state, const buffer_desc&, std::uint32_t,
                                           const subresource_data&) {
    return buffer_handle(0);
}

buffer_handle dummy_backend::create_buffer(resource_memory, resource_state, const buffer_desc&,
                                           const subresource_data&) {
    return buffer_handle(0);
}

}  // namespace vq_gfx
