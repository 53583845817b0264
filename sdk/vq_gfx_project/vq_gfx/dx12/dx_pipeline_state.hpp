#pragma once
// The native parts of graphics and mesh-shading pipelines: topology, input
// layout, blend, rasterizer and depth-stencil state, and the target formats
// a framebuffer blueprint fixes.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/d3d12/d3d12.hpp"
#include "sdk/vq_gfx_project/vq_gfx/pipeline_outputs.hpp"
#include "sdk/vq_gfx_project/vq_gfx/pipeline_state_desc.hpp"

namespace vq_gfx::dx12 {

// "Unknown primitive topology" for 0 and values above 13.
D3D_PRIMITIVE_TOPOLOGY native_primitive_topology(primitive_topology topology);
// "Unknown primitive topology!" likewise.
D3D12_PRIMITIVE_TOPOLOGY_TYPE native_primitive_topology_type(primitive_topology topology);

// One element per attribute of every vertex buffer, in order; repeated
// "TEXCOORD" attributes of one buffer count their semantic index up from 0.
// "Resource format not supported!" for a format without a native one, and
// the check report for more than max_vertex_buffer_layouts buffers.
std::vector<D3D12_INPUT_ELEMENT_DESC> native_input_layout(const graphics_pipeline_state_desc& desc);

D3D12_BLEND_DESC native_blend_state(const blend_state& blend);
D3D12_RASTERIZER_DESC native_rasterizer_state(const rasterizer_state& rasterizer);
D3D12_DEPTH_STENCIL_DESC native_depth_stencil_state(const depth_state& depth);

// A pipeline-state stream of fixed room: each subobject starts at pointer
// alignment with its type, its description at its own alignment.
class pipeline_state_stream {
public:
    static constexpr std::size_t capacity = 600;

    // Throws the check report when the stream has no room left.
    template <class T>
    void add(D3D12_PIPELINE_STATE_SUBOBJECT_TYPE type, const T& desc) {
        add_bytes(type, &desc, sizeof(T), alignof(T));
    }
    D3D12_PIPELINE_STATE_STREAM_DESC desc() { return {m_used, m_bytes.data()}; }
    std::size_t size() const { return m_used; }

private:
    void add_bytes(D3D12_PIPELINE_STATE_SUBOBJECT_TYPE type, const void* desc, std::size_t size,
                   std::size_t alignment);

    alignas(void*) std::array<std::uint8_t, capacity> m_bytes{};
    std::size_t m_used = 0;
};

// The stream of a mesh-shading pipeline: root signature, amplification,
// mesh and pixel shaders, blend, depth-stencil and its format, rasterizer,
// target formats, one sample and the full sample mask.
pipeline_state_stream mesh_shading_pipeline_stream(ID3D12RootSignature* root_signature,
                                                   const D3D12_SHADER_BYTECODE& amplification,
                                                   const D3D12_SHADER_BYTECODE& mesh,
                                                   const D3D12_SHADER_BYTECODE& pixel,
                                                   const mesh_shading_pipeline_state_desc& desc,
                                                   const pipeline_outputs& outputs);

// The blueprint's depth format when the pipeline tests depth, else
// UNKNOWN.
DXGI_FORMAT pipeline_depth_format(const depth_state& depth, const pipeline_outputs& outputs);

}  // namespace vq_gfx::dx12
