#pragma once
// The rendering GPU's side of presenting on another GPU: a ring of render
// targets the contents draw into, each copied into a texture shared across
// adapters, and the fences that keep the two GPUs in step.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/zel/dx/dx_fence.hpp"
#include "engine/zel/dxgi/com_ptr.hpp"
#include "engine/zel/graphics/framebuffer_desc.hpp"
#include "engine/zel/graphics/texture.hpp"
#include "platform/d3d12/d3d12.hpp"

namespace player::ui {

struct copy_resources {
    std::int32_t render_index = 0;
    std::int32_t copy_index = 0;
    // Ring slot i renders on node i mod node count.
    std::vector<std::unique_ptr<zel::graphics::texture>> render_textures;
    std::vector<std::unique_ptr<zel::graphics::framebuffer>> framebuffers;
    std::vector<zel::com_ptr<ID3D12Resource>> cross_adapter_textures;
    // The present GPU's "Copy done fence (present GPU)", opened here.
    std::unique_ptr<zel::graphics::dx::dx_fence> present_copy_done;
    std::uint64_t rendering_copy_counter = 0;
    // "Copy done fence (rendering GPU)".
    std::unique_ptr<zel::graphics::dx::dx_fence> copy_done;
    std::uint64_t render_done_counter = 0;
    std::unique_ptr<zel::graphics::dx::dx_fence> render_done;
    zel::com_ptr<ID3D12CommandAllocator> copy_allocator;
    zel::com_ptr<ID3D12GraphicsCommandList> copy_command_list;
    zel::com_ptr<ID3D12CommandQueue> copy_queue;

    std::int32_t ring_size() const { return static_cast<std::int32_t>(render_textures.size()); }
};

}  // namespace player::ui
