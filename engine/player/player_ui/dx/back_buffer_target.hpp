#pragma once
// The swap chain's back buffers as render targets: a texture wrapping each
// buffer and a framebuffer with its render target view, made the first
// time a buffer is drawn into and kept until the window's size changes, so
// no frame creates views.
#include <cstdint>
#include <map>
#include <memory>

#include "engine/zel/graphics/framebuffer_desc.hpp"
#include "engine/zel/graphics/device.hpp"
#include "engine/zel/graphics/texture.hpp"
#include "engine/zel/dxgi/swap_chain.hpp"
#include "platform/d3d12/d3d12.hpp"

namespace player::ui {

class back_buffer_target {
public:
    struct target {
        std::unique_ptr<zel::graphics::texture> texture;
        std::unique_ptr<zel::graphics::framebuffer> framebuffer;
    };

    explicit back_buffer_target(zel::graphics::device& device) : device_(device) {}

    // The target of the swap chain's current buffer. Throws
    // zel::dxgi::function_error "IDXGISwapChain::GetBuffer".
    target& buffer(zel::dxgi::swap_chain& chain);
    // Forgets every target when the window's size differs from the one the
    // targets were made for; true when it did.
    bool resize(std::int32_t width, std::int32_t height);
    void clear() { targets_.clear(); }
    std::size_t size() const { return targets_.size(); }

    // sRGB views of a plain 8-bit buffer, so shaders write linear colour.
    static DXGI_FORMAT view_format(DXGI_FORMAT buffer_format);

private:
    zel::graphics::device& device_;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    // Each target's texture holds a reference on its buffer, so the key
    // stays valid while it is in the map.
    std::map<ID3D12Resource*, target> targets_;
};

}  // namespace player::ui
