#include "sdk_mesh/vq_gfx_project/vq_gfx/dxgi/swap_chain.hpp"

#include "sdk/vq_shared/dxgi_check.hpp"

namespace vq_gfx::dxgi {
inline namespace mesh {

swap_chain::swap_chain(vq_platform::com_ptr<IDXGISwapChain1> native) : m_native(std::move(native)) {
    VQ_DXGI_CHECK(m_native->GetDesc1(&m_native_desc), "IDXGISwapChain1::GetDesc1()",
                  "m_native->GetDesc1(&m_native_desc)");
    VQ_DXGI_CHECK(m_native->GetFullscreenDesc(&m_fullscreen_native_desc), "IDXGISwapChain1::GetFullscreenDesc()",
                  "m_native->GetFullscreenDesc(&m_fullscreen_native_desc)");
    VQ_DXGI_CHECK(m_native->QueryInterface(IID_PPV_ARGS(m_native_interface.receive())),
                  "IDXGISwapChain1::QueryInterface<IDXGISwapChain4>",
                  "m_native->QueryInterface(m_native_interface.receive())");
}

void swap_chain::present(UINT sync_interval) {
    const HRESULT result = m_native->Present(sync_interval, 0);
    const bool flip = m_native_desc.SwapEffect == DXGI_SWAP_EFFECT_FLIP_SEQUENTIAL ||
                      m_native_desc.SwapEffect == DXGI_SWAP_EFFECT_FLIP_DISCARD;
    const std::uint32_t buffers = m_native_desc.BufferCount * m_buffers_per_index;
    if (flip && buffers != 0) m_current_buffer = (m_current_buffer + 1) % buffers;
    m_occluded = result == DXGI_STATUS_OCCLUDED;
    if (result != S_OK && result != DXGI_STATUS_OCCLUDED) VQ_DXGI_FAIL(result, "IDXGISwapChain::Present", "result");
}

HRESULT swap_chain::set_fullscreen(IDXGIOutput* output) {
    const HRESULT rv = m_native->SetFullscreenState(TRUE, output);
    if (rv != DXGI_ERROR_NOT_CURRENTLY_AVAILABLE) VQ_DXGI_CHECK(rv, "IDXGISwapChain::SetFullscreenState", "rv");
    return rv;
}

void swap_chain::leave_fullscreen() {
    VQ_DXGI_CHECK(m_native->SetFullscreenState(false, 0), "IDXGISwapChain::SetFullscreenState",
                  "m_native->SetFullscreenState(false, 0)");
}

void swap_chain::resize_buffers(UINT count, UINT width, UINT height, DXGI_FORMAT format, UINT flags) {
    VQ_DXGI_CHECK(m_native->ResizeBuffers(count, width, height, format, flags), "IDXGISwapChain::ResizeBuffers",
                  "m_native->ResizeBuffers(buffer_count, width, height, new_format, flags)");
}

void swap_chain::get_buffer(UINT index, REFIID riid, void** surface) {
    VQ_DXGI_CHECK(m_native->GetBuffer(static_cast<UINT>(index), riid, surface), "IDXGISwapChain::GetBuffer",
                  "m_native->GetBuffer(static_cast<UINT>(buffer_index), riid, surface)");
}

}  // namespace mesh
}  // namespace vq_gfx::dxgi
