#include "engine/player/player_ui/dx/back_buffer_target.hpp"

#include "engine/zel/dxgi/dxgi_errors.hpp"
#include "engine/zel/graphics/view_descriptions.hpp"

namespace player::ui {

back_buffer_target::target& back_buffer_target::buffer(zel::dxgi::swap_chain& chain) {
    ID3D12Resource* resource = nullptr;
    const HRESULT result =
        chain.native()->GetBuffer(static_cast<UINT>(chain.back_buffer_index), IID_PPV_ARGS(&resource));
    if (result != S_OK || !resource) throw zel::dxgi::function_error(result, "IDXGISwapChain::GetBuffer");
    if (auto found = targets_.find(resource); found != targets_.end()) {
        resource->Release();
        return found->second;
    }

    const D3D12_RESOURCE_DESC desc = resource->GetDesc();
    zel::graphics::texture_desc texture_desc(desc.Format, zel::graphics::texture_desc::render_target,
                                             static_cast<std::int32_t>(desc.Width),
                                             static_cast<std::int32_t>(desc.Height), 0, desc.MipLevels,
                                             desc.DepthOrArraySize);
    if (desc.Dimension == D3D12_RESOURCE_DIMENSION_TEXTURE3D) {
        texture_desc.depth = desc.DepthOrArraySize;
        texture_desc.array_size = 0;
    }
    texture_desc.sample_count = static_cast<std::int32_t>(desc.SampleDesc.Count);
    texture_desc.sample_quality = static_cast<std::int32_t>(desc.SampleDesc.Quality);

    // Every node sees the buffer through the same resource; the texture
    // releases one reference per node, the first being GetBuffer's.
    zel::graphics::native_texture native(&device_.afr());
    for (std::int32_t node = 0; node < device_.afr().node_count; ++node) {
        if (node > 0) resource->AddRef();
        native.push_back(resource);
    }
    target made;
    made.texture = std::make_unique<zel::graphics::texture>(device_, texture_desc, native);
    const zel::graphics::render_target_view_desc view =
        zel::graphics::render_target_view_2d(view_format(desc.Format), 0, 0);
    made.framebuffer = zel::graphics::make_framebuffer(device_, native, view);
    return targets_.emplace(resource, std::move(made)).first->second;
}

bool back_buffer_target::resize(std::int32_t width, std::int32_t height) {
    if (width == width_ && height == height_) return false;
    targets_.clear();
    width_ = width;
    height_ = height;
    return true;
}

DXGI_FORMAT back_buffer_target::view_format(DXGI_FORMAT buffer_format) {
    return buffer_format == DXGI_FORMAT_R8G8B8A8_UNORM ? DXGI_FORMAT_R8G8B8A8_UNORM_SRGB : buffer_format;
}

}  // namespace player::ui
