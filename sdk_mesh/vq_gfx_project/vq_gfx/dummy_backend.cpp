#include "sdk_mesh/vq_gfx_project/vq_gfx/dummy_backend.hpp"

namespace vq_gfx {
inline namespace mesh {

dummy_backend::dummy_backend(const backend_settings& settings, const shader_compilation_options& options,
                             const feature_support& features)
    : cache_(std::make_unique<shader_cache>(settings.enable_shader_cache, settings.bypass_shader_cache,
                                            settings.write_shader_cache_sources,
                                            std::filesystem::path(settings.shader_cache_directory))),
      compiler_(std::make_unique<dxc_compiler>(cache_.get(), settings.allow_shader_failures)),
      options_(options),
      features_(features),
      work_manager_(std::make_unique<dummy_work_manager>()) {}

dummy_backend::~dummy_backend() {
    // The work manager first, then the compiler, then the cache, which
    // writes its list files as it goes.
    work_manager_.reset();
    compiler_.reset();
    cache_.reset();
}

void dummy_backend::compile(shader_type type, const std::string& name, const std::string& source,
                            const std::string& entry) {
    compiler_->get_bytecode(
        source, entry, type, options_.profile, options_.bytecode_type, name,
        options_.warnings_as_errors ? compilation_warning_mode::as_errors : compilation_warning_mode::allow,
        options_.optimize, options_.debug_info, options_.spirv_target_environment);
}

vertex_shader_handle dummy_backend::create_vertex_shader(const std::string& name, const std::string& source,
                                                         const std::string& entry) {
    compile(shader_type::vertex, name, source, entry);
    return vertex_shader_handle(0);
}

geometry_shader_handle dummy_backend::create_geometry_shader(const std::string& name, const std::string& source,
                                                             const std::string& entry) {
    compile(shader_type::geometry, name, source, entry);
    return geometry_shader_handle(0);
}

domain_shader_handle dummy_backend::create_domain_shader(const std::string& name, const std::string& source,
                                                         const std::string& entry) {
    compile(shader_type::domain, name, source, entry);
    return domain_shader_handle(0);
}

hull_shader_handle dummy_backend::create_hull_shader(const std::string& name, const std::string& source,
                                                     const std::string& entry) {
    compile(shader_type::hull, name, source, entry);
    return hull_shader_handle(0);
}

pixel_shader_handle dummy_backend::create_pixel_shader(const std::string& name, const std::string& source,
                                                       const std::string& entry) {
    compile(shader_type::pixel, name, source, entry);
    return pixel_shader_handle(0);
}

compute_shader_handle dummy_backend::create_compute_shader(const std::string& name, const std::string& source,
                                                           const std::string& entry) {
    compile(shader_type::compute, name, source, entry);
    return compute_shader_handle(0);
}

}  // namespace mesh
}  // namespace vq_gfx
