#pragma once
// A window's swap chain: its descriptions as created, the current back
// buffer of flip-model chains and whether the last present was occluded.
#include <cstdint>

#include "platform/dxgi/dxgi.hpp"
#include "sdk/vq_platform/com_ptr.hpp"

namespace vq_gfx::dxgi {
inline namespace mesh {

class swap_chain {
public:
    // Takes the reference over and reads both descriptions and the version-4
    // interface; throws the failed call's report.
    explicit swap_chain(vq_platform::com_ptr<IDXGISwapChain1> native);

    // Flip-model chains move to the next back buffer, also when the window
    // is occluded, which is no failure: it only sets occluded().
    void present(UINT sync_interval);
    // DXGI_ERROR_NOT_CURRENTLY_AVAILABLE comes back to the caller; other
    // failures throw.
    HRESULT set_fullscreen(IDXGIOutput* output);
    void leave_fullscreen();
    // The descriptions are not read again afterwards.
    void resize_buffers(UINT count, UINT width, UINT height, DXGI_FORMAT format, UINT flags);
    void get_buffer(UINT index, REFIID riid, void** surface);

    IDXGISwapChain1* native() const { return m_native.get(); }
    IDXGISwapChain4* native4() const { return m_native_interface.get(); }
    const DXGI_SWAP_CHAIN_DESC1& desc() const { return m_native_desc; }
    const DXGI_SWAP_CHAIN_FULLSCREEN_DESC& fullscreen_desc() const { return m_fullscreen_native_desc; }
    std::uint32_t current_buffer() const { return m_current_buffer; }
    // Back buffers per buffer index: always 1.
    std::uint32_t buffers_per_index() const { return m_buffers_per_index; }
    bool occluded() const { return m_occluded; }

private:
    vq_platform::com_ptr<IDXGISwapChain1> m_native;
    vq_platform::com_ptr<IDXGISwapChain4> m_native_interface;
    std::uint32_t m_current_buffer = 0;
    std::uint32_t m_buffers_per_index = 1;
    bool m_occluded = true;
    DXGI_SWAP_CHAIN_DESC1 m_native_desc{};
    DXGI_SWAP_CHAIN_FULLSCREEN_DESC m_fullscreen_native_desc{};
};

}  // namespace mesh
}  // namespace vq_gfx::dxgi
