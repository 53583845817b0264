#pragma once
// Slices of a depth texture array that one shadow caster draws into: each
// slice gets its own depth-only framebuffer, and the viewport covers a
// slice. The directional cascades use one over all their slices; the
// shadow-map pool hands out one per slice.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/zel/graphics/framebuffer.hpp"
#include "engine/zel/graphics/texture.hpp"
#include "engine/zel/graphics/viewport.hpp"

namespace zel::graphics {
class device;
}

namespace zel::graphics::rendering {

class shadow_texture {
public:
    // Slices first_slice .. first_slice + slice_count - 1 of `array`, each
    // viewed through the depth format of the array's (typeless) format.
    // Slices outside the array are a graphics_error.
    shadow_texture(graphics::device& device, std::int32_t size, std::int32_t texture_index,
                   std::shared_ptr<graphics::texture> array, std::int32_t first_slice, std::int32_t slice_count);
    shadow_texture(const shadow_texture&) = delete;
    shadow_texture& operator=(const shadow_texture&) = delete;

    const graphics::framebuffer& framebuffer(std::int32_t i) const { return *framebuffers[static_cast<std::size_t>(i)]; }

    // Which texture of the owner's pool it covers (0 for the cascades).
    std::int32_t texture_index;
    std::int32_t first_slice;
    std::int32_t slice_count;
    // Not used by the operations here; zero from construction.
    std::uint64_t reserved[2] = {0, 0};
    // Width and height in texels.
    std::int32_t size;
    std::shared_ptr<graphics::texture> texture;
    // One per slice, in slice order; released before the texture.
    std::vector<std::unique_ptr<graphics::framebuffer>> framebuffers;
    graphics::viewport viewport;
};

}  // namespace zel::graphics::rendering
