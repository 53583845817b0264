#include "engine_d3d11/d3d11/device_context.hpp"

#include <string>

#include "engine/zel/logging/log.hpp"
#include "engine_d3d11/d3d11/d3d11_errors.hpp"
#include "engine_d3d11/d3d11/device.hpp"

namespace zel::inline d3d11 {

device_context::device_context(d3d11::device& owner, zel::com_ptr<ID3D11DeviceContext> native, bool multi_gpu)
    : device_child(owner.children()),
      m_native(std::move(native)),
      m_device(owner),
      m_state(std::make_unique<detail::context_state_cache>(m_native.get())),
      m_multi_gpu(multi_gpu) {
    create_queries();
}

device_context::device_context(d3d11::device& owner, zel::com_ptr<ID3D11DeviceContext1> native, bool multi_gpu)
    : device_child(owner.children()),
      m_native(zel::com_ptr<ID3D11DeviceContext>::share(native.get())),
      m_native1(std::move(native)),
      m_device(owner),
      m_state(std::make_unique<detail::context_state_cache>(m_native.get())),
      m_multi_gpu(multi_gpu) {
    create_queries();
}

void device_context::create_queries() {
    // A query that cannot be made only switches the idle wait off.
    const D3D11_QUERY_DESC desc{D3D11_QUERY_EVENT, 0};
    m_queries_ready = true;
    for (auto& query : m_idle_queries) {
        if (!m_device.native() || m_device.native()->CreateQuery(&desc, query.receive()) != S_OK) {
            query.reset();
            m_queries_ready = false;
        }
    }
}

device_context::~device_context() {
    m_state->invalidate();
    m_native->ClearState();
    m_native->Flush();
}

zel::com_ptr<ID3D11CommandList> device_context::finish_command_list() {
    zel::com_ptr<ID3D11CommandList> list = do_finish_command_list(false);
    m_state->invalidate();
    std::fill(m_stream_offsets.begin(), m_stream_offsets.end(), 0u);
    return list;
}

D3D11_MAPPED_SUBRESOURCE device_context::map(ID3D11Resource* resource, UINT subresource, D3D11_MAP type,
                                             UINT flags) {
    D3D11_MAPPED_SUBRESOURCE mapped{};
    const HRESULT hr = m_native->Map(resource, subresource, type, flags, &mapped);
    if (hr != S_OK) {
        using zel::logging::log;
        log("-> Map: HRESULT = " + std::to_string(static_cast<std::int32_t>(hr)));
        if (resource) {
            D3D11_RESOURCE_DIMENSION dimension{};
            resource->GetType(&dimension);
            log("   - type = " + std::to_string(static_cast<std::int32_t>(dimension)));
        }
        log("   - subresource = " + std::to_string(subresource));
        log("   - map_type = " + std::to_string(static_cast<std::int32_t>(type)));
        log("   - flags = " + std::to_string(flags));
        ZEL_D3D11_CALL_FAILED("ID3D11DeviceContext::Map", hr, "hr");
    }
    return mapped;
}

bool device_context::get_data(ID3D11Asynchronous* query, void* data, UINT size, UINT flags) {
    const HRESULT result = m_native->GetData(query, data, size, flags);
    if (result == S_OK) return true;
    if (result == S_FALSE) return false;
    ZEL_D3D11_CALL_FAILED(nullptr, result, "result");
}

void device_context::wait_for_idle() {
    if (!m_queries_ready) return;
    ID3D11Query* query = m_idle_queries[0].get();
    m_native->End(query);
    m_native->Flush();
    BOOL done = FALSE;
    while (!get_data(query, &done, sizeof(done), 0)) {
    }
}

void device_context::draw_instanced_indirect(ID3D11Buffer* arguments) {
    m_state->commit();
    m_native->DrawInstancedIndirect(arguments, 0);
}

void device_context::dispatch(UINT x, UINT y) {
    m_state->commit();
    m_native->Dispatch(x, y, 1);
}

void device_context::unbind_compute_shader_resources() {
    m_state->unbind(m_state->compute.shader_resources, &ID3D11DeviceContext::CSSetShaderResources);
}

void device_context::unbind_pixel_shader_resources() {
    m_state->unbind(m_state->pixel.shader_resources, &ID3D11DeviceContext::PSSetShaderResources);
}

void device_context::unbind_compute_unordered_access_views() { m_state->unbind_compute_unordered_access_views(); }

namespace {
constexpr FLOAT zeros[4] = {0.0f, 0.0f, 0.0f, 0.0f};
}

void device_context::discard_unordered_access_view(ID3D11UnorderedAccessView* view) {
    if (m_native1)
        m_native1->DiscardView(view);
    else if (m_multi_gpu)
        m_native->ClearUnorderedAccessViewFloat(view, zeros);
}

void device_context::discard_render_target_view(ID3D11RenderTargetView* view) {
    if (m_native1)
        m_native1->DiscardView(view);
    else if (m_multi_gpu)
        m_native->ClearRenderTargetView(view, zeros);
}

void device_context::discard_or_clear_render_target_view(ID3D11RenderTargetView* view) {
    if (m_native1)
        m_native1->DiscardView(view);
    else
        m_native->ClearRenderTargetView(view, zeros);
}

void device_context::set_dynamic_vertex_stream_count(std::uint32_t count) { m_stream_offsets.resize(count, 0u); }

std::uint32_t device_context::dynamic_vertex_stream_offset(std::uint32_t section_length, std::uint32_t stream,
                                                           std::uint32_t buffer_lod_size) {
    ZEL_D3D11_CHECK(section_length <= buffer_lod_size);
    std::uint32_t& entry = m_stream_offsets.at(stream);
    const std::uint32_t offset =
        std::uint64_t{entry} + section_length > buffer_lod_size ? 0u : entry;
    entry = offset + section_length;
    return offset;
}

void immediate_device_context::execute_command_list(ID3D11CommandList* list, bool restore_context_state) {
    native()->ExecuteCommandList(list, restore_context_state ? TRUE : FALSE);
}

zel::com_ptr<ID3D11CommandList> immediate_device_context::do_finish_command_list(bool) {
    throw d3d11_error("Calling ID3D11DeviceContext::FinishCommandList for immediate context.");
}

void deferred_device_context::execute_command_list(ID3D11CommandList* list, bool restore_context_state) {
    native()->ExecuteCommandList(list, restore_context_state ? TRUE : FALSE);
}

zel::com_ptr<ID3D11CommandList> deferred_device_context::do_finish_command_list(
    bool restore_deferred_context_state) {
    zel::com_ptr<ID3D11CommandList> result;
    const HRESULT hr = native()->FinishCommandList(restore_deferred_context_state ? TRUE : FALSE, result.receive());
    if (hr != S_OK)
        ZEL_D3D11_CALL_FAILED("ID3D11DeviceContext::FinishCommandList", hr,
                              "native()->FinishCommandList( restore_deferred_context_state, &result)");
    return result;
}

}  // namespace zel::d3d11
