#include "engine_d3d11/dxgi/swap_chain.hpp"

#include "engine_d3d11/dxgi/dxgi_errors.hpp"

namespace zel::dxgi::inline d3d11 {

swap_chain::swap_chain(zel::com_ptr<IDXGISwapChain> native) : m_native(std::move(native)) {}

void swap_chain::present(UINT sync_interval, UINT flags) {
    const HRESULT hr = m_native->Present(sync_interval, flags);
    m_occluded = hr == DXGI_STATUS_OCCLUDED;
    if (m_occluded) return;
    if (hr != S_OK) throw function_error(hr, "IDXGISwapChain::Present");
}

bool swap_chain::fullscreen_state() const {
    BOOL fullscreen = FALSE;
    zel::com_ptr<IDXGIOutput> target;  // released at once
    if (HRESULT hr = m_native->GetFullscreenState(&fullscreen, target.receive()); hr != S_OK)
        throw function_error(hr, "IDXGISwapChain::GetFullscreenState");
    return fullscreen != FALSE;
}

void swap_chain::leave_fullscreen() {
    if (HRESULT hr = m_native->SetFullscreenState(FALSE, nullptr); hr != S_OK)
        throw function_error(hr, "IDXGISwapChain::SetFullscreenState");
}

void swap_chain::resize_buffers() {
    if (HRESULT hr = m_native->ResizeBuffers(0, 0, 0, DXGI_FORMAT_UNKNOWN, DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH);
        hr != S_OK)
        throw function_error(hr, "IDXGISwapChain::ResizeBuffers");
}

zel::com_ptr<ID3D11Texture2D> swap_chain::buffer() const {
    zel::com_ptr<ID3D11Texture2D> texture;
    if (HRESULT hr = m_native->GetBuffer(0, IID_PPV_ARGS(texture.receive())); hr != S_OK)
        throw function_error(hr, "IDXGISwapChain::GetBuffer");
    return texture;
}

}  // namespace zel::dxgi::inline d3d11
