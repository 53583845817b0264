#pragma once
// An item's tessellation stage as the transformation shaders are keyed on
// it: per rendering shader type, a regular and a displaced pass entry. The
// tessellation build makes it from the geometry's tessellation input and
// the item's material and tessellation settings.
#include <cstdint>
#include <string>

#include "engine/zel/graphics/rendering/rendering_shader_type.hpp"

namespace zel::graphics::rendering {

// A geometry's tessellation input, opaque to the transformation shaders.
class tessellation_input;

// One pass's entry of a tessellation stage; shaders are keyed on its
// address and named with its name.
class tessellation_pass_entry {
public:
    virtual ~tessellation_pass_entry() = default;
    virtual const std::string& name() const = 0;
};

class tessellation {
public:
    virtual ~tessellation() = default;
    virtual const tessellation_pass_entry* regular_entry(rendering_shader_type type) const = 0;
    virtual const tessellation_pass_entry* displaced_entry(rendering_shader_type type) const = 0;
};

// The item's tessellation settings, as far as the shaders depend on them.
struct tessellation_settings {
    bool displacement = false;
};

// The item's material, as far as its tessellation and transformation
// shaders depend on it.
struct item_material_settings {
    std::uint32_t flags = 0;  // bits 1 and 4 select shader variants
    std::int32_t mode = 0;    // 3: a planet
    // Not zero: the item is also drawn by the transparency passes (types
    // 4, 6, 7 and 8).
    std::uint32_t extra_passes = 0;
    bool gbuffer_only = false;
};

}  // namespace zel::graphics::rendering
