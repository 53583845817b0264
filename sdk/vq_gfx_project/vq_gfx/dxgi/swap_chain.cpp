#include "sdk/vq_gfx_project/vq_gfx/dxgi/swap_chain.hpp"

#include "sdk/vq_shared/dxgi_check.hpp"

namespace vq_gfx::dxgi {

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
    BOOL fullscreen = FALSE;
    {
        vq_platform::com_ptr<IDXGIOutput> output;
        VQ_DXGI_CHECK(m_native->GetFullscreenState(&fullscreen, output.receive()),
                      "IDXGISwapChain::GetFullscreenState",
                      "m_native->GetFullscreenState(&fullscreen, output.receive())");
    }
    const bool flip = m_native_desc.SwapEffect == DXGI_SWAP_EFFECT_FLIP_SEQUENTIAL ||
                      m_native_desc.SwapEffect == DXGI_SWAP_EFFECT_FLIP_DISCARD;
    const bool tearing = sync_interval == 0 && (m_native_desc.Flags & DXGI_SWAP_CHAIN_FLAG_ALLOW_TEARING) &&
                         !fullscreen && flip;
    const HRESULT result =
        tearing ? m_native->Present(0, DXGI_PRESENT_ALLOW_TEARING) : m_native->Present(sync_interval, 0);
    if (flip && m_native_desc.BufferCount != 0)
        m_current_back_buffer = (m_current_back_buffer + 1) % m_native_desc.BufferCount;
    m_occluded = result == DXGI_STATUS_OCCLUDED;
    if (result != S_OK && result != DXGI_STATUS_OCCLUDED) VQ_DXGI_FAIL(result, "IDXGISwapChain::Present", "result");
}

void swap_chain::get_buffer(UINT buffer_index, REFIID riid, void** surface) {
    VQ_DXGI_CHECK(m_native->GetBuffer(static_cast<UINT>(buffer_index), riid, surface), "IDXGISwapChain::GetBuffer",
                  "m_native->GetBuffer(static_cast<UINT>(buffer_index), riid, surface)");
}

bool swap_chain::set_fullscreen_state(bool fullscreen, IDXGIOutput* output) {
    const HRESULT rv = m_native->SetFullscreenState(fullscreen ? TRUE : FALSE, output);
    if (rv == DXGI_ERROR_NOT_CURRENTLY_AVAILABLE) return false;
    VQ_DXGI_CHECK(rv, "IDXGISwapChain::SetFullscreenState", "rv");
    return true;
}

void swap_chain::leave_fullscreen() {
    VQ_DXGI_CHECK(m_native->SetFullscreenState(false, 0), "IDXGISwapChain::SetFullscreenState",
                  "m_native->SetFullscreenState(false, 0)");
}

void swap_chain::resize_buffers(UINT buffer_count, UINT width, UINT height, DXGI_FORMAT new_format, UINT flags) {
    VQ_DXGI_CHECK(m_native->ResizeBuffers(buffer_count, width, height, new_format, flags),
                  "IDXGISwapChain::ResizeBuffers",
                  "m_native->ResizeBuffers(buffer_count, width, height, new_format, flags)");
}

}  // namespace vq_gfx::dxgi
