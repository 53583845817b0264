#include "engine_d3d11/d3d11/context_state_cache.hpp"

namespace zel::inline d3d11::detail {

bool same_entry(const D3D11_VIEWPORT& a, const D3D11_VIEWPORT& b) {
    return a.TopLeftX == b.TopLeftX && a.TopLeftY == b.TopLeftY && a.Width == b.Width && a.Height == b.Height &&
           a.MinDepth == b.MinDepth && a.MaxDepth == b.MaxDepth;
}

bool same_entry(const D3D11_RECT& a, const D3D11_RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

namespace {

template <class Shader>
using set_shader_call = void (ID3D11DeviceContext::*)(Shader*, ID3D11ClassInstance* const*, UINT);
using set_views_call = void (ID3D11DeviceContext::*)(UINT, UINT, ID3D11ShaderResourceView* const*);
using set_samplers_call = void (ID3D11DeviceContext::*)(UINT, UINT, ID3D11SamplerState* const*);
using set_buffers_call = void (ID3D11DeviceContext::*)(UINT, UINT, ID3D11Buffer* const*);

template <class Shader>
void commit_stage(ID3D11DeviceContext* native, shader_stage_state<Shader>& stage, set_shader_call<Shader> set_shader,
                  set_views_call set_views, set_samplers_call set_samplers, set_buffers_call set_buffers) {
    if (stage.shader.differs() || stage.class_instances.differs()) {
        (native->*set_shader)(stage.shader.pending, stage.class_instances.pending.data(),
                              stage.class_instances.pending_count);
        stage.shader.apply();
        stage.class_instances.apply();
    }
    if (stage.shader_resources.differs()) {
        const slot_range r = stage.shader_resources.pending_range();
        (native->*set_views)(r.first, r.count, stage.shader_resources.pending_from_first());
        stage.shader_resources.apply();
    }
    if (stage.samplers.differs()) {
        const slot_range r = stage.samplers.pending_range();
        (native->*set_samplers)(r.first, r.count, stage.samplers.pending_from_first());
        stage.samplers.apply();
    }
    if (stage.constant_buffers.differs()) {
        const slot_range r = stage.constant_buffers.pending_range();
        (native->*set_buffers)(r.first, r.count, stage.constant_buffers.pending_from_first());
        stage.constant_buffers.apply();
    }
}

bool output_merger_differs(const output_merger_state& om) {
    return om.render_targets.differs() || om.depth_stencil_view.differs() ||
           om.first_unordered_access_slot.differs() || om.unordered_access_views.differs() ||
           om.initial_counts.differs();
}

}  // namespace

void context_state_cache::set_output_merger(UINT render_target_count, ID3D11RenderTargetView* const* render_targets,
                                            ID3D11DepthStencilView* depth_stencil_view,
                                            UINT first_unordered_access_slot, UINT unordered_access_count,
                                            ID3D11UnorderedAccessView* const* unordered_access_views,
                                            const UINT* initial_counts) {
    auto& om = output_merger;
    render_target_count = std::min<UINT>(render_target_count, om.render_targets.capacity);
    unordered_access_count = std::min<UINT>(unordered_access_count, om.unordered_access_views.capacity);
    om.render_targets.pending_count = render_target_count;
    for (UINT i = 0; i < render_target_count; ++i)
        om.render_targets.pending[i] = render_targets ? render_targets[i] : nullptr;
    om.depth_stencil_view.pending = depth_stencil_view;
    om.first_unordered_access_slot.pending = first_unordered_access_slot;
    om.unordered_access_views.pending_count = unordered_access_count;
    om.initial_counts.pending_count = unordered_access_count;
    for (UINT i = 0; i < unordered_access_count; ++i) {
        om.unordered_access_views.pending[i] = unordered_access_views ? unordered_access_views[i] : nullptr;
        om.initial_counts.pending[i] = initial_counts ? initial_counts[i] : 0;
    }
}

void context_state_cache::set_vertex_buffers(UINT count, ID3D11Buffer* const* buffers, const UINT* strides,
                                             const UINT* offsets) {
    vertex_buffers.set(0, count, buffers, strides, offsets);
}

void context_state_cache::clear_output_bindings() {
    auto& om = output_merger;
    om.render_targets.pending_count = 0;
    om.depth_stencil_view.pending = nullptr;
    om.first_unordered_access_slot.pending = 0;
    om.unordered_access_views.pending_count = 0;
    om.initial_counts.pending_count = 0;
    compute_unordered_access_views.clear();
    compute_initial_counts.clear();
    stream_output.targets.pending_count = 0;
    stream_output.offsets.pending_count = 0;
}

void context_state_cache::clear_constant_buffers() {
    compute.constant_buffers.clear();
    domain.constant_buffers.clear();
    geometry.constant_buffers.clear();
    hull.constant_buffers.clear();
    pixel.constant_buffers.clear();
    vertex.constant_buffers.clear();
}

void context_state_cache::commit() {
    ID3D11DeviceContext* n = m_native;
    if (stream_output.targets.differs() || stream_output.offsets.differs()) {
        n->SOSetTargets(stream_output.targets.pending_count, stream_output.targets.pending.data(),
                        stream_output.offsets.pending.data());
        stream_output.targets.apply();
        stream_output.offsets.apply();
    }
    if (rasterizer.differs()) {
        n->RSSetState(rasterizer.pending);
        rasterizer.apply();
    }
    if (viewports.differs()) {
        n->RSSetViewports(viewports.pending_count, viewports.pending.data());
        viewports.apply();
    }
    if (scissor_rects.differs()) {
        n->RSSetScissorRects(scissor_rects.pending_count, scissor_rects.pending.data());
        scissor_rects.apply();
    }
    if (depth_stencil.state.differs() || depth_stencil.reference.differs()) {
        n->OMSetDepthStencilState(depth_stencil.state.pending, depth_stencil.reference.pending);
        depth_stencil.state.apply();
        depth_stencil.reference.apply();
    }
    if (blend.state.differs() || blend.applied_factor != blend.pending_factor || blend.sample_mask.differs()) {
        n->OMSetBlendState(blend.state.pending, blend.pending_factor.data(), blend.sample_mask.pending);
        blend.state.apply();
        blend.applied_factor = blend.pending_factor;
        blend.sample_mask.apply();
    }
    auto& om = output_merger;
    if (output_merger_differs(om)) {
        if (om.unordered_access_views.pending_count == 0) {
            n->OMSetRenderTargets(om.render_targets.pending_count, om.render_targets.pending.data(),
                                  om.depth_stencil_view.pending);
        } else {
            n->OMSetRenderTargetsAndUnorderedAccessViews(
                om.render_targets.pending_count, om.render_targets.pending.data(), om.depth_stencil_view.pending,
                om.first_unordered_access_slot.pending, om.unordered_access_views.pending_count,
                om.unordered_access_views.pending.data(), om.initial_counts.pending.data());
        }
        om.render_targets.apply();
        om.depth_stencil_view.apply();
        om.first_unordered_access_slot.apply();
        om.unordered_access_views.apply();
        om.initial_counts.apply();
    }
    if (topology.differs()) {
        n->IASetPrimitiveTopology(topology.pending);
        topology.apply();
    }
    if (input_layout.differs()) {
        n->IASetInputLayout(input_layout.pending);
        input_layout.apply();
    }
    if (index_buffer.buffer.differs() || index_buffer.format.differs() || index_buffer.offset.differs()) {
        n->IASetIndexBuffer(index_buffer.buffer.pending, index_buffer.format.pending, index_buffer.offset.pending);
        index_buffer.buffer.apply();
        index_buffer.format.apply();
        index_buffer.offset.apply();
    }
    if (vertex_buffers.differs()) {
        const slot_range r = vertex_buffers.pending_range();
        n->IASetVertexBuffers(r.first, r.count, vertex_buffers.pending_from_first<0>(),
                              vertex_buffers.pending_from_first<1>(), vertex_buffers.pending_from_first<2>());
        vertex_buffers.apply();
    }
    if (compute_unordered_access_views.differs() || compute_initial_counts.differs()) {
        const slot_range r = compute_unordered_access_views.pending_range();
        n->CSSetUnorderedAccessViews(r.first, r.count, compute_unordered_access_views.pending_from_first(),
                                     compute_initial_counts.pending_from_first());
        compute_unordered_access_views.apply();
        compute_initial_counts.apply();
    }
    using C = ID3D11DeviceContext;
    commit_stage(n, compute, &C::CSSetShader, &C::CSSetShaderResources, &C::CSSetSamplers, &C::CSSetConstantBuffers);
    commit_stage(n, domain, &C::DSSetShader, &C::DSSetShaderResources, &C::DSSetSamplers, &C::DSSetConstantBuffers);
    commit_stage(n, geometry, &C::GSSetShader, &C::GSSetShaderResources, &C::GSSetSamplers, &C::GSSetConstantBuffers);
    commit_stage(n, hull, &C::HSSetShader, &C::HSSetShaderResources, &C::HSSetSamplers, &C::HSSetConstantBuffers);
    commit_stage(n, pixel, &C::PSSetShader, &C::PSSetShaderResources, &C::PSSetSamplers, &C::PSSetConstantBuffers);
    commit_stage(n, vertex, &C::VSSetShader, &C::VSSetShaderResources, &C::VSSetSamplers, &C::VSSetConstantBuffers);
}

void context_state_cache::invalidate() {
    topology.invalidate();
    input_layout.invalidate();
    index_buffer.buffer.invalidate();
    index_buffer.format.invalidate();
    index_buffer.offset.invalidate();
    vertex_buffers.invalidate();
    stream_output.targets.invalidate();
    stream_output.offsets.invalidate();
    rasterizer.invalidate();
    viewports.invalidate();
    scissor_rects.invalidate();
    depth_stencil.state.invalidate();
    depth_stencil.reference.invalidate();
    blend.state.invalidate();
    blend.applied_factor = blend_state::default_factor;
    blend.sample_mask.invalidate();
    auto& om = output_merger;
    om.render_targets.invalidate();
    om.depth_stencil_view.invalidate();
    om.first_unordered_access_slot.invalidate();
    om.unordered_access_views.invalidate();
    om.initial_counts.invalidate();
    compute.invalidate();
    domain.invalidate();
    geometry.invalidate();
    hull.invalidate();
    pixel.invalidate();
    vertex.invalidate();
    compute_unordered_access_views.invalidate();
    compute_initial_counts.invalidate();
}

void context_state_cache::unbind_compute_unordered_access_views() {
    static constexpr std::array<ID3D11UnorderedAccessView*, 8> nulls{};
    static constexpr std::array<UINT, 8> zeros{};
    const slot_range r = compute_unordered_access_views.applied_range();
    m_native->CSSetUnorderedAccessViews(r.first, r.count, nulls.data(), zeros.data());
    compute_unordered_access_views.invalidate();
    compute_initial_counts.invalidate();
}

}  // namespace zel::d3d11::detail
