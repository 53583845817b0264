#pragma once
// An item's transformation shaders: for every kind of pass that draws it, a
// regular shader and one for displaced geometry (the regular one when the
// item has no displacement). Slots are indexed by rendering shader type;
// slots 1 and 2 stay empty.
#include <array>
#include <memory>

#include "engine/zel/graphics/rendering/rendering_shader_type.hpp"
#include "engine/zel/graphics/rendering/transformation_shader.hpp"

namespace zel::graphics::rendering {

using transformation_shader_set = std::array<std::shared_ptr<transformation_shader>, rendering_shader_type_count>;

struct transformation_shader_collection {
    transformation_shader_set regular;
    transformation_shader_set displaced;

    static std::size_t slot(rendering_shader_type type) { return static_cast<std::size_t>(type); }
};

}  // namespace zel::graphics::rendering
