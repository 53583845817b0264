#pragma once
// A window's swap chain: its descriptions as created, the current back
// buffer of flip-model chains, tearing presents where they are allowed, and
// whether the last present was occluded.
#include <cstdint>

#include "platform/dxgi/dxgi.hpp"
#include "sdk/vq_platform/com_ptr.hpp"

namespace vq_gfx::dxgi {

class swap_chain {
public:
    // Takes the reference over and reads both descriptions and the version-4
    // interface; throws std::runtime_error when one cannot be had.
    explicit swap_chain(vq_platform::com_ptr<IDXGISwapChain1> native);

    // Presents with tearing when the sync interval is 0, the chain was made
    // for tearing, is windowed and flip-model; otherwise with the sync
    // interval. Flip-model chains move to the next back buffer, also when
    // the window is occluded. Throws std::runtime_error for a failed
    // present; an occluded one only sets occluded().
    void present(UINT sync_interval);
    void get_buffer(UINT buffer_index, REFIID riid, void** surface);
    // False when full screen is not available now (another window in front,
    // no output); throws for any other failure.
    bool set_fullscreen_state(bool fullscreen, IDXGIOutput* output);
    void leave_fullscreen();
    // The descriptions are not read again afterwards.
    void resize_buffers(UINT buffer_count, UINT width, UINT height, DXGI_FORMAT new_format, UINT flags);

    IDXGISwapChain1* native() const { return m_native.get(); }
    IDXGISwapChain4* native4() const { return m_native_interface.get(); }
    const DXGI_SWAP_CHAIN_DESC1& desc() const { return m_native_desc; }
    const DXGI_SWAP_CHAIN_FULLSCREEN_DESC& fullscreen_desc() const { return m_fullscreen_native_desc; }
    std::uint32_t current_back_buffer_index() const { return m_current_back_buffer; }
    bool occluded() const { return m_occluded; }

private:
    vq_platform::com_ptr<IDXGISwapChain1> m_native;
    vq_platform::com_ptr<IDXGISwapChain4> m_native_interface;
    std::uint32_t m_current_back_buffer = 0;
    bool m_occluded = true;
    DXGI_SWAP_CHAIN_DESC1 m_native_desc{};
    DXGI_SWAP_CHAIN_FULLSCREEN_DESC m_fullscreen_native_desc{};
};

}  // namespace vq_gfx::dxgi
