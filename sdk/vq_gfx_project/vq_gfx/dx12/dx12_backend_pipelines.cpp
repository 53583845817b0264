// Shader storage and pipeline objects of the Direct3D 12 backend.
#include <string>

#include "sdk/vq_gfx_project/vq_gfx/dx12/dx12_backend.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_table_entry.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_native_utilities.hpp"
#include "sdk/vq_shared/error_report.hpp"

namespace vq_gfx::dx12 {

shader_handle dx12_backend::create_shader(shader_type type, const std::string& name,
                                          const shader_source_bundle& source, const std::string& entry_point,
                                          const std::vector<std::string>& exports, const binding_layout_desc*,
                                          std::uint32_t, std::uint32_t, std::uint32_t) {
    shader_bytecode bytecode =
        m_shader_compiler->compile_shader(source.hlsl, entry_point, exports, type, name,
                                          compilation_warning_mode::as_errors, hlsl_shader_compilation_profile{});
    dx_shader_reflection reflection = type == shader_type::library
                                          ? m_shader_compiler->reflect_library(bytecode, name, entry_point)
                                          : m_shader_compiler->reflect_shader(bytecode, name, entry_point);
    // Tests may have filled reflections of their own: the new shader takes
    // the next index of both lists.
    const std::size_t index = m_shader_reflections.size();
    m_shader_bytecodes.resize(index);
    m_shader_bytecodes.push_back(std::move(bytecode));
    m_shader_reflections.push_back(std::move(reflection));
    return shader_handle(index);
}

const shader_bytecode& dx12_backend::bytecode(shader_handle shader) const {
    static const shader_bytecode none;
    if (shader.value == no_handle) return none;
    if (shader.value >= m_shader_bytecodes.size())
        VQ_GFX_THROW_ERROR("shader < shader storage", "Invalid shader handle");
    return m_shader_bytecodes[shader.value];
}

compute_pipeline_handle dx12_backend::create_compute_pipeline(shader_handle shader, binding_layout_handle layout) {
    const shader_bytecode& code = bytecode(shader);
    D3D12_COMPUTE_PIPELINE_STATE_DESC compute_pipe_desc{};
    compute_pipe_desc.pRootSignature = binding_layout(layout).root_signature();
    compute_pipe_desc.CS = {code.pointer(), code.size()};
    compute_pipe_desc.NodeMask = 0;
    dx_compute_pipeline compute_pipeline{shader, layout, {}};
    VQ_GFX_CHECK_HRESULT(m_default_device.native->CreateComputePipelineState( &compute_pipe_desc, IID_PPV_ARGS(compute_pipeline.native.receive())));
    check_debug_messages();
    m_compute_pipelines.push_back(std::move(compute_pipeline));
    return compute_pipeline_handle(m_compute_pipelines.size() - 1);
}

const dx_compute_pipeline& dx12_backend::compute_pipeline(compute_pipeline_handle pipeline) const {
    return table_entry(m_compute_pipelines, pipeline.value, "Invalid compute pipeline handle");
}

}  // namespace vq_gfx::dx12

namespace vq_gfx::dx12 {

binding_set_handle dx12_backend::create_binding_set(binding_layout_handle layout, const std::string& name) {
    auto set = std::make_unique<dx_binding_set>(create_dx_binding_set(
        name, binding_layout(layout), heap(heap_kind::gpu_resources), heap(heap_kind::gpu_samplers), false));
    m_binding_sets.push_back(std::move(set));
    m_root_arguments.push_back(std::make_unique<dx_root_arguments>());
    return binding_set_handle(m_binding_sets.size() - 1);
}

void dx12_backend::update_binding_set(binding_set_handle set, const binding_set_contents& contents) {
    binding_set(set);
    update(*m_root_arguments[set.value], m_resources, contents, *m_binding_sets[set.value],
           heap(heap_kind::gpu_resources), heap(heap_kind::gpu_samplers), *m_descriptor_cache);
}

binding_set_handle dx12_backend::create_binding_set(binding_layout_handle layout, const std::string& name,
                                                    const binding_set_contents& contents) {
    auto set = std::make_unique<dx_binding_set>(create_dx_binding_set(
        name, binding_layout(layout), heap(heap_kind::gpu_resources), heap(heap_kind::gpu_samplers), true));
    auto arguments = std::make_unique<dx_root_arguments>();
    update(*arguments, m_resources, contents, *set, heap(heap_kind::gpu_resources), heap(heap_kind::gpu_samplers),
           *m_descriptor_cache);
    m_binding_sets.push_back(std::move(set));
    m_root_arguments.push_back(std::move(arguments));
    return binding_set_handle(m_binding_sets.size() - 1);
}

const dx_binding_set& dx12_backend::binding_set(binding_set_handle set) const {
    return *table_entry(m_binding_sets, set.value, "Invalid binding set handle");
}

const dx_root_arguments& dx12_backend::root_arguments(binding_set_handle set) const {
    binding_set(set);
    return *m_root_arguments[set.value];
}

}  // namespace vq_gfx::dx12
