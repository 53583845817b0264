#pragma once
// Whether and how a geometry is drawn with hardware tessellation, decided
// once per geometry from its material while the scene is built: the mode,
// whether patches have four control points, and the material's parameters
// (plus "displacement_texture") for the later stages to find by name.
// Copies share the parameter node.
#include <cstdint>
#include <memory>

#include "engine/zel/graphics/parameter.hpp"
#include "engine/zel/graphics/parameter_node.hpp"
#include "engine/zel/graphics/texture.hpp"

namespace zel::graphics::rendering {

enum tessellation_mode : std::int32_t {
    no_tessellation = 0,
    detail_tessellation = 1,
    phong_tessellation = 2,
};

struct tessellation_settings {
    tessellation_settings() = default;
    tessellation_settings(const tessellation_settings& other) = default;
    tessellation_settings& operator=(const tessellation_settings& other);

    // Not 0: the converted geometry has a patch index list of four-point
    // patches; else patches are its triangles.
    std::uint32_t quad_patches = 0;
    std::int32_t mode = no_tessellation;
    // Empty when tessellation is off for the whole scene.
    std::shared_ptr<parameter_node> parameters;
    // Bound to the "displacement_texture" child when tessellation is on;
    // else without source.
    parameter<std::shared_ptr<texture>> displacement_texture;
};

}  // namespace zel::graphics::rendering
