#include "engine_d3d11/content/render_target.hpp"

#include "engine_d3d11/d3d11/device.hpp"
#include "engine_d3d11/d3d11/device_resources.hpp"

namespace zel::inline d3d11::rendering {

std::shared_ptr<render_target> make_texture_render_target(const zel::d3d11::device& device,
                                                          zel::com_ptr<ID3D11Texture2D> texture) {
    D3D11_TEXTURE2D_DESC description{};
    texture->GetDesc(&description);
    auto view = device.resources().create_render_target_view(texture.get(), nullptr);
    const D3D11_VIEWPORT viewport{0, 0, static_cast<FLOAT>(description.Width), static_cast<FLOAT>(description.Height),
                                  0, 1};
    return std::make_shared<basic_render_target>(std::move(texture), std::move(view), viewport, description.Width,
                                                 description.Height);
}

}  // namespace zel::d3d11::rendering
