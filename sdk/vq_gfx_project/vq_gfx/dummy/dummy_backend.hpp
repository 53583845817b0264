#pragma once
// The backend a workload uses to run its whole set-up without a GPU. Every
// object is a placeholder (handle 0); what it does do is compile every
// shader the program creates, in the background, for each of a list of
// targets, through the same cache and compilers as the Direct3D 12 backend,
// so that one run fills the shader cache for other backends and models.
#include <memory>
#include <string>
#include <vector>

#include "sdk/vq_gfx_project/vq_gfx/backend.hpp"
#include "sdk/vq_gfx_project/vq_gfx/backend_settings.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dummy/dummy_compilation_ring.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dummy/dummy_work.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_shader_compiler.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dxc_compiler.hpp"
#include "sdk/vq_gfx_project/vq_gfx/shader_cache.hpp"

namespace vq_gfx {

struct dummy_compilation_target {
    shader_bytecode_type bytecode_type = shader_bytecode_type::dxil;
    bool debug_info = false;
    bool optimise = true;
    compilation_warning_mode warning_mode = compilation_warning_mode::allow;
    bool metal_variant = false;
    bool disable_subpasses = false;
    bool reflect = false;
    hlsl_shader_compilation_profile shader_model = hlsl_shader_compilation_profile::none;
    std::string spirv_target_environment;
};

class dummy_backend : public backend {
public:
    dummy_backend(const backend_settings& settings, const std::vector<dummy_compilation_target>& targets,
                  const feature_support& features);
    // Waits for every queued compilation first; their errors are dropped.
    ~dummy_backend() override;

    std::string name() const override { return "dummy"; }
    backend_type type() const override { return backend_type::dummy; }
    gpu_work_manager* work_manager() override { return &work_manager_; }
    const command_queue* universal_queue() const override { return nullptr; }
    command_queue* universal_queue() override { return nullptr; }
    const command_queue* compute_queue() const override { return nullptr; }
    command_queue* compute_queue() override { return nullptr; }
    const command_queue* copy_queue() const override { return nullptr; }
    command_queue* copy_queue() override { return nullptr; }

    // The HLSL text is compiled directly, with no exports; handle 0.
    shader_handle create_vertex_shader(const std::string& name, const std::string& hlsl,
                                       const std::string& entry_point) override;
    shader_handle create_geometry_shader(const std::string& name, const std::string& hlsl,
                                         const std::string& entry_point) override;
    shader_handle create_domain_shader(const std::string& name, const std::string& hlsl,
                                       const std::string& entry_point) override;
    shader_handle create_hull_shader(const std::string& name, const std::string& hlsl,
                                     const std::string& entry_point) override;
    shader_handle create_pixel_shader(const std::string& name, const std::string& hlsl,
                                      const std::string& entry_point) override;
    shader_handle create_compute_shader(const std::string& name, const std::string& hlsl,
                                        const std::string& entry_point, std::uint32_t a, std::uint32_t b,
                                        std::uint32_t c) override;
    // The bundle's HLSL text; its other languages are ignored.
    shader_handle create_shader(shader_type type, const std::string& name, const shader_source_bundle& source,
                                const std::string& entry_point, const std::vector<std::string>& exports,
                                const binding_layout_desc* layout, std::uint32_t a, std::uint32_t b,
                                std::uint32_t c) override;
    using backend::create_shader;

    buffer_handle create_buffer(resource_memory memory, resource_state initial, const buffer_desc& desc,
                                std::uint32_t reserved, const subresource_data& data) override;
    buffer_handle create_buffer(resource_memory memory, resource_state initial, const buffer_desc& desc,
                                const subresource_data& data) override;
    bool is_valid(buffer_handle) const override { return true; }
    bool is_valid(texture_handle) const override { return true; }
    void destroy_buffers(std::uint32_t, const buffer_handle*) override {}
    void* map(buffer_handle) override { return nullptr; }
    void unmap(buffer_handle) override {}
    std::vector<std::uint8_t> read_buffer(buffer_handle, resource_state, std::uint64_t, std::uint64_t) override {
        return {};
    }
    feature_support query_feature_support() override { return features_; }

    texture_handle create_texture(resource_memory, resource_state, const texture_desc&, std::uint32_t,
                                  const subresource_data*) override {
        return texture_handle(0);
    }
    texture_handle create_texture(resource_memory, resource_state, const texture_desc&,
                                  const subresource_data*) override {
        return texture_handle(0);
    }
    void set_debug_name(shader_handle, const char*) override {}
    void set_debug_name(texture_handle, const char*) override {}
    void set_debug_name(buffer_handle, const char*) override {}
    void reserved_hook() override {}
    void reserved_hook(std::uint64_t) override {}
    texture_readback read_texture(texture_handle, resource_state, std::uint32_t) override { return {}; }
    // Every binding reads as a constant buffer of unknown size.
    resource_info find_binding(const std::string&, binding_layout_handle) const override {
        return {shader_resource_type::constant_buffer, 4, 0, 0, 1};
    }
    std::uint32_t buffer_layout_rule(shader_resource_type) const override { return 4; }
    void format_support(resource_format, std::uint32_t& texture_usage, std::uint32_t& buffer_usage) const override {
        texture_usage = ~0u;
        buffer_usage = ~0u;
    }
    binding_layout_handle create_binding_layout(const binding_layout_desc&) override {
        return binding_layout_handle(0);
    }
    local_binding_layout_handle create_local_binding_layout(const local_binding_layout_desc&) override {
        return local_binding_layout_handle(0);
    }
    binding_set_handle create_binding_set(binding_layout_handle, const std::string&) override {
        return binding_set_handle(0);
    }
    binding_set_handle create_binding_set(binding_layout_handle, const std::string&,
                                          const binding_set_contents&) override {
        return binding_set_handle(0);
    }
    void update_binding_set(binding_set_handle, const binding_set_contents&) override {}
    framebuffer_blueprint_handle create_framebuffer_blueprint(const pipeline_outputs&) override {
        return framebuffer_blueprint_handle(0);
    }
    framebuffer_handle create_framebuffer(const framebuffer_desc&) override { return framebuffer_handle(0); }
    multipass_blueprint_handle create_multipass_blueprint(const multipass_blueprint_desc&) override { return 0; }
    multipass_framebuffer_handle create_multipass_framebuffer(const multipass_framebuffer_desc&) override {
        return 0;
    }
    graphics_pipeline_handle create_graphics_pipeline(const graphics_pipeline_state_desc&, binding_layout_handle,
                                                      multipass_blueprint_handle, std::uint32_t) override {
        return graphics_pipeline_handle(0);
    }
    graphics_pipeline_handle create_graphics_pipeline(const graphics_pipeline_state_desc&, binding_layout_handle,
                                                      framebuffer_blueprint_handle) override {
        return graphics_pipeline_handle(0);
    }
    compute_pipeline_handle create_compute_pipeline(shader_handle, binding_layout_handle) override {
        return compute_pipeline_handle(0);
    }
    mesh_shading_pipeline_handle create_mesh_shading_pipeline(const mesh_shading_pipeline_state_desc&,
                                                              binding_layout_handle, multipass_blueprint_handle,
                                                              std::uint32_t) override {
        return mesh_shading_pipeline_handle(0);
    }
    mesh_shading_pipeline_handle create_mesh_shading_pipeline(const mesh_shading_pipeline_state_desc&,
                                                              binding_layout_handle,
                                                              framebuffer_blueprint_handle) override {
        return mesh_shading_pipeline_handle(0);
    }
    ray_tracing_pipeline_handle create_ray_tracing_pipeline(const ray_tracing_pipeline_state_desc&) override {
        return 0;
    }
    void create_ray_tracing_pipelines(const ray_tracing_pipeline_state_desc*, std::uint64_t count,
                                      ray_tracing_pipeline_handle* handles) override {
        for (std::uint64_t i = 0; i < count; ++i) handles[i] = 0;
    }
    shader_identifier_data shader_identifier(ray_tracing_pipeline_handle, const std::string&) override {
        return {};
    }
    buffer_handle create_bottom_level_acceleration_structure(const bottom_level_geometry_desc&, std::uint64_t,
                                                             int) override {
        return buffer_handle(0);
    }
    std::uint64_t acceleration_structure_scratch_size(buffer_handle) const override { return 0; }
    buffer_handle create_top_level_acceleration_structure(std::uint32_t, std::uint64_t, int) override {
        return buffer_handle(0);
    }
    std::uint64_t instance_desc_size() const override { return 0; }
    void set_instance_buffer_address(buffer_handle, std::uint64_t, buffer_handle) override {}
    query_heap_handle create_query_heap(query_type, std::uint32_t) override { return 0; }
    buffer_handle create_query_readback_buffer(query_type, std::uint32_t) override { return buffer_handle(0); }
    void read_timestamps(buffer_handle, std::uint32_t, std::uint32_t, double*) override {}
    void read_pipeline_statistics(buffer_handle, std::uint32_t, std::uint32_t, std::uint64_t*) override {}

    // The compilation every shader creation queues, for every target in
    // order. A DXBC target's failure is skipped; any other failure ends it.
    void compile_for_targets(const std::string& hlsl, const std::string& entry, shader_type type,
                             const std::string& name, const std::vector<std::string>& exports) const;

private:
    shader_handle queue_compilation(shader_type type, const std::string& name, const std::string& hlsl,
                                    const std::string& entry, const std::vector<std::string>& exports);

    shader_cache cache_;
    dxc_compiler dxc_;
    dx12::dx_shader_compiler compiler_;
    std::vector<dummy_compilation_target> targets_;
    dummy_work_manager work_manager_;
    feature_support features_;
    dummy_compilation_ring ring_;
};

}  // namespace vq_gfx
