#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_pipeline_state.hpp"

#include <cstring>
#include <string>

#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_native_utilities.hpp"
#include "sdk/vq_shared/error_report.hpp"

namespace vq_gfx::dx12 {

D3D_PRIMITIVE_TOPOLOGY native_primitive_topology(primitive_topology topology) {
    const auto value = static_cast<std::uint32_t>(topology);
    switch (topology) {
        case primitive_topology::point_list: return D3D_PRIMITIVE_TOPOLOGY_POINTLIST;
        case primitive_topology::line_list: return D3D_PRIMITIVE_TOPOLOGY_LINELIST;
        case primitive_topology::line_strip: return D3D_PRIMITIVE_TOPOLOGY_LINESTRIP;
        case primitive_topology::triangle_list: return D3D_PRIMITIVE_TOPOLOGY_TRIANGLELIST;
        case primitive_topology::triangle_strip: return D3D_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP;
        case primitive_topology::line_list_adjacency: return D3D_PRIMITIVE_TOPOLOGY_LINELIST_ADJ;
        case primitive_topology::line_strip_adjacency: return D3D_PRIMITIVE_TOPOLOGY_LINESTRIP_ADJ;
        case primitive_topology::triangle_list_adjacency: return D3D_PRIMITIVE_TOPOLOGY_TRIANGLELIST_ADJ;
        case primitive_topology::triangle_strip_adjacency: return D3D_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP_ADJ;
        default: break;
    }
    if (value >= 10 && value <= 13)
        return D3D_PRIMITIVE_TOPOLOGY_1_CONTROL_POINT_PATCHLIST + static_cast<D3D_PRIMITIVE_TOPOLOGY>(value - 10);
    VQ_GFX_FAIL("Unknown primitive topology");
}

D3D12_PRIMITIVE_TOPOLOGY_TYPE native_primitive_topology_type(primitive_topology topology) {
    switch (static_cast<std::uint32_t>(topology)) {
        case 1: return D3D12_PRIMITIVE_TOPOLOGY_TYPE_POINT;
        case 2:
        case 3:
        case 6:
        case 7: return D3D12_PRIMITIVE_TOPOLOGY_TYPE_LINE;
        case 4:
        case 5:
        case 8:
        case 9: return D3D12_PRIMITIVE_TOPOLOGY_TYPE_TRIANGLE;
        case 10:
        case 11:
        case 12:
        case 13: return D3D12_PRIMITIVE_TOPOLOGY_TYPE_PATCH;
        default: VQ_GFX_FAIL("Unknown primitive topology!");
    }
}

std::vector<D3D12_INPUT_ELEMENT_DESC> native_input_layout(const graphics_pipeline_state_desc& desc) {
    if (desc.vertex_buffers.size() > max_vertex_buffer_layouts)
        VQ_GFX_THROW_ERROR("vertex buffers <= max_vertex_buffer_layouts",
                           ("A pipeline reads at most " + std::to_string(max_vertex_buffer_layouts) +
                            " vertex buffers")
                               .c_str());
    std::vector<D3D12_INPUT_ELEMENT_DESC> elements;
    for (std::size_t slot = 0; slot < desc.vertex_buffers.size(); ++slot) {
        UINT texcoords = 0;
        for (const vertex_attribute& a : desc.vertex_buffers[slot].attributes) {
            const bool texcoord = a.semantic_name && std::strcmp(a.semantic_name, "TEXCOORD") == 0;
            const auto format = try_native_format(a.format);
            if (!format) VQ_GFX_FAIL("Resource format not supported!");
            elements.push_back({a.semantic_name, texcoord ? texcoords++ : 0u, *format, static_cast<UINT>(slot),
                                a.offset, D3D12_INPUT_CLASSIFICATION_PER_VERTEX_DATA, 0});
        }
    }
    return elements;
}

D3D12_BLEND_DESC native_blend_state(const blend_state& blend) {
    D3D12_BLEND_DESC d{};
    d.AlphaToCoverageEnable = FALSE;
    d.IndependentBlendEnable = TRUE;
    for (std::size_t i = 0; i < 8; ++i) {
        const render_target_blend& t = blend.targets[i];
        D3D12_RENDER_TARGET_BLEND_DESC& n = d.RenderTarget[i];
        n.BlendEnable = t.enabled ? TRUE : FALSE;
        n.LogicOpEnable = FALSE;
        n.SrcBlend = native_blend_factor(t.source_color);
        n.DestBlend = native_blend_factor(t.destination_color);
        n.BlendOp = native_blend_op(t.color_operation);
        n.SrcBlendAlpha = native_blend_factor(t.source_alpha);
        n.DestBlendAlpha = native_blend_factor(t.destination_alpha);
        n.BlendOpAlpha = native_blend_op(t.alpha_operation);
        n.LogicOp = D3D12_LOGIC_OP_NOOP;
        n.RenderTargetWriteMask = static_cast<UINT8>(t.write_mask & 0xF);
    }
    return d;
}

D3D12_RASTERIZER_DESC native_rasterizer_state(const rasterizer_state& r) {
    D3D12_RASTERIZER_DESC d{};
    d.FillMode = native_fill_mode(r.fill_mode);
    d.CullMode = native_cull_mode(r.cull_mode);
    d.FrontCounterClockwise = r.front_face == 1 ? TRUE : FALSE;
    d.DepthBias = r.depth_bias_enabled ? r.depth_bias : 0;
    d.DepthBiasClamp = r.depth_bias_enabled ? r.depth_bias_clamp : 0.0f;
    d.SlopeScaledDepthBias = r.depth_bias_enabled ? r.slope_scaled_depth_bias : 0.0f;
    d.DepthClipEnable = r.depth_clip ? TRUE : FALSE;
    d.MultisampleEnable = FALSE;
    d.AntialiasedLineEnable = FALSE;
    d.ForcedSampleCount = 0;
    d.ConservativeRaster = D3D12_CONSERVATIVE_RASTERIZATION_MODE_OFF;
    return d;
}

D3D12_DEPTH_STENCIL_DESC native_depth_stencil_state(const depth_state& depth) {
    D3D12_DEPTH_STENCIL_DESC d{};
    d.DepthEnable = depth.test ? TRUE : FALSE;
    d.DepthWriteMask = depth.write ? D3D12_DEPTH_WRITE_MASK_ALL : D3D12_DEPTH_WRITE_MASK_ZERO;
    // A pipeline that does not test depth may leave the function unnamed.
    d.DepthFunc = !depth.test && depth.comparison == depth_comparison_function::none
                      ? D3D12_COMPARISON_FUNC_NEVER
                      : native_depth_function(depth.comparison);
    d.StencilEnable = FALSE;
    return d;
}

void pipeline_state_stream::add_bytes(D3D12_PIPELINE_STATE_SUBOBJECT_TYPE type, const void* desc, std::size_t size,
                                      std::size_t alignment) {
    auto align = [](std::size_t x, std::size_t a) { return (x + a - 1) / a * a; };
    const std::size_t start = align(m_used, alignof(void*));
    const std::size_t inner = align(start + sizeof type, alignment);
    const std::size_t end = align(inner + size, alignof(void*));
    if (end > capacity) VQ_GFX_THROW_ERROR("end <= capacity", "The pipeline-state stream is full");
    std::memcpy(m_bytes.data() + start, &type, sizeof type);
    std::memcpy(m_bytes.data() + inner, desc, size);
    m_used = end;
}

pipeline_state_stream mesh_shading_pipeline_stream(ID3D12RootSignature* root_signature,
                                                   const D3D12_SHADER_BYTECODE& amplification,
                                                   const D3D12_SHADER_BYTECODE& mesh,
                                                   const D3D12_SHADER_BYTECODE& pixel,
                                                   const mesh_shading_pipeline_state_desc& desc,
                                                   const pipeline_outputs& outputs) {
    pipeline_state_stream stream;
    stream.add(D3D12_PIPELINE_STATE_SUBOBJECT_TYPE_ROOT_SIGNATURE, root_signature);
    stream.add(D3D12_PIPELINE_STATE_SUBOBJECT_TYPE_AS, amplification);
    stream.add(D3D12_PIPELINE_STATE_SUBOBJECT_TYPE_MS, mesh);
    stream.add(D3D12_PIPELINE_STATE_SUBOBJECT_TYPE_PS, pixel);
    stream.add(D3D12_PIPELINE_STATE_SUBOBJECT_TYPE_BLEND, native_blend_state(desc.blend));
    stream.add(D3D12_PIPELINE_STATE_SUBOBJECT_TYPE_DEPTH_STENCIL, native_depth_stencil_state(desc.depth));
    stream.add(D3D12_PIPELINE_STATE_SUBOBJECT_TYPE_DEPTH_STENCIL_FORMAT, pipeline_depth_format(desc.depth, outputs));
    stream.add(D3D12_PIPELINE_STATE_SUBOBJECT_TYPE_RASTERIZER, native_rasterizer_state(desc.rasterizer));
    D3D12_RT_FORMAT_ARRAY targets{};
    targets.NumRenderTargets = static_cast<UINT>(outputs.color_attachments.size());
    for (std::size_t i = 0; i < outputs.color_attachments.size() && i < 8; ++i)
        targets.RTFormats[i] = native_format(outputs.color_attachments[i].format);
    stream.add(D3D12_PIPELINE_STATE_SUBOBJECT_TYPE_RENDER_TARGET_FORMATS, targets);
    stream.add(D3D12_PIPELINE_STATE_SUBOBJECT_TYPE_SAMPLE_DESC, DXGI_SAMPLE_DESC{1, 0});
    stream.add(D3D12_PIPELINE_STATE_SUBOBJECT_TYPE_SAMPLE_MASK, UINT{0xFFFFFFFFu});
    return stream;
}

DXGI_FORMAT pipeline_depth_format(const depth_state& depth, const pipeline_outputs& outputs) {
    if (!depth.test || outputs.depth_attachment.format == resource_format::undefined) return DXGI_FORMAT_UNKNOWN;
    return native_format(outputs.depth_attachment.format);
}

}  // namespace vq_gfx::dx12
