#pragma once
// A device context: one native context (with its 11.1 interface on an 11.1
// runtime). All pipeline state goes through the context's state cache; the
// context adds mapping with diagnostics, discarding views, the GPU-idle
// wait, dynamic vertex streams and command lists. The immediate context is
// made by the device, deferred ones by
// device_resources::create_deferred_context.
#include <array>
#include <memory>
#include <vector>

#include "engine/zel/dxgi/com_ptr.hpp"
#include "engine_d3d11/d3d11/context_state_cache.hpp"
#include "engine_d3d11/d3d11/device_child.hpp"
#include "platform/d3d11/d3d11.hpp"

namespace zel::inline d3d11 {

class device;

class device_context : public device_child {
public:
    // 11.0: the plain context; native1 stays null.
    device_context(d3d11::device& owner, zel::com_ptr<ID3D11DeviceContext> native, bool multi_gpu);
    // 11.1: the context serves as both interfaces.
    device_context(d3d11::device& owner, zel::com_ptr<ID3D11DeviceContext1> native, bool multi_gpu);
    // Invalidates the state cache, then ClearState and Flush.
    ~device_context() override;

    ID3D11DeviceContext* native() const { return m_native.get(); }
    ID3D11DeviceContext1* native1() const { return m_native1.get(); }
    d3d11::device& device() const { return m_device; }
    bool multi_gpu() const { return m_multi_gpu; }
    detail::context_state_cache& state() const { return *m_state; }

    virtual void execute_command_list(ID3D11CommandList* list, bool restore_context_state) = 0;
    virtual bool is_immediate() const = 0;

    // Finishes the recorded commands without restoring the deferred state,
    // so the cache is invalidated and the stream offsets restart at 0.
    // Throws d3d11_error on the immediate context.
    zel::com_ptr<ID3D11CommandList> finish_command_list();

    // Throws function_error "ID3D11DeviceContext::Map" after logging the
    // failed request.
    D3D11_MAPPED_SUBRESOURCE map(ID3D11Resource* resource, UINT subresource, D3D11_MAP type, UINT flags);
    // True when the data is there, false while it is not yet; any failure
    // throws function_error.
    bool get_data(ID3D11Asynchronous* query, void* data, UINT size, UINT flags);
    // Waits until the GPU has done the work sent so far. A failing GetData
    // (a removed device) ends the wait with get_data's error.
    void wait_for_idle();
    bool queries_ready() const { return m_queries_ready; }

    void draw_instanced_indirect(ID3D11Buffer* arguments);
    void dispatch(UINT x, UINT y);

    void unbind_compute_shader_resources();
    void unbind_pixel_shader_resources();
    void unbind_compute_unordered_access_views();

    // For a pooled target handed out again: DiscardView on 11.1; else a
    // clear to zero on multi-GPU systems; else nothing.
    void discard_unordered_access_view(ID3D11UnorderedAccessView* view);
    void discard_render_target_view(ID3D11RenderTargetView* view);
    // DiscardView on 11.1, else always a clear to zero.
    void discard_or_clear_render_target_view(ID3D11RenderTargetView* view);

    // Sections of several draws share one dynamic vertex buffer per stream,
    // each written behind the previous one.
    void set_dynamic_vertex_stream_count(std::uint32_t count);
    // The offset at which a section of `section_length` bytes is written
    // into stream `stream` of `buffer_lod_size` bytes; starts over at 0 when
    // the section does not fit behind the previous one.
    std::uint32_t dynamic_vertex_stream_offset(std::uint32_t section_length, std::uint32_t stream,
                                               std::uint32_t buffer_lod_size);
    const std::vector<std::uint32_t>& stream_offsets() const { return m_stream_offsets; }

protected:
    virtual zel::com_ptr<ID3D11CommandList> do_finish_command_list(bool restore_deferred_context_state) = 0;

private:
    void create_queries();

    zel::com_ptr<ID3D11DeviceContext> m_native;
    zel::com_ptr<ID3D11DeviceContext1> m_native1;
    d3d11::device& m_device;
    std::unique_ptr<detail::context_state_cache> m_state;
    std::array<zel::com_ptr<ID3D11Query>, 3> m_idle_queries;
    bool m_queries_ready = false;
    std::vector<std::uint32_t> m_stream_offsets;
    bool m_multi_gpu;
};

class immediate_device_context final : public device_context {
public:
    using device_context::device_context;
    void execute_command_list(ID3D11CommandList* list, bool restore_context_state) override;
    bool is_immediate() const override { return true; }

protected:
    zel::com_ptr<ID3D11CommandList> do_finish_command_list(bool restore_deferred_context_state) override;
};

class deferred_device_context final : public device_context {
public:
    using device_context::device_context;
    void execute_command_list(ID3D11CommandList* list, bool restore_context_state) override;
    bool is_immediate() const override { return false; }

protected:
    zel::com_ptr<ID3D11CommandList> do_finish_command_list(bool restore_deferred_context_state) override;
};

}  // namespace zel::d3d11
