#pragma once
// The window's swap chain: the description it was made with, the back
// buffer to render into next (counted over the buffers of every GPU node),
// and whether the window was occluded at the last present.
#include <cstdint>

#include "engine/zel/dxgi/com_ptr.hpp"
#include "engine/zel/dxgi/display_mode.hpp"
#include "platform/dxgi/dxgi.hpp"

namespace zel::dxgi {

class output;

struct swap_chain_description {
    DXGI_SWAP_CHAIN_DESC1 desc{};
    DXGI_SWAP_CHAIN_FULLSCREEN_DESC fullscreen{};

    display_mode to_display_mode() const { return display_mode(desc, fullscreen); }
};

class swap_chain {
public:
    // Takes over `native`; reads its descriptions. `occluded` is the status
    // the creation returned. Throws function_error when a read fails.
    swap_chain(IDXGISwapChain1* native, bool occluded);
    swap_chain(const swap_chain&) = delete;
    swap_chain& operator=(const swap_chain&) = delete;

    // Presents with flags 0. Returns true when the frame was shown and false
    // when the window is occluded (then `occluded` is set and the window
    // test-presents until it shows again). Any failure throws function_error
    // "IDXGISwapChain::Present", also right after an occluded present.
    bool present(std::uint32_t sync_interval);
    // Presents with DXGI_PRESENT_TEST: true while still occluded. Sets
    // `occluded`; a failure throws function_error naming the test call.
    bool test_occlusion();
    // False when full screen is not available now (focus lost).
    bool try_set_fullscreen(const output* target);
    void leave_fullscreen();
    bool is_fullscreen() const;
    void set_maximum_frame_latency(std::uint32_t frames);
    // Spreads BufferCount × node_count buffers over the nodes in turn;
    // `node_queues` are the presenting queue's native queues, index = node.
    void resize_buffers(std::int32_t node_count, IUnknown* const* node_queues);
    swap_chain_description description() const;
    std::int32_t total_buffer_count() const {
        return static_cast<std::int32_t>(stored_description.desc.BufferCount) * node_count;
    }

    IDXGISwapChain1* native() const { return native_swap_chain.get(); }

    com_ptr<IDXGISwapChain1> native_swap_chain;
    com_ptr<IDXGISwapChain4> swap_chain4;
    std::int32_t back_buffer_index = 0;
    std::int32_t node_count = 1;
    bool occluded = false;
    swap_chain_description stored_description;
};

}  // namespace zel::dxgi
