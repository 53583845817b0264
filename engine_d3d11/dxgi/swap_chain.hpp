#pragma once
// The workload window's swap chain: presents with occlusion tracking,
// full-screen state, buffer resizing and the back buffer as a 2D texture.
#include "engine/zel/dxgi/com_ptr.hpp"
#include "platform/d3d11/d3d11.hpp"
#include "platform/dxgi/dxgi.hpp"

namespace zel::dxgi::inline d3d11 {

class swap_chain {
public:
    // Takes over the caller's reference. Occluded until a present says
    // otherwise, so the first frame only tests whether presenting works.
    explicit swap_chain(zel::com_ptr<IDXGISwapChain> native);

    // DXGI_STATUS_OCCLUDED sets occluded and returns; any other result
    // clears it, and a failure then throws function_error.
    void present(UINT sync_interval, UINT flags);
    bool occluded() const { return m_occluded; }

    bool fullscreen_state() const;
    void leave_fullscreen();
    // Keeps count, size and format, allowing mode switches.
    void resize_buffers();
    // Buffer 0 with a reference of its own.
    zel::com_ptr<ID3D11Texture2D> buffer() const;

    IDXGISwapChain* native() const { return m_native.get(); }

private:
    zel::com_ptr<IDXGISwapChain> m_native;
    bool m_occluded = true;
};

}  // namespace zel::dxgi::inline d3d11
