#pragma once
// The deferred renderer's transformation shader builder: the G-buffer pass
// always; unless the material is G-buffer only the reflective shadow map,
// forward and depth passes; with the material's extra passes also the
// transparency passes (types 4, 6, 7 and 8). Shaders come from the
// rendering caches, so equal keys share them. Stateless between items.
#include "engine/zel/graphics/assets/transformation_shader_builder.hpp"

namespace zel::graphics::assets {

class deferred_renderer_transformation_shader_builder final : public transformation_shader_builder {
public:
    // One progress step for the tessellation, two per pass filled (at most
    // 17 for an item).
    void build(std::shared_ptr<rendering::transformation_shader_collection>& out,
               const transformation_shader_build_context& context,
               std::shared_ptr<rendering::tessellation>& tessellation_out) override;
    // variant_n10 only, then true, false and 1.
    transformation_shader_options options() const override;
};

}  // namespace zel::graphics::assets
