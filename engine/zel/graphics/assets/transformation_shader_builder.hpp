#pragma once
// What the creation of a geometry calls to gather an item's transformation
// shaders for every pass that draws it, together with the item's
// tessellation, on which the shaders are keyed.
#include <cstdint>
#include <memory>

#include "engine/zel/graphics/rendering/tessellation.hpp"
#include "engine/zel/graphics/rendering/transformation_shader_collection.hpp"
#include "engine/zel/graphics/rendering/transformer.hpp"

namespace zel {
class progress_report;
}

namespace zel::graphics::rendering {
class rendering_caches;
}

namespace zel::graphics::assets {

struct transformation_shader_options {
    bool variant_n8 = false;
    bool variant_n10 = false;
    bool option_3 = false;
    bool option_4 = false;
    std::uint8_t option_5 = 0;
};

// Filled by the geometry creation that calls build.
struct transformation_shader_build_context {
    rendering::rendering_caches* caches = nullptr;
    zel::progress_report* progress = nullptr;
    const rendering::tessellation_input* tessellation_input = nullptr;
    rendering::tessellation_settings tessellation;
    rendering::item_material_settings material;
    const rendering::transformer* transformer = nullptr;
    bool item_flag = false;
};

class transformation_shader_builder {
public:
    virtual ~transformation_shader_builder() = default;
    // Errors of the tessellation build and of the caches pass on; `out` is
    // then left as it was.
    virtual void build(std::shared_ptr<rendering::transformation_shader_collection>& out,
                       const transformation_shader_build_context& context,
                       std::shared_ptr<rendering::tessellation>& tessellation_out) = 0;
    virtual transformation_shader_options options() const = 0;
};

}  // namespace zel::graphics::assets
