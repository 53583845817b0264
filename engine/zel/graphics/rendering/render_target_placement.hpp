#pragma once
// Placement functions of the render-target set: each records a texture on a
// lane of the set's heap builder and, once the heap exists, creates the
// texture placed at the recorded offset, names it and hands it over.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/zel/graphics/aliasing_heap_builder.hpp"
#include "engine/zel/graphics/resource_descriptions.hpp"
#include "engine/zel/graphics/texture.hpp"

namespace zel::graphics {
class device;
}

namespace zel::graphics::rendering {

class shadow_texture;

// A target to create: where it goes, its debug name, initial state and
// optimised clear value (none: created without one).
struct named_target {
    std::unique_ptr<texture>* destination = nullptr;
    std::string name;
    resource_state state = 0;
    std::optional<resource_clear_value> clear;
    texture_desc desc;
};

// The description of a plain target: one slice, one sample.
texture_desc named_target_desc(std::int32_t width, std::int32_t height, DXGI_FORMAT format, std::uint32_t usage,
                               std::int32_t mip_levels);

// One placement: replaces (and releases) what the destination held and
// gives the new texture's resources the name. Returns the offset.
std::uint64_t place_named_target(aliasing_heap_group& lane, named_target target);
// Two targets made by one placement function, the second right behind the
// first; the lane reserves both sizes. Returns the first offset.
std::uint64_t place_named_target_pair(aliasing_heap_group& lane, named_target first, named_target second);

// The directional light's cascades: an N x N R16_TYPELESS array of
// `cascade_count` slices in the shader-resource state, cleared to depth 1,
// named "directional_light_shadow_cascades", and the shadow texture over
// all its slices, stored in `destination`.
std::uint64_t place_shadow_cascades(aliasing_heap_group& lane, graphics::device& device, std::int32_t size,
                                    std::int32_t cascade_count, std::shared_ptr<shadow_texture>& destination);

}  // namespace zel::graphics::rendering
