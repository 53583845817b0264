// Immediate and deferred contexts: bindings that reference what is bound,
// CPU copies, clears, maps and updates, validated and counted draws and
// dispatches, and command lists.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/d3d11/d3d11_objects.hpp"
#include "platform/dxgi/format_layout.hpp"
#include "platform/machine/faults.hpp"

namespace platform::d3d11 {
namespace {

std::uint16_t to_half(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    const std::uint32_t sign = (bits >> 16) & 0x8000;
    const int exponent = static_cast<int>((bits >> 23) & 0xff) - 127 + 15;
    const std::uint32_t mantissa = bits & 0x7fffff;
    if (((bits >> 23) & 0xff) == 0xff) return static_cast<std::uint16_t>(sign | 0x7c00 | (mantissa ? 0x200 : 0));
    if (exponent >= 31) return static_cast<std::uint16_t>(sign | 0x7c00);
    if (exponent <= 0) return static_cast<std::uint16_t>(sign);  // tiny values flush to zero
    return static_cast<std::uint16_t>(sign | (exponent << 10) | (mantissa >> 13));
}

std::uint8_t unorm8(float value) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

// One texel of a colour in a format; false for formats the stand-in does
// not encode (their clears to zero still write zeros).
bool encode_color(DXGI_FORMAT format, const float* c, std::byte* out) {
    switch (format) {
        case DXGI_FORMAT_R32G32B32A32_FLOAT: std::memcpy(out, c, 16); return true;
        case DXGI_FORMAT_R32G32B32_FLOAT: std::memcpy(out, c, 12); return true;
        case DXGI_FORMAT_R32G32_FLOAT: std::memcpy(out, c, 8); return true;
        case DXGI_FORMAT_R32_FLOAT:
        case DXGI_FORMAT_D32_FLOAT: std::memcpy(out, c, 4); return true;
        case DXGI_FORMAT_R16G16B16A16_FLOAT:
        case DXGI_FORMAT_R16G16_FLOAT:
        case DXGI_FORMAT_R16_FLOAT: {
            const int n = format == DXGI_FORMAT_R16G16B16A16_FLOAT ? 4 : format == DXGI_FORMAT_R16G16_FLOAT ? 2 : 1;
            for (int i = 0; i < n; ++i) {
                const std::uint16_t h = to_half(c[i]);
                std::memcpy(out + 2 * i, &h, 2);
            }
            return true;
        }
        case DXGI_FORMAT_R8G8B8A8_UNORM:
        case DXGI_FORMAT_R8G8B8A8_UNORM_SRGB:
            for (int i = 0; i < 4; ++i) out[i] = static_cast<std::byte>(unorm8(c[i]));
            return true;
        case DXGI_FORMAT_B8G8R8A8_UNORM:
        case DXGI_FORMAT_B8G8R8A8_UNORM_SRGB:
            out[0] = static_cast<std::byte>(unorm8(c[2]));
            out[1] = static_cast<std::byte>(unorm8(c[1]));
            out[2] = static_cast<std::byte>(unorm8(c[0]));
            out[3] = static_cast<std::byte>(unorm8(c[3]));
            return true;
        case DXGI_FORMAT_R8_UNORM:
        case DXGI_FORMAT_A8_UNORM: out[0] = static_cast<std::byte>(unorm8(c[format == DXGI_FORMAT_A8_UNORM ? 3 : 0])); return true;
        default: return false;
    }
}

// Fills every texel of the view's subresources (or its byte range) with
// one texel's bytes.
void fill_view(const view_base& view, const std::byte* texel, std::size_t texel_bytes) {
    resource_memory* memory = view.memory();
    if (!memory || texel_bytes == 0) return;
    std::byte* bytes = memory->bytes();
    const view_range& r = view.range();
    auto fill = [&](std::size_t offset, std::size_t size) {
        for (std::size_t at = 0; at + texel_bytes <= size; at += texel_bytes)
            std::memcpy(bytes + offset + at, texel, texel_bytes);
    };
    if (memory->dimension() == D3D11_RESOURCE_DIMENSION_BUFFER) {
        fill(r.first_byte, r.byte_count);
        return;
    }
    for (UINT slice = r.first_slice; slice < r.first_slice + r.slice_count; ++slice)
        for (UINT mip = r.first_mip; mip < r.first_mip + r.mip_count; ++mip) {
            const std::size_t index = static_cast<std::size_t>(slice) * memory->mip_levels() + mip;
            if (index >= memory->layouts().size()) continue;
            const subresource_layout& l = memory->layouts()[index];
            fill(l.offset, l.size);
        }
}

template <class T>
T* cast(IUnknown* object) {
    return dynamic_cast<T*>(object);
}

}  // namespace

standin_context::standin_context(standin_device* device, bool deferred) : device_(device), deferred_(deferred) {
    if (deferred_) {
        device_->hold();
        count_object(+1);
    }
}

standin_context::~standin_context() {
    bindings_ = context_bindings{};
    recording_.clear();
    if (deferred_) {
        count_object(-1);
        device_->drop();
    }
}

HRESULT standin_context::QueryInterface(REFIID riid, void** object) {
    if (!device_->has_11_1() && riid == __uuidof(ID3D11DeviceContext1)) {
        if (object) *object = nullptr;
        return E_NOINTERFACE;
    }
    return com::query<ID3D11DeviceContext1, ID3D11DeviceContext, ID3D11DeviceChild>(this, riid, object);
}

// A deferred context counts its own references; the immediate one shares
// the device's.
ULONG standin_context::AddRef() {
    if (!deferred_) return device_->AddRef();
    return ++references_;
}

ULONG standin_context::Release() {
    if (!deferred_) return device_->Release();
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
}

void standin_context::GetDevice(ID3D11Device** device) {
    if (!device) return;
    device_->AddRef();
    *device = device_;
}

D3D11_DEVICE_CONTEXT_TYPE standin_context::GetType() {
    return deferred_ ? D3D11_DEVICE_CONTEXT_DEFERRED : D3D11_DEVICE_CONTEXT_IMMEDIATE;
}

void standin_context::submit(recorded_call call) {
    if (deferred_) recording_.push_back(std::move(call));
    else call(*this);
}

// ---- bindings -------------------------------------------------------------------------------------
template <class Binding, class Interface>
void standin_context::bind_range(const char* call, std::size_t stage, Binding member, UINT start, UINT count,
                                 Interface* const* items, UINT capacity) {
    trace(call, start, count, listed(items, items ? count : 0));
    if (start >= capacity || count > capacity - start) return;  // the platform ignores an overflowing range
    std::vector<holder<Interface>> held;
    for (UINT i = 0; i < count; ++i) held.emplace_back(items ? items[i] : nullptr);
    submit([stage, member, start, held = std::move(held)](standin_context& target) {
        auto& slots = target.bindings_.stages[stage].*member;
        for (std::size_t i = 0; i < held.size(); ++i) slots[start + i] = held[i];
    });
}

template <class Interface>
void standin_context::bind_shader(const char* call, shader_stage stage, Interface* shader, UINT instance_count) {
    trace(call, static_cast<const void*>(shader), instance_count);
    holder<ID3D11DeviceChild> held(shader);
    submit([stage, held](standin_context& target) {
        target.bindings_.stages[static_cast<std::size_t>(stage)].shader = held;
    });
}

#define ZEL_STAGE_SETTERS(prefix, stage)                                                                        \
    void standin_context::prefix##SetShaderResources(UINT start, UINT count,                                    \
                                                    ID3D11ShaderResourceView* const* views) {                   \
        bind_range("ID3D11DeviceContext::" #prefix "SetShaderResources", static_cast<std::size_t>(stage),       \
                   &stage_bindings::views, start, count, views, resource_slots);                                \
    }                                                                                                           \
    void standin_context::prefix##SetSamplers(UINT start, UINT count, ID3D11SamplerState* const* samplers) {    \
        bind_range("ID3D11DeviceContext::" #prefix "SetSamplers", static_cast<std::size_t>(stage),              \
                   &stage_bindings::samplers, start, count, samplers, sampler_slots);                           \
    }                                                                                                           \
    void standin_context::prefix##SetConstantBuffers(UINT start, UINT count, ID3D11Buffer* const* buffers) {    \
        bind_range("ID3D11DeviceContext::" #prefix "SetConstantBuffers", static_cast<std::size_t>(stage),       \
                   &stage_bindings::constant_buffers, start, count, buffers, constant_buffer_slots);            \
    }

ZEL_STAGE_SETTERS(VS, shader_stage::vertex)
ZEL_STAGE_SETTERS(HS, shader_stage::hull)
ZEL_STAGE_SETTERS(DS, shader_stage::domain)
ZEL_STAGE_SETTERS(GS, shader_stage::geometry)
ZEL_STAGE_SETTERS(PS, shader_stage::pixel)
ZEL_STAGE_SETTERS(CS, shader_stage::compute)
#undef ZEL_STAGE_SETTERS

void standin_context::VSSetShader(ID3D11VertexShader* shader, ID3D11ClassInstance* const*, UINT count) {
    bind_shader("ID3D11DeviceContext::VSSetShader", shader_stage::vertex, shader, count);
}
void standin_context::HSSetShader(ID3D11HullShader* shader, ID3D11ClassInstance* const*, UINT count) {
    bind_shader("ID3D11DeviceContext::HSSetShader", shader_stage::hull, shader, count);
}
void standin_context::DSSetShader(ID3D11DomainShader* shader, ID3D11ClassInstance* const*, UINT count) {
    bind_shader("ID3D11DeviceContext::DSSetShader", shader_stage::domain, shader, count);
}
void standin_context::GSSetShader(ID3D11GeometryShader* shader, ID3D11ClassInstance* const*, UINT count) {
    bind_shader("ID3D11DeviceContext::GSSetShader", shader_stage::geometry, shader, count);
}
void standin_context::PSSetShader(ID3D11PixelShader* shader, ID3D11ClassInstance* const*, UINT count) {
    bind_shader("ID3D11DeviceContext::PSSetShader", shader_stage::pixel, shader, count);
}
void standin_context::CSSetShader(ID3D11ComputeShader* shader, ID3D11ClassInstance* const*, UINT count) {
    bind_shader("ID3D11DeviceContext::CSSetShader", shader_stage::compute, shader, count);
}

void standin_context::CSSetUnorderedAccessViews(UINT start, UINT count, ID3D11UnorderedAccessView* const* views,
                                                const UINT* initial_counts) {
    trace("ID3D11DeviceContext::CSSetUnorderedAccessViews", start, count, listed(views, views ? count : 0),
          listed(initial_counts, initial_counts ? count : 0));
    if (start >= unordered_access_slots || count > unordered_access_slots - start) return;
    std::vector<holder<ID3D11UnorderedAccessView>> held;
    std::vector<UINT> counts;
    for (UINT i = 0; i < count; ++i) {
        held.emplace_back(views ? views[i] : nullptr);
        counts.push_back(initial_counts ? initial_counts[i] : 0xffffffffu);
    }
    submit([start, held = std::move(held), counts = std::move(counts)](standin_context& target) {
        for (std::size_t i = 0; i < held.size(); ++i) {
            target.bindings_.compute_uavs[start + i] = held[i];
            view_base* view = held[i] ? view_of(held[i].get()) : nullptr;
            if (view && view->range().counter && counts[i] != 0xffffffffu) view->memory()->structure_count = counts[i];
        }
    });
}

void standin_context::IASetInputLayout(ID3D11InputLayout* layout) {
    trace("ID3D11DeviceContext::IASetInputLayout", static_cast<const void*>(layout));
    holder<ID3D11InputLayout> held(layout);
    submit([held](standin_context& target) { target.bindings_.input_layout = held; });
}

void standin_context::IASetVertexBuffers(UINT start, UINT count, ID3D11Buffer* const* buffers, const UINT* strides,
                                         const UINT* offsets) {
    trace("ID3D11DeviceContext::IASetVertexBuffers", start, count, listed(buffers, buffers ? count : 0),
          listed(strides, strides ? count : 0), listed(offsets, offsets ? count : 0));
    if (start >= vertex_buffer_slots || count > vertex_buffer_slots - start) return;
    std::vector<holder<ID3D11Buffer>> held;
    std::vector<UINT> s, o;
    for (UINT i = 0; i < count; ++i) {
        held.emplace_back(buffers ? buffers[i] : nullptr);
        s.push_back(strides ? strides[i] : 0);
        o.push_back(offsets ? offsets[i] : 0);
    }
    submit([start, held = std::move(held), s = std::move(s), o = std::move(o)](standin_context& target) {
        for (std::size_t i = 0; i < held.size(); ++i) {
            target.bindings_.vertex_buffers[start + i] = held[i];
            target.bindings_.strides[start + i] = s[i];
            target.bindings_.offsets[start + i] = o[i];
        }
    });
}

void standin_context::IASetIndexBuffer(ID3D11Buffer* buffer, DXGI_FORMAT format, UINT offset) {
    trace("ID3D11DeviceContext::IASetIndexBuffer", static_cast<const void*>(buffer), static_cast<UINT>(format), offset);
    holder<ID3D11Buffer> held(buffer);
    submit([held, format, offset](standin_context& target) {
        target.bindings_.index_buffer = held;
        target.bindings_.index_format = format;
        target.bindings_.index_offset = offset;
    });
}

void standin_context::IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY topology) {
    trace("ID3D11DeviceContext::IASetPrimitiveTopology", static_cast<INT>(topology));
    submit([topology](standin_context& target) { target.bindings_.topology = topology; });
}

void standin_context::SOSetTargets(UINT count, ID3D11Buffer* const* targets, const UINT* offsets) {
    trace("ID3D11DeviceContext::SOSetTargets", count, listed(targets, targets ? count : 0),
          listed(offsets, offsets ? count : 0));
    if (count > 4) return;
    std::vector<holder<ID3D11Buffer>> held;
    for (UINT i = 0; i < count; ++i) held.emplace_back(targets ? targets[i] : nullptr);
    submit([held = std::move(held)](standin_context& target) {
        for (std::size_t i = 0; i < target.bindings_.stream_targets.size(); ++i)
            target.bindings_.stream_targets[i] = i < held.size() ? held[i] : holder<ID3D11Buffer>();
    });
}

void standin_context::RSSetState(ID3D11RasterizerState* state) {
    trace("ID3D11DeviceContext::RSSetState", static_cast<const void*>(state));
    holder<ID3D11RasterizerState> held(state);
    submit([held](standin_context& target) { target.bindings_.rasterizer = held; });
}

void standin_context::RSSetViewports(UINT count, const D3D11_VIEWPORT* viewports) {
    trace("ID3D11DeviceContext::RSSetViewports", count);
    if (count > 16 || (count > 0 && !viewports)) return;
    std::vector<D3D11_VIEWPORT> copy(viewports, viewports + count);
    submit([copy = std::move(copy)](standin_context& target) { target.bindings_.viewports = copy; });
}

void standin_context::RSSetScissorRects(UINT count, const D3D11_RECT* rects) {
    trace("ID3D11DeviceContext::RSSetScissorRects", count);
    if (count > 16 || (count > 0 && !rects)) return;
    std::vector<D3D11_RECT> copy(rects, rects + count);
    submit([copy = std::move(copy)](standin_context& target) { target.bindings_.scissors = copy; });
}

void standin_context::OMSetBlendState(ID3D11BlendState* state, const FLOAT factor[4], UINT sample_mask) {
    std::array<FLOAT, 4> f{1, 1, 1, 1};
    if (factor) std::copy(factor, factor + 4, f.begin());
    trace("ID3D11DeviceContext::OMSetBlendState", static_cast<const void*>(state), listed(f.data(), 4), sample_mask);
    holder<ID3D11BlendState> held(state);
    submit([held, f, sample_mask](standin_context& target) {
        target.bindings_.blend = held;
        target.bindings_.blend_factor = f;
        target.bindings_.sample_mask = sample_mask;
    });
}

void standin_context::OMSetDepthStencilState(ID3D11DepthStencilState* state, UINT stencil_ref) {
    trace("ID3D11DeviceContext::OMSetDepthStencilState", static_cast<const void*>(state), stencil_ref);
    holder<ID3D11DepthStencilState> held(state);
    submit([held, stencil_ref](standin_context& target) {
        target.bindings_.depth_stencil = held;
        target.bindings_.stencil_ref = stencil_ref;
    });
}

void standin_context::OMSetRenderTargets(UINT count, ID3D11RenderTargetView* const* views,
                                         ID3D11DepthStencilView* depth_stencil) {
    trace("ID3D11DeviceContext::OMSetRenderTargets", count, listed(views, views ? count : 0),
          static_cast<const void*>(depth_stencil));
    if (count > render_target_slots) return;
    std::vector<holder<ID3D11RenderTargetView>> held;
    for (UINT i = 0; i < count; ++i) held.emplace_back(views ? views[i] : nullptr);
    holder<ID3D11DepthStencilView> depth(depth_stencil);
    submit([held = std::move(held), depth](standin_context& target) {
        for (std::size_t i = 0; i < render_target_slots; ++i)
            target.bindings_.render_targets[i] = i < held.size() ? held[i] : holder<ID3D11RenderTargetView>();
        target.bindings_.depth_view = depth;
        target.bindings_.output_uavs = {};
    });
}

void standin_context::OMSetRenderTargetsAndUnorderedAccessViews(UINT count, ID3D11RenderTargetView* const* views,
                                                                ID3D11DepthStencilView* depth_stencil, UINT uav_start,
                                                                UINT uav_count,
                                                                ID3D11UnorderedAccessView* const* unordered_views,
                                                                const UINT* initial_counts) {
    trace("ID3D11DeviceContext::OMSetRenderTargetsAndUnorderedAccessViews", count, listed(views, views ? count : 0),
          static_cast<const void*>(depth_stencil), uav_start, uav_count,
          listed(unordered_views, unordered_views ? uav_count : 0),
          listed(initial_counts, initial_counts ? uav_count : 0));
    if (count > render_target_slots || uav_start > unordered_access_slots ||
        uav_count > unordered_access_slots - uav_start)
        return;
    std::vector<holder<ID3D11RenderTargetView>> held;
    for (UINT i = 0; i < count; ++i) held.emplace_back(views ? views[i] : nullptr);
    std::vector<holder<ID3D11UnorderedAccessView>> uavs;
    for (UINT i = 0; i < uav_count; ++i) uavs.emplace_back(unordered_views ? unordered_views[i] : nullptr);
    holder<ID3D11DepthStencilView> depth(depth_stencil);
    submit([held = std::move(held), uavs = std::move(uavs), depth, uav_start](standin_context& target) {
        for (std::size_t i = 0; i < render_target_slots; ++i)
            target.bindings_.render_targets[i] = i < held.size() ? held[i] : holder<ID3D11RenderTargetView>();
        target.bindings_.depth_view = depth;
        target.bindings_.output_uavs = {};
        for (std::size_t i = 0; i < uavs.size(); ++i) target.bindings_.output_uavs[uav_start + i] = uavs[i];
    });
}

void standin_context::ClearState() {
    trace("ID3D11DeviceContext::ClearState");
    submit([](standin_context& target) { target.bindings_ = context_bindings{}; });
}

void standin_context::Flush() { trace("ID3D11DeviceContext::Flush"); }

// ---- draws and dispatches ----------------------------------------------------------------------------
void standin_context::draw(bool indexed) {
    submit([indexed](standin_context& target) {
        const context_bindings& b = target.bindings_;
        const auto* vertex =
            dynamic_cast<const shader_base*>(b.stages[static_cast<std::size_t>(shader_stage::vertex)].shader.get());
        bool valid = vertex && b.topology != D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED;
        if (valid && !vertex->vertex_inputs().empty()) valid = static_cast<bool>(b.input_layout);
        if (valid && indexed) valid = static_cast<bool>(b.index_buffer);
        auto& counters = target.device_->statistics();
        ++(valid ? counters.draws : counters.invalid_draws);
    });
}

void standin_context::Draw(UINT vertex_count, UINT start_vertex) {
    trace("ID3D11DeviceContext::Draw", vertex_count, start_vertex);
    draw(false);
}

void standin_context::DrawIndexed(UINT index_count, UINT start_index, INT base_vertex) {
    trace("ID3D11DeviceContext::DrawIndexed", index_count, start_index, base_vertex);
    draw(true);
}

void standin_context::DrawInstanced(UINT vertex_count, UINT instance_count, UINT start_vertex, UINT start_instance) {
    trace("ID3D11DeviceContext::DrawInstanced", vertex_count, instance_count, start_vertex, start_instance);
    draw(false);
}

void standin_context::DrawIndexedInstanced(UINT index_count, UINT instance_count, UINT start_index, INT base_vertex,
                                           UINT start_instance) {
    trace("ID3D11DeviceContext::DrawIndexedInstanced", index_count, instance_count, start_index, base_vertex,
          start_instance);
    draw(true);
}

void standin_context::DrawAuto() {
    trace("ID3D11DeviceContext::DrawAuto");
    draw(false);
}

void standin_context::DrawInstancedIndirect(ID3D11Buffer* arguments, UINT offset) {
    trace("ID3D11DeviceContext::DrawInstancedIndirect", static_cast<const void*>(arguments), offset);
    if (!arguments) return;
    draw(false);
}

void standin_context::DrawIndexedInstancedIndirect(ID3D11Buffer* arguments, UINT offset) {
    trace("ID3D11DeviceContext::DrawIndexedInstancedIndirect", static_cast<const void*>(arguments), offset);
    if (!arguments) return;
    draw(true);
}

void standin_context::Dispatch(UINT x, UINT y, UINT z) {
    trace("ID3D11DeviceContext::Dispatch", x, y, z);
    submit([](standin_context& target) {
        const bool valid =
            static_cast<bool>(target.bindings_.stages[static_cast<std::size_t>(shader_stage::compute)].shader);
        auto& counters = target.device_->statistics();
        ++(valid ? counters.dispatches : counters.invalid_dispatches);
    });
}

void standin_context::DispatchIndirect(ID3D11Buffer* arguments, UINT offset) {
    trace("ID3D11DeviceContext::DispatchIndirect", static_cast<const void*>(arguments), offset);
    if (arguments) Dispatch(0, 0, 0);
}

// ---- queries -------------------------------------------------------------------------------------------
void standin_context::Begin(ID3D11Asynchronous* async) {
    trace("ID3D11DeviceContext::Begin", static_cast<const void*>(async));
    holder<ID3D11Asynchronous> held(async);
    submit([held](standin_context&) {
        if (auto* q = cast<standin_query>(held.get())) q->begin();
    });
}

void standin_context::End(ID3D11Asynchronous* async) {
    trace("ID3D11DeviceContext::End", static_cast<const void*>(async));
    holder<ID3D11Asynchronous> held(async);
    submit([held](standin_context&) {
        if (auto* q = cast<standin_query>(held.get())) q->end();
    });
}

HRESULT standin_context::GetData(ID3D11Asynchronous* async, void* data, UINT size, UINT flags) {
    trace("ID3D11DeviceContext::GetData", static_cast<const void*>(async), size, flags);
    if (auto fault = platform::take_fault("ID3D11DeviceContext::GetData")) return static_cast<HRESULT>(*fault);
    if (deferred_) return DXGI_ERROR_INVALID_CALL;
    if (device_->removed()) return DXGI_ERROR_DEVICE_REMOVED;
    auto* query = cast<standin_query>(async);
    if (!query) return E_INVALIDARG;
    return query->data(data, size);
}

// ---- maps ----------------------------------------------------------------------------------------------
HRESULT standin_context::Map(ID3D11Resource* resource, UINT subresource, D3D11_MAP type, UINT flags,
                             D3D11_MAPPED_SUBRESOURCE* mapped) {
    trace("ID3D11DeviceContext::Map", static_cast<const void*>(resource), subresource, static_cast<INT>(type), flags);
    if (mapped) *mapped = {};
    if (auto fault = platform::take_fault("ID3D11DeviceContext::Map")) {
        const auto hr = static_cast<HRESULT>(*fault);
        if (hr == DXGI_ERROR_DEVICE_REMOVED) device_->remove(hr);
        return hr;
    }
    if (device_->removed()) return DXGI_ERROR_DEVICE_REMOVED;
    resource_memory* memory = memory_of(resource);
    if (!memory || !mapped || subresource >= memory->layouts().size() || (flags & ~D3D11_MAP_FLAG_DO_NOT_WAIT))
        return E_INVALIDARG;
    const bool write_only = type == D3D11_MAP_WRITE_DISCARD || type == D3D11_MAP_WRITE_NO_OVERWRITE;
    switch (memory->usage()) {
        case D3D11_USAGE_DYNAMIC:
            if (!write_only) return E_INVALIDARG;
            break;
        case D3D11_USAGE_STAGING:
            if (write_only) return E_INVALIDARG;
            if ((type == D3D11_MAP_READ || type == D3D11_MAP_READ_WRITE) &&
                !(memory->cpu_access() & D3D11_CPU_ACCESS_READ))
                return E_INVALIDARG;
            if ((type == D3D11_MAP_WRITE || type == D3D11_MAP_READ_WRITE) &&
                !(memory->cpu_access() & D3D11_CPU_ACCESS_WRITE))
                return E_INVALIDARG;
            break;
        default: return E_INVALIDARG;
    }
    if (memory->mapped[subresource]) return E_INVALIDARG;
    const subresource_layout& l = memory->layouts()[subresource];
    if (deferred_) {
        // A deferred context writes into memory of its own, copied in when
        // the command list runs.
        // No-overwrite continues the picture of an earlier discard of the
        // same command list; without one there is nothing to continue.
        if (type == D3D11_MAP_WRITE_NO_OVERWRITE) {
            const auto image = recorded_images_.find({resource, subresource});
            if (image == recorded_images_.end()) return D3D11_ERROR_DEFERRED_CONTEXT_MAP_WITHOUT_INITIAL_DISCARD;
            memory->staged[subresource] = image->second.bytes;
        } else if (type == D3D11_MAP_WRITE_DISCARD) {
            memory->staged[subresource].assign(l.size, std::byte{0});
        } else {
            return E_INVALIDARG;
        }
        mapped->pData = memory->staged[subresource].data();
    } else {
        mapped->pData = memory->bytes() + l.offset;
    }
    mapped->RowPitch = l.row_pitch;
    mapped->DepthPitch = l.depth_pitch;
    memory->mapped[subresource] = true;
    return S_OK;
}

void standin_context::Unmap(ID3D11Resource* resource, UINT subresource) {
    trace("ID3D11DeviceContext::Unmap", static_cast<const void*>(resource), subresource);
    resource_memory* memory = memory_of(resource);
    if (!memory || subresource >= memory->layouts().size() || !memory->mapped[subresource]) return;
    memory->mapped[subresource] = false;
    if (!deferred_) return;
    holder<ID3D11Resource> held(resource);
    std::vector<std::byte> staged = std::move(memory->staged[subresource]);
    memory->staged[subresource].clear();
    recorded_images_[{resource, subresource}] = {held, staged};
    recording_.push_back([held, subresource, staged = std::move(staged)](standin_context&) {
        resource_memory* m = memory_of(held.get());
        std::memcpy(m->bytes() + m->layouts()[subresource].offset, staged.data(), staged.size());
    });
}

// ---- copies ---------------------------------------------------------------------------------------------
void standin_context::CopyResource(ID3D11Resource* destination, ID3D11Resource* source) {
    trace("ID3D11DeviceContext::CopyResource", static_cast<const void*>(destination), static_cast<const void*>(source));
    holder<ID3D11Resource> to(destination), from(source);
    submit([to, from](standin_context&) {
        resource_memory* d = memory_of(to.get());
        resource_memory* s = memory_of(from.get());
        if (!d || !s || d == s || d->dimension() != s->dimension() || d->byte_size() != s->byte_size()) return;
        std::memcpy(d->bytes(), s->bytes(), d->byte_size());
    });
}

void standin_context::CopySubresourceRegion(ID3D11Resource* destination, UINT destination_subresource, UINT x,
                                            UINT y, UINT z, ID3D11Resource* source, UINT source_subresource,
                                            const D3D11_BOX* box) {
    trace("ID3D11DeviceContext::CopySubresourceRegion", static_cast<const void*>(destination), destination_subresource,
          x, y, z, static_cast<const void*>(source), source_subresource, static_cast<const void*>(box));
    holder<ID3D11Resource> to(destination), from(source);
    const bool has_box = box != nullptr;
    const D3D11_BOX b = box ? *box : D3D11_BOX{};
    submit([=](standin_context&) {
        resource_memory* d = memory_of(to.get());
        resource_memory* s = memory_of(from.get());
        if (!d || !s || destination_subresource >= d->layouts().size() ||
            source_subresource >= s->layouts().size() || d->dimension() != s->dimension())
            return;
        const subresource_layout& dl = d->layouts()[destination_subresource];
        const subresource_layout& sl = s->layouts()[source_subresource];
        if (d->dimension() == D3D11_RESOURCE_DIMENSION_BUFFER) {
            const std::size_t first = has_box ? b.left : 0;
            const std::size_t last = has_box ? b.right : sl.size;
            if (last <= first || last > sl.size || x + (last - first) > dl.size) return;
            std::memmove(d->bytes() + dl.offset + x, s->bytes() + sl.offset + first, last - first);
            return;
        }
        const dxgi::format_layout f = dxgi::layout_of(s->format());
        const UINT left = has_box ? b.left : 0, top = has_box ? b.top : 0, front = has_box ? b.front : 0;
        const UINT right = has_box ? b.right : sl.width, bottom = has_box ? b.bottom : sl.height;
        const UINT back = has_box ? b.back : sl.depth;
        if (right <= left || bottom <= top || back <= front || right > sl.width || bottom > sl.height ||
            back > sl.depth)
            return;
        const UINT columns = (right - left + f.block_width - 1) / f.block_width;
        const UINT rows = (bottom - top + f.block_height - 1) / f.block_height;
        const std::size_t row_bytes = static_cast<std::size_t>(columns) * f.block_bytes;
        const UINT dx = x / f.block_width, dy = y / f.block_height;
        if ((dx + columns) * static_cast<std::size_t>(f.block_bytes) > dl.row_pitch || dy + rows > dl.rows ||
            z + (back - front) > dl.depth)
            return;
        for (UINT slice = 0; slice < back - front; ++slice)
            for (UINT row = 0; row < rows; ++row)
                std::memcpy(d->bytes() + dl.offset + static_cast<std::size_t>(z + slice) * dl.depth_pitch +
                                static_cast<std::size_t>(dy + row) * dl.row_pitch +
                                static_cast<std::size_t>(dx) * f.block_bytes,
                            s->bytes() + sl.offset + static_cast<std::size_t>(front + slice) * sl.depth_pitch +
                                static_cast<std::size_t>(top / f.block_height + row) * sl.row_pitch +
                                static_cast<std::size_t>(left / f.block_width) * f.block_bytes,
                            row_bytes);
    });
}

void standin_context::UpdateSubresource(ID3D11Resource* destination, UINT subresource, const D3D11_BOX* box,
                                        const void* data, UINT row_pitch, UINT depth_pitch) {
    trace("ID3D11DeviceContext::UpdateSubresource", static_cast<const void*>(destination), subresource,
          static_cast<const void*>(box), data, row_pitch, depth_pitch);
    resource_memory* memory = memory_of(destination);
    if (!memory || !data || subresource >= memory->layouts().size()) return;
    if (memory->usage() != D3D11_USAGE_DEFAULT) return;  // only default resources take updates
    const subresource_layout& l = memory->layouts()[subresource];
    // The source bytes are copied now: the caller may reuse its memory.
    std::vector<std::byte> bytes;
    std::size_t offset = 0;
    UINT rows = 1, depth = 1;
    std::size_t row_bytes = 0;
    if (memory->dimension() == D3D11_RESOURCE_DIMENSION_BUFFER) {
        const std::size_t first = box ? box->left : 0;
        const std::size_t last = box ? box->right : l.size;
        if (last <= first || last > l.size) return;
        offset = first;
        row_bytes = last - first;
        row_pitch = static_cast<UINT>(row_bytes);
    } else {
        const dxgi::format_layout f = dxgi::layout_of(memory->format());
        const UINT left = box ? box->left : 0, top = box ? box->top : 0, front = box ? box->front : 0;
        const UINT right = box ? box->right : l.width, bottom = box ? box->bottom : l.height;
        const UINT back = box ? box->back : l.depth;
        if (right <= left || bottom <= top || back <= front || right > l.width || bottom > l.height || back > l.depth)
            return;
        row_bytes = static_cast<std::size_t>((right - left + f.block_width - 1) / f.block_width) * f.block_bytes;
        rows = (bottom - top + f.block_height - 1) / f.block_height;
        depth = back - front;
        offset = static_cast<std::size_t>(front) * l.depth_pitch +
                 static_cast<std::size_t>(top / f.block_height) * l.row_pitch +
                 static_cast<std::size_t>(left / f.block_width) * f.block_bytes;
    }
    bytes.resize(row_bytes * rows * depth);
    for (UINT slice = 0; slice < depth; ++slice)
        for (UINT row = 0; row < rows; ++row)
            std::memcpy(bytes.data() + (static_cast<std::size_t>(slice) * rows + row) * row_bytes,
                        static_cast<const std::byte*>(data) + static_cast<std::size_t>(slice) * depth_pitch +
                            static_cast<std::size_t>(row) * row_pitch,
                        row_bytes);
    holder<ID3D11Resource> held(destination);
    const subresource_layout layout = l;
    submit([held, layout, offset, rows, depth, row_bytes, bytes = std::move(bytes)](standin_context&) {
        resource_memory* m = memory_of(held.get());
        for (UINT slice = 0; slice < depth; ++slice)
            for (UINT row = 0; row < rows; ++row)
                std::memcpy(m->bytes() + layout.offset + offset + static_cast<std::size_t>(slice) * layout.depth_pitch +
                                static_cast<std::size_t>(row) * layout.row_pitch,
                            bytes.data() + (static_cast<std::size_t>(slice) * rows + row) * row_bytes, row_bytes);
    });
}

void standin_context::CopyStructureCount(ID3D11Buffer* destination, UINT offset, ID3D11UnorderedAccessView* view) {
    trace("ID3D11DeviceContext::CopyStructureCount", static_cast<const void*>(destination), offset,
          static_cast<const void*>(view));
    holder<ID3D11Buffer> to(destination);
    holder<ID3D11UnorderedAccessView> from(view);
    submit([to, from, offset](standin_context&) {
        resource_memory* d = memory_of(to.get());
        view_base* v = view_of(from.get());
        if (!d || !v || offset % 4 != 0 || offset + 4 > d->byte_size()) return;
        const UINT count = v->memory()->structure_count;
        std::memcpy(d->bytes() + offset, &count, 4);
    });
}

void standin_context::GenerateMips(ID3D11ShaderResourceView* view) {
    trace("ID3D11DeviceContext::GenerateMips", static_cast<const void*>(view));
}

void standin_context::ResolveSubresource(ID3D11Resource* destination, UINT destination_subresource,
                                         ID3D11Resource* source, UINT source_subresource, DXGI_FORMAT format) {
    trace("ID3D11DeviceContext::ResolveSubresource", static_cast<const void*>(destination), destination_subresource,
          static_cast<const void*>(source), source_subresource, static_cast<UINT>(format));
    // One sample per texel: resolving is a copy.
    CopySubresourceRegion(destination, destination_subresource, 0, 0, 0, source, source_subresource, nullptr);
}

// ---- clears and discards ---------------------------------------------------------------------------------
void standin_context::clear_view(ID3D11View* view, const std::array<std::uint32_t, 4>& words, bool as_float,
                                 const FLOAT* color) {
    if (!view_of(view)) return;
    std::array<FLOAT, 4> c{};
    if (color) std::copy(color, color + 4, c.begin());
    holder<ID3D11View> held(view);
    submit([held, words, as_float, c](standin_context& target) {
        ++target.device_->statistics().clears;
        const view_base& v = *view_of(held.get());
        const DXGI_FORMAT format = v.range().format;
        std::byte texel[16] = {};
        std::size_t size = dxgi::layout_of(format).block_bytes;
        if (format == DXGI_FORMAT_UNKNOWN) size = 4;  // raw and structured buffers clear in 32-bit words
        if (size == 0 || size > sizeof texel) return;
        if (as_float) {
            if (!encode_color(format, c.data(), texel) && c != std::array<FLOAT, 4>{}) return;
        } else {
            const std::size_t n = std::max<std::size_t>(std::min<std::size_t>(size / 4, 4), 1);
            for (std::size_t i = 0; i < n; ++i) std::memcpy(texel + 4 * i, &words[i], 4);
        }
        fill_view(v, texel, size);
    });
}

void standin_context::ClearRenderTargetView(ID3D11RenderTargetView* view, const FLOAT color[4]) {
    std::array<FLOAT, 4> c{};
    if (color) std::copy(color, color + 4, c.begin());
    trace("ID3D11DeviceContext::ClearRenderTargetView", static_cast<const void*>(view), listed(c.data(), 4));
    clear_view(view, {}, true, color);
}

void standin_context::ClearUnorderedAccessViewUint(ID3D11UnorderedAccessView* view, const UINT values[4]) {
    std::array<std::uint32_t, 4> w{};
    if (values) std::copy(values, values + 4, w.begin());
    trace("ID3D11DeviceContext::ClearUnorderedAccessViewUint", static_cast<const void*>(view), listed(w.data(), 4));
    clear_view(view, w, false, nullptr);
}

void standin_context::ClearUnorderedAccessViewFloat(ID3D11UnorderedAccessView* view, const FLOAT values[4]) {
    std::array<FLOAT, 4> c{};
    if (values) std::copy(values, values + 4, c.begin());
    trace("ID3D11DeviceContext::ClearUnorderedAccessViewFloat", static_cast<const void*>(view), listed(c.data(), 4));
    clear_view(view, {}, true, values);
}

void standin_context::ClearDepthStencilView(ID3D11DepthStencilView* view, UINT flags, FLOAT depth, UINT8 stencil) {
    trace("ID3D11DeviceContext::ClearDepthStencilView", static_cast<const void*>(view), flags, depth,
          static_cast<UINT>(stencil));
    view_base* v = view_of(view);
    if (!v) return;
    holder<ID3D11DepthStencilView> keep(view);
    submit([v, keep, flags, depth, stencil](standin_context& target) {
        ++target.device_->statistics().clears;
        const DXGI_FORMAT format = v->range().format;
        resource_memory* memory = v->memory();
        std::byte* bytes = memory->bytes();
        for (UINT slice = v->range().first_slice; slice < v->range().first_slice + v->range().slice_count; ++slice) {
            const std::size_t index = static_cast<std::size_t>(slice) * memory->mip_levels() + v->range().first_mip;
            if (index >= memory->layouts().size()) continue;
            const subresource_layout& l = memory->layouts()[index];
            const std::size_t texel = dxgi::layout_of(format).block_bytes;
            for (std::size_t at = l.offset; texel && at + texel <= l.offset + l.size; at += texel) {
                std::byte* t = bytes + at;
                if (format == DXGI_FORMAT_D32_FLOAT) {
                    if (flags & D3D11_CLEAR_DEPTH) std::memcpy(t, &depth, 4);
                } else if (format == DXGI_FORMAT_D24_UNORM_S8_UINT) {
                    std::uint32_t word = 0;
                    std::memcpy(&word, t, 4);
                    if (flags & D3D11_CLEAR_DEPTH)
                        word = (word & 0xff000000u) |
                               static_cast<std::uint32_t>(std::lround(std::clamp(depth, 0.0f, 1.0f) * 16777215.0f));
                    if (flags & D3D11_CLEAR_STENCIL) word = (word & 0x00ffffffu) | (std::uint32_t{stencil} << 24);
                    std::memcpy(t, &word, 4);
                } else if (format == DXGI_FORMAT_D16_UNORM) {
                    if (flags & D3D11_CLEAR_DEPTH) {
                        const auto v16 =
                            static_cast<std::uint16_t>(std::lround(std::clamp(depth, 0.0f, 1.0f) * 65535.0f));
                        std::memcpy(t, &v16, 2);
                    }
                } else if (format == DXGI_FORMAT_D32_FLOAT_S8X24_UINT) {
                    if (flags & D3D11_CLEAR_DEPTH) std::memcpy(t, &depth, 4);
                    if (flags & D3D11_CLEAR_STENCIL) t[4] = static_cast<std::byte>(stencil);
                }
            }
        }
    });
}

void standin_context::DiscardResource(ID3D11Resource* resource) {
    trace("ID3D11DeviceContext1::DiscardResource", static_cast<const void*>(resource));
    submit([](standin_context& target) { ++target.device_->statistics().discards; });
}

void standin_context::DiscardView(ID3D11View* view) {
    trace("ID3D11DeviceContext1::DiscardView", static_cast<const void*>(view));
    submit([](standin_context& target) { ++target.device_->statistics().discards; });
}

void standin_context::ClearView(ID3D11View* view, const FLOAT color[4], const D3D11_RECT* rects, UINT count) {
    std::array<FLOAT, 4> c{};
    if (color) std::copy(color, color + 4, c.begin());
    trace("ID3D11DeviceContext1::ClearView", static_cast<const void*>(view), listed(c.data(), 4),
          static_cast<const void*>(rects), count);
    if (count > 0) return;
    clear_view(view, {}, true, color);
}

// ---- command lists ----------------------------------------------------------------------------------------
void standin_context::ExecuteCommandList(ID3D11CommandList* list, BOOL restore_context_state) {
    trace("ID3D11DeviceContext::ExecuteCommandList", static_cast<const void*>(list), restore_context_state);
    holder<ID3D11CommandList> held(list);
    const bool restore = restore_context_state != FALSE;
    submit([held, restore](standin_context& target) {
        auto* l = cast<standin_command_list>(held.get());
        if (!l) return;
        // A list starts from the default state; afterwards the context has
        // its own state back, or the default state.
        context_bindings saved;
        if (restore) saved = target.bindings_;
        target.bindings_ = context_bindings{};
        for (const recorded_call& call : l->calls()) call(target);
        target.bindings_ = restore ? saved : context_bindings{};
        ++target.device_->statistics().executed_lists;
    });
}

HRESULT standin_context::FinishCommandList(BOOL restore_deferred_context_state, ID3D11CommandList** list) {
    trace("ID3D11DeviceContext::FinishCommandList", restore_deferred_context_state);
    if (list) *list = nullptr;
    if (auto fault = platform::take_fault("ID3D11DeviceContext::FinishCommandList")) {
        const auto hr = static_cast<HRESULT>(*fault);
        if (hr == DXGI_ERROR_DEVICE_REMOVED) device_->remove(hr);
        return hr;
    }
    if (!deferred_ || !list) return DXGI_ERROR_INVALID_CALL;
    if (device_->removed()) return DXGI_ERROR_DEVICE_REMOVED;
    *list = new standin_command_list(device_, std::move(recording_));
    recording_.clear();
    recorded_images_.clear();
    if (!restore_deferred_context_state) bindings_ = context_bindings{};
    ++device_->statistics().finished_lists;
    return S_OK;
}

}  // namespace platform::d3d11
