#pragma once
// The backend that creates no GPU objects: it serves to compile a program's
// vertex, hull, domain, geometry, pixel and compute shaders into the shader
// cache without a device. Every creation returns handle 0 (so two created
// objects compare equal; nothing may be drawn with them), the queues are
// null, and mesh and amplification shaders cannot be compiled this way.
#include <memory>
#include <string>

#include "sdk_mesh/vq_gfx_project/vq_gfx/backend.hpp"
#include "sdk_mesh/vq_gfx_project/vq_gfx/backend_settings.hpp"
#include "sdk_mesh/vq_gfx_project/vq_gfx/dxc_compiler.hpp"
#include "sdk_mesh/vq_gfx_project/vq_gfx/gpu_work.hpp"
#include "sdk_mesh/vq_gfx_project/vq_gfx/shader_cache.hpp"
#include "sdk_mesh/vq_gfx_project/vq_gfx/shader_compilation.hpp"

namespace vq_gfx {
inline namespace mesh {

// How the dummy compiles: bytecode type, then debug information, optimize
// and warnings-as-errors, the profile and the SPIR-V target environment.
struct shader_compilation_options {
    shader_bytecode_type bytecode_type = shader_bytecode_type::dxil;
    bool debug_info = false;
    bool optimize = true;
    bool warnings_as_errors = true;
    hlsl_shader_compilation_profile profile = hlsl_shader_compilation_profile::sm_6_4;
    std::string spirv_target_environment;
};

class dummy_backend final : public backend {
public:
    dummy_backend(const backend_settings& settings, const shader_compilation_options& options,
                  const feature_support& features);
    ~dummy_backend() override;

    std::string name() const override { return "dummy"; }
    std::string shading_language() const override { return "hlsl"; }
    std::uint32_t node_count() const override { return 1; }
    gpu_work_manager* work_manager() override { return work_manager_.get(); }
    command_queue* universal_queue(std::uint32_t) override { return nullptr; }
    command_queue* universal_queue() override { return nullptr; }
    command_queue* compute_queue(std::uint32_t) override { return nullptr; }
    command_queue* compute_queue() override { return nullptr; }
    command_queue* copy_queue(std::uint32_t) override { return nullptr; }
    command_queue* copy_queue() override { return nullptr; }

    // Compiled into the cache, then discarded; handle 0.
    vertex_shader_handle create_vertex_shader(const std::string& name, const std::string& source,
                                              const std::string& entry) override;
    geometry_shader_handle create_geometry_shader(const std::string& name, const std::string& source,
                                                  const std::string& entry) override;
    domain_shader_handle create_domain_shader(const std::string& name, const std::string& source,
                                              const std::string& entry) override;
    hull_shader_handle create_hull_shader(const std::string& name, const std::string& source,
                                          const std::string& entry) override;
    pixel_shader_handle create_pixel_shader(const std::string& name, const std::string& source,
                                            const std::string& entry) override;
    compute_shader_handle create_compute_shader(const std::string& name, const std::string& source,
                                                const std::string& entry) override;

    buffer_handle create_buffer(resource_memory, buffer_state, const buffer_desc&, std::uint32_t,
                                const subresource_data&) override {
        return buffer_handle(0);
    }
    buffer_handle create_buffer(resource_memory, buffer_state, const buffer_desc&, const subresource_data&) override {
        return buffer_handle(0);
    }
    texture_handle create_texture(resource_memory, texture_state, const texture_desc&, std::uint32_t,
                                  const subresource_data*) override {
        return texture_handle(0);
    }
    texture_handle create_texture(resource_memory, texture_state, const texture_desc&,
                                  const subresource_data*) override {
        return texture_handle(0);
    }
    bool is_valid(buffer_handle) const override { return true; }
    bool is_valid(texture_handle) const override { return true; }
    void set_name(buffer_handle, const char*) override {}
    void set_name(texture_handle, const char*) override {}
    void* map_buffer(buffer_handle) override { return nullptr; }
    void unmap_buffer(buffer_handle) override {}
    texture_readback read_texture(texture_handle, texture_state, std::uint32_t) override { return {}; }
    std::vector<std::uint8_t> read_buffer(buffer_handle, buffer_state, std::uint64_t, std::uint64_t) override {
        return {};
    }
    // Every name reads as a constant buffer of unknown size.
    buffer_binding_info query_buffer_binding_info(const std::string&, binding_layout_handle) override {
        return {2, 4, 0, 0, 1, false};
    }
    void query_format_support(resource_format, std::uint32_t& texture_capabilities,
                              std::uint32_t& buffer_capabilities) override {
        texture_capabilities = ~0u;
        buffer_capabilities = ~0u;
    }
    binding_layout_handle create_binding_layout(binding_blueprint) override { return binding_layout_handle(0); }
    binding_set_handle create_binding_set(binding_layout_handle, const std::string&) override {
        return binding_set_handle(0);
    }
    using backend::create_binding_set;
    void update_binding_set(binding_set_handle, const binding_set_contents&) override {}
    framebuffer_blueprint_handle create_framebuffer_blueprint(const renderpass_desc&) override {
        return framebuffer_blueprint_handle(0);
    }
    framebuffer_handle create_framebuffer(const framebuffer_desc&) override { return framebuffer_handle(0); }
    renderpass_handle create_renderpass(const multipass_renderpass_desc&) override { return renderpass_handle(0); }
    renderpass_framebuffer_handle create_renderpass_framebuffer(const multipass_framebuffer_desc&) override {
        return renderpass_framebuffer_handle(0);
    }
    graphics_pipeline_handle create_graphics_pipeline(const graphics_pipeline_state_desc&, binding_layout_handle,
                                                      renderpass_handle, std::uint32_t) override {
        return graphics_pipeline_handle(0);
    }
    graphics_pipeline_handle create_graphics_pipeline(const graphics_pipeline_state_desc&, binding_layout_handle,
                                                      framebuffer_blueprint_handle) override {
        return graphics_pipeline_handle(0);
    }
    compute_pipeline_handle create_compute_pipeline(compute_shader_handle, binding_layout_handle) override {
        return compute_pipeline_handle(0);
    }
    feature_support query_feature_support() const override { return features_; }
    query_heap_handle create_query_heap(query_type, std::uint32_t) override { return query_heap_handle(0); }
    buffer_handle create_query_result_buffer(query_type, std::uint32_t) override { return buffer_handle(0); }
    void read_timestamps(buffer_handle, std::uint32_t, std::uint32_t, double*) override {}
    void read_pipeline_statistics(buffer_handle, std::uint32_t, std::uint32_t, pipeline_statistics*) override {}

    const shader_cache& cache() const { return *cache_; }

private:
    void compile(shader_type type, const std::string& name, const std::string& source, const std::string& entry);

    std::unique_ptr<shader_cache> cache_;
    std::unique_ptr<dxc_compiler> compiler_;
    shader_compilation_options options_;
    feature_support features_;
    std::unique_ptr<dummy_work_manager> work_manager_;
};

}  // namespace mesh
}  // namespace vq_gfx
