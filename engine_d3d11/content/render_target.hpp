#pragma once
// A render output: a 2D texture, the render-target view drawn through, the
// viewport over it and its size. The workload window makes one per back
// buffer of its swap chain.
#include <cstdint>
#include <memory>

#include "engine/zel/dxgi/com_ptr.hpp"
#include "platform/d3d11/d3d11.hpp"

namespace zel::inline d3d11 {
class device;
}

namespace zel::inline d3d11::rendering {

class render_target {
public:
    virtual ~render_target() = default;
    virtual ID3D11Texture2D* texture() const = 0;
    virtual ID3D11RenderTargetView* view() const = 0;
    virtual const D3D11_VIEWPORT& viewport() const = 0;
    virtual std::uint32_t width() const = 0;
    virtual std::uint32_t height() const = 0;
};

class basic_render_target final : public render_target {
public:
    basic_render_target(zel::com_ptr<ID3D11Texture2D> texture, zel::com_ptr<ID3D11RenderTargetView> view,
                        const D3D11_VIEWPORT& viewport, std::uint32_t width, std::uint32_t height)
        : texture_(std::move(texture)), view_(std::move(view)), viewport_(viewport), width_(width), height_(height) {}

    ID3D11Texture2D* texture() const override { return texture_.get(); }
    ID3D11RenderTargetView* view() const override { return view_.get(); }
    const D3D11_VIEWPORT& viewport() const override { return viewport_; }
    std::uint32_t width() const override { return width_; }
    std::uint32_t height() const override { return height_; }

private:
    zel::com_ptr<ID3D11Texture2D> texture_;
    zel::com_ptr<ID3D11RenderTargetView> view_;
    D3D11_VIEWPORT viewport_;
    std::uint32_t width_;
    std::uint32_t height_;
};

// A render target over the whole of a texture, with a view of the
// texture's own format. Throws the device layer's error when the view
// cannot be made.
std::shared_ptr<render_target> make_texture_render_target(const zel::d3d11::device& device,
                                                          zel::com_ptr<ID3D11Texture2D> texture);

}  // namespace zel::d3d11::rendering
