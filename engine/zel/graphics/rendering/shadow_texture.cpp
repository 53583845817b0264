#include "engine/zel/graphics/rendering/shadow_texture.hpp"

#include <algorithm>

#include "engine/zel/graphics/framebuffer_desc.hpp"
#include "engine/zel/graphics/graphics_exception.hpp"
#include "engine/zel/graphics/slice_view_descriptions.hpp"

namespace zel::graphics::rendering {

shadow_texture::shadow_texture(graphics::device& device, std::int32_t size, std::int32_t texture_index,
                               std::shared_ptr<graphics::texture> array, std::int32_t first_slice,
                               std::int32_t slice_count)
    : texture_index(texture_index),
      first_slice(first_slice),
      slice_count(slice_count),
      size(size),
      texture(std::move(array)),
      viewport(0.0f, 0.0f, static_cast<float>(size), static_cast<float>(size), 0.0f, 1.0f) {
    ZEL_GRAPHICS_CHECK(texture);
    const texture_desc& desc = texture->description();
    // A view past the array's end would address memory of another resource.
    ZEL_GRAPHICS_CHECK(first_slice >= 0 && slice_count >= 0 &&
                       first_slice + slice_count <= std::max(desc.array_size, 1));
    framebuffers.reserve(static_cast<std::size_t>(slice_count));
    for (std::int32_t i = 0; i < slice_count; ++i) {
        framebuffer_desc slice(0);
        slice.set_depth_target(texture->native(), depth_stencil_view_for_slice(desc, first_slice + i));
        framebuffers.push_back(slice.create(device));
    }
}

}  // namespace zel::graphics::rendering
