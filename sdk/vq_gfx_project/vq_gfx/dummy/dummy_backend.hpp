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
    feature_support features_;
    dummy_compilation_ring ring_;
};

}  // namespace vq_gfx
