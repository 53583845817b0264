#pragma once
// The present-only device on the adapter of a display that another GPU
// renders for: it receives each frame through shared textures, copies it
// into its swap chain's back buffer and presents it.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/zel/dx/dx_fence.hpp"
#include "engine/zel/dxgi/com_ptr.hpp"
#include "platform/d3d12/d3d12.hpp"

namespace player::ui {

struct display_backend {
    zel::com_ptr<ID3D12Device> device;
    // "Copy and present command queue": the swap chain presents from it.
    zel::com_ptr<ID3D12CommandQueue> queue;
    // One per ring slot, opened from the rendering GPU's shared textures.
    std::vector<zel::com_ptr<ID3D12Resource>> intermediate_copy_textures;
    zel::com_ptr<ID3D12CommandAllocator> command_allocator;
    // One per swap-chain buffer, created closed.
    std::vector<zel::com_ptr<ID3D12GraphicsCommandList>> copy_command_lists;
    // The rendering GPU's "Copy done fence (rendering GPU)", opened here.
    std::unique_ptr<zel::graphics::dx::dx_fence> rendering_copy_done;
    std::uint64_t present_copy_counter = 0;
    // "Copy done fence (present GPU)".
    std::unique_ptr<zel::graphics::dx::dx_fence> copy_done;
    std::unique_ptr<zel::graphics::dx::dx_fence_event> fence_event;
};

}  // namespace player::ui
